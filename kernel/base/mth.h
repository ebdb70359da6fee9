// Root finders for polynomials of degree one to three, a Newton iteration,
// the error function and its complement, prime stepping and a binary gcd.
// Coefficients come highest power first; zero tests use 1e-7 on them.
#pragma once
#include "kernel/base/v3.h"

// Roots
// a x + b with coef = (a, b): 1 and *out = -b / a (0 when |b| <= 1e-7);
// with |a| <= 1e-7 no root is written and the result is -1 when also
// |b| <= 1e-7 (every x solves), else 0.
int LinearRoot(const double coef[2], double* out);
// a x^2 + b x + c with coef = (a, b, c): the number of distinct real roots
// (-1 when every x solves) and the roots in out[0..1], ascending except
// when c vanishes: then out[0] = 0 and out[1] = -b / a whatever its sign.
int QuadraticRoot(const TDVector3* coef, double out[2]);
// As QuadraticRoot, but a double root 0 (c and b vanishing) counts twice.
int QuadraticRootAll(const TDVector3* coef, double out[2]);
// a x^3 + b x^2 + c x + d with coef = (a, b, c, d): the number of distinct
// real roots and the roots ascending in out[0..2]; a vanishing a hands over
// to QuadraticRoot(b, c, d).
int CubicRoot(const double coef[4], double out[3]);
// As CubicRoot with multiplicities: 3 roots whenever all roots are real.
int CubicRootAll(const double coef[4], double out[3]);
// Newton's iteration for a root of the cubic coef from x0, until a step is
// 1e-7 or smaller.  Gives NaN when the derivative vanishes, a value stops
// being finite or 1000 steps do not settle.
double Newton(double x0, const double coef[4]);

// Special functions
// Complementary error function by a Chebyshev fit, fractional error below 1.2e-7.
double Erfc(double x);
double Erf(double x);  // 1 - Erfc(x)

// Integers
int PrevPrime(int n);  // largest prime <= n; 0 for n < 2
int NextPrime(int n);  // smallest prime >= n; 0 for n < 2 or beyond the int range
// Greatest common divisor by the binary method; a negative argument gives 1,
// a zero argument gives the other one.
int gcd(int a, int b);

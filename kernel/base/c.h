// Complex numbers of the field computation: plain two-double records and
// free functions.  Naming: prefix c, operation, argument count; the result
// is the last argument, and the form with one argument fewer works in place.
// A letter r marks a real operand, a letter p values in polar form
// (modulus, argument in radians).
#pragma once

struct TDComplex {
  double re;
  double im;
};

// Arithmetic
void cadd2(const TDComplex* a, TDComplex* b);                   // b += a
void cadd3(const TDComplex* a, const TDComplex* b, TDComplex* out);
void csub2(const TDComplex* a, TDComplex* b);                   // b -= a
void csub3(const TDComplex* a, const TDComplex* b, TDComplex* out);  // a - b
void cmul2(const TDComplex* a, TDComplex* b);                   // b = a b
void cmul3(const TDComplex* a, const TDComplex* b, TDComplex* out);
// b = b / a; an a of exactly zero is the fatal "in cdiv2(): division by zero".
void cdiv2(const TDComplex* a, TDComplex* b);
// out = a / b; a b of exactly zero is the fatal "in cdiv3(): division by zero".
void cdiv3(const TDComplex* a, const TDComplex* b, TDComplex* out);
// Division by a real: no zero test, a zero x gives the machine's infinities.
void cdivr2(double x, TDComplex* c);
void cdivr3(double x, const TDComplex* c, TDComplex* out);
void crmul2(double x, TDComplex* c);
void crmul3(double x, const TDComplex* c, TDComplex* out);
void cradd3(double x, const TDComplex* c, TDComplex* out);      // c + x
void crsub3(double x, const TDComplex* c, TDComplex* out);      // x - c
void csubr3(const TDComplex* c, double x, TDComplex* out);      // c - x
void cneg1(TDComplex* c);
void cneg2(const TDComplex* c, TDComplex* out);
void cconj1(TDComplex* c);
void cconj2(const TDComplex* c, TDComplex* out);
void cexpmul2(double phi, TDComplex* c);                        // c = c exp(j phi)

// Construction
void ccpy2(const TDComplex* c, TDComplex* out);
// Sets both parts to x (callers clear a value with x = 0).
void cinit2(double x, TDComplex* out);
void cinit3(double re, double im, TDComplex* out);
void cexp2(double phi, TDComplex* out);                         // cos phi + j sin phi

// Queries
double cmod1(const TDComplex* c);
double cmodsq1(const TDComplex* c);
double carg1(const TDComplex* c);
// 1 when both parts are exactly 0, else 0.
int cnull1(const TDComplex* c);

// Square root
// Principal root through the polar form: half the argument atan2(im, re),
// so a value with negative imaginary part gets a root with positive real
// and negative imaginary part (the branch the reflection coefficients need).
void csqrt1(TDComplex* c);
void csqrt2(const TDComplex* c, TDComplex* out);

// Polar form
double cpmod1(const TDComplex* c);
double cparg1(const TDComplex* c);
// Moduli multiplied, arguments added and brought into [0, 2 pi) by one
// correction of 2 pi (arguments are expected in [0, 2 pi) already).
void cpmul2(const TDComplex* a, TDComplex* b);
void cpmul3(const TDComplex* a, const TDComplex* b, TDComplex* out);

// Output
// Prints "%10.6g %10.6g\n" in the "C" locale.
void cprint1(const TDComplex* c);

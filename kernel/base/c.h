// Complex numbers of the field computation: plain two-double records and
// free functions.  Naming: prefix c, operation, argument count; the result
// is the last argument, and the form with one argument fewer works in place.
// A letter r marks a real operand, a letter p values in polar form
// (modulus, argument in radians).
//
// The field of every path point runs through these a few dozen times, so
// the small ones are inline here; each does its operations in the order
// written, and the build contracts no multiply-add, so a call and its
// inline copy give the same bits.
#pragma once
#include <cmath>

#include "kernel/base/err.h"

struct TDComplex {
  double re;
  double im;
};

inline void cexp2(double phi, TDComplex* out);

// Arithmetic
inline void cadd2(const TDComplex* a, TDComplex* b) {  // b += a
  b->re += a->re;
  b->im += a->im;
}

inline void cadd3(const TDComplex* a, const TDComplex* b, TDComplex* out) {
  out->re = a->re + b->re;
  out->im = a->im + b->im;
}

inline void csub2(const TDComplex* a, TDComplex* b) {  // b -= a
  b->re -= a->re;
  b->im -= a->im;
}

inline void csub3(const TDComplex* a, const TDComplex* b, TDComplex* out) {  // a - b
  out->re = a->re - b->re;
  out->im = a->im - b->im;
}

inline void cmul2(const TDComplex* a, TDComplex* b) {  // b = a b
  double re = a->re * b->re - a->im * b->im;
  double im = a->re * b->im + a->im * b->re;
  b->re = re;
  b->im = im;
}

inline void cmul3(const TDComplex* a, const TDComplex* b, TDComplex* out) {
  double re = a->re * b->re - a->im * b->im;
  double im = a->re * b->im + a->im * b->re;
  out->re = re;
  out->im = im;
}

// out = a / b; a b of exactly zero is the fatal "in <caller>(): division
// by zero".
inline void CDivide(const TDComplex* a, const TDComplex* b, TDComplex* out, const char* caller) {
  if (b->re == 0.0 && b->im == 0.0) ZuErrorHandler(ERR_FATAL, "in %s(): division by zero", caller);
  double f = 1.0 / (b->re * b->re + b->im * b->im);
  double re = (a->re * b->re + a->im * b->im) * f;
  double im = (b->re * a->im - b->im * a->re) * f;
  out->re = re;
  out->im = im;
}

// b = b / a; an a of exactly zero is the fatal "in cdiv2(): division by zero".
inline void cdiv2(const TDComplex* a, TDComplex* b) { CDivide(b, a, b, "cdiv2"); }

// out = a / b; a b of exactly zero is the fatal "in cdiv3(): division by zero".
inline void cdiv3(const TDComplex* a, const TDComplex* b, TDComplex* out) { CDivide(a, b, out, "cdiv3"); }

// Division by a real: no zero test, a zero x gives the machine's infinities.
inline void cdivr2(double x, TDComplex* c) {
  double f = 1.0 / x;
  c->re *= f;
  c->im *= f;
}

inline void cdivr3(double x, const TDComplex* c, TDComplex* out) {
  double f = 1.0 / x;
  out->re = c->re * f;
  out->im = c->im * f;
}

inline void crmul2(double x, TDComplex* c) {
  c->re *= x;
  c->im *= x;
}

inline void crmul3(double x, const TDComplex* c, TDComplex* out) {
  out->re = x * c->re;
  out->im = x * c->im;
}

inline void cradd3(double x, const TDComplex* c, TDComplex* out) {  // c + x
  out->re = c->re + x;
  out->im = c->im;
}

inline void crsub3(double x, const TDComplex* c, TDComplex* out) {  // x - c
  out->re = x - c->re;
  out->im = -c->im;
}

inline void csubr3(const TDComplex* c, double x, TDComplex* out) {  // c - x
  out->re = c->re - x;
  out->im = c->im;
}

inline void cneg1(TDComplex* c) {
  c->re = -c->re;
  c->im = -c->im;
}

inline void cneg2(const TDComplex* c, TDComplex* out) {
  out->re = -c->re;
  out->im = -c->im;
}

inline void cconj1(TDComplex* c) { c->im = -c->im; }

inline void cconj2(const TDComplex* c, TDComplex* out) {
  out->re = c->re;
  out->im = -c->im;
}

inline void cexpmul2(double phi, TDComplex* c) {  // c = c exp(j phi)
  TDComplex e;
  cexp2(phi, &e);
  cmul2(&e, c);
}

// Construction
inline void ccpy2(const TDComplex* c, TDComplex* out) { *out = *c; }

// Sets both parts to x (callers clear a value with x = 0).
inline void cinit2(double x, TDComplex* out) {
  out->re = x;
  out->im = x;
}

inline void cinit3(double re, double im, TDComplex* out) {
  out->re = re;
  out->im = im;
}

inline void cexp2(double phi, TDComplex* out) {  // cos phi + j sin phi
  out->re = std::cos(phi);
  out->im = std::sin(phi);
}

// Queries
inline double cmod1(const TDComplex* c) { return std::sqrt(c->re * c->re + c->im * c->im); }

inline double cmodsq1(const TDComplex* c) { return c->re * c->re + c->im * c->im; }

inline double carg1(const TDComplex* c) { return std::atan2(c->im, c->re); }

// 1 when both parts are exactly 0, else 0.
inline int cnull1(const TDComplex* c) { return c->re == 0.0 && c->im == 0.0; }

// Square root
// Principal root through the polar form: half the argument atan2(im, re),
// so a value with negative imaginary part gets a root with positive real
// and negative imaginary part (the branch the reflection coefficients need).
inline void csqrt2(const TDComplex* c, TDComplex* out) {
  double mod = std::sqrt(std::sqrt(c->re * c->re + c->im * c->im));
  double arg = std::atan2(c->im, c->re) / 2.0;
  double re = mod * std::cos(arg);
  double im = mod * std::sin(arg);
  out->re = re;
  out->im = im;
}

inline void csqrt1(TDComplex* c) { csqrt2(c, c); }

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

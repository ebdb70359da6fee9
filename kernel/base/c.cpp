#include "kernel/base/c.h"
#include <cmath>
#include "kernel/base/cprint.h"
#include "kernel/base/err.h"
#include "kernel/base/physics.h"

void cadd2(const TDComplex* a, TDComplex* b) {
  b->re += a->re;
  b->im += a->im;
}

void cadd3(const TDComplex* a, const TDComplex* b, TDComplex* out) {
  out->re = a->re + b->re;
  out->im = a->im + b->im;
}

void csub2(const TDComplex* a, TDComplex* b) {
  b->re -= a->re;
  b->im -= a->im;
}

void csub3(const TDComplex* a, const TDComplex* b, TDComplex* out) {
  out->re = a->re - b->re;
  out->im = a->im - b->im;
}

void cmul2(const TDComplex* a, TDComplex* b) {
  double re = a->re * b->re - a->im * b->im;
  double im = a->re * b->im + a->im * b->re;
  b->re = re;
  b->im = im;
}

void cmul3(const TDComplex* a, const TDComplex* b, TDComplex* out) {
  double re = a->re * b->re - a->im * b->im;
  double im = a->re * b->im + a->im * b->re;
  out->re = re;
  out->im = im;
}

void cdiv2(const TDComplex* a, TDComplex* b) {
  if (a->re == 0.0 && a->im == 0.0) ZuErrorHandler(ERR_FATAL, "in cdiv2(): division by zero");
  double f = 1.0 / (a->re * a->re + a->im * a->im);
  double re = (b->re * a->re + b->im * a->im) * f;
  double im = (a->re * b->im - a->im * b->re) * f;
  b->re = re;
  b->im = im;
}

void cdiv3(const TDComplex* a, const TDComplex* b, TDComplex* out) {
  if (b->re == 0.0 && b->im == 0.0) ZuErrorHandler(ERR_FATAL, "in cdiv3(): division by zero");
  double f = 1.0 / (b->re * b->re + b->im * b->im);
  double re = (a->re * b->re + a->im * b->im) * f;
  double im = (b->re * a->im - b->im * a->re) * f;
  out->re = re;
  out->im = im;
}

void cdivr2(double x, TDComplex* c) {
  double f = 1.0 / x;
  c->re *= f;
  c->im *= f;
}

void cdivr3(double x, const TDComplex* c, TDComplex* out) {
  double f = 1.0 / x;
  out->re = c->re * f;
  out->im = c->im * f;
}

void crmul2(double x, TDComplex* c) {
  c->re *= x;
  c->im *= x;
}

void crmul3(double x, const TDComplex* c, TDComplex* out) {
  out->re = x * c->re;
  out->im = x * c->im;
}

void cradd3(double x, const TDComplex* c, TDComplex* out) {
  out->re = c->re + x;
  out->im = c->im;
}

void crsub3(double x, const TDComplex* c, TDComplex* out) {
  out->re = x - c->re;
  out->im = -c->im;
}

void csubr3(const TDComplex* c, double x, TDComplex* out) {
  out->re = c->re - x;
  out->im = c->im;
}

void cneg1(TDComplex* c) {
  c->re = -c->re;
  c->im = -c->im;
}

void cneg2(const TDComplex* c, TDComplex* out) {
  out->re = -c->re;
  out->im = -c->im;
}

void cconj1(TDComplex* c) { c->im = -c->im; }

void cconj2(const TDComplex* c, TDComplex* out) {
  out->re = c->re;
  out->im = -c->im;
}

void cexpmul2(double phi, TDComplex* c) {
  TDComplex e;
  cexp2(phi, &e);
  cmul2(&e, c);
}

void ccpy2(const TDComplex* c, TDComplex* out) { *out = *c; }

void cinit2(double x, TDComplex* out) {
  out->re = x;
  out->im = x;
}

void cinit3(double re, double im, TDComplex* out) {
  out->re = re;
  out->im = im;
}

void cexp2(double phi, TDComplex* out) {
  out->re = cos(phi);
  out->im = sin(phi);
}

double cmod1(const TDComplex* c) { return sqrt(c->re * c->re + c->im * c->im); }

double cmodsq1(const TDComplex* c) { return c->re * c->re + c->im * c->im; }

double carg1(const TDComplex* c) { return atan2(c->im, c->re); }

int cnull1(const TDComplex* c) { return c->re == 0.0 && c->im == 0.0; }

void csqrt2(const TDComplex* c, TDComplex* out) {
  double mod = sqrt(sqrt(c->re * c->re + c->im * c->im));
  double arg = atan2(c->im, c->re) / 2.0;
  double re = mod * cos(arg);
  double im = mod * sin(arg);
  out->re = re;
  out->im = im;
}

void csqrt1(TDComplex* c) { csqrt2(c, c); }

double cpmod1(const TDComplex* c) { return c->re; }

double cparg1(const TDComplex* c) { return c->im; }

void cpmul3(const TDComplex* a, const TDComplex* b, TDComplex* out) {
  double mod = a->re * b->re;
  double arg = a->im + b->im;
  if (arg >= 2.0 * kPi)
    arg -= 2.0 * kPi;
  else if (arg < 0.0)
    arg += 2.0 * kPi;
  out->re = mod;
  out->im = arg;
}

void cpmul2(const TDComplex* a, TDComplex* b) { cpmul3(a, b, b); }

void cprint1(const TDComplex* c) { ZuPrintC("%10.6g %10.6g\n", c->re, c->im); }

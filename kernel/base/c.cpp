/*
 * Works on polar values, with the modulus in re and the argument in im, and prints a record's two
 * parts.
 */
#include "kernel/base/c.h"
#include "kernel/base/cprint.h"
#include "kernel/base/physics.h"

double cpmod1(const TDComplex* c) { return c->re; }

double cparg1(const TDComplex* c) { return c->im; }

void cpmul3(const TDComplex* a, const TDComplex* b, TDComplex* out) {
  // Both results stay in locals until the end because cpmul2 passes b as out too.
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

/*
 * Does arithmetic on pairs of complex numbers, mostly by running the scalar complex routine once
 * for each half. The halves mix only in the dot products and rotations. No state is kept between
 * calls, and vector results go to the last pointer argument. Several functions work from local
 * copies, so that an output written early cannot change an input read later.
 */
#include "kernel/base/cv2.h"
#include <cmath>
#include "kernel/base/err.h"

void cv2add2(const TDCVector2* u, TDCVector2* v) {
  cadd2(&u->first, &v->first);
  cadd2(&u->second, &v->second);
}

void cv2add3(const TDCVector2* u, const TDCVector2* v, TDCVector2* out) {
  cadd3(&u->first, &v->first, &out->first);
  cadd3(&u->second, &v->second, &out->second);
}

void cv2sub2(const TDCVector2* u, TDCVector2* v) {
  csub2(&u->first, &v->first);
  csub2(&u->second, &v->second);
}

void cv2sub3(const TDCVector2* u, const TDCVector2* v, TDCVector2* out) {
  csub3(&u->first, &v->first, &out->first);
  csub3(&u->second, &v->second, &out->second);
}

void cv2isub2(const TDCVector2* u, TDCVector2* v) {
  csub3(&u->first, &v->first, &v->first);
  csub3(&u->second, &v->second, &v->second);
}

void cv2neg1(TDCVector2* v) {
  cneg1(&v->first);
  cneg1(&v->second);
}

void cv2neg2(const TDCVector2* v, TDCVector2* out) {
  cneg2(&v->first, &out->first);
  cneg2(&v->second, &out->second);
}

void cv2mul2(const TDComplex* c, TDCVector2* v) {
  TDComplex k = *c;  // c may alias a component of v
  // With c pointing at v->first, the pair (2, 3) becomes (4, 6); reading through c again would
  // find 4 and make the second 12.
  cmul2(&k, &v->first);
  cmul2(&k, &v->second);
}

void cv2mul3(const TDComplex* c0, const TDComplex* c1, TDCVector2* v) {
  TDComplex k0 = *c0, k1 = *c1;
  cmul2(&k0, &v->first);
  cmul2(&k1, &v->second);
}

void cv2mul4(const TDComplex* c0, const TDComplex* c1, const TDCVector2* v, TDCVector2* out) {
  TDComplex k0 = *c0, k1 = *c1;
  TDCVector2 r;
  cmul3(&k0, &v->first, &r.first);
  cmul3(&k1, &v->second, &r.second);
  *out = r;
}

void cv2rmul2(double x, TDCVector2* v) {
  crmul2(x, &v->first);
  crmul2(x, &v->second);
}

void cv2rmul3(double x, const TDCVector2* v, TDCVector2* out) {
  crmul3(x, &v->first, &out->first);
  crmul3(x, &v->second, &out->second);
}

void cv2hada2(const TDCVector2* u, TDCVector2* v) {
  cmul2(&u->first, &v->first);
  cmul2(&u->second, &v->second);
}

void cv2hada3(const TDCVector2* u, const TDCVector2* v, TDCVector2* out) {
  cmul3(&u->first, &v->first, &out->first);
  cmul3(&u->second, &v->second, &out->second);
}

// Without conjugation (1, j) gives 1 + j*j = 0, so a zero result does not prove a zero vector.
void cv2dot2(const TDCVector2* v, TDComplex* out) { cv2dot3(v, v, out); }

void cv2dot3(const TDCVector2* u, const TDCVector2* v, TDComplex* out) {
  TDComplex a, b;
  cmul3(&u->first, &v->first, &a);
  cmul3(&u->second, &v->second, &b);
  cadd3(&a, &b, out);
}

void cv2rot3(double phi, const TDCVector2* v, TDCVector2* out) {
  double c = cos(phi), s = sin(phi);
  // Each new component needs both old ones, and cv2rot2 passes the same v as input and output, so
  // nothing is stored before r is complete. A quarter turn takes (1, 0) to (0, -1), up to
  // rounding.
  TDCVector2 r;
  r.first.re = c * v->first.re + s * v->second.re;
  r.first.im = c * v->first.im + s * v->second.im;
  r.second.re = -s * v->first.re + c * v->second.re;
  r.second.im = -s * v->first.im + c * v->second.im;
  *out = r;
}

void cv2rot2(double phi, TDCVector2* v) { cv2rot3(phi, v, v); }

// Rotation by -phi: only the signs of the sine terms differ from cv2rot3.
void cv2rotinv3(double phi, const TDCVector2* v, TDCVector2* out) {
  double c = cos(phi), s = sin(phi);
  TDCVector2 r;
  r.first.re = c * v->first.re - s * v->second.re;
  r.first.im = c * v->first.im - s * v->second.im;
  r.second.re = s * v->first.re + c * v->second.re;
  r.second.im = s * v->first.im + c * v->second.im;
  *out = r;
}

void cv2rotinv2(double phi, TDCVector2* v) { cv2rotinv3(phi, v, v); }

void cv2cpy2(const TDCVector2* v, TDCVector2* out) { *out = *v; }

void cv2init2(const TDComplex* c, TDCVector2* out) {
  TDComplex k = *c;
  out->first = k;
  out->second = k;
}

void cv2init3(const TDComplex* c0, const TDComplex* c1, TDCVector2* out) {
  // The copies allow a swap in place, where c1 points at out->first and the first store would
  // overwrite it.
  TDComplex k0 = *c0, k1 = *c1;
  out->first = k0;
  out->second = k1;
}

void cv2init5(double a, double b, double c, double d, TDCVector2* out) {
  out->first.re = a;
  out->first.im = b;
  out->second.re = c;
  out->second.im = d;
}

int cv2null1(const TDCVector2* v) { return cnull1(&v->first) && cnull1(&v->second); }

double cv2mod1(const TDCVector2*) {
  ZuErrorHandler(ERR_FATAL, "in cv2mod1(): not implemented");
  // Not reached, because ERR_FATAL ends the process.
  return 0.0;
}

void cv2print1(const TDCVector2* v) {
  cprint1(&v->first);
  cprint1(&v->second);
}

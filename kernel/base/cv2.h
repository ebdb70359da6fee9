// Complex 2-vectors: the field of a ray path as its two components across
// the ray (the reference direction first, the one at right angles second;
// the antenna patterns fill them as E-theta, E-phi).  Naming as for the
// complex numbers: prefix cv2, operation, argument count, result last.
// Inline for the same reason as the complex helpers, with the same bits.
#pragma once
#include "kernel/base/c.h"

struct TDCVector2 {
  TDComplex first;
  TDComplex second;
};

// Arithmetic
inline void cv2add2(const TDCVector2* u, TDCVector2* v) {  // v += u
  cadd2(&u->first, &v->first);
  cadd2(&u->second, &v->second);
}

inline void cv2add3(const TDCVector2* u, const TDCVector2* v, TDCVector2* out) {
  cadd3(&u->first, &v->first, &out->first);
  cadd3(&u->second, &v->second, &out->second);
}

inline void cv2sub2(const TDCVector2* u, TDCVector2* v) {  // v -= u
  csub2(&u->first, &v->first);
  csub2(&u->second, &v->second);
}

inline void cv2sub3(const TDCVector2* u, const TDCVector2* v, TDCVector2* out) {  // u - v
  csub3(&u->first, &v->first, &out->first);
  csub3(&u->second, &v->second, &out->second);
}

inline void cv2isub2(const TDCVector2* u, TDCVector2* v) {  // v = u - v
  csub3(&u->first, &v->first, &v->first);
  csub3(&u->second, &v->second, &v->second);
}

inline void cv2neg1(TDCVector2* v) {
  cneg1(&v->first);
  cneg1(&v->second);
}

inline void cv2neg2(const TDCVector2* v, TDCVector2* out) {
  cneg2(&v->first, &out->first);
  cneg2(&v->second, &out->second);
}

inline void cv2mul2(const TDComplex* c, TDCVector2* v) {  // both by c
  TDComplex k = *c;  // c may alias a component of v
  cmul2(&k, &v->first);
  cmul2(&k, &v->second);
}

inline void cv2mul3(const TDComplex* c0, const TDComplex* c1, TDCVector2* v) {
  TDComplex k0 = *c0, k1 = *c1;
  cmul2(&k0, &v->first);
  cmul2(&k1, &v->second);
}

inline void cv2mul4(const TDComplex* c0, const TDComplex* c1, const TDCVector2* v,
                    TDCVector2* out) {
  TDComplex k0 = *c0, k1 = *c1;
  TDCVector2 r;
  cmul3(&k0, &v->first, &r.first);
  cmul3(&k1, &v->second, &r.second);
  *out = r;
}

inline void cv2rmul2(double x, TDCVector2* v) {
  crmul2(x, &v->first);
  crmul2(x, &v->second);
}

inline void cv2rmul3(double x, const TDCVector2* v, TDCVector2* out) {
  crmul3(x, &v->first, &out->first);
  crmul3(x, &v->second, &out->second);
}

// Element-by-element products.
inline void cv2hada2(const TDCVector2* u, TDCVector2* v) {
  cmul2(&u->first, &v->first);
  cmul2(&u->second, &v->second);
}

inline void cv2hada3(const TDCVector2* u, const TDCVector2* v, TDCVector2* out) {
  cmul3(&u->first, &v->first, &out->first);
  cmul3(&u->second, &v->second, &out->second);
}

// Bilinear dot products, without conjugation.
inline void cv2dot3(const TDCVector2* u, const TDCVector2* v, TDComplex* out) {
  TDComplex a, b;
  cmul3(&u->first, &v->first, &a);
  cmul3(&u->second, &v->second, &b);
  cadd3(&a, &b, out);
}

inline void cv2dot2(const TDCVector2* v, TDComplex* out) { cv2dot3(v, v, out); }

// Rotations of the pair by phi (radians): rot gives
// (cos v.first + sin v.second, -sin v.first + cos v.second); rotinv undoes it.
inline void cv2rot3(double phi, const TDCVector2* v, TDCVector2* out) {
  double c = std::cos(phi), s = std::sin(phi);
  TDCVector2 r;
  r.first.re = c * v->first.re + s * v->second.re;
  r.first.im = c * v->first.im + s * v->second.im;
  r.second.re = -s * v->first.re + c * v->second.re;
  r.second.im = -s * v->first.im + c * v->second.im;
  *out = r;
}

inline void cv2rot2(double phi, TDCVector2* v) { cv2rot3(phi, v, v); }

inline void cv2rotinv3(double phi, const TDCVector2* v, TDCVector2* out) {
  double c = std::cos(phi), s = std::sin(phi);
  TDCVector2 r;
  r.first.re = c * v->first.re - s * v->second.re;
  r.first.im = c * v->first.im - s * v->second.im;
  r.second.re = s * v->first.re + c * v->second.re;
  r.second.im = s * v->first.im + c * v->second.im;
  *out = r;
}

inline void cv2rotinv2(double phi, TDCVector2* v) { cv2rotinv3(phi, v, v); }

// Construction
inline void cv2cpy2(const TDCVector2* v, TDCVector2* out) { *out = *v; }

inline void cv2init2(const TDComplex* c, TDCVector2* out) {
  TDComplex k = *c;
  out->first = k;
  out->second = k;
}

inline void cv2init3(const TDComplex* c0, const TDComplex* c1, TDCVector2* out) {
  TDComplex k0 = *c0, k1 = *c1;
  out->first = k0;
  out->second = k1;
}

inline void cv2init5(double a, double b, double c, double d, TDCVector2* out) {  // (a + jb, c + jd)
  out->first.re = a;
  out->first.im = b;
  out->second.re = c;
  out->second.im = d;
}

// Queries
// 1 when both components are exactly zero.
inline int cv2null1(const TDCVector2* v) { return cnull1(&v->first) && cnull1(&v->second); }

// No norm is defined for the pair: the fatal "in cv2mod1(): not implemented".
double cv2mod1(const TDCVector2* v);

// Output
// Each component with cprint1, one line each.
void cv2print1(const TDCVector2* v);

// Complex 2-vectors: the field of a ray path as its two components across
// the ray (the reference direction first, the one at right angles second;
// the antenna patterns fill them as E-theta, E-phi).  Naming as for the
// complex numbers: prefix cv2, operation, argument count, result last.
#pragma once
#include "kernel/base/c.h"

struct TDCVector2 {
  TDComplex first;
  TDComplex second;
};

// Arithmetic
void cv2add2(const TDCVector2* u, TDCVector2* v);                     // v += u
void cv2add3(const TDCVector2* u, const TDCVector2* v, TDCVector2* out);
void cv2sub2(const TDCVector2* u, TDCVector2* v);                     // v -= u
void cv2sub3(const TDCVector2* u, const TDCVector2* v, TDCVector2* out);  // u - v
void cv2isub2(const TDCVector2* u, TDCVector2* v);                    // v = u - v
void cv2neg1(TDCVector2* v);
void cv2neg2(const TDCVector2* v, TDCVector2* out);
void cv2mul2(const TDComplex* c, TDCVector2* v);                      // both by c
void cv2mul3(const TDComplex* c0, const TDComplex* c1, TDCVector2* v);
void cv2mul4(const TDComplex* c0, const TDComplex* c1, const TDCVector2* v, TDCVector2* out);
void cv2rmul2(double x, TDCVector2* v);
void cv2rmul3(double x, const TDCVector2* v, TDCVector2* out);
// Element-by-element products.
void cv2hada2(const TDCVector2* u, TDCVector2* v);
void cv2hada3(const TDCVector2* u, const TDCVector2* v, TDCVector2* out);
// Bilinear dot products, without conjugation.
void cv2dot2(const TDCVector2* v, TDComplex* out);
void cv2dot3(const TDCVector2* u, const TDCVector2* v, TDComplex* out);

// Rotations of the pair by phi (radians): rot gives
// (cos v.first + sin v.second, -sin v.first + cos v.second); rotinv undoes it.
void cv2rot2(double phi, TDCVector2* v);
void cv2rot3(double phi, const TDCVector2* v, TDCVector2* out);
void cv2rotinv2(double phi, TDCVector2* v);
void cv2rotinv3(double phi, const TDCVector2* v, TDCVector2* out);

// Construction
void cv2cpy2(const TDCVector2* v, TDCVector2* out);
void cv2init2(const TDComplex* c, TDCVector2* out);
void cv2init3(const TDComplex* c0, const TDComplex* c1, TDCVector2* out);
void cv2init5(double a, double b, double c, double d, TDCVector2* out);  // (a + jb, c + jd)

// Queries
// 1 when both components are exactly zero.
int cv2null1(const TDCVector2* v);
// No norm is defined for the pair: the fatal "in cv2mod1(): not implemented".
double cv2mod1(const TDCVector2* v);

// Output
// Each component with cprint1, one line each.
void cv2print1(const TDCVector2* v);

// 4x4 matrices of doubles, row-major (element (i, j) at index 4 i + j).
// Product naming as for the 3x3 family: rmul gives a b, lmul gives b a,
// the two-argument forms work in place on the second.  Every function
// tolerates out aliasing an input.
#pragma once
#include "kernel/base/v3.h"

typedef double TDMatrix4[16];

// Construction
void m4init2(double x, TDMatrix4 out);  // x I
void m4cpy2(const TDMatrix4 m, TDMatrix4 out);

// Products
void m4rmul3(const TDMatrix4 a, const TDMatrix4 b, TDMatrix4 out);  // a b
void m4lmul3(const TDMatrix4 a, const TDMatrix4 b, TDMatrix4 out);  // b a
void m4rmul2(const TDMatrix4 a, TDMatrix4 b);                       // b = a b
void m4lmul2(const TDMatrix4 a, TDMatrix4 b);                       // b = b a
void m4smul2(double x, TDMatrix4 m);
// The first three components of (v, 1)T m.
void m4W3_V3tM3(const TDVector3* v, const TDMatrix4 m, TDVector3* out);

// Inverse and transpose
// out = inverse of m by Gauss-Jordan elimination with partial pivoting
// (the same elimination as mXinv2).  A singular m is not tested: a zero
// pivot leaves infinities or NaNs in out.
void m4inv2(const TDMatrix4 m, TDMatrix4 out);
void m4trans2(const TDMatrix4 m, TDMatrix4 out);

// Queries
// Determinant by elimination with partial pivoting (0 for a zero pivot).
double m4det1(const TDMatrix4 m);
double m4trace1(const TDMatrix4 m);
double m4norm1(const TDMatrix4 m);  // largest row sum of magnitudes
// Condition number in that norm, with the inverse from m4inv2.
double m4cond1(const TDMatrix4 m);
double m4cond2(const TDMatrix4 m, const TDMatrix4 inverse);

// Output
void m4print1(const TDMatrix4 m);  // rows as "%10.6f %10.6f %10.6f %10.6f\n", "C" locale

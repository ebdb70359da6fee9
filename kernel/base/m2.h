// 2x2 matrices of doubles, row-major (element (i, j) at index 2 i + j).
// Naming: prefix m2, operation, argument count, result last; W writes a
// vector result, V replaces its vector argument, MV is matrix times column.
#pragma once
#include "kernel/base/v2.h"

typedef double TDMatrix2[4];

// Construction
void m2init2(double x, TDMatrix2 out);  // x I
void m2init5(double p, double q, double r, double s, TDMatrix2 out);  // rows (p, q), (r, s)
void m2cpy2(const TDMatrix2 m, TDMatrix2 out);

// Queries
double m2det1(const TDMatrix2 m);
double m2trace1(const TDMatrix2 m);

// Operations
// out = inverse of m; returns the determinant, or 0 when its magnitude is
// below 1e-7, leaving out untouched (callers read 0 as singular).
double m2inv2(const TDMatrix2 m, TDMatrix2 out);
void m2trans1(TDMatrix2 m);
void m2trans2(const TDMatrix2 m, TDMatrix2 out);
void m2smul2(double x, TDMatrix2 m);
void m2W_MV3(const TDMatrix2 m, const TDVector2* v, TDVector2* out);
void m2W_MV2(const TDMatrix2 m, TDVector2* v);

// Output
void m2print1(const TDMatrix2 m);  // rows as "%10.6f %10.6f\n", "C" locale

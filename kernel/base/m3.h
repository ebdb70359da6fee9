// 3x3 matrices of doubles, row-major (element (i, j) at index 3 i + j).
// In product names rmul multiplies the second operand from the right
// (m3rmul3(a, b, out): out = a b), lmul from the left (out = b a); the
// two-argument forms work in place on the second.  W writes a vector
// result, V replaces its vector argument; MV is matrix times column,
// VtM row vector times matrix.  Every function tolerates out aliasing an input.
#pragma once
#include "kernel/base/v3.h"

typedef double TDMatrix3[9];

// Construction
void m3init2(double x, TDMatrix3 out);  // x I
void m3init10(double m00, double m01, double m02, double m10, double m11, double m12,
              double m20, double m21, double m22, TDMatrix3 out);
void m3cpy2(const TDMatrix3 m, TDMatrix3 out);
// The rotation by -phi about the axis (the transpose of the rotation by phi);
// the axis is normalised first (an axis of length 1e-7 or less gives cos(phi) I).
void m3irot3(double phi, const TDVector3* axis, TDMatrix3 out);
// The same for an axis that is already a unit vector.
void m3irot3fast(double phi, const TDVector3* axis, TDMatrix3 out);

// Queries
double m3det1(const TDMatrix3 m);
double m3trace1(const TDMatrix3 m);
// Eigenvalues of a symmetric m: the distinct real roots of its
// characteristic polynomial (CubicRoot), ascending in out; returns their number.
int m3evalsymm2(const TDMatrix3 m, double out[3]);
// An eigenvector (not normalised) of a symmetric m for the eigenvalue lambda:
// the longest cross product of two rows of m - lambda I (zero when lambda
// has multiplicity three).
void m3evecsymm3(double lambda, const TDMatrix3 m, TDVector3* out);

// Products
void m3rmul3(const TDMatrix3 a, const TDMatrix3 b, TDMatrix3 out);  // a b
void m3lmul3(const TDMatrix3 a, const TDMatrix3 b, TDMatrix3 out);  // b a
void m3rmul2(const TDMatrix3 a, TDMatrix3 b);                       // b = a b
void m3lmul2(const TDMatrix3 a, TDMatrix3 b);                       // b = b a
void m3mtm2(const TDMatrix3 a, TDMatrix3 out);                      // aT a
void m3smul2(double x, TDMatrix3 m);
void m3W_MV3(const TDMatrix3 m, const TDVector3* v, TDVector3* out);   // m v
void m3V_VtM2(const TDMatrix3 m, TDVector3* v);                        // v = vT m
void m3W_VtM3(const TDMatrix3 m, const TDVector3* v, TDVector3* out);  // vT m
void m3vmul2(const TDVector3* v, TDMatrix3 m);                  // m = diag(v) m
void m3vmul3(const TDVector3* v, const TDMatrix3 m, TDMatrix3 out);

// Inverse and transpose
// out = inverse of m by cofactors; returns the determinant, or 0 when its
// magnitude is below 1e-7, leaving out untouched (callers read 0 as singular).
double m3inv2(const TDMatrix3 m, TDMatrix3 out);
void m3trans1(TDMatrix3 m);
void m3trans2(const TDMatrix3 m, TDMatrix3 out);

// Output
void m3print1(const TDMatrix3 m);  // rows as "%10.6f %10.6f %10.6f\n", "C" locale

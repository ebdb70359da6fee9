/*
 * Does 3x3 algebra on flat arrays of nine doubles, with the in-place and left-multiplying forms
 * reduced to general routines by argument order. Matrix products and transposes build a local
 * result and copy it out last, which lets those forms pass one matrix as both input and output.
 * Eigenvalues and eigenvectors take two steps: m3evalsymm2 hands the characteristic polynomial to
 * CubicRoot, then m3evecsymm3 is called with one eigenvalue at a time.
 */
#include "kernel/base/m3.h"
#include <cmath>
#include "kernel/base/cprint.h"
#include "kernel/base/mth.h"

void m3init2(double x, TDMatrix3 out) {
  // Indices 0, 4 and 8 are the diagonal, since element (i, i) lies at 3 i + i.
  for (int i = 0; i < 9; ++i) out[i] = (i % 4 == 0) ? x : 0.0;
}

void m3init10(double m00, double m01, double m02, double m10, double m11, double m12,
              double m20, double m21, double m22, TDMatrix3 out) {
  out[0] = m00;
  out[1] = m01;
  out[2] = m02;
  out[3] = m10;
  out[4] = m11;
  out[5] = m12;
  out[6] = m20;
  out[7] = m21;
  out[8] = m22;
}

void m3cpy2(const TDMatrix3 m, TDMatrix3 out) {
  for (int i = 0; i < 9; ++i) out[i] = m[i];
}

// Axis-angle formula with the signs of the sine terms set for row vectors. For the z axis and a
// quarter turn, out[1] is 1 and out[3] is -1: the row vector (1, 0, 0) goes to (0, 1, 0), while
// the column (1, 0, 0) goes to (0, -1, 0). The axis length is not checked, and any other length
// distorts the result.
void m3irot3fast(double phi, const TDVector3* axis, TDMatrix3 out) {
  double x = axis->x, y = axis->y, z = axis->z;
  double c = cos(phi), s = sin(phi), t = 1.0 - c;
  out[0] = c + t * x * x;
  out[1] = t * x * y + s * z;
  out[2] = t * x * z - s * y;
  out[3] = t * x * y - s * z;
  out[4] = c + t * y * y;
  out[5] = t * y * z + s * x;
  out[6] = t * x * z + s * y;
  out[7] = t * y * z - s * x;
  out[8] = c + t * z * z;
}

void m3irot3(double phi, const TDVector3* axis, TDMatrix3 out) {
  // With a zero axis every term except c drops out of the matrix, which leaves cos(phi) on the
  // diagonal.
  TDVector3 unit = {0.0, 0.0, 0.0};
  v3l2norm2(axis, &unit);
  m3irot3fast(phi, &unit, out);
}

double m3det1(const TDMatrix3 m) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
         m[2] * (m[3] * m[7] - m[4] * m[6]);
}

double m3trace1(const TDMatrix3 m) { return m[0] + m[4] + m[8]; }

int m3evalsymm2(const TDMatrix3 m, double out[3]) {
  // det(lambda I - m) = lambda^3 - tr lambda^2 + (sum of principal minors) lambda - det
  double minors = (m[0] * m[4] - m[1] * m[3]) + (m[0] * m[8] - m[2] * m[6]) +
                  (m[4] * m[8] - m[5] * m[7]);
  // For diag(1, 2, 3) the trace is 6, the minors sum to 2 + 3 + 6 = 11 and the determinant is 6,
  // giving coefficients 1, -6, 11, -6 and roots 1, 2, 3. A repeated eigenvalue is reported once,
  // so diag(2, 2, 5) yields two values and callers must go by the returned count.
  const double coef[4] = {1.0, -m3trace1(m), minors, -m3det1(m)};
  return CubicRoot(coef, out);
}

void m3evecsymm3(double lambda, const TDMatrix3 m, TDVector3* out) {
  // Every row of m - lambda I is perpendicular to the eigenvector, so the
  // cross product of two independent rows spans it; the longest of the
  // three products comes from the best-conditioned pair of rows.
  const TDVector3 r[3] = {{m[0] - lambda, m[1], m[2]},
                          {m[3], m[4] - lambda, m[5]},
                          {m[6], m[7], m[8] - lambda}};
  TDVector3 best = {0.0, 0.0, 0.0};
  // Starts below any squared length, so the first product is stored even when it is zero, as
  // happens when the rows are parallel.
  double best_len = -1.0;
  const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (const auto& p : pairs) {
    const TDVector3& a = r[p[0]];
    const TDVector3& b = r[p[1]];
    TDVector3 c = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    // Squared lengths order the products as well as lengths would, without a square root; on a tie
    // the earlier pair stays.
    double len = c.x * c.x + c.y * c.y + c.z * c.z;
    if (len > best_len) {
      best_len = len;
      best = c;
    }
  }
  *out = best;
}

void m3rmul3(const TDMatrix3 a, const TDMatrix3 b, TDMatrix3 out) {
  // Each output element needs a whole row of a and column of b, so writing straight to out would
  // corrupt the in-place forms.
  TDMatrix3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
  m3cpy2(r, out);
}

void m3lmul3(const TDMatrix3 a, const TDMatrix3 b, TDMatrix3 out) { m3rmul3(b, a, out); }

void m3rmul2(const TDMatrix3 a, TDMatrix3 b) { m3rmul3(a, b, b); }

void m3lmul2(const TDMatrix3 a, TDMatrix3 b) { m3rmul3(b, a, b); }

// Element (i, j) is the dot product of columns i and j of a, so the result is symmetric.
void m3mtm2(const TDMatrix3 a, TDMatrix3 out) {
  TDMatrix3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r[3 * i + j] = a[i] * a[j] + a[3 + i] * a[3 + j] + a[6 + i] * a[6 + j];
  m3cpy2(r, out);
}

void m3smul2(double x, TDMatrix3 m) {
  for (int i = 0; i < 9; ++i) m[i] *= x;
}

void m3W_MV3(const TDMatrix3 m, const TDVector3* v, TDVector3* out) {
  TDVector3 r = {m[0] * v->x + m[1] * v->y + m[2] * v->z, m[3] * v->x + m[4] * v->y + m[5] * v->z,
                 m[6] * v->x + m[7] * v->y + m[8] * v->z};
  *out = r;
}

// Equals the transpose of m applied to a column, so for a pure rotation it undoes m3W_MV3.
void m3W_VtM3(const TDMatrix3 m, const TDVector3* v, TDVector3* out) {
  TDVector3 r = {v->x * m[0] + v->y * m[3] + v->z * m[6], v->x * m[1] + v->y * m[4] + v->z * m[7],
                 v->x * m[2] + v->y * m[5] + v->z * m[8]};
  *out = r;
}

void m3V_VtM2(const TDMatrix3 m, TDVector3* v) { m3W_VtM3(m, v, v); }

void m3vmul3(const TDVector3* v, const TDMatrix3 m, TDMatrix3 out) {
  const double d[3] = {v->x, v->y, v->z};
  // i / 3 is the row, so each row is scaled by one component. An output element depends only on
  // the input element at the same index, hence m3vmul2 needs no temporary.
  for (int i = 0; i < 9; ++i) out[i] = d[i / 3] * m[i];
}

void m3vmul2(const TDVector3* v, TDMatrix3 m) { m3vmul3(v, m, m); }

double m3inv2(const TDMatrix3 m, TDMatrix3 out) {
  double det = m3det1(m);
  if (fabs(det) < 1e-7) return 0.0;
  // adjugate = transpose of the cofactor matrix
  TDMatrix3 r = {m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
                 m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
                 m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
  for (int i = 0; i < 9; ++i) out[i] = r[i] / det;
  return det;
}

void m3trans2(const TDMatrix3 m, TDMatrix3 out) {
  TDMatrix3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[3 * j + i] = m[3 * i + j];
  m3cpy2(r, out);
}

void m3trans1(TDMatrix3 m) { m3trans2(m, m); }

void m3print1(const TDMatrix3 m) {
  for (int i = 0; i < 3; ++i) ZuPrintC("%10.6f %10.6f %10.6f\n", m[3 * i], m[3 * i + 1], m[3 * i + 2]);
}

/*
 * Does 4x4 algebra with points treated as row vectors, so a translation sits in the last row. The
 * product forms all end in m4rmul3, which works through a temporary to permit in-place use. The
 * inverse borrows the general elimination mXgaussjordan with stack buffers, while the determinant
 * runs its own elimination on a copy. The condition number combines that inverse with the row-sum
 * norm.
 */
#include "kernel/base/m4.h"

#include <cmath>
#include <utility>

#include "kernel/base/cprint.h"
#include "kernel/base/mX.h"

void m4init2(double x, TDMatrix4 out) {
  for (int i = 0; i < 16; ++i) out[i] = (i % 5 == 0) ? x : 0.0;
}

void m4cpy2(const TDMatrix4 m, TDMatrix4 out) {
  for (int i = 0; i < 16; ++i) out[i] = m[i];
}

void m4rmul3(const TDMatrix4 a, const TDMatrix4 b, TDMatrix4 out) {
  TDMatrix4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r[4 * i + j] = a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j] +
                     a[4 * i + 3] * b[12 + j];
  m4cpy2(r, out);
}

void m4lmul3(const TDMatrix4 a, const TDMatrix4 b, TDMatrix4 out) { m4rmul3(b, a, out); }

void m4rmul2(const TDMatrix4 a, TDMatrix4 b) { m4rmul3(a, b, b); }

void m4lmul2(const TDMatrix4 a, TDMatrix4 b) { m4rmul3(b, a, b); }

void m4smul2(double x, TDMatrix4 m) {
  for (int i = 0; i < 16; ++i) m[i] *= x;
}

void m4W3_V3tM3(const TDVector3* v, const TDMatrix4 m, TDVector3* out) {
  double r[3];
  // The implied fourth component 1 adds m[12] to m[14] unscaled: an identity with m[12] = 5 takes
  // (1, 2, 3) to (6, 2, 3). The fourth column is not read and no perspective division takes place.
  for (int j = 0; j < 3; ++j) r[j] = v->x * m[j] + v->y * m[4 + j] + v->z * m[8 + j] + m[12 + j];
  *out = {r[0], r[1], r[2]};
}

void m4inv2(const TDMatrix4 m, TDMatrix4 out) {
  // Four rows of [m | I] and one row for swaps. The input is copied in full before out is written,
  // so the two may coincide.
  double work[4 * 8], row[8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      work[8 * i + j] = m[4 * i + j];
      work[8 * i + 4 + j] = i == j ? 1.0 : 0.0;
    }
  mXgaussjordan(4, work, row);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out[4 * i + j] = work[8 * i + 4 + j];
}

void m4trans2(const TDMatrix4 m, TDMatrix4 out) {
  TDMatrix4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r[4 * j + i] = m[4 * i + j];
  m4cpy2(r, out);
}

// Reduces a copy to upper triangular form and multiplies the pivots; each row swap flips the sign.
double m4det1(const TDMatrix4 m) {
  double a[16];
  m4cpy2(m, a);
  double det = 1.0;
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (fabs(a[4 * r + c]) > fabs(a[4 * pivot + c])) pivot = r;
    // The pivot is the largest candidate in its column, so zero here means nothing is left to
    // eliminate with. The test is exact: a nearly singular matrix returns a small number instead.
    if (a[4 * pivot + c] == 0.0) return 0.0;
    if (pivot != c) {
      for (int j = 0; j < 4; ++j) std::swap(a[4 * c + j], a[4 * pivot + j]);
      det = -det;
    }
    det *= a[4 * c + c];
    for (int r = c + 1; r < 4; ++r) {
      const double f = a[4 * r + c] / a[4 * c + c];
      // Columns left of c are already zero in both rows and can be skipped.
      for (int j = c; j < 4; ++j) a[4 * r + j] -= f * a[4 * c + j];
    }
  }
  return det;
}

double m4trace1(const TDMatrix4 m) { return m[0] + m[5] + m[10] + m[15]; }

double m4norm1(const TDMatrix4 m) {
  double best = 0.0;
  for (int i = 0; i < 4; ++i) {
    double s = fabs(m[4 * i]) + fabs(m[4 * i + 1]) + fabs(m[4 * i + 2]) + fabs(m[4 * i + 3]);
    if (s > best) best = s;
  }
  return best;
}

// The identity gives 1; diag(1, 1, 1, 0.01) gives 1 times 100, that is 100.
double m4cond1(const TDMatrix4 m) {
  TDMatrix4 inv;
  m4inv2(m, inv);
  return m4cond2(m, inv);
}

double m4cond2(const TDMatrix4 m, const TDMatrix4 inverse) { return m4norm1(m) * m4norm1(inverse); }

void m4print1(const TDMatrix4 m) {
  for (int i = 0; i < 4; ++i)
    ZuPrintC("%10.6f %10.6f %10.6f %10.6f\n", m[4 * i], m[4 * i + 1], m[4 * i + 2], m[4 * i + 3]);
}

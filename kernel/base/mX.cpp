/*
 * Works on row-major matrices of run-time size, with inversion built on one shared elimination.
 * mXinv2 sets up [a | I], lets mXgaussjordan reduce it in place and copies the right half out. The
 * two products first transpose an operand so that their inner loops read both factors along
 * contiguous rows, then add into a cleared result. Work blocks are freed with the count and
 * element size they were requested with, so a change to one size must be made in both places.
 */
#include "kernel/base/mX.h"
#include <cmath>
#include "kernel/base/cprint.h"
#include "kernel/base/zumem.h"

// Turns the left half into a diagonal, then divides only the right half by it, so the left half
// does not end as the identity. For [[0, 2], [4, 0]] the rows swap to [4, 0 | 0, 1] and [0, 2 | 1,
// 0], and scaling leaves [0, 0.25] and [0.5, 0] on the right. With n = 1 only the scaling runs.
void mXgaussjordan(size_t n, double* work, double* row) {
  const size_t w = 2 * n;
  if (n == 0) return;
  // forward pass: pivot on the largest magnitude, clear below the diagonal
  for (size_t c = 0; c + 1 < n; ++c) {
    size_t p = c;
    for (size_t i = c + 1; i < n; ++i)
      if (fabs(work[i * w + c]) > fabs(work[p * w + c])) p = i;
    if (p != c) {
      // All 2n elements move, since the right half must record the same row exchange.
      for (size_t j = 0; j < w; ++j) row[j] = work[c * w + j];
      for (size_t j = 0; j < w; ++j) work[c * w + j] = work[p * w + j];
      for (size_t j = 0; j < w; ++j) work[p * w + j] = row[j];
    }
    for (size_t i = c + 1; i < n; ++i) {
      double f = work[i * w + c] / work[c * w + c];
      // Stored as an exact zero, and the loop below starts one column later, so no rounding
      // residue remains.
      work[i * w + c] = 0.0;
      for (size_t j = c + 1; j < w; ++j) work[i * w + j] -= f * work[c * w + j];
    }
  }
  // backward pass: clear above the diagonal
  for (size_t c = 0; c + 1 < n; ++c)
    for (size_t i = c + 1; i < n; ++i) {
      // Row i is zero left of its diagonal, so taking i upwards never refills a column of row c
      // that has been cleared.
      double f = work[c * w + i] / work[i * w + i];
      work[c * w + i] = 0.0;
      for (size_t j = i + 1; j < w; ++j) work[c * w + j] -= f * work[i * w + j];
    }
  // scale the right half by the diagonal
  for (size_t c = 0; c < n; ++c) {
    double d = work[c * w + c];
    for (size_t j = n; j < w; ++j) work[c * w + j] /= d;
  }
}

void mXinv2(size_t n, size_t, const double* a, double* out) {
  if (n == 0) return;
  const size_t w = 2 * n;
  double* work = static_cast<double*>(ZuMemAllocArray(n * w, sizeof(double)));
  double* row = static_cast<double*>(ZuMemAllocArray(w, sizeof(double)));
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) {
      work[i * w + j] = a[i * n + j];
      work[i * w + n + j] = i == j ? 1.0 : 0.0;
    }
  mXgaussjordan(n, work, row);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) out[i * n + j] = work[i * w + n + j];
  ZuMemFreeArray(row, w, sizeof(double));
  ZuMemFreeArray(work, n * w, sizeof(double));
}

void mXtrans2(size_t n, size_t r, const double* a, double* out) {
  // With n = 3 and r = 2, a[1] in row 0, column 1 moves to out[2], row 1, column 0.
  for (size_t i = 0; i < r; ++i)
    for (size_t j = 0; j < n; ++j) out[j * r + i] = a[i * n + j];
}

void mXrmul3(size_t n, size_t r, size_t c, size_t, const double* a, const double* b, double* out) {
  // Cleared before the early return, so an inner dimension of 0 gives a zero matrix, the value of
  // an empty sum.
  for (size_t i = 0; i < r * c; ++i) out[i] = 0.0;
  if (n == 0 || c == 0) return;
  double* bt = static_cast<double*>(ZuMemAllocArray(c * n, sizeof(double)));
  mXtrans2(c, n, b, bt);
  for (size_t i = 0; i < r; ++i)
    for (size_t j = 0; j < c; ++j)
      for (size_t l = 0; l < n; ++l) out[i * c + j] += a[i * n + l] * bt[j * n + l];
  ZuMemFreeArray(bt, c * n, sizeof(double));
}

void mXlTmul2(size_t n, size_t r, const double* a, double* out) {
  for (size_t i = 0; i < n * n; ++i) out[i] = 0.0;
  if (n == 0 || r == 0) return;
  // Row i of this block is column i of a, so each result element is the dot product of two of its
  // rows.
  double* at = static_cast<double*>(ZuMemAllocArray(n * r, sizeof(double)));
  mXtrans2(n, r, a, at);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j)
      for (size_t l = 0; l < r; ++l) out[i * n + j] += at[i * r + l] * at[j * r + l];
  ZuMemFreeArray(at, n * r, sizeof(double));
}

double mXtrace1(size_t n, size_t, const double* a) { return mXtrace2(n, 0, n, a); }

double mXtrace2(size_t stride, size_t, size_t n, const double* a) {
  double t = 0.0;
  // A stride larger than n sums a leading block: stride 4 with n = 3 adds a[0], a[5] and a[10].
  for (size_t i = 0; i < n; ++i) t += a[i * stride + i];
  return t;
}

void mXprint1(size_t n, size_t r, const double* a) {
  for (size_t i = 0; i < r; ++i) {
    for (size_t j = 0; j < n; ++j) ZuPrintC(" %8.5f", a[i * n + j]);
    ZuPrintC("\n");
  }
}

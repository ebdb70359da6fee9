/*
 * Checks the 4 by 4 matrix routines, with entry (i, j) stored at m[4 * i + j]. Random matrices are
 * judged by a second route: the product with the inverse, the general-size mXinv2, and a cofactor
 * expansion written out in Cofactor4. ZuMemoryInit runs before mXinv2 is used. Hand-made matrices
 * cover zero pivots, singular input and exact results.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <string>
#include "kernel/base/m4.h"
#include "kernel/base/mX.h"
#include "kernel/base/zumem.h"

TEST(Matrix4, InverseOfRandomMatricesMatchesGeneralSize) {
  ZuMemoryInit();
  std::mt19937 gen(4);
  std::uniform_real_distribution<double> u(-5, 5);
  for (int k = 0; k < 200; ++k) {
    TDMatrix4 a, inv, p, x;
    for (double& e : a) e = u(gen);
    m4inv2(a, inv);
    m4rmul3(a, inv, p);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(p[i], i % 5 == 0 ? 1.0 : 0.0, 1e-10) << i;
    mXinv2(4, 4, a, x);
    // There is no tolerance here, so both inversions must round alike; reordering the arithmetic
    // in only one of them can break this.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(x[i], inv[i]);  // bit for bit
  }
}

TEST(Matrix4, ZeroPivotIsSwappedAway) {
  // This exchanges the first two coordinates and is its own inverse. Its top left entry is 0, so
  // elimination cannot start without swapping rows.
  const TDMatrix4 m = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  TDMatrix4 inv;
  m4inv2(m, inv);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(inv[i], m[i]);
  m4inv2(m, inv);
  EXPECT_EQ(m4cond1(m), 1.0);
  // This form takes the inverse from the caller, so m4inv2 has to run first.
  EXPECT_EQ(m4cond2(m, inv), 1.0);
}

TEST(Matrix4, SingularGivesNonFiniteNotACrash) {
  // The second row is twice the first. The test asks only for at least one infinite or NaN entry
  // in the result.
  const TDMatrix4 m = {1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1};
  TDMatrix4 inv;
  m4inv2(m, inv);
  bool nonfinite = false;
  for (double e : inv) nonfinite = nonfinite || !std::isfinite(e);
  EXPECT_TRUE(nonfinite);
}

TEST(Matrix4, Elementary) {
  TDMatrix4 a, b, out, t;
  for (int i = 0; i < 16; ++i) a[i] = i + 1;
  m4init2(1, b);
  b[3] = 2;  // adds twice column 0 to column 3 from the right
  m4rmul3(a, b, out);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(out[4 * i + 3], a[4 * i + 3] + 2 * a[4 * i]);
    EXPECT_EQ(out[4 * i], a[4 * i]);
  }
  m4lmul3(a, b, t);  // b a: row 0 gets twice row 3
  for (int j = 0; j < 4; ++j) EXPECT_EQ(t[j], a[j] + 2 * a[12 + j]);
  TDMatrix4 c;
  m4cpy2(b, c);
  m4rmul2(a, c);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c[i], out[i]);
  m4cpy2(b, c);
  m4lmul2(a, c);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c[i], t[i]);
  m4trans2(a, t);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(t[4 * i + j], a[4 * j + i]);
  EXPECT_EQ(m4trace1(a), 1 + 6 + 11 + 16);
  m4cpy2(a, t);
  m4smul2(-1, t);
  // The norm is the largest sum of absolute values in a row, here 58 from the last row; the
  // largest column sum would be 40.
  EXPECT_EQ(m4norm1(t), 13 + 14 + 15 + 16);
  const TDVector3 v = {1, 2, 3};
  TDVector3 w;
  m4W3_V3tM3(&v, a, &w);  // (1, 2, 3, 1)T a
  EXPECT_EQ(w.x, 1 + 10 + 27 + 13);
  EXPECT_EQ(w.y, 2 + 12 + 30 + 14);
  EXPECT_EQ(w.z, 3 + 14 + 33 + 15);
  m4init2(2, t);
  // 2 for the matrix times 0.5 for its inverse gives 1.
  EXPECT_EQ(m4cond1(t), 1.0);
  double guard[18];
  for (double& g : guard) g = -1;
  m4cpy2(a, guard + 1);
  EXPECT_EQ(guard[0], -1.0);
  EXPECT_EQ(guard[1], 1.0);
  EXPECT_EQ(guard[16], 16.0);
  EXPECT_EQ(guard[17], -1.0);
  testing::internal::CaptureStdout();
  m4print1(b);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  1.000000   0.000000   0.000000   2.000000\n"
            "  0.000000   1.000000   0.000000   0.000000\n"
            "  0.000000   0.000000   1.000000   0.000000\n"
            "  0.000000   0.000000   0.000000   1.000000\n");
}

// Determinant against the cofactor expansion written out here, a row swap
// changing its sign, and 0 for a zero column.
namespace {
// Determinant of the 3 by 3 block picked out by three rows and three columns, expanded along row
// r0.
double Det3(const double* m, int r0, int r1, int r2, int c0, int c1, int c2) {
  auto e = [&](int r, int c) { return m[4 * r + c]; };
  return e(r0, c0) * (e(r1, c1) * e(r2, c2) - e(r1, c2) * e(r2, c1)) -
         e(r0, c1) * (e(r1, c0) * e(r2, c2) - e(r1, c2) * e(r2, c0)) +
         e(r0, c2) * (e(r1, c0) * e(r2, c1) - e(r1, c1) * e(r2, c0));
}
double Cofactor4(const double* m) {
  // Row j lists the columns that remain when column j is struck out.
  const int cols[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
  double d = 0.0;
  for (int j = 0; j < 4; ++j)
    d += (j % 2 ? -1.0 : 1.0) * m[j] * Det3(m, 1, 2, 3, cols[j][0], cols[j][1], cols[j][2]);
  return d;
}
}  // namespace

TEST(Matrix4, DeterminantAgainstCofactorExpansion) {
  std::mt19937 gen(44);
  std::uniform_real_distribution<double> u(-3, 3);
  for (int k = 0; k < 200; ++k) {
    TDMatrix4 a;
    for (double& e : a) e = u(gen);
    const double want = Cofactor4(a);
    // The added 1 keeps the tolerance usable when the determinant is close to 0.
    EXPECT_NEAR(m4det1(a), want, 1e-10 * (1.0 + std::fabs(want))) << k;
  }
  const TDMatrix4 swap = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(m4det1(swap), -1.0);
  const TDMatrix4 diag = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0.5};
  EXPECT_EQ(m4det1(diag), 12.0);
  const TDMatrix4 zero_column = {1, 2, 0, 4, 5, 6, 0, 8, 9, 1, 0, 2, 3, 4, 0, 5};
  EXPECT_EQ(m4det1(zero_column), 0.0);
}

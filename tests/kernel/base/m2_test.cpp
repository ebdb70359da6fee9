/*
 * Checks the 2 by 2 matrix routines on small numbers whose results are exact in double, so values
 * are compared without a tolerance. A matrix is a flat array in row order. Inputs come first and
 * the result last.
 */
#include <gtest/gtest.h>
#include <string>
#include "kernel/base/m2.h"

TEST(Matrix2, InverseAndSingular) {
  TDMatrix2 m, out = {9, 9, 9, 9};
  m2init5(2, 0, 0, 4, m);
  EXPECT_EQ(m2inv2(m, out), 8.0);
  EXPECT_EQ(out[0], 0.5);
  EXPECT_EQ(out[1], 0.0);
  EXPECT_EQ(out[2], 0.0);
  EXPECT_EQ(out[3], 0.25);
  TDMatrix2 s, keep = {9, 8, 7, 6};
  m2init5(1, 2, 2, 4, s);
  // The second row is twice the first, so the determinant is 1 * 4 - 2 * 2 = 0; the inverse
  // returns 0 and must leave keep as it was.
  EXPECT_EQ(m2inv2(s, keep), 0.0);
  EXPECT_TRUE(keep[0] == 9 && keep[1] == 8 && keep[2] == 7 && keep[3] == 6);
  TDMatrix2 g;
  m2init5(3, 1, 5, 2, g);  // det 1, inverse rows (2, -1), (-5, 3)
  EXPECT_EQ(m2inv2(g, out), 1.0);
  EXPECT_TRUE(out[0] == 2 && out[1] == -1 && out[2] == -5 && out[3] == 3);
  m2inv2(g, g);  // in place
  EXPECT_TRUE(g[0] == 2 && g[1] == -1 && g[2] == -5 && g[3] == 3);
}

TEST(Matrix2, Elementary) {
  TDMatrix2 m, t;
  m2init2(3, m);
  EXPECT_TRUE(m[0] == 3 && m[1] == 0 && m[2] == 0 && m[3] == 3);
  m2init5(1, 2, 3, 4, m);
  EXPECT_EQ(m2det1(m), -2.0);
  EXPECT_EQ(m2trace1(m), 5.0);
  m2cpy2(m, t);
  m2trans1(t);
  EXPECT_TRUE(t[0] == 1 && t[1] == 3 && t[2] == 2 && t[3] == 4);
  m2trans2(m, t);
  EXPECT_TRUE(t[1] == 3 && t[2] == 2);
  m2smul2(2, t);
  EXPECT_TRUE(t[0] == 2 && t[1] == 6 && t[2] == 4 && t[3] == 8);
  TDVector2 v = {1, -1}, out;
  // (1 * 1 - 2 * 1, 3 * 1 - 4 * 1) = (-1, -1).
  m2W_MV3(m, &v, &out);
  EXPECT_TRUE(out.x == -1 && out.y == -1);
  m2W_MV2(m, &v);
  EXPECT_TRUE(v.x == -1 && v.y == -1);
  testing::internal::CaptureStdout();
  m2print1(m);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  1.000000   2.000000\n  3.000000   4.000000\n");
}

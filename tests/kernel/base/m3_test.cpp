/*
 * Checks the 3 by 3 matrix routines, with matrices stored as nine doubles in row order, so entry
 * (i, j) is m[3 * i + j]. Random and rotated matrices are tested through identities, such as a
 * matrix times its inverse, within a tolerance. Small whole numbers are compared exactly. In the
 * products, rmul stands for a b and lmul for b a; the two-argument forms overwrite their second
 * argument.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <string>
#include "kernel/base/m3.h"
#include "kernel/base/physics.h"

static void ExpectIdentity(const TDMatrix3 m, double tol) {
  // Indices 0, 4 and 8 are the diagonal.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], i % 4 == 0 ? 1.0 : 0.0, tol) << i;
}

TEST(Matrix3, InverseOfRandomMatrices) {
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(-10, 10);
  for (int k = 0; k < 200; ++k) {
    TDMatrix3 a, inv, p;
    for (double& x : a) x = u(gen);
    double det = m3inv2(a, inv);
    ASSERT_NE(det, 0.0);
    // The tolerance scales with the determinant, which can run to thousands for entries up to 10.
    EXPECT_NEAR(det, m3det1(a), 1e-9 * fabs(det));
    m3rmul3(a, inv, p);
    ExpectIdentity(p, 1e-9);
    m3lmul3(a, inv, p);  // inv a
    ExpectIdentity(p, 1e-9);
  }
  TDMatrix3 s, keep;
  // The second row is twice the first, so the inverse returns 0 and must leave keep at 7 on the
  // diagonal.
  m3init10(1, 2, 3, 2, 4, 6, 0, 1, 1, s);
  m3init2(7, keep);
  EXPECT_EQ(m3inv2(s, keep), 0.0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(keep[i], i % 4 == 0 ? 7.0 : 0.0);
}

TEST(Matrix3, ProductsAndTransposes) {
  TDMatrix3 a, b, out, t;
  m3init10(1, 2, 3, 4, 5, 6, 7, 8, 10, a);
  m3init10(0, 1, 0, 0, 0, 1, 1, 0, 0, b);  // cyclic permutation
  m3rmul3(a, b, out);                      // columns of a rotated
  const double ab[9] = {3, 1, 2, 6, 4, 5, 10, 7, 8};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(out[i], ab[i]);
  m3lmul3(a, b, out);  // rows of a rotated
  const double ba[9] = {4, 5, 6, 7, 8, 10, 1, 2, 3};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(out[i], ba[i]);
  m3cpy2(b, t);
  m3rmul2(a, t);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(t[i], ab[i]);
  m3cpy2(b, t);
  m3lmul2(a, t);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(t[i], ba[i]);
  EXPECT_EQ(m3det1(a), -3.0);
  EXPECT_EQ(m3trace1(a), 16.0);
  m3trans2(a, out);
  m3cpy2(a, t);
  m3trans1(t);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(out[3 * i + j], a[3 * j + i]);
      EXPECT_EQ(t[3 * i + j], a[3 * j + i]);
    }
  TDMatrix3 at, ata;
  m3trans2(a, at);
  m3rmul3(at, a, ata);
  // m3mtm2 must give the transpose of a times a, computed the long way just above.
  m3mtm2(a, out);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(out[i], ata[i]);
  m3cpy2(a, t);
  m3smul2(-2, t);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(t[i], -2 * a[i]);
  const TDVector3 d = {1, 10, 100};
  // Each component of d scales one row: row 0 by 1, row 1 by 10, row 2 by 100.
  m3vmul3(&d, a, out);
  m3cpy2(a, t);
  m3vmul2(&d, t);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(out[i], a[i] * (i < 3 ? 1 : i < 6 ? 10 : 100));
    EXPECT_EQ(t[i], out[i]);
  }
  const TDVector3 v = {1, -1, 2};
  TDVector3 w;
  // Matrix times column: the first entry is 1 - 2 + 6 = 5.
  m3W_MV3(a, &v, &w);
  EXPECT_TRUE(w.x == 5 && w.y == 11 && w.z == 19);
  // Row times matrix: the first entry is 1 - 4 + 14 = 11, so mixing up the two forms would show.
  m3W_VtM3(a, &v, &w);
  EXPECT_TRUE(w.x == 11 && w.y == 13 && w.z == 17);
  TDVector3 vv = v;
  m3V_VtM2(a, &vv);
  EXPECT_TRUE(vv.x == 11 && vv.y == 13 && vv.z == 17);
}

TEST(Matrix3, CopyWritesExactlyNineElements) {
  double guard[11], src[9];
  for (int i = 0; i < 9; ++i) src[i] = i + 1;
  for (double& g : guard) g = -1;
  // The copy goes to guard[1] to guard[9]; the -1 on either side reveals a write outside those
  // nine.
  m3cpy2(src, guard + 1);
  EXPECT_EQ(guard[0], -1.0);
  EXPECT_EQ(guard[1], 1.0);
  EXPECT_EQ(guard[9], 9.0);
  EXPECT_EQ(guard[10], -1.0);
}

TEST(Matrix3, InverseRotation) {
  const TDVector3 z = {0, 0, 2};  // normalised inside
  TDMatrix3 r;
  m3irot3(kPi / 2, &z, r);
  // rotation by -90 degrees about z: (1, 0, 0) -> (0, -1, 0)
  const TDVector3 x = {1, 0, 0};
  TDVector3 out;
  m3W_MV3(r, &x, &out);
  EXPECT_NEAR(out.x, 0, 1e-16);
  EXPECT_NEAR(out.y, -1, 1e-16);
  EXPECT_NEAR(out.z, 0, 1e-16);
  // orthogonal with determinant 1, the transpose of the rotation by phi
  const TDVector3 axis = {1, 2, 3};
  TDVector3 unit;
  v3l2norm2(&axis, &unit);
  TDMatrix3 a, b, rt, p;
  m3irot3(0.7, &axis, a);
  // The fast form is given an axis of length 1, while m3irot3 takes the raw axis. Turning by -0.7
  // undoes the turn by 0.7, so b is both the transpose and the inverse of a.
  m3irot3fast(-0.7, &unit, b);
  m3trans2(b, rt);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], rt[i], 1e-15);
  m3rmul3(a, b, p);
  ExpectIdentity(p, 1e-15);
  EXPECT_NEAR(m3det1(a), 1.0, 1e-15);
  m3W_MV3(a, &unit, &out);  // the axis stays
  EXPECT_NEAR(out.x, unit.x, 1e-15);
  EXPECT_NEAR(out.z, unit.z, 1e-15);
}

TEST(Matrix3, SymmetricEigen) {
  // Q diag(l) QT with a known rotation Q and known eigenvalues
  struct Case { double l[3]; int count; };
  const Case cases[] = {{{-1, 2, 5}, 3}, {{0.5, 0.75, 40}, 3}, {{1, 3, 3}, 2}, {{2, 2, 2}, 1}};
  const TDVector3 axis = {0.3, -1, 0.4};
  TDMatrix3 q, qt;
  m3irot3(1.1, &axis, q);
  m3trans2(q, qt);
  for (const Case& k : cases) {
    TDMatrix3 d, qd, m;
    m3init10(k.l[0], 0, 0, 0, k.l[1], 0, 0, 0, k.l[2], d);
    m3rmul3(q, d, qd);
    m3rmul3(qd, qt, m);
    double ev[3];
    // The return value counts distinct eigenvalues, so {1, 3, 3} gives 2 and {2, 2, 2} gives 1.
    // They are expected in ascending order.
    ASSERT_EQ(m3evalsymm2(m, ev), k.count);
    if (k.count == 3) {
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(ev[i], k.l[i], 1e-9);
        TDVector3 v, mv;
        m3evecsymm3(ev[i], m, &v);
        // A zero vector would satisfy m v = ev v for every ev, so it has to be ruled out first.
        // The vector need not have length 1.
        ASSERT_GT(v3l2norm1(&v), 0.0);
        m3W_MV3(m, &v, &mv);
        EXPECT_NEAR(mv.x, ev[i] * v.x, 1e-8);
        EXPECT_NEAR(mv.y, ev[i] * v.y, 1e-8);
        EXPECT_NEAR(mv.z, ev[i] * v.z, 1e-8);
      }
    } else {
      // a multiple root is only as good as the cube root of the rounding
      EXPECT_NEAR(ev[0], k.l[0], 1e-4);
      if (k.count == 2) {
        // The double root is stored once, in ev[1], and is compared with the last entry of l: for
        // {1, 3, 3} that is 3.
        EXPECT_NEAR(ev[1], k.l[2], 1e-4);
      }
    }
  }
  // a row pair that is parallel does not hide the eigenvector
  TDMatrix3 m;
  m3init10(2, 0, 0, 0, 3, 0, 0, 0, 3, m);
  TDVector3 v;
  // Taking 2 off the diagonal leaves the rows (0, 0, 0), (0, 1, 0) and (0, 0, 1). Only the last
  // two have a cross product other than zero, and it lies along x.
  m3evecsymm3(2, m, &v);
  EXPECT_EQ(v.y, 0.0);
  EXPECT_EQ(v.z, 0.0);
  EXPECT_NE(v.x, 0.0);
}

TEST(Matrix3, Print) {
  TDMatrix3 m;
  // 1e3 needs eleven characters and overruns the column width of ten, so that row grows instead of
  // being cut.
  m3init10(1, -2, 0.5, 0, 0, 0, 1e3, 2, 3, m);
  testing::internal::CaptureStdout();
  m3print1(m);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  1.000000  -2.000000   0.500000\n  0.000000   0.000000   0.000000\n"
            "1000.000000   2.000000   3.000000\n");
}

#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <string>
#include "kernel/base/v3.h"

TEST(Vector3, Normalise) {
  TDVector3 v = {2, 3, 6}, out = {9, 9, 9};
  EXPECT_EQ(v3l2norm1(&v), 7.0);
  EXPECT_DOUBLE_EQ(v.x, 2.0 / 7);
  EXPECT_DOUBLE_EQ(v.z, 6.0 / 7);
  TDVector3 s = {1e-7, 0, 0};  // "1e-7 or less" is short
  EXPECT_EQ(v3l2norm1(&s), 0.0);
  EXPECT_EQ(s.x, 1e-7);
  EXPECT_EQ(v3l2norm2(&s, &out), 0.0);
  EXPECT_EQ(out.x, 9.0);
  EXPECT_EQ(v3l2norm1fast(&s), 1e-7);
  EXPECT_EQ(s.x, 1.0);
  const TDVector3 w = {0, 0, -3};
  EXPECT_EQ(v3l2norm2(&w, &out), 3.0);
  EXPECT_EQ(out.z, -1.0);
  out = {};
  EXPECT_EQ(v3l2norm2fast(&w, &out), 3.0);
  EXPECT_EQ(out.z, -1.0);
  const TDVector3 a = {1, 1, 1}, b = {3, 4, 7}, c = {1, 1, 1 + 5e-8};
  v3dir3(&a, &b, &out);
  EXPECT_DOUBLE_EQ(out.x, 2.0 / 7);
  EXPECT_DOUBLE_EQ(out.y, 3.0 / 7);
  EXPECT_DOUBLE_EQ(out.z, 6.0 / 7);
  v3dir3(&a, &c, &out);
  EXPECT_EQ(out.z, c.z - 1);
}

TEST(Vector3, QueriesAndProjections) {
  struct Dom { TDVector3 v; int axis; };
  const Dom doms[] = {{{1, -1, 0.5}, 1}, {{1, 0, -1}, 2}, {{3, 1, 2}, 0}, {{0, -3, 2}, 1},
                      {{1, 1, 1}, 2},    {{0, 0, 0}, 2},  {{0, 1, 1}, 2}};
  for (const Dom& d : doms) EXPECT_EQ(v3domin1(&d.v), d.axis) << d.v.x << d.v.y << d.v.z;

  const TDVector3 v = {1, 2, 3}, b = {10, 20, 30};
  TDVector2 out = {99, 99};
  v3pcpy3(1, &v, &out);
  EXPECT_EQ(out.x, 1.0);
  EXPECT_EQ(out.y, 3.0);
  v3pcpy3(0, &v, &out);
  EXPECT_EQ(out.x, 2.0);
  EXPECT_EQ(out.y, 3.0);
  v3pcpy3(2, &v, &out);
  EXPECT_EQ(out.x, 1.0);
  EXPECT_EQ(out.y, 2.0);
  out = {99, 99};
  v3pcpy3(3, &v, &out);
  v3psmul4(-1, 2, &v, &out);
  v3ptriad5(7, 2, &v, &b, &out);
  EXPECT_EQ(out.x, 99.0);  // other axes leave out untouched
  v3psmul4(0, 2, &v, &out);
  EXPECT_EQ(out.x, 4.0);
  EXPECT_EQ(out.y, 6.0);
  v3ptriad5(2, 2, &v, &b, &out);
  EXPECT_EQ(out.x, 12.0);
  EXPECT_EQ(out.y, 24.0);

  const TDVector3 n1 = {1e-7, -1e-7, 0}, n2 = {0, 0, 1.1e-7};
  EXPECT_EQ(v3null1(&n1), 1);
  EXPECT_EQ(v3null1(&n2), 0);

  TDVector3 s = {3, -1, 2};
  v3sort1(&s);
  EXPECT_EQ(s.x, -1.0);
  EXPECT_EQ(s.y, 2.0);
  EXPECT_EQ(s.z, 3.0);
  const double perms[6][3] = {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}};
  for (const auto& p : perms) {
    TDVector3 t = {p[0], p[1], p[2]};
    v3sort1(&t);
    EXPECT_TRUE(t.x == 1 && t.y == 2 && t.z == 3);
  }
}

TEST(Vector3, Print) {
  TDVector3 w = {1.5, -2, 1e6};
  testing::internal::CaptureStdout();
  v3print1(&w);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  1.500000  -2.000000 1000000.000000\n");
}

TEST(Vector3, Determinant) {
  const TDVector3 e1 = {1, 0, 0}, e2 = {0, 1, 0}, e3 = {0, 0, 1};
  EXPECT_EQ(v3det3robust(&e1, &e2, &e3), 1.0);
  EXPECT_EQ(v3det3robust(&e2, &e1, &e3), -1.0);
  const TDVector3 a = {2, -1, 3}, b = {0, 4, 1}, c = {5, 2, -2};
  // 2 (4 (-2) - 1 2) - (-1) (0 (-2) - 1 5) + 3 (0 2 - 4 5) = -20 - 5 - 60
  EXPECT_EQ(v3det3robust(&a, &b, &c), -85.0);
  EXPECT_EQ(v3det3robust(&a, &a, &c), 0.0);
}

TEST(Vector3, BasisTransformGivesNegatedCoordinates) {
  const TDVector3 e1 = {1, 0, 0}, e2 = {0, 1, 0}, e3 = {0, 0, 1}, p = {1, 2, 3};
  TDVector3 out;
  v3btrans5(&p, &e1, &e2, &e3, &out);
  EXPECT_EQ(out.x, -1.0);
  EXPECT_EQ(out.y, -2.0);
  EXPECT_EQ(out.z, -3.0);
  // a skew basis: p = 2 f1 - 1 f2 + 0.5 f3
  const TDVector3 f1 = {1, 1, 0}, f2 = {0, 2, 1}, f3 = {1, 0, 4};
  const TDVector3 q = {2 * 1 - 0 + 0.5, 2 * 1 - 2 + 0, 0 - 1 + 2};
  v3btrans5(&q, &f1, &f2, &f3, &out);
  EXPECT_NEAR(out.x, -2.0, 1e-15);
  EXPECT_NEAR(out.y, 1.0, 1e-15);
  EXPECT_NEAR(out.z, -0.5, 1e-15);
  const TDVector3 o = {10, 20, 30}, qo = {q.x + 10, q.y + 20, q.z + 30};
  TDVector3 out6;
  v3btrans6(&o, &qo, &f1, &f2, &f3, &out6);
  EXPECT_NEAR(out6.x, -2.0, 1e-13);
  EXPECT_NEAR(out6.y, 1.0, 1e-13);
  EXPECT_NEAR(out6.z, -0.5, 1e-13);
  TDVector2 o2;
  // the plan forms give the first two coordinates, bit for bit the same
  v3btrans2D5(&q, &f1, &f2, &f3, &o2);
  EXPECT_NEAR(o2.x, -2.0, 1e-15);
  EXPECT_NEAR(o2.y, 1.0, 1e-15);
  EXPECT_EQ(o2.x, out.x);
  EXPECT_EQ(o2.y, out.y);
  v3btrans2D6(&o, &qo, &f1, &f2, &f3, &o2);
  EXPECT_NEAR(o2.x, -2.0, 1e-13);
  EXPECT_NEAR(o2.y, 1.0, 1e-13);
  EXPECT_EQ(o2.x, out6.x);
  EXPECT_EQ(o2.y, out6.y);
}

static void ExpectOrthonormalSystem(const TDVector3& n, const TDVector3& u, const TDVector3& w) {
  auto dot = [](const TDVector3& a, const TDVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  // the unit direction, worked out here rather than by the module's own normaliser
  const double len = std::sqrt(dot(n, n));
  const TDVector3 nn = {n.x / len, n.y / len, n.z / len};
  EXPECT_NEAR(dot(u, u), 1.0, 1e-14);
  EXPECT_NEAR(dot(w, w), 1.0, 1e-14);
  EXPECT_NEAR(dot(nn, u), 0.0, 1e-14) << n.x << " " << n.y << " " << n.z;
  EXPECT_NEAR(dot(nn, w), 0.0, 1e-14);
  EXPECT_NEAR(dot(u, w), 0.0, 1e-14);
  // right-handed: u x w points along n
  TDVector3 c = {u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
  EXPECT_NEAR(dot(c, nn), 1.0, 1e-14);
}

TEST(Vector3, OrthonormalSystemFromDirection) {
  const TDVector3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1},
                            {1e-8, 0, 1}, {0, 5e-8, -1}, {2, 3, 0}, {1, 1, 1}, {0, 0, 7}};
  for (const TDVector3& n : axes) {
    TDVector3 u, w;
    ASSERT_EQ(v3vsys3(&n, &u, &w), 1);
    ExpectOrthonormalSystem(n, u, w);
  }
  std::mt19937 gen(12345);
  std::normal_distribution<double> nd;
  for (int i = 0; i < 2000; ++i) {
    TDVector3 n = {nd(gen), nd(gen), nd(gen)}, u, w;
    ASSERT_EQ(v3vsys3(&n, &u, &w), 1);
    ExpectOrthonormalSystem(n, u, w);
  }
  // along z the second candidate is used and keeps u on the x axis
  TDVector3 u, w;
  const TDVector3 z = {0, 0, 1};
  v3vsys3(&z, &u, &w);
  EXPECT_EQ(u.x, 1.0);
  EXPECT_EQ(w.y, 1.0);
  // too short for either candidate: 0 and nothing written
  const TDVector3 tiny = {5e-8, 5e-8, 5e-8};
  u = {9, 9, 9};
  w = {9, 9, 9};
  EXPECT_EQ(v3vsys3(&tiny, &u, &w), 0);
  EXPECT_EQ(u.x, 9.0);
  EXPECT_EQ(w.x, 9.0);
}

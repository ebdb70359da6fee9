#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "kernel/base/v2.h"

TEST(Vector2, Normalise) {
  TDVector2 v = {3, 4}, out = {9, 9};
  EXPECT_EQ(v2l2norm1(&v), 5.0);
  EXPECT_DOUBLE_EQ(v.x, 0.6);
  EXPECT_DOUBLE_EQ(v.y, 0.8);
  TDVector2 s = {5e-8, 0};
  EXPECT_EQ(v2l2norm1(&s), 0.0);
  EXPECT_EQ(s.x, 5e-8);
  EXPECT_EQ(s.y, 0.0);
  EXPECT_EQ(v2l2norm2(&s, &out), 0.0);
  EXPECT_EQ(out.x, 9.0);  // untouched
  TDVector2 edge = {1e-7, 0};  // "below 1e-7" is the test: exactly 1e-7 normalises
  EXPECT_EQ(v2l2norm1(&edge), 1e-7);
  EXPECT_EQ(edge.x, 1.0);
  const TDVector2 w = {0, -2};
  EXPECT_EQ(v2l2norm2(&w, &out), 2.0);
  EXPECT_EQ(out.y, -1.0);
  TDVector2 f = {0, 5e-8};
  EXPECT_EQ(v2l2norm1fast(&f), 5e-8);
  EXPECT_EQ(f.y, 1.0);
  EXPECT_EQ(v2l2norm2fast(&w, &out), 2.0);
  const TDVector2 a = {1, 1}, b = {4, 5}, c = {1, 1 + 5e-8};
  v2dir3(&a, &b, &out);
  EXPECT_DOUBLE_EQ(out.x, 0.6);
  EXPECT_DOUBLE_EQ(out.y, 0.8);
  v2dir3(&a, &c, &out);  // too short: the plain difference
  EXPECT_EQ(out.x, 0.0);
  EXPECT_EQ(out.y, c.y - 1);
}

TEST(Vector2, Crossings) {
  struct Case { TDVector2 p1, p2, q1, q2; int line, seg; TDVector2 at; };
  const Case cases[] = {
      {{0, 0}, {1, 0}, {2, -1}, {2, 1}, 1, 0, {2, 0}},   // beyond p2: the line meets, the segment not
      {{0, 0}, {1, 0}, {2, 0}, {2, 1}, 1, 0, {2, 0}},    // the end counts
      {{0, 0}, {1, 0}, {0, 1}, {5, 1}, 0, 0, {0, 0}},    // parallel
      {{0, 0}, {4, 0}, {2, -1}, {2, 1}, 1, 1, {2, 0}},
      {{0, 0}, {4, 0}, {4, 0}, {4, 3}, 1, 1, {4, 0}},    // common end point
      {{0, 0}, {1, 1}, {3, 0}, {3, -1}, 0, 0, {0, 0}},   // line passes the segment by
      {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}, 1, 1, {0, 0}},
  };
  for (const Case& k : cases) {
    TDVector2 out = {99, 99};
    EXPECT_EQ(v2lineXseg5(&k.p1, &k.p2, &k.q1, &k.q2, &out), k.line);
    if (k.line) {
      EXPECT_NEAR(out.x, k.at.x, 1e-15);
      EXPECT_NEAR(out.y, k.at.y, 1e-15);
    }
    out = {99, 99};
    EXPECT_EQ(v2segXseg5(&k.p1, &k.p2, &k.q1, &k.q2, &out), k.seg);
    if (k.seg) {
      EXPECT_NEAR(out.x, k.at.x, 1e-15);
      EXPECT_NEAR(out.y, k.at.y, 1e-15);
    }
  }
  struct Ray { TDVector2 d, q1, q2; int hit; TDVector2 at; };
  const Ray rays[] = {
      {{1, 0}, {-2, -1}, {-2, 1}, 0, {0, 0}},  // behind the origin
      {{1, 0}, {2, -1}, {2, 1}, 1, {2, 0}},
      {{1, 0}, {2, 0}, {2, 1}, 1, {2, 0}},     // end counts
      {{0, 2}, {-1, 3}, {1, 3}, 1, {0, 3}},
      {{1, 0}, {0, 1}, {5, 1}, 0, {0, 0}},     // parallel
      {{1, 0}, {2, 1}, {2, 3}, 0, {0, 0}},     // misses
  };
  for (const Ray& r : rays) {
    TDVector2 out = {99, 99};
    EXPECT_EQ(v2zrayXseg4(&r.d, &r.q1, &r.q2, &out), r.hit);
    if (r.hit) {
      EXPECT_NEAR(out.x, r.at.x, 1e-15);
      EXPECT_NEAR(out.y, r.at.y, 1e-15);
    }
  }
}

TEST(Vector2, SortNullPrint) {
  TDVector2 v = {3, -1};
  v2sort1(&v);
  EXPECT_EQ(v.x, -1.0);
  EXPECT_EQ(v.y, 3.0);
  v2sort1(&v);
  EXPECT_EQ(v.x, -1.0);
  const TDVector2 z = {0, 0}, nz = {1e-300, 0};
  EXPECT_EQ(v2null1(&z), 1);
  EXPECT_EQ(v2null1(&nz), 0);
  testing::internal::CaptureStdout();
  v2print1(&v);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " -1.000000   3.000000\n");
}


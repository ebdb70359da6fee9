// Polygons and segments of the toolkit: simplicity, orientation, the
// strict inside test, segment crossings, and the lattice test checked
// against the point test on seeded random outlines.
#include "platform/leda/polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using P = std::vector<leda::point>;

TEST(Polygon, SimplicityTable) {
  const struct {
    P vertices;
    bool simple;
    const char* what;
  } cases[] = {
      {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true, "square"},
      {{{0, 0}, {4, 0}, {2, 1}, {4, 4}, {0, 4}}, true, "concave"},
      {{{0, 0}, {1, 1}, {1, 0}, {0, 1}}, false, "bow tie"},
      {{{0, 0}, {1, 0}}, false, "two vertices"},
      {{{0, 0}, {1, 0}, {2, 0}}, false, "on one line"},
      {{{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, false, "touches an edge"},
      {{{0, 0}, {4, 0}, {4, 4}, {4, 4}, {0, 4}}, false, "repeated vertex"},
      {{{0, 0}, {4, 0}, {2, 0}, {2, 3}}, false, "folds back onto its neighbour"},
  };
  for (const auto& c : cases) EXPECT_EQ(leda::polygon(c.vertices).is_simple(), c.simple) << c.what;
}

TEST(Polygon, AreaOrientationAndStrictInside) {
  const leda::polygon ccw(P{{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  const leda::polygon cw = ccw.reversed();
  EXPECT_EQ(ccw.area(), 4);
  EXPECT_EQ(cw.area(), -4);
  const struct {
    leda::point p;
    int side;
  } cases[] = {{{1, 1}, 1}, {{0, 1}, 0}, {{2, 2}, 0}, {{1, 0}, 0}, {{3, 1}, -1}, {{1, 2.5}, -1},
               {{-1e-12, 1}, -1}, {{1e-12, 1}, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(ccw.side_of(c.p), c.side) << c.p;
    EXPECT_EQ(cw.side_of(c.p), c.side) << c.p << " clockwise";
  }
}

TEST(Segment, IntersectionPoints) {
  leda::point at;
  const leda::segment s({0, 0}, {2, 2});
  ASSERT_TRUE(s.intersection(leda::segment({0, 2}, {2, 0}), at));
  EXPECT_EQ(at, leda::point(1, 1));
  ASSERT_TRUE(s.intersection(leda::segment({2, 2}, {3, 0}), at));  // shared end
  EXPECT_EQ(at, leda::point(2, 2));
  ASSERT_TRUE(s.intersection(leda::segment({1, 1}, {5, 5}), at));  // overlap
  EXPECT_EQ(at, leda::point(2, 2));
  EXPECT_FALSE(s.intersection(leda::segment({3, 3}, {4, 4})));      // same line, apart
  EXPECT_FALSE(s.intersection(leda::segment({0, 1}, {0.4, 2})));
  // a segment across a square meets two of its edges
  const leda::polygon sq(P{{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  leda::list<leda::point> hits = sq.intersection(leda::segment({-1, 1}, {3, 1}));
  ASSERT_EQ(hits.size(), 2);
  EXPECT_EQ(hits.head(), leda::point(2, 1));
  EXPECT_EQ(hits.tail(), leda::point(0, 1));
}

// Random star-shaped outlines (simple by construction) and self-crossing
// ones, on lattices whose nodes fall on vertices and edges too.
TEST(Polygon, LatticeAnswersAsThePointTest) {
  std::mt19937 rng(4711);
  std::uniform_real_distribution<double> radius(1, 10);
  int inside = 0, boundary = 0, outside = 0;
  for (int round = 0; round < 60; ++round) {
    const int n = 3 + round % 17;
    P v;
    for (int k = 0; k < n; ++k) {
      const double a = 2 * M_PI * k / n;
      double r = radius(rng);
      if (round % 3 == 0) r = std::round(r);  // vertices and edges on lattice nodes
      double x = r * std::cos(a), y = r * std::sin(a);
      if (round % 3 == 0) {
        x = std::round(x);
        y = std::round(y);
      }
      v.push_back({x, y});
    }
    if (round % 5 == 4) std::swap(v[0], v[1]);  // crossing outlines
    const leda::polygon poly(v);
    const double x0 = -11, dx = round % 2 ? 0.5 : 1, y0 = -11, dy = round % 2 ? 0.25 : 1;
    const int nx = int(22 / dx) + 1, ny = int(22 / dy) + 1;
    std::vector<unsigned char> got;
    poly.inside_lattice(x0, dx, nx, y0, dy, ny, got);
    ASSERT_EQ(got.size(), size_t(nx) * size_t(ny));
    for (int iy = 0; iy < ny; ++iy)
      for (int ix = 0; ix < nx; ++ix) {
        const leda::point p(x0 + ix * dx, y0 + iy * dy);
        const int side = poly.side_of(p);
        ASSERT_EQ(got[size_t(iy) * size_t(nx) + size_t(ix)], side > 0) << "round " << round << p;
        (side > 0 ? inside : side == 0 ? boundary : outside)++;
      }
  }
  // the rounds covered every kind of node
  EXPECT_GT(inside, 1000);
  EXPECT_GT(boundary, 100);
  EXPECT_GT(outside, 1000);
}

}  // namespace

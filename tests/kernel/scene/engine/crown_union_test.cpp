// Distance inside crowns: the length of the ray inside the union of the
// crowns, checked against intervals computed here (sphere chords clipped to
// the ray and merged), whatever the start, end, overlap or nesting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine_testing.h"

namespace {

struct Ball {
  TDVector3 c;
  double r;
};

// Length of [0, len] inside the union of the balls, by merging chords.
double UnionLength(const std::vector<Ball>& balls, TDVector3 o, TDVector3 d, double len) {
  std::vector<std::pair<double, double>> iv;
  for (const Ball& b : balls) {
    TDVector3 w = {b.c.x - o.x, b.c.y - o.y, b.c.z - o.z};
    double m = w.x * d.x + w.y * d.y + w.z * d.z;
    double q = w.x * w.x + w.y * w.y + w.z * w.z - m * m;
    if (q >= b.r * b.r) continue;
    double h = std::sqrt(b.r * b.r - q);
    double t0 = std::max(0.0, m - h), t1 = std::min(len, m + h);
    if (t1 > t0) iv.push_back({t0, t1});
  }
  std::sort(iv.begin(), iv.end());
  double total = 0, lo = 0, hi = -1;
  for (auto [a, b] : iv) {
    if (a > hi) {
      if (hi > lo) total += hi - lo;
      lo = a;
      hi = b;
    } else {
      hi = std::max(hi, b);
    }
  }
  if (hi > lo) total += hi - lo;
  return total;
}

TDVector3 Unit(TDVector3 v) { return RoScale(1 / std::sqrt(RoDot(v, v)), v); }

class CrownUnion : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    EngineUp();
    saved_ = control_rayo->subdivision;
    control_rayo->subdivision = GetParam();
  }
  void TearDown() override {
    if (m_) m_ = PostPlaneTraversal(m_);
    control_rayo->subdivision = saved_;
  }
  void Build(const std::vector<Ball>& balls) {
    if (m_) m_ = PostPlaneTraversal(m_);
    m_ = NewScene();
    for (const Ball& b : balls) ASSERT_NE(AddSphere(m_->head, b.c, b.r), nullptr);
    PrepPlaneTraversal(m_);
  }
  double Inside(TDVector3 o, TDVector3 d, double len, int* clear = nullptr) {
    TDRay r = MakeRay(o, d, len, RayNumberNext());
    TDHit hit{0, 0, nullptr};
    int c = TraceRay(m_, &r, &hit);
    if (clear) *clear = c;
    return hit.inside;
  }
  TDMacro* m_ = nullptr;
  int saved_ = 1;
};

TEST_P(CrownUnion, CasesAgainstMergedChords) {
  const TDVector3 x = {1, 0, 0};
  std::vector<Ball> row;  // 40 crowns of radius 1, 3 m apart
  for (int k = 0; k < 40; ++k) row.push_back({{3.0 * k + 2, 0, 0}, 1});
  std::vector<Ball> chain;  // 40 overlapping crowns, 1.5 m apart
  for (int k = 0; k < 40; ++k) chain.push_back({{1.5 * k + 2, 0.3 * (k % 3), 0}, 1});
  struct Case {
    const char* name;
    std::vector<Ball> balls;
    TDVector3 o, d;
    double len;
    double expect;  // hand value where one is simple, else -1
  };
  const double inf = DBL_MAX;
  const Case cases[] = {
      {"start inside, end inside the same crown", {{{0, 0, 0}, 3}}, {-1, 0, 0}, x, 2, 2},
      {"start inside, leave", {{{0, 0, 0}, 3}}, {-1, 0, 0}, x, 10, 4},
      {"start outside, end inside", {{{10, 0, 0}, 3}}, {0, 0, 0}, x, 9, 2},
      {"two overlapping crowns (centres 2 m apart)", {{{10, 0, 0}, 3}, {{12, 0, 0}, 3}}, {0, 0, 0}, x, 40, 8},
      {"overlapping crowns, unbounded", {{{10, 0, 0}, 3}, {{12, 0, 0}, 3}}, {0, 0, 0}, x, inf, 8},
      {"overlap, start in both", {{{10, 0, 0}, 3}, {{12, 0, 0}, 3}}, {11, 0, 0}, x, 40, 4},
      {"overlap, start in both, end in the second", {{{10, 0, 0}, 3}, {{12, 0, 0}, 3}}, {11, 0, 0}, x, 2, 2},
      {"overlap, start in the first only, unbounded", {{{10, 0, 0}, 3}, {{12, 0, 0}, 3}}, {8, 0, 0}, x, inf, 7},
      {"nested crowns", {{{20, 0, 0}, 5}, {{20, 0, 0}, 1}}, {0, 0, 0}, x, 40, 10},
      {"nested, start in the inner one", {{{20, 0, 0}, 5}, {{20, 0, 0}, 1}}, {20, 0, 0}, x, inf, 5},
      {"nested, off-centre inner, end inside", {{{20, 0, 0}, 5}, {{22, 0, 0}, 1}}, {16, 0, 0}, x, 6.5, 6.5},
      {"three in a chain, oblique", {{{5, 5, 5}, 2}, {{6, 6, 6}, 2}, {{8, 7, 6}, 1.5}}, {0, 0, 0},
       Unit({1, 1, 1}), 30, -1},
      {"40 crowns in a row", row, {0, 0, 0}, x, 200, 80},
      {"40 crowns in a row, unbounded, from inside the first", row, {2, 0, 0}, x, inf, 79},
      {"40 overlapping crowns", chain, {0, 0, 0}, x, inf, -1},
      {"40 overlapping crowns, end inside", chain, {2.5, 0, 0}, x, 30, -1},
      {"nothing met", {{{10, 0, 0}, 3}}, {0, 5, 0}, x, inf, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.balls);
    double want = UnionLength(c.balls, c.o, c.d, c.len);
    if (c.expect >= 0) {
      EXPECT_NEAR(want, c.expect, 1e-9) << "the oracle itself";
    }
    int clear = 0;
    EXPECT_NEAR(Inside(c.o, c.d, c.len, &clear), want, 1e-9);
    EXPECT_EQ(clear, 1);
  }
}

// Random overlapping crowns, half of the rays starting inside one, some
// unbounded: every clear ray adds exactly the union length.
TEST_P(CrownUnion, RandomOverlappingCrowns) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(0, 1);
  int started_inside = 0, ended_inside = 0, overlapped = 0;
  for (int scene = 0; scene < 4; ++scene) {
    std::vector<Ball> balls;
    for (int i = 0; i < 45; ++i) balls.push_back({{40 * u(rng), 40 * u(rng), 20 * u(rng)}, 1 + 5 * u(rng)});
    Build(balls);
    for (int k = 0; k < 300; ++k) {
      TDVector3 o;
      if (k % 2 == 0) {
        const Ball& b = balls[rng() % balls.size()];
        TDVector3 v = Unit({u(rng) - 0.5, u(rng) - 0.5, u(rng) - 0.5});
        o = RoAdd(b.c, RoScale(0.95 * b.r * u(rng), v));
      } else {
        o = {60 * u(rng) - 10, 60 * u(rng) - 10, 30 * u(rng) - 5};
      }
      TDVector3 d = Unit({u(rng) - 0.5, u(rng) - 0.5, u(rng) - 0.5});
      double len = k % 5 == 0 ? DBL_MAX : 30 * u(rng);
      double want = UnionLength(balls, o, d, len);
      EXPECT_NEAR(Inside(o, d, len), want, 1e-7 * (1 + want)) << "scene " << scene << " ray " << k;
      int in0 = 0, in1 = 0;
      TDVector3 e = RoAdd(o, RoScale(len == DBL_MAX ? 0 : len, d));
      for (const Ball& b : balls) {
        in0 += RoDot(RoSub(o, b.c), RoSub(o, b.c)) < b.r * b.r;
        in1 += len != DBL_MAX && RoDot(RoSub(e, b.c), RoSub(e, b.c)) < b.r * b.r;
      }
      started_inside += in0 > 0;
      ended_inside += in1 > 0;
      overlapped += in0 > 1;
    }
  }
  // the cases the old accounting got wrong were exercised
  EXPECT_GT(started_inside, 300);
  EXPECT_GT(ended_inside, 100);
  EXPECT_GT(overlapped, 50);
}

// A ray through 40 crowns crosses 80 surfaces: the tree indices double
// until they no longer fit and are -1 from then on (no overflow).
TEST_P(CrownUnion, TreeIndexStopsDoublingInsteadOfOverflowing) {
  std::vector<Ball> row;
  for (int k = 0; k < 40; ++k) row.push_back({{3.0 * k + 2, 0, 0}, 1});
  Build(row);
  EXPECT_NEAR(Inside({0, 0, 0}, {1, 0, 0}, DBL_MAX), 80, 1e-9);
  long long want = 0;
  int nodes = 0, fitted = 0;
  for (const TDHNode* n = history; n; n = n->pass) {
    if (want >= 0 && want <= INT_MAX) {
      EXPECT_EQ(n->index, want) << "node " << nodes;
      ++fitted;
    } else {
      EXPECT_EQ(n->index, -1) << "node " << nodes;
    }
    want = want < 0 || want > INT_MAX ? -1 : 2 * want + 2;
    EXPECT_EQ(n->depth, nodes + 1);
    ++nodes;
  }
  EXPECT_EQ(nodes, 81);
  EXPECT_EQ(fitted, 31);
}

// Crowns far larger than the environment reader admits (the engine takes
// any radius): a segment that starts where it entered a crown meets it
// again only at the far side, however far its start lies off the surface
// by rounding.  Rays from outside and from inside count the chord once, in
// at most three segments; before, a radius of 1e7 counted the crown twice
// (and an unbounded ray then ran "inside" for the largest double), and one
// of 2.2e10 crept on in steps of micrometres.
TEST_P(CrownUnion, LargeCrownsCountTheirChordOnce) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> u(-1, 1);
  for (double radius : {1.0, 1e4, 1e7, 2.2e10}) {
    SCOPED_TRACE("radius " + std::to_string(radius));
    const std::vector<Ball> crown = {{{3, -2, 1}, radius}};
    Build(crown);
    for (int k = 0; k < 100; ++k) {
      const TDVector3 d = Unit({u(rng), u(rng), u(rng)});
      // even k: from outside through the crown; odd k: from inside it
      const double back = k % 2 ? 0.9 * u(rng) : -2.0;
      TDVector3 o = RoAdd(crown[0].c, RoScale(back * radius, d));
      o = RoAdd(o, RoScale(0.3 * radius, {u(rng), u(rng), u(rng)}));
      for (double len : {DBL_MAX, 3 * radius}) {
        const double want = UnionLength(crown, o, d, len);
        int clear = 0;
        EXPECT_NEAR(Inside(o, d, len, &clear), want, 1e-9 * radius) << "ray " << k;
        EXPECT_EQ(clear, 1);
        int segments = 0;
        for (const TDHNode* n = history; n; n = n->pass) ++segments;
        EXPECT_LE(segments, 3) << "ray " << k;
      }
    }
  }
}

// The history of a trace is released without recursion: a chain far longer
// than any stack holds (every node a pass-through child) goes back to the
// free lists whole, and a tree with all three kinds of child is released in
// the order of the recursive definition (third, mirrored and pass-through
// subtree, then the node), which the pools hand out in reverse.
TEST(HistoryRelease, LongChainsAndTheReleaseOrder) {
  EngineUp();
  constexpr int kChain = 300000;
  TDHNode* root = GetHNode();
  TDHNode* last = root;
  for (int i = 1; i < kChain; ++i) {
    TDHNode* c = GetHNode();
    c->parent = last;
    last->pass = c;
    last = c;
  }
  EXPECT_EQ(ReleaseHTree(root), nullptr);
  std::vector<TDHNode*> back;
  for (int i = 0; i < kChain; ++i) back.push_back(GetHNode());
  // LIFO pools: the node released last (the root) comes out first
  EXPECT_EQ(back.front(), root);
  EXPECT_EQ(back.back(), last);
  for (TDHNode* n : back) ReleaseHNode(n);

  // a small tree with every kind of child, released against the order the
  // recursive definition gives
  TDHNode* n[7];
  for (TDHNode*& p : n) p = GetHNode();
  n[0]->third = n[1];
  n[0]->mirror = n[2];
  n[0]->pass = n[3];
  n[2]->pass = n[4];
  n[2]->third = n[5];
  n[3]->mirror = n[6];
  std::vector<TDHNode*> want;
  std::function<void(TDHNode*)> post = [&](TDHNode* h) {
    if (!h) return;
    post(h->third);
    post(h->mirror);
    post(h->pass);
    want.push_back(h);
  };
  post(n[0]);
  ReleaseHTree(n[0]);
  std::vector<TDHNode*> got;
  for (int i = 0; i < 7; ++i) got.push_back(GetHNode());
  std::reverse(got.begin(), got.end());
  EXPECT_EQ(got, want);
  for (TDHNode* p : got) ReleaseHNode(p);
}

INSTANTIATE_TEST_SUITE_P(Engine, CrownUnion, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return std::string(i.param ? "Subdivided" : "Flat");
                         });

}  // namespace

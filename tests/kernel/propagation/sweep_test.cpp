#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "kernel/base/physics.h"
#include "kernel/propagation/angle.h"
#include "kernel/propagation/sweep.h"
#include "wallcity_testing.h"

namespace {

// Sweep walls built from relative coordinates; released with the holder.
struct Walls {
  std::vector<TDSweepWall*> walls;
  Walls() { PropagationKernelUp(); }
  ~Walls() {
    for (TDSweepWall* w : walls) {
      SweepPointDestroy(w->start);
      SweepPointDestroy(w->end);
      SweepWallDestroy(w);
    }
  }
  TDSweepWall* Add(double x1, double y1, double x2, double y2, int type = SWEEP_FRONT, int index = 0) {
    TDSweepPoint* s = SweepPointCreate2(x1, y1);
    TDSweepPoint* e = SweepPointCreate2(x2, y2);
    TDSweepWall* w = SweepWallCreate(10.0, s, e, nullptr, index, type, int(walls.size()));
    walls.push_back(w);
    return w;
  }
};

}  // namespace

TEST(SweepPoint, SectorsRunClockwiseFromTheNegativeXAxis) {
  PropagationKernelUp();
  struct Case {
    double x, y;
    int time;
  };
  const Case cases[] = {
      {-1, 1, 1}, {0, 1, 2}, {1, 1, 3}, {1, 0, 4}, {1, -1, 5}, {0, -1, 6}, {-1, -1, 7}, {-1, 0, 8},
      {5e-8, 3, 2}, {-3, -5e-8, 8}, {2e-7, 3, 3},
  };
  for (const Case& k : cases) {
    TDSweepPoint* p = SweepPointCreate2(k.x, k.y);
    EXPECT_EQ(p->time, k.time) << k.x << " " << k.y;
    EXPECT_EQ(p->r2, k.x * k.x + k.y * k.y);
    EXPECT_EQ(p->order, 0);
    EXPECT_EQ(p->partner, nullptr);
    SweepPointDestroy(p);
  }
  testing::internal::CaptureStderr();
  TDSweepPoint* o = SweepPointCreate2(0, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(o->time, 9);
  EXPECT_NE(err.find("In TimeSweepPoint(): to close to origin?"), std::string::npos);
  EXPECT_NE(err.find("in SweepPointCreate2(): point close to origin?"), std::string::npos);
  SweepPointDestroy(o);
}

TEST(SweepPoint, OrderAlongOneDirection) {
  // along (1, 1): end at 10 m, end at 5 m, a crossing, start at 5 m, start
  // at 10 m; partners elsewhere so that nothing ties
  Walls w;
  const double a = 10 / std::sqrt(2.0), b = 5 / std::sqrt(2.0);
  TDSweepWall* end10 = w.Add(-3, 8, a, a);
  TDSweepWall* end5 = w.Add(-2, 4, b, b);
  TDSweepWall* start5 = w.Add(b, b, 4, -2);
  TDSweepWall* start10 = w.Add(a, a, 8, -3);
  TDSweepPoint* cross = SweepPointCreate2(7, 7);
  cross->order = SWEEP_CROSSING;
  std::vector<TDSweepPoint*> ev = {start10->start, cross, end5->end, start5->start, end10->end};
  std::vector<TDSweepPoint*> want = {end10->end, end5->end, cross, start5->start, start10->start};
  std::sort(ev.begin(), ev.end(), [](auto* p, auto* q) { return SweepPointCompare(p, q) < 0; });
  EXPECT_EQ(ev, want);
  for (size_t i = 0; i < want.size(); i++)
    for (size_t j = 0; j < want.size(); j++)
      EXPECT_EQ(SweepPointCompare(want[i], want[j]), i < j ? -1 : (i > j ? 1 : 0));
  // sectors: a start on the negative x axis moved to sector 0 comes first
  TDSweepWall* axis = w.Add(-5, 0, -5, 5);
  axis->start->time = 0;
  EXPECT_EQ(SweepPointCompare(axis->start, end10->start), -1);
  TDSweepWall* axisend = w.Add(-5, -5, -6, 0);
  EXPECT_EQ(axisend->end->time, 8);
  EXPECT_EQ(SweepPointCompare(axisend->end, start10->end), 1);
  SweepPointDestroy(cross);
}

TEST(SweepPoint, EqualStartsAreOrderedByTheirPartners) {
  Walls w;
  TDSweepWall* a = w.Add(0, 5, 5, 5);
  TDSweepWall* b = w.Add(0, 5, 5, 0);
  EXPECT_EQ(SweepPointCompare(a->start, b->start), -1);  // a ends first
  EXPECT_EQ(SweepPointCompare(b->start, a->start), 1);
  TDSweepWall* c = w.Add(0, 5, 5, 5);
  EXPECT_EQ(SweepPointCompare(a->start, c->start), 0);   // the same wall twice
  EXPECT_EQ(SweepPointPointerCompare(&a->start, &b->start), -1);
}

TEST(SweepWall, NearToFar) {
  Walls w;
  TDSweepWall* near = w.Add(-5, 5, 5, 5);
  TDSweepWall* far = w.Add(-10, 10, 10, 10);
  TDSweepWall* farlate = w.Add(0, 10, 10, 10);
  TDSweepWall* cell = w.Add(-5, 5, 5, 5, SWEEP_CELL_OPEN, -1);
  TDSweepWall* slanted = w.Add(-5, 20, 20, -5);  // starts first, far away at its start
  EXPECT_EQ(SweepWallCompare(near, far), -1);
  EXPECT_EQ(SweepWallCompare(far, near), 1);
  EXPECT_EQ(SweepWallCompare(near, farlate), -1);
  EXPECT_EQ(SweepWallCompare(farlate, near), 1);
  EXPECT_EQ(SweepWallCompare(near, near), 0);
  // the environment wall before a cell side whatever the geometry
  EXPECT_EQ(SweepWallCompare(far, cell), -1);
  EXPECT_EQ(SweepWallCompare(cell, near), 1);
  EXPECT_EQ(SweepWallCompare(near, slanted), -1);
  EXPECT_EQ(SweepWallCompare(slanted, near), 1);  // x + y = 15 lies behind y = 5 wherever both exist
  // a common start: the one turning towards the centre is nearer
  TDSweepWall* s1 = w.Add(0, 10, 10, 5);
  TDSweepWall* s2 = w.Add(0, 10, 10, 10);
  EXPECT_EQ(SweepWallCompare(s1, s2), -1);
  EXPECT_EQ(SweepWallCompare(s2, s1), 1);
  // starts in one direction at different distances
  TDSweepWall* r1 = w.Add(0, 4, 4, 0);
  TDSweepWall* r2 = w.Add(0, 8, 8, 0);
  EXPECT_EQ(SweepWallCompare(r2, r1), 1);
}

// Collinear walls that overlap: facades of two terraced houses overlapping
// by 1 mm, a tower's wall flush with its base's facade, two flattops with
// the same footprint, and a front face against another house's back face.
// Each pair gets a fixed, antisymmetric order: the back face first, then
// the lower segment index, then the lower wall number.
TEST(SweepWall, CollinearOverlapsAreOrderedWithoutExit) {
  Walls w;
  struct Pair {
    TDSweepWall *v, *w;
    int want;  // SweepWallCompare(v, w)
  };
  TDSweepWall* terr1 = w.Add(-10, 5, 0.001, 5, SWEEP_FRONT, 3);
  TDSweepWall* terr2 = w.Add(0, 5, 10, 5, SWEEP_FRONT, 7);
  TDSweepWall* base = w.Add(-10, 8, 10, 8, SWEEP_FRONT, 12);
  TDSweepWall* tower = w.Add(-2, 8, 2, 8, SWEEP_FRONT, 4);
  TDSweepWall* same1 = w.Add(-3, 6, 3, 6, SWEEP_FRONT, 20);
  TDSweepWall* same2 = w.Add(-3, 6, 3, 6, SWEEP_FRONT, 24);
  TDSweepWall* front = w.Add(-6, 9, 2, 9, SWEEP_FRONT, 1);
  TDSweepWall* back = w.Add(-2, 9, 6, 9, SWEEP_BACK, 40);
  TDSweepWall* back2 = w.Add(-6, 9, 2, 9, SWEEP_BACK, 41);
  const Pair pairs[] = {
      {terr1, terr2, -1}, {base, tower, 1}, {same1, same2, -1},
      {front, back, 1},   {front, back2, 1}, {back, back2, -1},
  };
  for (const Pair& p : pairs) {
    EXPECT_EQ(SweepWallCompare(p.v, p.w), p.want) << p.v->index << " " << p.w->index;
    EXPECT_EQ(SweepWallCompare(p.w, p.v), -p.want) << p.v->index << " " << p.w->index;
  }
}

TEST(SweepWallDeathTest, NonFiniteWallsAreFatal) {
  Walls w;
  TDSweepWall* a = w.Add(-10, 5, 10, 5);
  TDSweepWall* b = w.Add(-5, 5, std::numeric_limits<double>::quiet_NaN(), 5);
  b->start->time = 1;
  EXPECT_DEATH(SweepWallCompare(a, b), "V_STARTS_LEFT impossible\\?");
}

TEST(SweepWall, ShortWallIsReported) {
  PropagationKernelUp();
  testing::internal::CaptureStderr();
  TDSweepPoint* s = SweepPointCreate2(1, 1);
  TDSweepPoint* e = SweepPointCreate2(1 + 4e-8, 1 + 4e-8);
  TDSweepWall* w = SweepWallCreate(3.0, s, e, nullptr, 2, SWEEP_FRONT, 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("in SweepWallCheck(): wall to short"),
            std::string::npos);
  EXPECT_EQ(s->partner, e);
  EXPECT_EQ(e->partner, s);
  EXPECT_EQ(s->order, SWEEP_START);
  EXPECT_EQ(e->order, SWEEP_END);
  EXPECT_EQ(s->wall, w);
  SweepPointDestroy(s);
  SweepPointDestroy(e);
  SweepWallDestroy(w);
}

TEST(Angles, RotateAndIntervals) {
  EXPECT_EQ(AngleRotate(-kPi, 0), kPi);
  EXPECT_DOUBLE_EQ(AngleRotate(3, -3), 6 - 2 * kPi);
  EXPECT_EQ(AngleRotate(1, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(AngleRotate(-3, 3), -6 + 2 * kPi);
  // the bounds of AngleInInterval are excluded
  EXPECT_EQ(AngleInInterval(0.5, 1.0, 1.5), 0);
  EXPECT_EQ(AngleInInterval(0.5, 1.0, 1.49), 1);
  EXPECT_EQ(AngleInInterval(0.5, 1.0, 0.5), 0);
  EXPECT_EQ(AngleInInterval(0.5, 3.0, -3.0), 1);  // across pi
  // those of AngleIntervalInInterval included
  const double d = kPi / 180;
  struct Case {
    double w, c, a1, a2;
    int in;
  };
  const Case cases[] = {
      {0.5, 1.0, 1.5, 2.0, 1},          // a1 = c + w
      {0.5, 1.0, 0.0, 0.5, 1},          // a2 = c - w
      {0.5, 1.0, 1.6, 2.0, 0},
      {0.5, 1.0, -1.0, 0.4, 0},
      {0.5, 0.0, 23 * d, -166 * d, 1},  // the span wraps past pi
      {0.5, 0.0, 40 * d, -40 * d, 0},   // wraps, misses on both sides
      {0.5, 0.0, 170 * d, 10 * d, 1},   // wraps all the way round
      {0.5, kPi, 170 * d, -170 * d, 1}, // across pi, centred there
      {0.1, kPi, 90 * d, 120 * d, 0},
  };
  for (const Case& k : cases)
    EXPECT_EQ(AngleIntervalInInterval(k.w, k.c, k.a1, k.a2), k.in) << k.a1 / d << " " << k.a2 / d;
}

// AngleIntervalInInterval against sampling the two arcs.
TEST(Angles, IntervalOverlapAgainstSampling) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> a(-kPi, kPi), w(0.01, 1.5);
  for (int i = 0; i < 2000; i++) {
    const double ww = w(rng), c = a(rng), a1 = a(rng), a2 = a(rng);
    double span = a2 - a1;
    while (span < 0) span += 2 * kPi;
    bool hit = false;
    for (int k = 0; k <= 4000 && !hit; k++) {
      const double t = a1 + span * k / 4000.0;
      hit = std::fabs(AngleRotate(t, c)) <= ww;
    }
    // sampling may miss a touch at a bound: skip near-ties
    const double m1 = std::fabs(std::fabs(AngleRotate(a1, c)) - ww), m2 = std::fabs(std::fabs(AngleRotate(a2, c)) - ww);
    if (m1 < 1e-3 || m2 < 1e-3) continue;
    EXPECT_EQ(AngleIntervalInInterval(ww, c, a1, a2), hit ? 1 : 0) << ww << " " << c << " " << a1 << " " << a2;
  }
}

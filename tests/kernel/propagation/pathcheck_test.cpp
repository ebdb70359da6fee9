// Path checks on hand-built candidates: reference geometry, the plan and
// height tests, degenerate geometry, split facets, the per-path filter and
// the Fresnel start rate.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <random>

#include "kernel/base/physics.h"
#include "kernel/propagation/pathcheck.h"
#include "kernel/scene/city.h"
#include "tests/kernel/propagation/pathcheck_testing.h"

namespace {

// The environment record without buildings (no scene: nothing obstructs).
void EmptyEnvironment() {
  PropagationKernelUp();
  CityClear();
}

double Sum(const TDList* path) {
  double s = 0.0;
  for (const TDItem* it = path->first; it && it->succ; it = it->succ)
    s += static_cast<const TDRayPathPoint*>(it->data)->seglength;
  return s;
}

bool AllFinite(const RecordedPath& r) {
  for (const TDVector3& v : r.pos)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  return std::isfinite(r.length);
}

}  // namespace

TEST(PathCheck, TwoRayReferenceGeometry) {
  EmptyEnvironment();
  PathRecording rec;
  HandPath h;
  h.Add(RPP_TRANSMITTER, 0, 0, 10);
  h.Add(RPP_RECEIVER, 100, 0, 2);
  EXPECT_EQ(CheckRayPath(h.list(), 1, GROUND_ANY), 0);
  ASSERT_EQ(Recorded().size(), 2u);
  EXPECT_EQ(Recorded()[0].types, (std::vector<int>{2, 1}));
  EXPECT_NEAR(Recorded()[0].length, 100.3195, 1e-4);
  EXPECT_EQ(Recorded()[1].types, (std::vector<int>{2, 9, 1}));
  EXPECT_NEAR(Recorded()[1].pos[1].x, 83.3333, 1e-4);
  EXPECT_NEAR(Recorded()[1].pos[1].z, 0.0, 1e-12);
  EXPECT_NEAR(Recorded()[1].length, 100.7174, 1e-4);
  EXPECT_EQ(h.list()->count, 2);  // the ground point is gone again
}

TEST(PathCheck, SingleWallReflection) {
  EmptyEnvironment();
  PathRecording rec;
  HandPath h;
  h.Add(RPP_TRANSMITTER, 0, 10, 1.5);
  h.AddReflection(50, 0, -50, 0, 10);
  h.Add(RPP_RECEIVER, 20, 10, 1.5);
  EXPECT_EQ(CheckRayPath(h.list(), 1, GROUND_NONE), 0);
  ASSERT_EQ(Recorded().size(), 1u);
  EXPECT_NEAR(Recorded()[0].length, 28.2843, 1e-4);
  EXPECT_NEAR(Recorded()[0].pos[1].x, 10.0, 1e-9);
  EXPECT_NEAR(Recorded()[0].pos[1].y, 0.0, 1e-9);
  EXPECT_NEAR(Recorded()[0].pos[1].z, 1.5, 1e-9);
}

TEST(PathCheck, PlanTestsRejectWithTheirBit) {
  EmptyEnvironment();
  PathRecording rec;
  {  // receiver on the far side of the reflecting wall
    HandPath h;
    h.Add(RPP_TRANSMITTER, 0, 10, 1.5);
    h.AddReflection(50, 0, -50, 0, 10);
    h.Add(RPP_RECEIVER, 20, -5, 1.5);
    EXPECT_EQ(CheckRayPath(h.list(), 1, GROUND_NONE), PATH_BEHIND_FACET);
  }
  {  // the reflection point beyond the end of the wall piece
    HandPath h;
    h.Add(RPP_TRANSMITTER, 0, 10, 1.5);
    h.AddReflection(5, 0, -50, 0, 10);
    h.Add(RPP_RECEIVER, 20, 10, 1.5);
    EXPECT_EQ(CheckRayPath(h.list(), 1, GROUND_NONE), PATH_OFF_FACET);
  }
  {  // the reflection above the wall's top
    HandPath h;
    h.Add(RPP_TRANSMITTER, 0, 10, 15);
    h.AddReflection(50, 0, -50, 0, 10);
    h.Add(RPP_RECEIVER, 20, 10, 15);
    EXPECT_EQ(CheckRayPath(h.list(), 1, GROUND_NONE), PATH_HEIGHT);
  }
  // A corner of the square (0,0)-(10,10): prev (0,10), next (10,0).
  LoneCorner k(0, 0, 20, 0, 10, 10, 0);
  {  // from the corner into its own building
    HandPath h;
    h.Add(RPP_TRANSMITTER, -20, -20, 5);
    h.AddCorner(&k.c, kPi / 4);
    h.Add(RPP_RECEIVER, 5, 5, 5);
    EXPECT_EQ(CheckRayPath(h.list(), 1, GROUND_NONE), PATH_INTO_BUILDING);
  }
  {  // a diffraction above the corner's top
    HandPath h;
    h.Add(RPP_TRANSMITTER, -20, 5, 30);
    h.AddCorner(&k.c, 0.0);
    h.Add(RPP_RECEIVER, 5, -20, 30);
    EXPECT_EQ(CheckRayPath(h.list(), 1, GROUND_NONE), PATH_HEIGHT);
  }
  EXPECT_TRUE(Recorded().empty());
}

TEST(PathCheck, ShadowBoundaryWidthZeroSwitchesTheFilterOff) {
  EmptyEnvironment();
  PathRecording rec;
  LoneCorner k(0, 0, 20, 0, 10, 10, 0);
  // Incident from the west along y = 0 towards the corner; the receiver
  // far round the corner to the south-west, away from both boundaries.
  const double inangle = 0.0;
  for (double w : {0.0, 0.01}) {
    tracecontrol.shadowboundary = w;
    HandPath h;
    h.Add(RPP_TRANSMITTER, -20, 0, 5);
    h.AddCorner(&k.c, inangle);
    h.Add(RPP_RECEIVER, -10, -20, 5);
    EXPECT_EQ(CheckRayPath(h.list(), 1, GROUND_NONE), w == 0.0 ? 0 : PATH_SHADOW) << w;
  }
  EXPECT_EQ(Recorded().size(), 1u);
}

TEST(PathCheck, MaximumPathLengthAtAntennaAndAtInteraction) {
  EmptyEnvironment();
  PathRecording rec;
  tracecontrol.maxpathlength = 100.0;
  {
    HandPath h;
    h.Add(RPP_TRANSMITTER, 0, 0, 10);
    h.Add(RPP_RECEIVER, 100.5, 0, 2);
    EXPECT_EQ(CheckRayPath(h.list(), 1, GROUND_ANY), PATH_TOO_LONG_ANTENNA);
  }
  {
    LoneCorner k(101, 0, 20, 101, 10, 111, 0);
    HandPath h;
    h.Add(RPP_TRANSMITTER, 0, 0, 10);
    h.AddCorner(&k.c);
    h.Add(RPP_RECEIVER, 90, -30, 2);
    EXPECT_EQ(CheckRayPath(h.list(), 1, GROUND_ANY), PATH_TOO_LONG);
  }
  EXPECT_TRUE(Recorded().empty());
}

// The ground point must keep the reflection-height tolerance (plan) from
// every other point: a receiver at 0.001 m puts it 0.0100 m from the
// receiver, one at 0.003 m 0.0300 m.
TEST(PathCheck, GroundPointTooCloseToTheReceiver) {
  EmptyEnvironment();
  PathRecording rec;
  struct Row {
    double rz;
    int status;
  } rows[] = {{0.001, PATH_GROUND_CLOSE}, {0.003, 0}};
  for (const Row& r : rows) {
    HandPath h;
    h.Add(RPP_TRANSMITTER, 0, 0, 10);
    h.Add(RPP_RECEIVER, 100, 0, r.rz);
    EXPECT_EQ(CheckRayPath(h.list(), 0, GROUND_ANY), r.status) << r.rz;
  }
  EXPECT_EQ(Recorded().size(), 1u);
}

// Degenerate geometry never reaches the consumers: no record, nothing that
// is not finite, no fatal exit.
TEST(PathCheck, DegenerateGeometryIsRejected) {
  EmptyEnvironment();
  PathRecording rec;
  LoneCorner k(0, 0, 20, 0, 10, 10, 0);
  struct Row {
    const char* what;
    GroundKind ground;
    std::vector<std::array<double, 4>> points;  // type, x, y, z
  } rows[] = {
      {"both antennas at 0, ground variant", GROUND_ANY, {{2, 0, 0, 0}, {1, 50, 0, 0}}},
      {"transmitter at 0, ground variant", GROUND_ANY, {{2, 0, 0, 0}, {1, 50, 0, 2}}},
      {"receiver on the transmitter", GROUND_ANY, {{2, 5, 5, 5}, {1, 5, 5, 5}}},
      {"receiver straight below the transmitter", GROUND_ANY, {{2, 5, 5, 5}, {1, 5, 5, 1}}},
      {"receiver at the diffracting corner", GROUND_ANY, {{2, -20, -20, 5}, {4, 0, 0, 20}, {1, 0, 0, 5}}},
      {"roof edge, ground after it on the receiver", GROUND_AFTER_EDGE,
       {{2, 0, 0, 10}, {6, 50, 0, 12}, {1, 100, 0, 0}}},
      {"roof edge, ground before it on the transmitter", GROUND_BEFORE_EDGE,
       {{2, 0, 0, 0}, {6, 50, 0, 12}, {1, 100, 0, 2}}},
  };
  for (const Row& r : rows) {
    Recorded().clear();
    HandPath h;
    for (const auto& p : r.points) {
      if (int(p[0]) == RPP_VDIFFRACTION)
        h.AddCorner(&k.c, kPi / 4);
      else {
        TDRayPathPoint* q = h.Add(int(p[0]), p[1], p[2], p[3]);
        if (q->type == RPP_ROOFEDGE) q->normal2 = {0, 0, 1};
      }
    }
    const int s = CheckRayPath(h.list(), 1, r.ground);
    for (const RecordedPath& p : Recorded()) EXPECT_TRUE(AllFinite(p)) << r.what;
    // The direct variant of a clean two-point link is a real path.
    size_t direct = 0;
    for (const RecordedPath& p : Recorded()) direct += p.types.size() == r.points.size();
    EXPECT_EQ(Recorded().size(), direct) << r.what << ": no ground variant";
    if (r.points.size() == 2 && r.points[0] == r.points[1]) {
      EXPECT_NE(s, 0) << r.what;
    }
  }
  {  // the corner row in full: nothing at all
    Recorded().clear();
    HandPath h;
    h.Add(RPP_TRANSMITTER, -20, -20, 5);
    h.AddCorner(&k.c, kPi / 4);
    h.Add(RPP_RECEIVER, 0, 0, 5);
    EXPECT_NE(CheckRayPath(h.list(), 1, GROUND_ANY), 0);
    EXPECT_TRUE(Recorded().empty());
  }
}

// One wall x = -10 seen from (0, 0) as two facets split at (-10, 0): a
// reflection through the split point is found once, one through the
// wall's real end is kept.
TEST(PathCheck, SplitFacetCountsTheSharedPointOnce) {
  EmptyEnvironment();
  PathRecording rec;
  TDPoint a{}, b{};
  a.x = -10, a.y = -50, b.x = -10, b.y = 50;
  TDSegment wall{};
  wall.start = &a, wall.end = &b;
  TDSegment* segs[1] = {&wall};
  pcity->segments = segs;
  pcity->nsegments = 1;
  auto count = [&](double tx, double ty, double rx, double ry) {
    Recorded().clear();
    const double pieces[2][4] = {{-10, -50, -10, 0}, {-10, 0, -10, 50}};
    for (const auto& f : pieces) {
      HandPath h;
      h.Add(RPP_TRANSMITTER, tx, ty, 1.5);
      TDRayPathPoint* m = h.AddReflection(f[0], f[1], f[2], f[3], 10);
      m->facet->index = 0;
      h.Add(RPP_RECEIVER, rx, ry, 1.5);
      CheckRayPath(h.list(), 1, GROUND_NONE);
    }
    return Recorded().size();
  };
  EXPECT_EQ(count(0, 0, -5, 0), 1u);   // through the split point
  EXPECT_EQ(count(0, 40, 0, 60), 1u);  // through the wall's end (-10, 50)
  EXPECT_EQ(count(0, 60, 0, 80), 0u);  // past the end
  pcity->segments = nullptr;
  pcity->nsegments = 0;
}

// A slanted wall split at seeded random points: every aimed reflection is
// found exactly once when its point lies on the wall, never otherwise.
TEST(PathCheck, SlantedSplitWallFindsEachReflectionOnce) {
  EmptyEnvironment();
  PathRecording rec;
  TDPoint a{}, b{};
  a.x = -30, a.y = 40, b.x = -10, b.y = -40;  // seen from the east
  TDSegment wall{};
  wall.start = &a, wall.end = &b;
  TDSegment* segs[1] = {&wall};
  pcity->segments = segs;
  pcity->nsegments = 1;
  std::mt19937 rng(15);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int found = 0, expected = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const double t = 0.05 + 0.9 * u(rng);  // split point along the wall
    const double sx = a.x + t * (b.x - a.x), sy = a.y + t * (b.y - a.y);
    // Aim at a point of the wall: the split point itself in a quarter of the trials.
    const double aim = trial % 4 == 0 ? t : u(rng) * 1.2 - 0.1;
    const double px = a.x + aim * (b.x - a.x), py = a.y + aim * (b.y - a.y);
    const double tx = 10 + 30 * u(rng), ty = -40 + 80 * u(rng);
    // The receiver on the reflected ray beyond the wall point.
    const double nx = 80, ny = 20, nl = std::hypot(nx, ny);
    const double ux = nx / nl, uy = ny / nl;  // unit normal of the wall, east side
    const double dx = px - tx, dy = py - ty;
    const double dn = dx * ux + dy * uy;
    const double rx = dx - 2 * dn * ux, ry = dy - 2 * dn * uy;  // reflected direction
    const double dist = 5 + 30 * u(rng);
    const double rl = std::hypot(rx, ry);
    const double qx = px + dist * rx / rl, qy = py + dist * ry / rl;
    Recorded().clear();
    const double pieces[2][4] = {{b.x, b.y, sx, sy}, {sx, sy, a.x, a.y}};
    for (const auto& f : pieces) {
      HandPath h;
      h.Add(RPP_TRANSMITTER, tx, ty, 1.5);
      TDRayPathPoint* m = h.AddReflection(f[0], f[1], f[2], f[3], 10);
      m->facet->index = 0;
      h.Add(RPP_RECEIVER, qx, qy, 1.5);
      CheckRayPath(h.list(), 1, GROUND_NONE);
    }
    const bool onwall = aim >= 0.0 && aim <= 1.0;
    expected += onwall;
    found += int(Recorded().size());
    ASSERT_EQ(Recorded().size(), onwall ? 1u : 0u) << "trial " << trial << " aim " << aim;
  }
  EXPECT_GT(expected, 300);
  EXPECT_EQ(found, expected);
  pcity->segments = nullptr;
  pcity->nsegments = 0;
}

// With matchnumber on, maxinteractions 1 and countground off, a ground
// variant needs four points: a ground-reflected line of sight is not
// processed, a ground-reflected single diffraction is.
TEST(PathCheck, MatchNumberCountsTheGroundPoint) {
  EmptyEnvironment();
  PathRecording rec;
  tracecontrol.matchnumber = 1;
  tracecontrol.maxinteractions = 1;
  tracecontrol.countground = 0;
  {
    HandPath h;
    h.Add(RPP_TRANSMITTER, 0, 0, 10);
    h.Add(RPP_RECEIVER, 100, 0, 2);
    EXPECT_EQ(CheckRayPath(h.list(), 1, GROUND_ANY), 0);
    EXPECT_TRUE(Recorded().empty());
  }
  LoneCorner k(0, 0, 20, 0, 10, 10, 0);
  {
    HandPath h;
    h.Add(RPP_TRANSMITTER, -30, 0, 10);
    h.AddCorner(&k.c, 0.0);
    h.Add(RPP_RECEIVER, -10, -30, 2);
    EXPECT_EQ(CheckRayPath(h.list(), 0, GROUND_ANY), 0);
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded()[0].types.size(), 4u);
  }
  tracecontrol.countground = 1;  // now the ground point counts: 3 points
  Recorded().clear();
  {
    HandPath h;
    h.Add(RPP_TRANSMITTER, 0, 0, 10);
    h.Add(RPP_RECEIVER, 100, 0, 2);
    CheckRayPath(h.list(), 1, GROUND_ANY);
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded()[0].types.size(), 3u);
  }
}

// Indoor variants of a 10 m link between antennas at 1 m under a 3 m
// ceiling: the floor path 10.1980 m, the ceiling path 10.7703 m with its
// reflection halfway (k = 0.4, s* = 5 m).
TEST(PathCheck, IndoorFloorAndCeilingVariants) {
  EmptyEnvironment();
  PathRecording rec;
  HandPath h;
  h.Add(RPP_TRANSMITTER, 0, 0, 1);
  h.Add(RPP_RECEIVER, 10, 0, 1);
  ASSERT_EQ(CalculateDistances(h.list(), PATH_INDOOR), 0);
  TDItem* g = nullptr;
  ASSERT_EQ(CalculatePathGrd(h.list(), GROUND_ANY, &g, PATH_INDOOR), 0);
  EXPECT_NEAR(Sum(h.list()), 10.1980, 1e-4);
  TDRayPathPoint* gp = static_cast<TDRayPathPoint*>(g->data);
  ListRemoveItem(h.list(), g);
  ItemDestroy(g);
  RayPathPointDestroy(gp);
  TDList* c = CalculatePathCeil(h.list(), 3.0);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->count, 3);
  const TDRayPathPoint* cp = static_cast<TDRayPathPoint*>(c->first->succ->data);
  EXPECT_EQ(cp->type, RPP_CEILING);
  EXPECT_NEAR(cp->pathpos.x, 5.0, 1e-12);
  EXPECT_NEAR(cp->pathpos.z, 3.0, 1e-12);
  EXPECT_NEAR(Sum(c), 10.7703, 1e-4);
  RayPathListDestroy(c);
  // Straight below the transmitter there is no ceiling point inside the path.
  HandPath v;
  v.Add(RPP_TRANSMITTER, 5, 5, 2.5);
  v.Add(RPP_RECEIVER, 5, 5, 1);
  ASSERT_EQ(CalculateDistances(v.list(), PATH_INDOOR), 0);
  EXPECT_EQ(CalculatePathCeil(v.list(), 3.0), nullptr);
}

// The start rate of the Fresnel clearance at the lower antenna, 900 MHz,
// first zone.
TEST(FresnelStartRate, Table) {
  const double lambda = kSpeedOfLight / 900e6;
  const double L = std::sqrt(1000.0 * 1000.0 + 17.0 * 17.0);
  struct Row {
    double z1, z2, length, expected;
  } rows[] = {
      {20, 3, L, 0.8489},     // the transmitter is the higher end
      {3, 20, L, 0.8489},     // either way round
      {5, 5, 1000, 0.5479},   // equal heights: min(1, 2k)
      {0, 20, L, 0.0},        // an antenna on the ground
      {20, 0, L, 0.0},
      {0, 0, 1000, 0.0},
      {-1, 5, 1000, 0.0},
  };
  for (const Row& r : rows) EXPECT_NEAR(FresnelStartRate(r.z1, r.z2, r.length, lambda), r.expected, 1e-4) << r.z1 << " " << r.z2;
  // Under the mast: the link is vertical; the value stays finite.
  const double under = FresnelStartRate(20, 3, 17, lambda);
  EXPECT_TRUE(std::isfinite(under));
  EXPECT_GE(under, 0.0);
  EXPECT_LE(under, 1.0);
}

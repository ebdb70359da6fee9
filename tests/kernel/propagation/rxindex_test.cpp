// The receiver index of the search: the wedge query of a reflection holds
// every receiver that the exact plan tests accept (random facets and
// images, receivers scattered and placed on the wedge's edges and the
// facet's line to within 1e-9 m), comes out in iteration order, and holds
// nothing far from the wedge; near-degenerate geometry is left to the
// caller.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "kernel/base/physics.h"
#include "kernel/propagation/pathcheck.h"
#include "kernel/propagation/rxindex.h"
#include "kernel/scene/receiver.h"
#include "tests/kernel/propagation/pathcheck_testing.h"
#include "tests/kernel/propagation/run_testing.h"

TEST(ReceiverIndex, WedgeHoldsEveryReceiverTheReflectionTestAccepts) {
  PathRecording rec;
  std::mt19937 rng(1503);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int accepted = 0, boundary = 0, narrowed = 0;
  for (int trial = 0; trial < 200; ++trial) {
    // facet A -> B (seen from its right), transmitter in front of it
    const double ax = 100 * u(rng), ay = 100 * u(rng);
    const double len = trial % 10 == 0 ? 1e-3 + 0.01 * u(rng) : 0.5 + 30 * u(rng);
    const double phi = 2 * kPi * u(rng);
    const double bx = ax + len * std::cos(phi), by = ay + len * std::sin(phi);
    const double nx = (by - ay) / len, ny = -(bx - ax) / len;  // front normal (right side)
    const double along = -0.5 + 2 * u(rng), front = 0.06 + 60 * u(rng);
    const double tx = ax + along * (bx - ax) + front * nx, ty = ay + along * (by - ay) + front * ny;
    HandPath path;
    path.Add(RPP_TRANSMITTER, tx, ty, 10.0);
    TDRayPathPoint* m = path.AddReflection(ax, ay, bx, by, 20.0);
    TDRayPathPoint* r = path.Add(RPP_RECEIVER, 0.0, 0.0, 1.5);
    const double ix = m->image.x, iy = m->image.y;

    // scattered receivers, then the critical ones: on the lines from the
    // image through points of the facet's line within 1e-6 m of its ends,
    // and just in front of, on and behind the facet's line
    std::vector<TDVector3> rx;
    for (int k = 0; k < 300; ++k) rx.push_back({-50 + 200 * u(rng), -50 + 200 * u(rng), 1.5});
    const double ux = (bx - ax) / len, uy = (by - ay) / len;
    for (double d : {-1e-6, -1e-7, -5e-8, 0.0, 5e-8, 1e-7, 1e-6})
      for (int end = 0; end < 2; ++end) {
        const double px = (end ? bx : ax) + (end ? d : -d) * ux, py = (end ? by : ay) + (end ? d : -d) * uy;
        for (double k : {1.0 + 1e-9, 1.0001, 1.7, 4.0}) rx.push_back({ix + k * (px - ix), iy + k * (py - iy), 1.5});
      }
    for (double e : {-1e-7, -1e-9, 0.0, 1e-9, 1e-7, 1e-3}) {
      const double t = u(rng);
      rx.push_back({ax + t * (bx - ax) + e * nx, ay + t * (by - ay) + e * ny, 1.5});
    }
    MakeReceivers(rx);
    RxIndexBuild(receiver);
    ASSERT_TRUE(RxIndexReady(receiver));
    ASSERT_EQ(RxIndexCount(), int(rx.size()));
    const TDVector2 image{ix, iy};
    const int* cand = nullptr;
    const int n = RxIndexWedge(&image, m->facet, &cand);
    ASSERT_GE(n, 0) << trial;
    narrowed += n < int(rx.size());
    std::vector<char> in(rx.size(), 0);
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(cand[i] >= 0 && cand[i] < int(rx.size()));
      if (i > 0) {
        ASSERT_LT(cand[i - 1], cand[i]) << "not in iteration order";
      }
      in[size_t(cand[i])] = 1;
    }
    for (size_t k = 0; k < rx.size(); ++k) {
      r->x = rx[k].x, r->y = rx[k].y;
      const bool pass = CalculateDistances(path.list()) == 0;
      accepted += pass;
      if (k >= 300) boundary += pass;
      if (pass) {
        EXPECT_TRUE(in[k]) << "trial " << trial << " receiver " << k << " accepted but not a candidate";
      }
      if (!in[k]) continue;
      // a candidate lies within the margin of the wedge: in front of the
      // line moved back by it, crossing the line within it of the facet
      const double s = (rx[k].x - ax) * nx + (rx[k].y - ay) * ny;
      EXPECT_GE(s, -0.06) << trial << " " << k;
      const double si = (ix - ax) * nx + (iy - ay) * ny;
      const double f = si / (si - s);
      const double cx = ix + f * (rx[k].x - ix), cy = iy + f * (rx[k].y - iy);
      const double a = (cx - ax) * ux + (cy - ay) * uy;
      EXPECT_TRUE(a >= -0.06 && a <= len + 0.06) << trial << " " << k << " crossing at " << a;
    }
  }
  std::printf("%d receivers accepted, %d of them placed at the edges; %d of 200 wedges left receivers out\n",
              accepted, boundary, narrowed);
  // the random cases reached both sides of the test, at its edges too, and
  // the wedges left receivers out (a query answering every receiver would
  // pass the checks above)
  EXPECT_GT(narrowed, 190);
  EXPECT_GT(accepted, 2000);
  EXPECT_GT(boundary, 400);

  // an image closer than 0.1 m to the facet's line, or in front of it:
  // no answer, the caller checks every receiver
  MakeReceivers({{0, 0, 1.5}, {10, 10, 1.5}});
  RxIndexBuild(receiver);
  TDFacet* f = FacetCreate();
  f->x1 = 0, f->y1 = 5, f->x2 = 10, f->y2 = 5, f->index = -1;  // front side y < 5
  const int* cand = nullptr;
  for (double y : {5.05, 4.0}) {
    const TDVector2 image{5, y};
    EXPECT_EQ(RxIndexWedge(&image, f, &cand), -1) << y;
  }
  const TDVector2 behind{5, 7};
  EXPECT_EQ(RxIndexWedge(&behind, f, &cand), 1);
  EXPECT_EQ(cand[0], 0);
  FacetDestroy(f);
  // a changed receiver set is not the indexed one; a set with a position
  // that is not finite is not indexed
  MakeReceivers({{0, 0, 1.5}});
  EXPECT_FALSE(RxIndexReady(receiver));
  MakeReceivers({{0, 0, 1.5}, {NAN, 3, 1.5}});
  RxIndexBuild(receiver);
  EXPECT_FALSE(RxIndexReady(receiver));
  RxIndexDestroy();
  receiver = ReceiverDestroy(receiver);
}

// The sectors of a corner under a shadow-boundary width hold every
// receiver that the exact plan tests accept: random widths and incoming
// directions, receivers scattered, placed at the sectors' bounding
// directions to within 1e-12 rad and near the apex.
TEST(ReceiverIndex, SectorsHoldEveryReceiverTheShadowTestAccepts) {
  PathRecording rec;
  std::mt19937 rng(1504);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  LoneCorner k(50, 50, 20, 50, 60, 60, 50);  // walls towards +y and +x: open to the south-west
  int accepted = 0, placed = 0;
  for (int trial = 0; trial < 120; ++trial) {
    const double w = trial % 3 == 0 ? 0.01 : (trial % 3 == 1 ? 0.3 : 1.4);
    tracecontrol.shadowboundary = w;
    const double in = -kPi + 2 * kPi * u(rng);
    HandPath path;
    path.Add(RPP_TRANSMITTER, 50 - 30 * std::cos(in), 50 - 30 * std::sin(in), 30.0);
    TDRayPathPoint* c = path.AddCorner(&k.c, in);
    TDRayPathPoint* r = path.Add(RPP_RECEIVER, 0.0, 0.0, 1.5);
    RayPathPointReflAngle(c);
    const double centres[2] = {c->reflangle1, c->twoboundaries ? c->reflangle2 : c->inangle};
    std::vector<TDVector3> rx;
    for (int i = 0; i < 300; ++i) rx.push_back({100 * u(rng), 100 * u(rng), 1.5});
    for (double ctr : centres)
      for (double side : {-1.0, 1.0})
        for (double d : {-1e-9, -1e-12, 0.0, 1e-12, 1e-9})
          for (double dist : {0.3, 1.0 + 1e-9, 7.0, 45.0}) {
            const double a = ctr + side * (w + d);
            rx.push_back({50 + dist * std::cos(a), 50 + dist * std::sin(a), 1.5});
          }
    MakeReceivers(rx);
    RxIndexBuild(receiver);
    const TDVector2 apex{50, 50};
    const int* cand = nullptr;
    const int n = RxIndexSectors(&apex, centres, 2, w, &cand);
    ASSERT_GE(n, 0) << trial;
    std::vector<char> inset(rx.size(), 0);
    for (int i = 0; i < n; ++i) {
      if (i > 0) {
        ASSERT_LT(cand[i - 1], cand[i]) << "not in iteration order";
      }
      inset[size_t(cand[i])] = 1;
    }
    for (size_t j = 0; j < rx.size(); ++j) {
      r->x = rx[j].x, r->y = rx[j].y;
      const bool pass = CalculateDistances(path.list()) == 0;
      accepted += pass;
      if (j >= 300) placed += pass;
      if (pass) {
        EXPECT_TRUE(inset[j]) << "trial " << trial << " receiver " << j << " accepted but not a candidate";
      }
      if (!inset[j] || std::hypot(rx[j].x - 50, rx[j].y - 50) <= 1.5) continue;
      // beyond the apex square a candidate lies within the margin of a sector
      const double a = std::atan2(rx[j].y - 50, rx[j].x - 50);
      bool near = false;
      for (double ctr : centres) near |= std::fabs(std::remainder(a - ctr, 2 * kPi)) < w + 1e-5;
      EXPECT_TRUE(near) << trial << " " << j;
    }
  }
  std::printf("%d receivers accepted, %d of them placed at the bounding directions\n", accepted, placed);
  EXPECT_GT(accepted, 3000);
  EXPECT_GT(placed, 500);
  // widths the sectors do not cover: every receiver
  const TDVector2 apex{50, 50};
  const double centres[2] = {0.0, 1.0};
  const int* cand = nullptr;
  for (double w : {0.0, 1.6, 20.0}) EXPECT_EQ(RxIndexSectors(&apex, centres, 2, w, &cand), -1) << w;
  RxIndexDestroy();
  receiver = ReceiverDestroy(receiver);
}

namespace {

// The paths that CheckRayPathAll hands on for the receivers rx after
// `path`, without (0) and with (1) the prefilter: receiver index times two,
// plus one for a ground variant (a path of more points than the direct
// one); and the checks made.
struct PrefilterChecks {
  std::vector<int> paths[2];
  uint64_t checks[2];
};

PrefilterChecks CheckEveryReceiver(TDList* path, const std::vector<TDVector3>& rx, int direct, int ground) {
  MakeReceivers(rx);
  RxIndexBuild(receiver);
  EXPECT_TRUE(RxIndexReady(receiver));
  PrefilterChecks c;
  Restore<TDSearchOptions> options(searchoptions);
  for (int on : {0, 1}) {
    searchoptions.prefilter = on;
    Recorded().clear();
    const uint64_t c0 = searchcounts.candidates;
    CheckRayPathAll(path, direct, ground ? GROUND_ANY : GROUND_NONE);
    c.checks[on] = searchcounts.candidates - c0;
    for (const RecordedPath& r : Recorded())
      c.paths[on].push_back(r.rx * 2 + (r.types.size() > size_t(path->count + 1)));
  }
  return c;
}

}  // namespace

// After a corner that the ray passes from above only receivers within its
// reach can keep the ray below the corner's top (the direct variant: plan
// distance below s (T - b) / (a - T); the ground variant: s (T + b) / (a - T);
// and within the path-length limit): the checks of every receiver with the
// prefilter give the same paths as without it.  Transmitters above and
// below the top, receivers of mixed heights scattered and placed at the
// bounds to within 1e-9 of them.
TEST(ReceiverIndex, CornerReachKeepsEveryPathOfTheHeightTest) {
  PathRecording rec;
  std::mt19937 rng(1505);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  LoneCorner k(50, 50, 20, 50, 60, 60, 50);  // the building fills x > 50, y > 50
  int accepted = 0, placed = 0, narrowed = 0;
  for (int trial = 0; trial < 60; ++trial) {
    const double a = trial % 6 == 0 ? 15.0 : 20.5 + 40 * u(rng);
    const int direct = trial % 3 != 1, ground = trial % 3 != 0;
    tracecontrol.maxpathlength = trial % 4 == 3 ? 80 + 100 * u(rng) : DBL_MAX;
    const double in = kPi / 2 + 1.5 * kPi * u(rng);  // the transmitter in the open three quarters
    const double d = 5 + 60 * u(rng);
    const double s = d;
    HandPath path;
    path.Add(RPP_TRANSMITTER, 50 + d * std::cos(in), 50 + d * std::sin(in), a);
    path.AddCorner(&k.c, in + kPi);
    std::vector<TDVector3> rx;
    for (int i = 0; i < 200; ++i) rx.push_back({-150 + 400 * u(rng), -150 + 400 * u(rng), 0.5 + 3 * u(rng)});
    for (double b : {0.5, 3.5})
      for (double reach : {s * (20 - b) / (a - 20), s * (20 + b) / (a - 20), tracecontrol.maxpathlength - s})
        for (double e : {-1e-9, 0.0, 1e-9}) {
          if (!(reach > 0 && reach < 1e4)) continue;
          const double phi = kPi / 2 + 1.5 * kPi * u(rng);
          rx.push_back({50 + reach * (1 + e) * std::cos(phi), 50 + reach * (1 + e) * std::sin(phi), b});
        }
    const PrefilterChecks c = CheckEveryReceiver(path.list(), rx, direct, ground);
    ASSERT_EQ(c.paths[1], c.paths[0]) << "trial " << trial << " transmitter at " << a << " m";
    accepted += int(c.paths[0].size());
    for (const int g : c.paths[0]) placed += g / 2 >= 200;
    narrowed += c.checks[1] < c.checks[0];
  }
  std::printf("%d paths, %d of them to receivers placed at the bounds; %d of 60 checks narrowed\n", accepted, placed,
              narrowed);
  // both sides of the bounds were reached and the prefilter left receivers
  // out wherever the transmitter stood above the top
  EXPECT_GT(accepted, 500);
  EXPECT_GT(placed, 30);
  EXPECT_GT(narrowed, 25);
  tracecontrol.maxpathlength = DBL_MAX;
  RxIndexDestroy();
  receiver = ReceiverDestroy(receiver);
}

// After reflections from a transmitter above their walls' tops only
// receivers within the reach of the last image keep the ray below every
// top (the direct variant: plan distance from the image below
// s (a - b) / (a - T), s the distance from a reflection's image to the
// farther end of its wall; the ground variant with a + b; and within the
// path-length limit): the checks of every receiver with the prefilter give
// the same paths as without it.  One wall and a street of two facing
// walls, transmitters above and below the tops, receivers of mixed heights
// scattered and placed at the bounds of the last wall's ends.
TEST(ReceiverIndex, ReflectionReachKeepsEveryPathOfTheHeightTest) {
  PathRecording rec;
  std::mt19937 rng(1506);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int accepted = 0, placed = 0, narrowed = 0;
  for (int trial = 0; trial < 80; ++trial) {
    const bool two = trial % 2 == 1;
    const double len = 10 + 60 * u(rng), width = 8 + 30 * u(rng);
    const double t1 = 5 + 25 * u(rng), t2 = 5 + 25 * u(rng);
    const double a = trial % 8 == 0 ? 3.0 : std::fmax(t1, t2) + 0.5 + 40 * u(rng);
    const int direct = trial % 3 != 1, ground = trial % 3 != 0;
    tracecontrol.maxpathlength = trial % 5 == 4 ? 60 + 150 * u(rng) : DBL_MAX;
    HandPath path;
    path.Add(RPP_TRANSMITTER, len * u(rng), width * (0.1 + 0.8 * u(rng)), a);
    // the street's south wall seen from the north, then its north wall seen from the south
    TDRayPathPoint* m = path.AddReflection(len, 0, 0, 0, t1);
    if (two) m = path.AddReflection(0, width, len, width, t2);
    const double top = two ? t2 : t1;
    std::vector<TDVector3> rx;
    for (int i = 0; i < 300; ++i) rx.push_back({-100 + len + 200 * u(rng), -100 + 200 * u(rng), 0.5 + 3 * u(rng)});
    const TDFacet* f = m->facet;
    for (const TDVector2 end : {TDVector2{f->x1, f->y1}, TDVector2{f->x2, f->y2}}) {
      const double dx = end.x - m->image.x, dy = end.y - m->image.y, s = std::hypot(dx, dy);
      for (double b : {0.5, 3.5})
        for (double reach : {s * (a - b) / (a - top), s * (a + b) / (a - top), tracecontrol.maxpathlength})
          for (double e : {-1e-9, 0.0, 1e-9}) {
            if (!(reach > s && reach < 1e4)) continue;
            const double k = reach * (1 + e) / s;
            // just inside the wall's end: the reflection point falls on the wall
            rx.push_back({m->image.x + k * dx - 1e-9 * (f->x2 - f->x1),
                          m->image.y + k * dy - 1e-9 * (f->y2 - f->y1), b});
          }
    }
    const PrefilterChecks c = CheckEveryReceiver(path.list(), rx, direct, ground);
    ASSERT_EQ(c.paths[1], c.paths[0]) << "trial " << trial << " transmitter at " << a << " m";
    accepted += int(c.paths[0].size());
    for (const int g : c.paths[0]) placed += g / 2 >= 300;
    narrowed += c.checks[1] < c.checks[0];
  }
  std::printf("%d paths, %d of them to receivers placed at the bounds; %d of 80 checks narrowed\n", accepted, placed,
              narrowed);
  EXPECT_GT(accepted, 300);
  EXPECT_GT(placed, 30);
  EXPECT_GT(narrowed, 60);
  tracecontrol.maxpathlength = DBL_MAX;
  RxIndexDestroy();
  receiver = ReceiverDestroy(receiver);
}

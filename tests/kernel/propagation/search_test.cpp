// Runs of the driver through the outdoor and indoor search: the line-of-
// sight and single-reflection paths of random cities against a brute force,
// across-roof order, inside transmitters, multi-line-of-sight runs outdoors
// and indoors, the indoor floor and ceiling variants, determinism.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

#include "kernel/propagation/compute.h"
#include "kernel/propagation/field/field.h"
#include "kernel/propagation/pathcheck.h"
#include "kernel/propagation/vgraph.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/file_write.h"
#include "kernel/scene/ui.h"
#include "tests/kernel/propagation/search_testing.h"

namespace {

struct Box {
  double x0, y0, x1, y1;
};

bool SegmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  auto cross = [](double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; };
  const double d1 = cross(bx - ax, by - ay, cx - ax, cy - ay), d2 = cross(bx - ax, by - ay, dx - ax, dy - ay);
  const double d3 = cross(dx - cx, dy - cy, ax - cx, ay - cy), d4 = cross(dx - cx, dy - cy, bx - cx, by - cy);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

double PointSegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0.0;
  t = std::fmax(0.0, std::fmin(1.0, t));
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// Brute force in plan over tall boxes: the leg a -> b is clear when it
// crosses no wall; `margin` gets the smallest distance of a corner to it.
bool LegClear(const std::vector<Box>& boxes, double ax, double ay, double bx, double by, double* margin) {
  for (const Box& b : boxes) {
    const double xs[5] = {b.x0, b.x1, b.x1, b.x0, b.x0}, ys[5] = {b.y0, b.y0, b.y1, b.y1, b.y0};
    for (int k = 0; k < 4; ++k) {
      *margin = std::fmin(*margin, PointSegmentDistance(xs[k], ys[k], ax, ay, bx, by));
      if (SegmentsCross(ax, ay, bx, by, xs[k], ys[k], xs[k + 1], ys[k + 1])) return false;
    }
    // A leg inside a box (both ends on its walls) crosses nothing.
    const double mx = (ax + bx) / 2, my = (ay + by) / 2;
    if (mx > b.x0 + 1e-9 && mx < b.x1 - 1e-9 && my > b.y0 + 1e-9 && my < b.y1 - 1e-9) return false;
  }
  return true;
}

std::string BoxesText(const std::vector<Box>& boxes, double h) {
  std::string s = "number " + std::to_string(boxes.size()) + "\n";
  for (const Box& b : boxes) s += FlattopText({{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}}, h);
  return s;
}

// The multi-line-of-sight bits as the writer gets them: (receiver,
// transmitter) of each seen pair, -1 for a blocked one.
std::vector<std::pair<int, int>>& Bits() {
  static std::vector<std::pair<int, int>> bits;
  return bits;
}
void RecordBit(TDList* path) {
  if (!path) {
    Bits().push_back({-1, -1});
    return;
  }
  const TDRayPathPoint* r = static_cast<TDRayPathPoint*>(path->first->data);
  const TDRayPathPoint* t = static_cast<TDRayPathPoint*>(path->last->data);
  Bits().push_back({r->index, t->index});
}

std::string FloorBody() { return ExampleBody("floor.dat"); }

// Path records written by a run, counted.
int& WrittenRecords() {
  static int n = 0;
  return n;
}
void CountAndWrite(TDList* path) {
  ++WrittenRecords();
  WritePathListQZ(path);
}

// Every line-of-sight and single-reflection path that exists in random
// cities of tall boxes (image method and ray casting here) is found exactly
// once; nothing else is found.  Runs with whatever visibility query is
// installed.
void CheckRandomCities() {
  PathRecording rec;
  std::mt19937 rng(1501);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int checked = 0;
  for (int city = 0; city < 6; ++city) {
    std::vector<Box> boxes;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        if (u(rng) < 0.3) continue;
        const double x0 = i * 40 + 5 + 10 * u(rng), y0 = j * 40 + 5 + 10 * u(rng);
        boxes.push_back({x0, y0, x0 + 8 + 12 * u(rng), y0 + 8 + 12 * u(rng)});
      }
    auto inside = [&](double x, double y) {
      for (const Box& b : boxes)
        if (x > b.x0 - 0.5 && x < b.x1 + 0.5 && y > b.y0 - 0.5 && y < b.y1 + 0.5) return true;
      return false;
    };
    LoadEnvironment(BoxesText(boxes, 30));
    std::vector<TDVector3> tx, rx;
    while (tx.size() < 2) {
      const double x = 120 * u(rng), y = 120 * u(rng);
      if (!inside(x, y)) tx.push_back({x, y, 2.0});
    }
    while (rx.size() < 12) {
      const double x = 120 * u(rng), y = 120 * u(rng);
      if (!inside(x, y)) rx.push_back({x, y, 1.5});
    }
    // Expected: (tx, rx, wall or -1), with the ambiguous ones left out.
    std::set<std::tuple<int, int, int>> expected, ambiguous;
    for (size_t t = 0; t < tx.size(); ++t)
      for (size_t r = 0; r < rx.size(); ++r) {
        double m = 1e9;
        const bool los = LegClear(boxes, tx[t].x, tx[t].y, rx[r].x, rx[r].y, &m);
        if (m < 1e-3)
          ambiguous.insert({int(t), int(r), -1});
        else if (los)
          expected.insert({int(t), int(r), -1});
        int wall = 0;
        for (const Box& b : boxes) {
          const double xs[5] = {b.x0, b.x1, b.x1, b.x0, b.x0}, ys[5] = {b.y0, b.y0, b.y1, b.y1, b.y0};
          for (int k = 0; k < 4; ++k, ++wall) {
            const double ax = xs[k], ay = ys[k], bx = xs[k + 1], by = ys[k + 1];
            const double dx = bx - ax, dy = by - ay, l = std::hypot(dx, dy);
            const double nx = dy / l, ny = -dx / l;  // outward for a counter-clockwise ring
            const double st = (tx[t].x - ax) * nx + (tx[t].y - ay) * ny;
            const double sr = (rx[r].x - ax) * nx + (rx[r].y - ay) * ny;
            if (st <= 0 || sr <= 0) continue;
            // Image method: the transmitter's image, and where the line from
            // it to the receiver meets the wall's line.
            const double ix = tx[t].x - 2 * st * nx, iy = tx[t].y - 2 * st * ny;
            const double f = st / (st + sr);
            const double qx = ix + f * (rx[r].x - ix), qy = iy + f * (rx[r].y - iy);
            const double along = ((qx - ax) * dx + (qy - ay) * dy) / (l * l);
            if (along < -1e-3 / l || along > 1 + 1e-3 / l) continue;
            const std::tuple<int, int, int> key{int(t), int(r), wall};
            if (along <= 1e-3 / l || along >= 1 - 1e-3 / l) {
              ambiguous.insert(key);
              continue;
            }
            // Plain ray casting of both legs, ending just in front of the wall.
            const double fx = qx + 1e-6 * nx, fy = qy + 1e-6 * ny;
            double m1 = 1e9, m2 = 1e9;
            const bool c1 = LegClear(boxes, tx[t].x, tx[t].y, fx, fy, &m1);
            const bool c2 = LegClear(boxes, fx, fy, rx[r].x, rx[r].y, &m2);
            if (std::fmin(m1, m2) < 1e-3)
              ambiguous.insert(key);
            else if (c1 && c2)
              expected.insert(key);
          }
        }
      }
    // The environment's walls are numbered as the reader stores them: map
    // each found reflection to its wall by the reflection point.
    MakeSets({tx[0], tx[1]}, {rx[0], rx[1], rx[2], rx[3], rx[4], rx[5], rx[6], rx[7], rx[8], rx[9], rx[10], rx[11]});
    SearchOnly({&TDTracecontrol::los, &TDTracecontrol::reflection}, 1, 0);
    tracecontrol.maxinteractions = 1;
    Recorded().clear();
    control.runflags = RUNFLAG_PATHS;
    Compute();
    std::map<std::tuple<int, int, int>, int> found;
    for (const RecordedPath& p : Recorded()) {
      int wall = -1;
      if (p.types.size() == 3) {
        ASSERT_EQ(p.types[1], RPP_REFLECTION);
        const TDVector3& q = p.pos[1];
        int w = 0;
        double best = 1e9;
        for (const Box& b : boxes) {
          const double xs[5] = {b.x0, b.x1, b.x1, b.x0, b.x0}, ys[5] = {b.y0, b.y0, b.y1, b.y1, b.y0};
          for (int k = 0; k < 4; ++k, ++w) {
            const double d = PointSegmentDistance(q.x, q.y, xs[k], ys[k], xs[k + 1], ys[k + 1]);
            if (d < best) best = d, wall = w;
          }
        }
        // Every reflection point lies on a wall of the city.
        if (best > 1e-6) ADD_FAILURE() << "reflection point off every wall";
      } else {
        ASSERT_EQ(p.types.size(), 2u);
      }
      found[{p.tx, p.rx, wall}]++;
    }
    for (const auto& [key, n] : found) {
      if (ambiguous.count(key)) continue;
      EXPECT_EQ(n, 1) << "city " << city << " tx " << std::get<0>(key) << " rx " << std::get<1>(key) << " wall "
                      << std::get<2>(key);
      EXPECT_TRUE(expected.count(key)) << "not a path: city " << city << " tx " << std::get<0>(key) << " rx "
                                       << std::get<1>(key) << " wall " << std::get<2>(key);
    }
    for (const auto& key : expected) {
      EXPECT_TRUE(found.count(key)) << "missed: city " << city << " tx " << std::get<0>(key) << " rx "
                                    << std::get<1>(key) << " wall " << std::get<2>(key);
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
  CityClear();
}

}  // namespace

// With the plain query of the test: the search alone.
TEST(SearchOracle, LineOfSightAndSingleReflectionsOfRandomCities) {
  WholeWallsSweep sweep;
  CheckRandomCities();
}

// With the angular sweep of visible walls: search and sweep together.
TEST(SearchOracle, LineOfSightAndSingleReflectionsWithTheAngularSweep) {
  AngularSweep sweep;
  CheckRandomCities();
}

// Across a 10 m box from a transmitter above it: the one path over both
// roof edges, in path order, for the scene and its mirror.
TEST(SearchRun, AcrossRoofOnePathInPathOrder) {
  WholeWallsSweep sweep;
  PathRecording rec;
  LoadEnvironment(BoxesText({{0, 0, 10, 10}}, 10));
  struct Row {
    TDVector3 tx, rx, p, q;
  } rows[] = {
      {{3, -20, 30}, {8, 30, 1.5}, {5.356, 0, 10}, {6.190, 10, 10}},
      {{3, 30, 30}, {8, -20, 1.5}, {5.356, 10, 10}, {6.190, 0, 10}},
  };
  for (const Row& r : rows) {
    MakeSets({r.tx}, {r.rx});
    SearchOnly({&TDTracecontrol::acrossroof});
    Recorded().clear();
    Compute();
    ASSERT_EQ(Recorded().size(), 1u);
    const RecordedPath& p = Recorded()[0];
    ASSERT_EQ(p.types, (std::vector<int>{2, 7, 7, 1}));
    EXPECT_NEAR(p.pos[1].x, r.p.x, 1e-3);
    EXPECT_NEAR(p.pos[1].y, r.p.y, 1e-9);
    EXPECT_NEAR(p.pos[2].x, r.q.x, 1e-3);
    EXPECT_NEAR(p.pos[2].y, r.q.y, 1e-9);
    EXPECT_NEAR(p.length, 60.224, 1e-3);
  }
  // The ground-reflected variant runs without ending the program.
  MakeSets({rows[0].tx}, {rows[0].rx});
  SearchOnly({&TDTracecontrol::acrossroofground});
  Recorded().clear();
  Compute();
  for (const RecordedPath& p : Recorded()) EXPECT_EQ(p.types, (std::vector<int>{2, 9, 7, 7, 1}));
  CityClear();
}

// A transmitter inside a building sends nothing out, not even over its own
// roof; a multi-line-of-sight run still gives it its bits.
TEST(SearchRun, InsideTransmitterIsSkipped) {
  WholeWallsSweep sweep;
  PathRecording rec;
  LoadEnvironment(BoxesText({{0, 0, 10, 10}}, 10));
  MakeSets({{5, 5, 5}}, {{30, 5, 1.5}, {-20, 5, 1.5}});
  SearchOnly({&TDTracecontrol::los, &TDTracecontrol::roofedge, &TDTracecontrol::roofedgeground,
              &TDTracecontrol::vdiff},
             0, 1);
  Compute();
  EXPECT_TRUE(Recorded().empty());
  control.pathlistfunc = RecordBit;
  control.runflags = RUNFLAG_MULTILOS;
  Bits().clear();
  MakeSets({{5, 5, 5}, {20, 20, 2}}, {{30, 5, 1.5}, {-20, 5, 1.5}});
  Compute();
  ASSERT_EQ(Bits().size(), 4u);
  EXPECT_EQ(Bits()[0], std::make_pair(-1, -1));
  EXPECT_EQ(Bits()[1], std::make_pair(0, 1));
  CityClear();
}

// A multi-line-of-sight run writes exactly receivers x transmitters bits in
// receiver order, outdoors and indoors (inside receivers included), and
// leaves the search settings as they were.
TEST(SearchRun, MultiLineOfSightBitsInReceiverOrder) {
  WholeWallsSweep sweep;
  PathRecording rec;
  control.pathlistfunc = RecordBit;
  control.runflags = RUNFLAG_MULTILOS;
  for (bool indoor : {false, true}) {
    if (indoor)
      LoadEnvironment(FloorBody());
    else
      LoadEnvironment(BoxesText({{10, 10, 20, 20}}, 10));
    ASSERT_EQ(pcity->indoor, indoor ? 1 : 0);
    // Receiver 1 stands in the pillar indoors, in the box outdoors.
    MakeSets({{5, 15, 2}, {25, 5, 2}, {5, 5, 2}}, {{2, 2, 1.5}, {15.5, 14.5, 1.5}, {28, 18, 1.5}, {12, 2, 1.5}});
    SearchOnly({&TDTracecontrol::los, &TDTracecontrol::reflection, &TDTracecontrol::vdiff}, 2, 1);
    TDTracecontrol before = tracecontrol;
    Bits().clear();
    Compute();
    EXPECT_EQ(std::memcmp(&before, &tracecontrol, sizeof before), 0) << indoor;
    ASSERT_EQ(Bits().size(), 12u) << indoor;
    int k = 0;
    for (int r = 0; r < 4; ++r)
      for (int t = 0; t < 3; ++t, ++k)
        if (Bits()[k].first >= 0) {
          EXPECT_EQ(Bits()[k], std::make_pair(r, t)) << indoor;
        }
    for (int t = 0; t < 3; ++t) EXPECT_EQ(Bits()[3 + t].first, -1) << "inside receiver, indoor " << indoor;
    EXPECT_EQ(Bits()[0], std::make_pair(0, 0)) << indoor;
  }
  CityClear();
}

// Indoors a 10 m link at 1 m gives the direct path, the floor path
// (10.1980 m) and the ceiling path (10.7703 m).  Over the 1.8 m cabinet the
// floor path is blocked although the direct one is clear.
TEST(SearchRun, IndoorFloorAndCeilingPaths) {
  WholeWallsSweep sweep;
  PathRecording rec;
  LoadEnvironment(FloorBody());
  MakeSets({{2, 3, 1}}, {{2, 13, 1}});
  SearchOnly({&TDTracecontrol::los, &TDTracecontrol::losground});
  Compute();
  ASSERT_EQ(Recorded().size(), 3u);
  EXPECT_EQ(Recorded()[0].types, (std::vector<int>{2, 1}));
  EXPECT_NEAR(Recorded()[0].length, 10.0, 1e-9);
  EXPECT_EQ(Recorded()[1].types, (std::vector<int>{2, 9, 1}));
  EXPECT_NEAR(Recorded()[1].length, 10.1980, 1e-4);
  EXPECT_EQ(Recorded()[2].types, (std::vector<int>{2, 10, 1}));
  EXPECT_NEAR(Recorded()[2].length, 10.7703, 1e-4);
  Recorded().clear();
  MakeSets({{22, 3, 2.5}}, {{29.5, 3, 2.5}});
  SearchOnly({&TDTracecontrol::los, &TDTracecontrol::losground});
  Compute();
  ASSERT_EQ(Recorded().size(), 2u);
  EXPECT_EQ(Recorded()[0].types, (std::vector<int>{2, 1}));
  EXPECT_EQ(Recorded()[1].types, (std::vector<int>{2, 10, 1}));
  CityClear();
}

// The same run twice writes the same bytes.
TEST(SearchRun, SameRunSameRecords) {
  WholeWallsSweep sweep;
  PathRecording rec;
  control.pathlistfunc = WritePathListQZ;
  std::string first;
  for (int run = 0; run < 2; ++run) {
    LoadEnvironment(BoxesText({{10, 10, 25, 20}, {40, 5, 50, 30}, {15, 40, 35, 50}}, 12));
    MakeSets({{30, 30, 8}, {5, 5, 3}}, {{2, 45, 1.5}, {55, 40, 1.5}, {30, 2, 1.5}, {45, 45, 1.5}});
    SearchOnly({&TDTracecontrol::los, &TDTracecontrol::losground, &TDTracecontrol::reflection,
                &TDTracecontrol::vdiff, &TDTracecontrol::roofedge, &TDTracecontrol::adjvdiff},
               2, 1);
    tracecontrol.diffreflection = 1;
    RunOutput out;
    Compute();
    if (run == 0)
      first = out.Text();
    else
      EXPECT_EQ(out.Text(), first);
  }
  EXPECT_NE(first.find("path"), std::string::npos) << first;
  CityClear();
}

// With maxinteractions 2 no path has three interactions; with 0 (no limit)
// some do.
TEST(SearchRun, MaxInteractionsLimitsTheDepth) {
  WholeWallsSweep sweep;
  PathRecording rec;
  LoadEnvironment(BoxesText({{10, 10, 25, 20}, {40, 5, 50, 30}, {15, 40, 35, 50}}, 30));
  for (int n : {2, 0}) {
    MakeSets({{30, 30, 2}}, {{2, 45, 1.5}, {55, 40, 1.5}, {30, 2, 1.5}, {45, 45, 1.5}, {8, 25, 1.5}});
    SearchOnly({&TDTracecontrol::reflection, &TDTracecontrol::vdiff}, 2, 2);
    tracecontrol.diffreflection = 1;
    tracecontrol.maxinteractions = n;
    Recorded().clear();
    Compute();
    size_t most = 0;
    bool mixed = false;
    for (const RecordedPath& p : Recorded()) {
      most = std::max(most, p.types.size() - 2);
      bool r = false, d = false;
      for (int t : p.types) r |= t == RPP_REFLECTION, d |= t == RPP_VDIFFRACTION;
      mixed |= r && d;
    }
    if (n == 2)
      EXPECT_LE(most, 2u);
    else
      EXPECT_GT(most, 2u);
    EXPECT_TRUE(mixed) << n;
  }
  CityClear();
}

// The lean search (per-pair ground tests from corners to receivers,
// corner lines ground-tested once, targets swept only for what their own
// continuation uses) writes the same records as the literal one with
// fewer traces and sweeps.
TEST(SearchRun, LeanSearchSameRecordsLessWork) {
  WholeWallsSweep sweep;
  PathRecording rec;
  Restore<TDSearchOptions> options(searchoptions);
  control.pathlistfunc = WritePathListQZ;
  struct Work {
    std::string text;
    uint64_t traces, sweeps;
  } work[2];
  // Two diffractions (corner lines used) and, separately, two reflections
  // with one diffraction and no mixing (targets need no sweep at all).
  for (int maxdiff : {2, 1})
  for (int lean : {0, 1}) {
    searchoptions.lean = lean;
    LoadEnvironment(BoxesText({{10, 10, 25, 20}, {40, 5, 50, 30}, {15, 40, 35, 50}, {60, 30, 70, 45}}, 15));
    MakeSets({{30, 30, 2}}, {{2, 45, 1.5}, {55, 40, 1.5}, {30, 2, 1.5}, {45, 45, 1.5}, {8, 25, 1.5},
                             {75, 10, 1.5}, {65, 55, 1.5}, {5, 5, 1.5}});
    SearchOnly({&TDTracecontrol::los, &TDTracecontrol::reflection, &TDTracecontrol::vdiff}, 2, maxdiff);
    tracecontrol.diffreflection = 0;
    searchcounts = TDSearchCounts{};
    const uint64_t ground0 = VGraphGroundTraces();
    RunOutput out;
    Compute();
    work[lean] = {out.Text(), searchcounts.traces + VGraphGroundTraces() - ground0, searchcounts.sweeps};
    if (!lean) continue;
    EXPECT_EQ(work[1].text, work[0].text) << maxdiff;
    EXPECT_NE(work[0].text.find("path"), std::string::npos);
    EXPECT_LT(work[1].traces, work[0].traces) << maxdiff;
    if (maxdiff == 1) {
      EXPECT_LT(work[1].sweeps, work[0].sweeps);
    }
    std::printf("maxvdiffractions %d: literal %llu traces, %llu sweeps; lean %llu traces, %llu sweeps\n",
                maxdiff, (unsigned long long)work[0].traces, (unsigned long long)work[0].sweeps,
                (unsigned long long)work[1].traces, (unsigned long long)work[1].sweeps);
  }
  CityClear();
}

namespace {

// Runs `run(lean)` (environment, sets, switches, Compute) in the literal
// and the lean form of the search: both must write the same records
// (kinds, indices, lengths, in order).
template <class F>
void SameInBothForms(F run) {
  std::vector<RecordedPath> got[2];
  Restore<TDSearchOptions> options(searchoptions);
  for (int lean : {0, 1}) {
    SCOPED_TRACE(lean ? "lean" : "literal");
    searchoptions.lean = lean;
    Recorded().clear();
    run(lean);
    got[lean] = Recorded();
  }
  EXPECT_FALSE(got[0].empty());
  ASSERT_EQ(got[1].size(), got[0].size());
  for (size_t k = 0; k < got[0].size(); ++k) {
    EXPECT_EQ(got[1][k].types, got[0][k].types) << k;
    EXPECT_EQ(got[1][k].index, got[0][k].index) << k;
    EXPECT_EQ(got[1][k].length, got[0][k].length) << k;
  }
}

}  // namespace

// Two buildings share the corner (0, 0) and the wall y = 0 between them: a
// low one (8 m) south of it, a tall one (22 m) north of it.  Receiver R lies
// 1 cm outside the tall building's far wall y = 20, so the leg from the low
// building's corner (0, 0) to R runs through the tall building (it meets
// y = 20 at x = 9.995) and is blocked.  The ground-level test from the
// corner starts on the shared walls and once stopped 2 cm short of the
// receiver, before the far wall: it called the leg clear, so the literal
// search wrote the path through the building, and the lean one too once a
// second transmitter needed the pair again.  The leg to R2 (-10, 30) runs
// in the open.  Both forms write the same records, none of them to R over
// the low building's corner.
TEST(SearchRun, CornerLegThroughANeighbourIsBlocked) {
  AngularSweep sweep;
  PathRecording rec;
  const TDVector3 r{10, 20.01, 1.5}, r2{-10, 30, 1.5};
  SameInBothForms([&](int) {
    LoadEnvironment("number 2\n" + FlattopText({{0, 0}, {20, 0}, {20, 20}, {0, 20}}, 22) +
                    FlattopText({{0, -10}, {20, -10}, {20, 0}, {0, 0}}, 8));
    int low = -1;  // the low building's corner (0, 0)
    for (int k = 0; k < pcity->npoints; ++k) {
      const TDPoint* c = pcity->points[k];
      if (c->x == 0 && c->y == 0 && c->z == 8) low = c->index;
    }
    ASSERT_GE(low, 0);
    EXPECT_EQ(VGraphReceiverGroundClear(pcity, 0, 0, r.x, r.y), 0);
    EXPECT_EQ(VGraphReceiverGroundClear(pcity, 0, 0, r2.x, r2.y), 1);
    MakeSets({{-30, -5, 13}, {-30, -8, 10}}, {r, r2});
    SearchOnly({&TDTracecontrol::vdiff}, 0, 1);
    Compute();
    int open = 0;
    for (const RecordedPath& p : Recorded()) {
      if (p.types != std::vector<int>{RPP_TRANSMITTER, RPP_VDIFFRACTION, RPP_RECEIVER} || p.index[1] != low)
        continue;
      EXPECT_NE(p.rx, 0) << "through the tall building from transmitter " << p.tx;
      open += p.rx == 1;
    }
    EXPECT_EQ(open, 2);  // to R2 from both transmitters
  });
  CityClear();
}

// A low building Z (8 m, x 0..10, y 0..20) fills the gap between two tall
// ones (22 m, west and east of it), so its corners are theirs.  The line
// from the west building's corner (0, 0) to the east one's (10, 20) is Z's
// diagonal; the one to (10, 0) runs along Z's south wall.  Both start and
// end on Z's walls, so a ground ray along them meets no wall, yet a leg
// over the diagonal that comes down below 8 m goes through Z's roof, and a
// leg along the south wall grazes it.  The lean search, which takes a
// corner line's ground test instead of tracing, once wrote such legs as
// clear; a leg over a diagonal that stays below 8 m meets no surface at
// all (it runs inside Z from wall to wall), and both forms wrote it.  Now
// both forms write the same records, and no leg crosses Z below its roof.
TEST(SearchRun, CornerLinesThroughALowBuildingBetweenTwoTallOnes) {
  AngularSweep sweep;
  PathRecording rec;
  SameInBothForms([&](int lean) {
    LoadEnvironment("number 3\n" + FlattopText({{-20, 0}, {0, 0}, {0, 20}, {-20, 20}}, 22) +
                    FlattopText({{0, 0}, {10, 0}, {10, 20}, {0, 20}}, 8) +
                    FlattopText({{10, 0}, {30, 0}, {30, 20}, {10, 20}}, 22));
    MakeSets({{-10, -20, 13}, {-15, -25, 12}}, {{0, 40, 1.5}, {20, -20, 1.5}, {-5, 45, 1.5}, {25, -30, 1.5}});
    SearchOnly({&TDTracecontrol::vdiff}, 0, 2);
    Compute();
    // A leg between two corners whose middle lies over Z's floor plan must
    // stay above its roof: both ends at 8 m or higher.
    int over = 0;
    for (const RecordedPath& p : Recorded())
      for (size_t k = 1; k + 2 < p.pos.size(); ++k) {
        const TDVector3 u = p.pos[k], v = p.pos[k + 1];
        const double mx = 0.5 * (u.x + v.x), my = 0.5 * (u.y + v.y);
        if (!(mx > 0 && mx < 10 && my > 0 && my < 20)) continue;
        ++over;
        EXPECT_GE(std::fmin(u.z, v.z), 8.0) << "through Z, transmitter " << p.tx << ", receiver " << p.rx;
      }
    std::printf("%s: %zu records, %d over Z\n", lean ? "lean" : "literal", Recorded().size(), over);
  });
  CityClear();
}

// Record order: per transmitter the line-of-sight records first (per
// receiver the direct path, then its ground variant), then the reflections
// facet by facet, each facet for all receivers in set order.
TEST(SearchRun, RecordOrderFollowsTheSearch) {
  WholeWallsSweep sweep;
  PathRecording rec;
  LoadEnvironment(BoxesText({{10, 10, 20, 20}, {-20, 30, 40, 35}}, 15));
  MakeSets({{0, 0, 3}}, {{30, 5, 1.5}, {5, 25, 1.5}, {-5, 20, 1.5}});
  SearchOnly({&TDTracecontrol::los, &TDTracecontrol::losground, &TDTracecontrol::reflection,
              &TDTracecontrol::reflectionground},
             1, 0);
  Compute();
  const std::vector<RecordedPath>& r = Recorded();
  ASSERT_GE(r.size(), 8u);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(r[size_t(k)].rx, k / 2);
    EXPECT_EQ(r[size_t(k)].types, k % 2 ? (std::vector<int>{2, 9, 1}) : (std::vector<int>{2, 1}));
  }
  int lastwall = -1, lastrx = -1, lastground = 1;
  for (size_t k = 6; k < r.size(); ++k) {
    const int wall = r[k].index[1] == -1 ? r[k].index[2] : r[k].index[1];
    const bool ground = r[k].types.size() == 4;
    ASSERT_TRUE(r[k].types[1] == RPP_REFLECTION || r[k].types[2] == RPP_REFLECTION);
    ASSERT_GE(wall, lastwall);
    if (wall == lastwall) {
      // Same facet: receivers ascending, each direct before its ground variant.
      ASSERT_TRUE(r[k].rx > lastrx || (r[k].rx == lastrx && ground && !lastground)) << k;
    }
    lastwall = wall, lastrx = r[k].rx, lastground = ground;
  }
  CityClear();
}

// The driver on the example town with the angular sweep: line of sight,
// ground, two reflections and one vertical diffraction for receivers around
// the blocks.  The run completes, its path file reads back record by record
// and no number in it is other than finite.
TEST(SearchRun, ExampleTownEndToEnd) {
  AngularSweep sweep;
  PathRecording rec;
  LoadEnvironment(ExampleBody("town.dat"));
  auto sets = [] {
    MakeSets({{27, 22, 15}}, {{-3, 20, 1.5}, {45, 5, 1.5}, {15, 45, 1.5}, {60, 50, 1.5}, {50, 15, 1.5},
                             {10, -5, 1.5}, {27, 55, 1.5}, {75, 35, 1.5}});
  };
  sets();
  SearchOnly({&TDTracecontrol::los, &TDTracecontrol::losground, &TDTracecontrol::reflection, &TDTracecontrol::vdiff},
             2, 1);
  control.pathlistfunc = CountAndWrite;
  WrittenRecords() = 0;
  std::string text;
  {
    RunOutput out;
    Compute();
    text = out.Text();
  }
  ASSERT_GT(WrittenRecords(), 8) << text;
  for (const char* bad : {"nan", "NAN", "inf", "INF"}) EXPECT_EQ(text.find(bad), std::string::npos) << bad;

  // The run releases its sets; the reader takes the antennas from them.
  sets();
  FILE* f = tmpfile();
  fwrite(text.data(), 1, text.size(), f);
  rewind(f);
  TokenSetIn(0, f, "run.out");
  TDList* read = ListCreate();
  int kinds = 0;
  for (int k = 0; k < WrittenRecords(); ++k) {
    TDItem* last = read->last;
    ASSERT_EQ(ReadPath(read, pcity, 0), 1) << "record " << k;
    TDItem* it = last ? last->succ : read->first;
    ASSERT_NE(it, nullptr) << "record " << k;
    EXPECT_EQ(static_cast<TDRayPathPoint*>(it->data)->type, RPP_TRANSMITTER) << "record " << k;
    for (; it; it = it->succ) {
      const TDRayPathPoint* p = static_cast<TDRayPathPoint*>(it->data);
      for (double v : {p->x, p->y, p->z, p->pathpos.x, p->pathpos.y, p->pathpos.z}) {
        EXPECT_TRUE(std::isfinite(v)) << "record " << k;
      }
      if (p->type == RPP_REFLECTION) kinds |= 1;
      if (p->type == RPP_VDIFFRACTION) kinds |= 2;
      if (!it->succ) {
        EXPECT_EQ(p->type, RPP_RECEIVER) << "record " << k;
      }
    }
  }
  EXPECT_EQ(kinds, 3) << "reflections and diffractions among the records";
  read = RayPathListDestroy(read);
  TokenSetIn(0, nullptr, nullptr);
  fclose(f);
  CityClear();
}

namespace {

// Records written, and those holding a reflection.
int& ReflectedRecords() {
  static int n = 0;
  return n;
}
void WriteAndCountReflections(TDList* path) {
  for (const TDItem* it = path->first; it; it = it->succ)
    if (static_cast<const TDRayPathPoint*>(it->data)->type == RPP_REFLECTION) {
      ++ReflectedRecords();
      break;
    }
  WritePathListQZ(path);
}

// The records and the candidate count of one run with the receiver
// prefilter on or off.
struct PrefilterRun {
  std::string text;
  uint64_t candidates;
};

PrefilterRun RunWithPrefilter(int on, const std::vector<TDVector3>& rx, const TDVector3& tx) {
  Restore<TDSearchOptions> options(searchoptions);
  searchoptions.prefilter = on;
  MakeSets({tx}, {tx});
  MakeReceivers(rx);
  searchcounts = TDSearchCounts{};
  RunOutput out;
  Compute();
  return {out.Text(), searchcounts.candidates};
}

}  // namespace

// The receiver prefilter (a candidate ending in a reflection is checked
// only against the receivers in the wedge from its image through its facet)
// writes byte-identical path records: seeded random cities of boxes of
// mixed heights, a dense receiver grid handed out in shuffled order (so
// that plan order and record order differ; some receivers stand inside
// buildings), two reflections, diffraction and the ground variants, with
// and without diffraction after reflection, 2-D and 3-D searches, with and
// without a shadow-boundary width (corners then reach only the receivers in
// the sectors of their boundaries), and the indoor floor with its floor and
// ceiling variants.
TEST(SearchRun, ReceiverPrefilterSameRecords) {
  AngularSweep sweep;
  PathRecording rec;
  control.pathlistfunc = WriteAndCountReflections;
  std::mt19937 rng(1502);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  struct Case {
    bool indoor;
    double txz;
    int diffreflection, ground, maxrefl, maxdiff;
    double shadow;  // shadow-boundary width (rad), 0: no filter
  } cases[] = {
      {false, 20.0, 0, 0, 2, 1, 0.0}, {false, 20.0, 1, 1, 2, 1, 0.0}, {false, 2.0, 0, 1, 2, 1, 0.0},
      {false, 35.0, 1, 1, 2, 1, 0.0}, {true, 1.0, 0, 1, 2, 1, 0.0},   {true, 2.0, 1, 0, 2, 1, 0.0},
      {false, 20.0, 1, 1, 2, 2, 0.3}, {false, 35.0, 0, 0, 1, 2, 0.05}, {true, 2.0, 1, 1, 2, 1, 0.5},
  };
  for (const Case& c : cases) {
    std::vector<TDVector3> rx;
    TDVector3 tx;
    if (c.indoor) {
      LoadEnvironment(FloorBody());
      for (double x = 0.5; x < 30.0; x += 1.5)
        for (double y = 0.5; y < 20.0; y += 1.5) rx.push_back({x, y, 1.2});
      tx = {5, 15, c.txz};
    } else {
      std::vector<Box> boxes;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          if (u(rng) < 0.25) continue;
          const double x0 = i * 40 + 5 + 10 * u(rng), y0 = j * 40 + 5 + 10 * u(rng);
          boxes.push_back({x0, y0, x0 + 8 + 12 * u(rng), y0 + 8 + 12 * u(rng)});
        }
      std::string text = "number " + std::to_string(boxes.size()) + "\n";
      for (const Box& b : boxes)
        text += FlattopText({{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}}, 8 + 25 * u(rng));
      LoadEnvironment(text);
      for (double x = 0.0; x <= 120.0; x += 6.0)
        for (double y = 0.0; y <= 120.0; y += 6.0) rx.push_back({x, y, 1.5});
      tx = {60 + 3 * u(rng), 2 + 3 * u(rng), c.txz};
    }
    std::shuffle(rx.begin(), rx.end(), rng);
    SearchOnly({&TDTracecontrol::los, &TDTracecontrol::reflection, &TDTracecontrol::vdiff}, c.maxrefl, c.maxdiff);
    tracecontrol.diffreflection = c.diffreflection;
    tracecontrol.losground = tracecontrol.reflectionground = tracecontrol.vdiffground = c.ground;
    tracecontrol.shadowboundary = c.shadow;
    const PrefilterRun off = RunWithPrefilter(0, rx, tx);
    ReflectedRecords() = 0;
    const PrefilterRun on = RunWithPrefilter(1, rx, tx);
    EXPECT_GT(ReflectedRecords(), 20) << "indoor " << c.indoor << " tx height " << c.txz;
    ASSERT_EQ(on.text, off.text) << "indoor " << c.indoor << " tx height " << c.txz << " shadow " << c.shadow;
    EXPECT_LT(on.candidates, off.candidates) << "indoor " << c.indoor << " tx height " << c.txz;
    std::printf("indoor %d, tx %.0f m, shadow %.2f: %zu bytes of records, candidates %llu with the prefilter, "
                "%llu without\n",
                int(c.indoor), c.txz, c.shadow, on.text.size(), (unsigned long long)on.candidates,
                (unsigned long long)off.candidates);
  }
  CityClear();
}

namespace {

int& AcrossRoofPaths() {
  static int n = 0;
  return n;
}
int& FieldRecords() {
  static int n = 0;
  return n;
}
void CountAcrossRoof(TDList* path) {
  for (const TDItem* it = path->first; it; it = it->succ)
    if (static_cast<const TDRayPathPoint*>(it->data)->type == RPP_ACROSSROOF) {
      ++AcrossRoofPaths();
      return;
    }
}
void CountFieldRecord(TDField* f) {
  EXPECT_TRUE(std::isfinite(f->field.first.re) && std::isfinite(f->field.first.im) &&
              std::isfinite(f->field.second.re) && std::isfinite(f->field.second.im));
  ++FieldRecords();
}

}  // namespace

// Across-roof paths reach their second edge along the roof: each of them
// has its field record on the example town (the receiver grid of kolv-run).
TEST(SearchRun, EveryAcrossRoofPathOfTheTownHasItsField) {
  AngularSweep sweep;
  PathRecording rec;
  LoadEnvironment(ExampleBody("town.dat"));
  std::vector<TDVector3> rx;
  for (double y = -5; y <= 60; y += 5)
    for (double x = -5; x <= 80; x += 5) rx.push_back({x, y, 3.5});
  MakeSets({{27, 22, 17}}, {{27, 22, 17}});  // the receivers follow
  MakeReceivers(rx);
  SearchOnly({&TDTracecontrol::acrossroof});
  control.runflags = RUNFLAG_PATHS | RUNFLAG_FIELD;
  control.pathlistfunc = CountAcrossRoof;
  control.fieldfunc = CountFieldRecord;
  AcrossRoofPaths() = FieldRecords() = 0;
  testing::internal::CaptureStderr();
  Compute();
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_GT(AcrossRoofPaths(), 100);
  EXPECT_EQ(FieldRecords(), AcrossRoofPaths());
  EXPECT_EQ(messages.find("ray from inside the building"), std::string::npos) << messages;
  CityClear();
}

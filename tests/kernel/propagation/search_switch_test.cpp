// Each interaction switch alone on an L-shaped building: only paths of
// that kind, and with two receivers the exact records in order; a
// scatterer path against its geometry; an indoor DOP run computes a value
// for every receiver.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/propagation/compute.h"
#include "kernel/propagation/dop.h"
#include "kernel/scene/city.h"
#include "tests/kernel/propagation/search_testing.h"

namespace {

// An L-shaped building 20 m high, the notch at x, y in 10..30.
const char* kLShape =
    "number 1\n"
    "flattop { number 6 point 0 0 point 30 0 point 30 10 point 10 10 point 10 30 point 0 30 height 20 "
    "material 0 }\n";

}  // namespace

TEST(SearchSwitches, EachSwitchAloneGivesOnlyItsKind) {
  WholeWallsSweep sweep;
  PathRecording rec;
  LoadEnvironment(kLShape);
  struct Row {
    int TDTracecontrol::*on;
    int maxrefl, maxdiff;
    std::vector<int> kinds;  // interaction types allowed
    int ground;              // 1: exactly one ground point in every path
    bool some;               // at least one path expected
  } rows[] = {
      {&TDTracecontrol::los, 0, 0, {}, 0, true},
      {&TDTracecontrol::losground, 0, 0, {}, 1, true},
      {&TDTracecontrol::reflection, 2, 0, {RPP_REFLECTION}, 0, false},
      {&TDTracecontrol::reflectionground, 2, 0, {RPP_REFLECTION}, 1, false},
      {&TDTracecontrol::vdiff, 0, 2, {RPP_VDIFFRACTION}, 0, true},
      {&TDTracecontrol::vdiffground, 0, 2, {RPP_VDIFFRACTION}, 1, true},
      {&TDTracecontrol::adjvdiff, 0, 0, {RPP_ADJVDIFFRACTION}, 0, false},
      {&TDTracecontrol::adjvdiffground, 0, 0, {RPP_ADJVDIFFRACTION}, 1, false},
      {&TDTracecontrol::roofedge, 0, 0, {RPP_ROOFEDGE}, 0, false},
      {&TDTracecontrol::roofedgeground, 0, 0, {RPP_ROOFEDGE}, 1, false},
      {&TDTracecontrol::acrossroof, 0, 0, {RPP_ACROSSROOF}, 0, false},
      {&TDTracecontrol::scatterer, 0, 0, {RPP_SCATTERER}, 0, false},
  };
  int row = 0;
  for (const Row& r : rows) {
    MakeSets({{25, 25, 5}}, {{40, 5, 1.5}, {5, 40, 1.5}, {40, 40, 1.5}, {-10, 15, 1.5}});
    SearchOnly({r.on}, r.maxrefl, r.maxdiff);
    Recorded().clear();
    Compute();
    if (r.some) {
      EXPECT_FALSE(Recorded().empty()) << "row " << row;
    }
    for (const RecordedPath& p : Recorded()) {
      EXPECT_EQ(p.types.front(), RPP_TRANSMITTER);
      EXPECT_EQ(p.types.back(), RPP_RECEIVER);
      int grounds = 0;
      for (size_t k = 1; k + 1 < p.types.size(); ++k) {
        if (p.types[k] == RPP_GROUND) {
          ++grounds;
          continue;
        }
        bool allowed = false;
        for (int t : r.kinds) allowed |= t == p.types[k];
        EXPECT_TRUE(allowed) << "row " << row << " type " << p.types[k];
      }
      EXPECT_EQ(grounds, r.ground) << "row " << row;
    }
    ++row;
  }
  CityClear();
}

// A tree between transmitter and receiver scatters: the path runs through
// the crown's centre, transmitter to tree to receiver.
TEST(SearchSwitches, ScattererPathThroughTheCrownCentre) {
  WholeWallsSweep sweep;
  PathRecording rec;
  LoadEnvironment("number 1\ntree { point 35 25 radius 2.5 height 6 material 2 }\n");
  ASSERT_EQ(pcity->nscatterers, 1);
  const double z = pcity->scatterarray[0]->z;
  MakeSets({{0, 25, 3}}, {{70, 35, 3}});
  SearchOnly({&TDTracecontrol::scatterer});
  Compute();
  ASSERT_EQ(Recorded().size(), 1u);
  EXPECT_EQ(Recorded()[0].types, (std::vector<int>{2, 11, 1}));
  const double want = std::sqrt(35.0 * 35.0 + (z - 3) * (z - 3)) + std::sqrt(35.0 * 35.0 + 10.0 * 10.0 + (z - 3) * (z - 3));
  EXPECT_NEAR(Recorded()[0].length, want, 1e-9);
  CityClear();
}

// An indoor DOP run computes one value per receiver.
TEST(SearchSwitches, IndoorDopRunComputesEveryReceiver) {
  WholeWallsSweep sweep;
  PathRecording rec;
  LoadEnvironment("indoor\nnumber 1\nexterior { number 4 point 0 0 point 30 0 point 30 20 point 0 20 height 3 material 0 }\n");
  ASSERT_EQ(pcity->indoor, 1);
  MakeSets({{1, 1, 2.5}, {29, 1, 2.5}, {29, 19, 2.5}, {1, 19, 2.5}}, {{10, 10, 1.5}, {20, 5, 1.5}, {5, 15, 1.5}});
  const TDControl saved = control;
  control.pathlistfunc = nullptr;
  control.runflags = 0x20000 | 0x40000;
  control.dopmethod = 3;
  control.doptype = 0;
  control.dopdelta = 0;
  DopClear();
  Compute();
  EXPECT_EQ(dop.computed, 3);
  EXPECT_EQ(dop.nodop, 0);
  EXPECT_GT(dop.minimum, 0.0);
  DopClear();
  control = saved;
  CityClear();
}

namespace {
std::vector<int>& InsideMarks() {
  static std::vector<int> marks;
  return marks;
}
void MarkInside(int rx) { InsideMarks().push_back(rx); }
int fields_seen = 0;
void CountField(TDField*) { ++fields_seen; }
}  // namespace

// A power run marks every receiver inside an object in the power result
// before the search, in set order, and hands the fields of the paths to
// the power hook.
TEST(SearchSwitches, PowerRunMarksInsideReceivers) {
  WholeWallsSweep sweep;
  PathRecording rec;
  LoadEnvironment("number 1\n" + FlattopText({{10, 10}, {20, 10}, {20, 20}, {10, 20}}, 10));
  const TDControlHooks saved = controlhooks;
  controlhooks.insidepower = MarkInside;
  control.powerfunc = CountField;
  control.runflags = 0x8;
  InsideMarks().clear();
  fields_seen = 0;
  MakeSets({{0, 0, 3}}, {{15, 15, 1.5}, {30, 5, 1.5}, {12, 18, 1.5}, {-5, 20, 1.5}});
  SearchOnly({&TDTracecontrol::los});
  Compute();
  controlhooks = saved;
  EXPECT_EQ(InsideMarks(), (std::vector<int>{0, 2}));
  EXPECT_EQ(fields_seen, 2);  // line of sight to receivers 1 and 3
  EXPECT_EQ(Recorded().size(), 2u);
  CityClear();
}

// Over the top edge of a thin wall: the direct roof-edge path bends at the
// edge point nearest the straight line, (20, 15, 10): 20.616 + 20.100 m;
// with the ground before the edge, the transmitter's image at -5 m gives
// 25 + 20.100 m.  After the edge the ray would fall into the wall.
TEST(SearchSwitches, RoofEdgeOverAThinWall) {
  WholeWallsSweep sweep;
  PathRecording rec;
  LoadEnvironment("number 1\n" + FlattopText({{20, 0}, {20.2, 0}, {20.2, 30}, {20, 30}}, 10));
  MakeSets({{0, 15, 5}}, {{40, 15, 12}});
  SearchOnly({&TDTracecontrol::roofedge, &TDTracecontrol::roofedgeground, &TDTracecontrol::los});
  Compute();
  ASSERT_EQ(Recorded().size(), 2u);
  EXPECT_EQ(Recorded()[0].types, (std::vector<int>{2, 6, 1}));
  EXPECT_NEAR(Recorded()[0].pos[1].x, 20.0, 1e-9);
  EXPECT_NEAR(Recorded()[0].pos[1].y, 15.0, 1e-9);
  EXPECT_NEAR(Recorded()[0].pos[1].z, 10.0, 1e-9);
  EXPECT_NEAR(Recorded()[0].length, std::sqrt(425.0) + std::sqrt(404.0), 1e-9);
  EXPECT_EQ(Recorded()[1].types, (std::vector<int>{2, 9, 6, 1}));
  EXPECT_NEAR(Recorded()[1].length, 25.0 + std::sqrt(404.0), 1e-9);
  CityClear();
}

// Exact path sets on the L-shaped building with the angular sweep: each
// switch alone, one transmitter in the notch, two receivers in the open.
// The notch walls are y = 10 (x 10..30, facing +y) and x = 10 (y 10..30,
// facing +x).  Every interaction point is worked out by hand below: the
// image method for reflections (the images of the transmitter (25, 25, 5)
// are (25, -5), (-5, 25) and, twice reflected, (-5, -5); the height of a
// point is that of the unfolded straight ray there), the ground point from
// the transmitter's image below ground, the scatterer at the crown centre.
namespace {

struct ExactRecord {
  int rx;
  std::vector<int> types;
  std::vector<TDVector3> pos;  // transmitter, interactions, receiver
  double length;
};

double Dist(TDVector3 a, TDVector3 b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

}  // namespace

TEST(SearchSwitches, ExactPathSetsOnTheLShape) {
  AngularSweep sweep;
  PathRecording rec;
  LoadEnvironment(
      "number 2\n"
      "flattop { number 6 point 0 0 point 30 0 point 30 10 point 10 10 point 10 30 point 0 30 height 20 "
      "material 0 }\n"
      "tree { point 40 40 radius 1 height 6 material 2 }\n");
  ASSERT_EQ(pcity->nscatterers, 1);
  const double zs = pcity->scatterarray[0]->z;
  const TDVector3 tx{25, 25, 5}, a{40, 25, 1.5}, b{20, 45, 1.5};
  const TDVector3 tree{40, 40, zs};
  const int T = RPP_TRANSMITTER, R = RPP_RECEIVER, G = RPP_GROUND;
  const int W = RPP_REFLECTION, D = RPP_VDIFFRACTION, S = RPP_SCATTERER;

  // Line of sight: both receivers see the transmitter.
  const ExactRecord los_a{0, {T, R}, {tx, a}, Dist(tx, a)};
  const ExactRecord los_b{1, {T, R}, {tx, b}, Dist(tx, b)};
  // Ground: the image (25, 25, -5); the ground point divides the plan line
  // 5 : 1.5 from the transmitter.
  const double g = 5.0 / 6.5;
  const ExactRecord grd_a{0, {T, G, R}, {tx, {25 + 15 * g, 25, 0}, a}, Dist({25, 25, -5}, a)};
  const ExactRecord grd_b{1, {T, G, R}, {tx, {25 - 5 * g, 25 + 20 * g, 0}, b}, Dist({25, 25, -5}, b)};
  // One reflection.  Image (-5, 25, 5) to A crosses x = 10 at y = 25, a third
  // of the way: (10, 25, 5 - 3.5 / 3).  Image (25, -5, 5) to B crosses y = 10
  // three tenths of the way: (23.5, 10, 3.95).  Image (25, -5) to A meets
  // y = 10 at x = 32.5 and image (-5, 25) to B meets x = 10 at y = 37: off
  // the walls.
  const ExactRecord r1_a{0, {T, W, R}, {tx, {10, 25, 5 - 3.5 / 3}, a}, Dist({-5, 25, 5}, a)};
  const ExactRecord r1_b{1, {T, W, R}, {tx, {23.5, 10, 3.95}, b}, Dist({25, -5, 5}, b)};
  // One reflection and the ground: the straight line from the wall image to
  // the receiver's image below ground (z -1.5) meets z = 0 at 5 / 6.5 of its
  // plan length, after the wall (a third, three tenths), so the ground point
  // lies on the second leg and there is no variant with it before the wall.
  const ExactRecord r1g_a{0, {T, W, G, R}, {tx, {10, 25, 5 - 6.5 / 3}, {-5 + 45 * g, 25, 0}, a},
                          Dist({-5, 25, 5}, {40, 25, -1.5})};
  const ExactRecord r1g_b{1, {T, W, G, R}, {tx, {23.5, 10, 5 - 6.5 * 0.3}, {25 - 5 * g, -5 + 50 * g, 0}, b},
                          Dist({25, -5, 5}, {20, 45, -1.5})};
  // Two reflections, both from the image (-5, -5, 5).  To A: the last wall
  // is y = 10, met half-way at x = 17.5; back towards (-5, 25) the line
  // meets x = 10 at y = 15, a third of the way.  To B: the last wall is
  // x = 10, met at (10, 25), 0.6 of the way; back towards (25, -5) it meets
  // y = 10 at x = 17.5, 0.3 of the way.
  const ExactRecord r2_a{0, {T, W, W, R}, {tx, {10, 15, 5 - 3.5 / 3}, {17.5, 10, 3.25}, a}, Dist({-5, -5, 5}, a)};
  const ExactRecord r2_b{1, {T, W, W, R}, {tx, {17.5, 10, 3.95}, {10, 25, 2.9}, b}, Dist({-5, -5, 5}, b)};
  // The tree at (40, 40) is seen from the transmitter and both receivers.
  const ExactRecord sc_a{0, {T, S, R}, {tx, tree, a}, Dist(tx, tree) + Dist(tree, a)};
  const ExactRecord sc_b{1, {T, S, R}, {tx, tree, b}, Dist(tx, tree) + Dist(tree, b)};

  // One vertical diffraction at the outer corners of the notch, (30, 10)
  // and (10, 30), both in sight of the transmitter and the receivers (the
  // shadow-boundary filter is off): the corner height is that of the ray
  // unfolded about the corner, the length that ray's.
  auto corner = [&](TDVector3 c, TDVector3 r, int rx) {
    const double d1 = std::hypot(c.x - tx.x, c.y - tx.y), d2 = std::hypot(r.x - c.x, r.y - c.y);
    c.z = tx.z + (r.z - tx.z) * d1 / (d1 + d2);
    return ExactRecord{rx, {T, D, R}, {tx, c, r}, std::hypot(d1 + d2, tx.z - r.z)};
  };
  const TDVector3 c1{30, 10, 0}, c2{10, 30, 0};
  // Roof-edge diffraction at the 20 m top of a notch wall, back to the
  // transmitter's side: the edge point makes equal angles with the edge on
  // the way in and out, found by bisection along the edge.  For A that is
  // the top of x = 10 at y = 25 (the plan is symmetric about y = 25), for B
  // the top of y = 10 near x = 23.26; on the other notch wall the equal-angle
  // point lies past the wall's end (x = 32.3 for A, y = 35.05 for B), and no
  // plan line from the transmitter to a receiver crosses the building, so
  // there is nothing across the roof.
  struct Edge {
    TDVector3 from, dir;  // the wall's top, unit direction
    double length;
  };
  auto edge = [&](const Edge& e, TDVector3 r, int rx) {
    auto at = [&](double s) { return TDVector3{e.from.x + s * e.dir.x, e.from.y + s * e.dir.y, e.from.z}; };
    auto cosine = [&](TDVector3 p, TDVector3 q) {  // of q - p with the edge
      return ((q.x - p.x) * e.dir.x + (q.y - p.y) * e.dir.y) / Dist(p, q);
    };
    double lo = 0, hi = e.length;
    for (int k = 0; k < 200; ++k) {
      const double mid = 0.5 * (lo + hi);
      (cosine(tx, at(mid)) - cosine(at(mid), r) < 0 ? lo : hi) = mid;
    }
    const TDVector3 p = at(0.5 * (lo + hi));
    EXPECT_GT(lo, 1e-3);
    EXPECT_LT(hi, e.length - 1e-3);
    return ExactRecord{rx, {T, RPP_ROOFEDGE, R}, {tx, p, r}, Dist(tx, p) + Dist(p, r)};
  };
  const Edge e2{{10, 10, 20}, {0, 1, 0}, 20}, n1{{30, 10, 20}, {-1, 0, 0}, 20};

  // Each switch alone; the records in the order they are written: receivers
  // ascending per wall or corner, the one-reflection paths of both walls
  // before the two-reflection ones.
  struct Row {
    const char* name;
    int TDTracecontrol::*on;
    int maxrefl, maxinter;
    std::vector<ExactRecord> want;
  } rows[] = {
      {"line of sight", &TDTracecontrol::los, 0, 0, {los_a, los_b}},
      {"line of sight via ground", &TDTracecontrol::losground, 0, 0, {grd_a, grd_b}},
      {"one reflection", &TDTracecontrol::reflection, 1, 0, {r1_a, r1_b}},
      {"two reflections", &TDTracecontrol::reflection, 2, 0, {r1_a, r1_b, r2_b, r2_a}},
      {"two reflections, at most 2 interactions", &TDTracecontrol::reflection, 2, 2, {r1_a, r1_b, r2_b, r2_a}},
      {"two reflections, at most 1 interaction", &TDTracecontrol::reflection, 2, 1, {r1_a, r1_b}},
      {"one reflection via ground", &TDTracecontrol::reflectionground, 1, 0, {r1g_a, r1g_b}},
      {"scatterer", &TDTracecontrol::scatterer, 0, 0, {sc_a, sc_b}},
      {"vertical diffraction",
       &TDTracecontrol::vdiff,
       0,
       0,
       {corner(c1, a, 0), corner(c1, b, 1), corner(c2, a, 0), corner(c2, b, 1)}},
      {"roof edge", &TDTracecontrol::roofedge, 0, 0, {edge(e2, a, 0), edge(n1, b, 1)}},
      {"across roof", &TDTracecontrol::acrossroof, 0, 0, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    MakeSets({tx}, {a, b});
    SearchOnly({r.on}, r.maxrefl, r.on == &TDTracecontrol::vdiff ? 1 : 0);
    tracecontrol.maxinteractions = r.maxinter;
    Recorded().clear();
    Compute();
    const std::vector<RecordedPath>& got = Recorded();
    ASSERT_EQ(got.size(), r.want.size());
    for (size_t k = 0; k < got.size(); ++k) {
      SCOPED_TRACE("record " + std::to_string(k));
      const ExactRecord& w = r.want[k];
      EXPECT_EQ(got[k].rx, w.rx);
      ASSERT_EQ(got[k].types, w.types);
      for (size_t j = 0; j < w.pos.size(); ++j) {
        EXPECT_NEAR(got[k].pos[j].x, w.pos[j].x, 1e-6) << "point " << j;
        EXPECT_NEAR(got[k].pos[j].y, w.pos[j].y, 1e-6) << "point " << j;
        EXPECT_NEAR(got[k].pos[j].z, w.pos[j].z, 1e-6) << "point " << j;
      }
      EXPECT_NEAR(got[k].length, w.length, 1e-6);
    }
  }
  CityClear();
}

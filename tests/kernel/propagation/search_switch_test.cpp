// Each interaction switch alone on an L-shaped building: only paths of
// that kind, and with two or three receivers the exact records in order; a
// scatterer path against its geometry; the ground point after a roof edge
// for each receiver; an indoor DOP run computes a value for every receiver.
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
  // Every row gives paths, so that each can fail (the last two receivers
  // see the notch walls' tops).  The L-shape has no tree: scatterers have
  // tests of their own (ScattererPathThroughTheCrownCentre,
  // ExactPathSetsOnTheLShape).
  struct Row {
    int TDTracecontrol::*on;
    int maxrefl, maxdiff;
    std::vector<int> kinds;  // interaction types allowed
    int ground;              // exactly this many ground points in every path
  } rows[] = {
      {&TDTracecontrol::los, 0, 0, {}, 0},
      {&TDTracecontrol::losground, 0, 0, {}, 1},
      {&TDTracecontrol::reflection, 2, 0, {RPP_REFLECTION}, 0},
      {&TDTracecontrol::reflectionground, 2, 0, {RPP_REFLECTION}, 1},
      {&TDTracecontrol::vdiff, 0, 2, {RPP_VDIFFRACTION}, 0},
      {&TDTracecontrol::vdiffground, 0, 2, {RPP_VDIFFRACTION}, 1},
      {&TDTracecontrol::adjvdiff, 0, 0, {RPP_ADJVDIFFRACTION}, 0},
      {&TDTracecontrol::adjvdiffground, 0, 0, {RPP_ADJVDIFFRACTION}, 1},
      {&TDTracecontrol::roofedge, 0, 0, {RPP_ROOFEDGE}, 0},
      {&TDTracecontrol::roofedgeground, 0, 0, {RPP_ROOFEDGE}, 1},
      {&TDTracecontrol::acrossroof, 0, 0, {RPP_ACROSSROOF}, 0},
  };
  int row = 0;
  for (const Row& r : rows) {
    MakeSets({{25, 25, 5}},
             {{40, 5, 1.5}, {5, 40, 1.5}, {40, 40, 1.5}, {-10, 15, 1.5}, {40, 25, 1.5}, {20, 45, 1.5}});
    SearchOnly({r.on}, r.maxrefl, r.maxdiff);
    Recorded().clear();
    Compute();
    EXPECT_FALSE(Recorded().empty()) << "row " << row;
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
  control.pathlistfunc = nullptr;
  control.runflags = RUNFLAG_DOP | RUNFLAG_DOPSTATS;
  control.dopmethod = 3;
  control.doptype = 0;
  control.dopdelta = 0;
  DopClear();
  Compute();
  EXPECT_EQ(dop.computed, 3);
  EXPECT_EQ(dop.nodop, 0);
  EXPECT_GT(dop.minimum, 0.0);
  DopClear();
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
  controlhooks.insidepower = MarkInside;
  control.powerfunc = CountField;
  control.runflags = RUNFLAG_POWER;
  InsideMarks().clear();
  fields_seen = 0;
  MakeSets({{0, 0, 3}}, {{15, 15, 1.5}, {30, 5, 1.5}, {12, 18, 1.5}, {-5, 20, 1.5}});
  SearchOnly({&TDTracecontrol::los});
  Compute();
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
  // C stands on a 7 m mast south-east of the notch; the diffraction rows
  // with a ground variant take it as a third receiver.
  const TDVector3 tx{25, 25, 5}, a{40, 25, 1.5}, b{20, 45, 1.5}, c{45, 5, 7};
  const TDVector3 tree{40, 40, zs};
  const int T = RPP_TRANSMITTER, R = RPP_RECEIVER, G = RPP_GROUND;
  const int W = RPP_REFLECTION, D = RPP_VDIFFRACTION, S = RPP_SCATTERER, J = RPP_ADJVDIFFRACTION;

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

  // Paths over corners, unfolded into the vertical plane along their plan
  // line: each corner at its plan distance from the transmitter, the ray
  // straight from the transmitter (5 m) to the receiver, or, with the
  // ground, to the receiver's image below ground: the ground point lies
  // where that line meets z = 0, on whichever leg that falls, and the
  // heights after it are mirrored back up.  The length is that of the
  // unfolded line.
  auto unfolded = [&](std::vector<TDVector3> corners, int kind, TDVector3 r, int rx, bool ground) {
    std::vector<TDVector3> pts{tx};
    pts.insert(pts.end(), corners.begin(), corners.end());
    pts.push_back(r);
    std::vector<double> s{0.0};
    for (size_t k = 1; k < pts.size(); ++k)
      s.push_back(s.back() + std::hypot(pts[k].x - pts[k - 1].x, pts[k].y - pts[k - 1].y));
    const double L = s.back(), zr = ground ? -r.z : r.z;
    const double sg = L * tx.z / (tx.z - zr);  // where the line meets the ground
    ExactRecord w{rx, {T}, {tx}, std::hypot(L, tx.z - zr)};
    for (size_t k = 1; k < pts.size(); ++k) {
      if (ground && sg > s[k - 1] && sg < s[k]) {
        const double f = (sg - s[k - 1]) / (s[k] - s[k - 1]);
        const TDVector3 &p = pts[k - 1], &q = pts[k];
        w.types.push_back(G);
        w.pos.push_back({p.x + f * (q.x - p.x), p.y + f * (q.y - p.y), 0});
      }
      const bool last = k + 1 == pts.size();
      w.types.push_back(last ? R : kind);
      w.pos.push_back(last ? r : TDVector3{pts[k].x, pts[k].y, std::fabs(tx.z + (zr - tx.z) * s[k] / L)});
    }
    return w;
  };
  // One vertical diffraction at the outer corners of the notch, (30, 10)
  // and (10, 30), both in sight of the transmitter and the receivers (the
  // shadow-boundary filter is off), and no leg from them to a receiver runs
  // into the building (that would need a receiver south-west of them).
  auto corner = [&](TDVector3 at, TDVector3 r, int rx, bool ground = false) {
    return unfolded({at}, D, r, rx, ground);
  };
  const TDVector3 c1{30, 10, 0}, c2{10, 30, 0};
  // With the ground, the unfolded line to A or B meets z = 0 at 5 / 6.5 of
  // its plan length, behind either corner (each at 15.81 m of 33.8 to 52.3
  // m); to C (image at -7 m) at 5 / 12 of it: 13.2 m, before (30, 10) at
  // 15.81 m of 31.6 m, and 22.9 m, after (10, 30) at 15.81 m of 54.9 m.
  //
  // Adjacent diffraction: from a corner the transmitter sees, (30, 10) or
  // (10, 30), along the wall to its convex neighbour; the concave (10, 10)
  // is neither target nor neighbour.  So (30, 10) goes on to its previous
  // corner (30, 0), (10, 30) to its next corner (0, 30).  From (30, 0) a
  // leg runs into the building when it heads north-west (B), from (0, 30)
  // when it heads south-east (A, C): A and C over (30, 10), (30, 0), B over
  // (10, 30), (0, 30).  With the ground, A and B get it behind the second
  // corner; for C the line meets the ground at 17.3 m, between (30, 10) at
  // 15.81 m and (30, 0) at 25.81 m, on the wall: no such path.
  const TDVector3 c0{30, 0, 0}, c3{0, 30, 0};
  auto adjacent = [&](TDVector3 first, TDVector3 second, TDVector3 r, int rx, bool ground = false) {
    return unfolded({first, second}, J, r, rx, ground);
  };

  // Roof-edge diffraction at the 20 m top of a notch wall, back to the
  // transmitter's side: the edge point makes equal angles with the edge on
  // the way in and out, found by bisection along the edge.  For A that is
  // the top of x = 10 at y = 25 (the plan is symmetric about y = 25), for B
  // the top of y = 10 near x = 23.26; on the other notch wall the equal-angle
  // point lies past the wall's end (x = 32.07 for A, y = 35.04 for B), and no
  // plan line from the transmitter to a receiver crosses the building, so
  // there is nothing across the roof.  The ground variants take the same
  // point for the transmitter's image below ground (ground before the edge)
  // or the receiver's (after it): for A still y = 25, for B x = 22.879 and
  // 23.297; on the other wall past the end again (x = 33.26 and 31.71 for
  // A, y = 36.62 and 34.44 for B).  The ground point lies where the straight
  // line from the image to the edge point meets z = 0.
  struct Edge {
    TDVector3 from, dir;  // the wall's top, unit direction
    double length;
  };
  enum { kNoGround, kGroundBefore, kGroundAfter };
  auto edge = [&](const Edge& e, TDVector3 r, int rx, int ground = kNoGround) {
    const TDVector3 t = ground == kGroundBefore ? TDVector3{tx.x, tx.y, -tx.z} : tx;
    const TDVector3 q = ground == kGroundAfter ? TDVector3{r.x, r.y, -r.z} : r;
    auto at = [&](double s) { return TDVector3{e.from.x + s * e.dir.x, e.from.y + s * e.dir.y, e.from.z}; };
    auto cosine = [&](TDVector3 u, TDVector3 v) {  // of v - u with the edge
      return ((v.x - u.x) * e.dir.x + (v.y - u.y) * e.dir.y) / Dist(u, v);
    };
    double lo = 0, hi = e.length;
    for (int k = 0; k < 200; ++k) {
      const double mid = 0.5 * (lo + hi);
      (cosine(t, at(mid)) - cosine(at(mid), q) < 0 ? lo : hi) = mid;
    }
    const TDVector3 p = at(0.5 * (lo + hi));
    EXPECT_GT(lo, 1e-3);
    EXPECT_LT(hi, e.length - 1e-3);
    const double length = Dist(t, p) + Dist(p, q);
    auto ground_on = [](TDVector3 from, TDVector3 to, double f) {  // plan point at f of from -> to
      return TDVector3{from.x + f * (to.x - from.x), from.y + f * (to.y - from.y), 0};
    };
    if (ground == kGroundBefore)
      return ExactRecord{rx, {T, G, RPP_ROOFEDGE, R}, {tx, ground_on(tx, p, tx.z / (tx.z + p.z)), p, r}, length};
    if (ground == kGroundAfter)
      return ExactRecord{rx, {T, RPP_ROOFEDGE, G, R}, {tx, p, ground_on(p, r, p.z / (p.z + r.z)), r}, length};
    return ExactRecord{rx, {T, RPP_ROOFEDGE, R}, {tx, p, r}, length};
  };
  const Edge e2{{10, 10, 20}, {0, 1, 0}, 20}, n1{{30, 10, 20}, {-1, 0, 0}, 20};

  // Each switch alone; the records in the order they are written: receivers
  // ascending per wall or corner, the one-reflection paths of both walls
  // before the two-reflection ones; adjacent and roof-edge diffraction
  // receiver by receiver, over a roof edge the ground after it before the
  // ground before it.
  struct Row {
    const char* name;
    int TDTracecontrol::*on;
    int maxrefl, maxinter;
    std::vector<ExactRecord> want;
    bool withc = false;  // C as a third receiver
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
      {"vertical diffraction via ground",
       &TDTracecontrol::vdiffground,
       0,
       0,
       {corner(c1, a, 0, true), corner(c1, b, 1, true), corner(c1, c, 2, true), corner(c2, a, 0, true),
        corner(c2, b, 1, true), corner(c2, c, 2, true)},
       true},
      {"adjacent diffraction",
       &TDTracecontrol::adjvdiff,
       0,
       0,
       {adjacent(c1, c0, a, 0), adjacent(c2, c3, b, 1), adjacent(c1, c0, c, 2)},
       true},
      {"adjacent diffraction via ground",
       &TDTracecontrol::adjvdiffground,
       0,
       0,
       {adjacent(c1, c0, a, 0, true), adjacent(c2, c3, b, 1, true)},
       true},
      {"roof edge", &TDTracecontrol::roofedge, 0, 0, {edge(e2, a, 0), edge(n1, b, 1)}},
      {"roof edge via ground",
       &TDTracecontrol::roofedgeground,
       0,
       0,
       {edge(e2, a, 0, kGroundAfter), edge(e2, a, 0, kGroundBefore), edge(n1, b, 1, kGroundAfter),
        edge(n1, b, 1, kGroundBefore)}},
      {"across roof", &TDTracecontrol::acrossroof, 0, 0, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.withc)
      MakeSets({tx}, {a, b, c});
    else
      MakeSets({tx}, {a, b});
    const bool vertical = r.on == &TDTracecontrol::vdiff || r.on == &TDTracecontrol::vdiffground;
    SearchOnly({r.on}, r.maxrefl, vertical ? 1 : 0);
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

// The ground point after a roof edge lies on the plan line from the edge
// point to the receiver being checked, at the fraction edge height / (edge
// height + receiver height), whichever receiver was checked before: it was
// once placed from the receiver point's stale path position, that of the
// previous receiver (a zeroed one for the first).  A box 10 m high south of the
// transmitter (20, 20, 3); back over the top of its north wall to two
// receivers on the transmitter's side, each alone and both in either order.
TEST(SearchSwitches, RoofEdgeGroundAfterTheEdgeForEachReceiver) {
  AngularSweep sweep;
  PathRecording rec;
  LoadEnvironment("number 1\n" + FlattopText({{0, 0}, {40, 0}, {40, 10}, {0, 10}}, 10));
  const TDVector3 tx{20, 20, 3};
  const std::vector<TDVector3> rx{{5, 25, 1.5}, {35, 30, 1.5}};
  // The ground-after records of a run, by receiver position.
  auto run = [&](std::vector<int> order) {
    if (order.size() == 1)
      MakeSets({tx}, {rx[size_t(order[0])]});
    else
      MakeSets({tx}, {rx[size_t(order[0])], rx[size_t(order[1])]});
    SearchOnly({&TDTracecontrol::roofedgeground});
    Recorded().clear();
    Compute();
    std::vector<RecordedPath> after(2);
    for (const RecordedPath& p : Recorded()) {
      if (p.types != std::vector<int>{RPP_TRANSMITTER, RPP_ROOFEDGE, RPP_GROUND, RPP_RECEIVER}) continue;
      const int k = order[size_t(p.rx)];
      EXPECT_TRUE(after[size_t(k)].types.empty()) << "receiver " << k << " twice";
      after[size_t(k)] = p;
    }
    return after;
  };
  const std::vector<RecordedPath> alone[2] = {run({0}), run({1})};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE("receiver " + std::to_string(k));
    const RecordedPath& p = alone[k][size_t(k)];
    ASSERT_EQ(p.types.size(), 4u);
    const TDVector3 e = p.pos[1], g = p.pos[2], r = rx[size_t(k)];
    EXPECT_NEAR(e.y, 10.0, 1e-9);
    EXPECT_NEAR(e.z, 10.0, 1e-9);
    // equal angles with the edge (along x) in and out, out towards the image
    const TDVector3 image{r.x, r.y, -r.z};
    EXPECT_NEAR((e.x - tx.x) / Dist(tx, e), (image.x - e.x) / Dist(e, image), 1e-9);
    const double f = e.z / (e.z + r.z);
    EXPECT_NEAR(g.x, e.x + f * (r.x - e.x), 1e-9);
    EXPECT_NEAR(g.y, e.y + f * (r.y - e.y), 1e-9);
    EXPECT_EQ(g.z, 0.0);
    EXPECT_NEAR(p.length, Dist(tx, e) + Dist(e, image), 1e-9);
  }
  for (std::vector<int> order : {std::vector<int>{0, 1}, std::vector<int>{1, 0}}) {
    const std::vector<RecordedPath> both = run(order);
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE("order " + std::to_string(order[0]) + std::to_string(order[1]) + ", receiver " + std::to_string(k));
      ASSERT_EQ(both[size_t(k)].types.size(), 4u);
      for (size_t j = 0; j < 4; ++j) {
        EXPECT_EQ(both[size_t(k)].pos[j].x, alone[k][size_t(k)].pos[j].x);
        EXPECT_EQ(both[size_t(k)].pos[j].y, alone[k][size_t(k)].pos[j].y);
        EXPECT_EQ(both[size_t(k)].pos[j].z, alone[k][size_t(k)].pos[j].z);
      }
    }
  }
  CityClear();
}

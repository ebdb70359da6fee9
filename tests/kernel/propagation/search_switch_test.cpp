// Each interaction switch alone on an L-shaped building: only paths of
// that kind; a scatterer path against its geometry; an indoor DOP run
// computes a value for every receiver.
#include <gtest/gtest.h>

#include <cmath>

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

// Receiver set-ups: per-kind queries, what each hands to the kernel (the
// kernel's own receiver set is the check), and their drawing.
#include "app/domain/Qel_Receiver.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/base/barray.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/recording_drawable_testing.h"

namespace {

class SetUps : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
    uidata_cpp.draw_rx_points = false;
    uidata_cpp.rx_selected = 0;
  }
  // A settings record with these input points (x, y, z each).
  TDUidata Record(std::vector<double> points) {
    pts = std::move(points);
    TDUidata u = uidata;
    u.inpoints = pts.data();
    u.ninpoints = int(pts.size() / 3);
    return u;
  }
  std::vector<double> pts;
};

template <typename T>
T Parse(const std::string& text) {
  TokenInput in(text + " zoom");
  T r;
  testing::internal::CaptureStderr();
  const bool ok = r.Read();
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(ok && TokenError() == 0) << text;
  return r;
}

TEST_F(SetUps, PointList) {
  const Qel_Receiver_List empty = Parse<Qel_Receiver_List>("list number 0");
  EXPECT_EQ(empty.Number(), 0);
  EXPECT_EQ(empty.GetClosest({0, 0}), -1);
  EXPECT_EQ(empty.LowerLeft(), leda::point(DBL_MAX, DBL_MAX));
  EXPECT_EQ(empty.GetFarestDistance({0, 0}), -DBL_MAX);

  Qel_Receiver_List l = Parse<Qel_Receiver_List>("list 3 0 0 1 4 0 2 -4 0 5");
  EXPECT_EQ(l.GetClosest({0, 3}), 0);
  EXPECT_EQ(l.GetClosest({2, 0}), 0);   // equally near 0 and 1: the earlier
  EXPECT_EQ(l.GetClosest({3, 0}), 1);
  const double p[3] = {4, 3, 2};
  EXPECT_DOUBLE_EQ(l.Distance(1, p), 3);
  const double q[3] = {4, 0, 6};
  EXPECT_DOUBLE_EQ(l.Distance(1, q), 4);  // the height counts
  EXPECT_DOUBLE_EQ(l.GetFarestDistance({4, 0}), 8);
  EXPECT_EQ(l.Height(2), 5);
  EXPECT_TRUE(std::isnan(l.Height(3)));
  EXPECT_EQ(l.Distance(-1, p), DBL_MAX);
  // picked points go on with the numbering; the default antenna is copied
  const TDUidata u = Record({7, 8, 3, 9, 9, 3});
  EXPECT_EQ(l.AddList(u), 2);
  ASSERT_EQ(l.Number(), 5);
  EXPECT_EQ(l.points[3].index, 3);
  EXPECT_EQ(l.points[4].index, 4);
  const Qel_Receiver_List picked(u);
  EXPECT_EQ(picked.kind, 1);
  EXPECT_EQ(picked.Number(), 2);
  ASSERT_NE(picked.Antenna(), nullptr);
  EXPECT_EQ(picked.Antenna()->Type(), uidata_cpp.rx_antenna->Type());
  EXPECT_NE(picked.Antenna(), uidata_cpp.rx_antenna);
}

TEST_F(SetUps, AreaAndRegion) {
  TDUidata u = Record({0, 0, 0});
  u.rxxmin = 0, u.rxxmax = 20, u.rxymin = 0, u.rxymax = 10, u.nx = 3, u.ny = 2, u.rxheight = 1.5;
  const Qel_Receiver_Grid area(u);
  EXPECT_EQ(area.kind, 3);
  EXPECT_EQ(area.Number(), 6);
  const double p[3] = {10, 10, 1.5};
  EXPECT_EQ(area.Distance(4, p), 0);  // sample 4 at (10, 10)
  EXPECT_EQ(area.LowerLeft(), leda::point(-5, -5));
  EXPECT_EQ(area.UpperRight(), leda::point(25, 15));
  EXPECT_EQ(area.GetClosest({100, -3}), 2);
  EXPECT_EQ(area.Height(5), 1.5);
  EXPECT_TRUE(std::isnan(area.Height(6)));
  EXPECT_EQ(area.Distance(6, p), DBL_MAX);
  // relative heights without an environment: the grid height each
  Qel_Receiver_Grid rel = area;
  rel.SetRelativeHeight();
  EXPECT_EQ(rel.relative, 1);
  ASSERT_TRUE(rel.HaveHeights());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rel.Height(i), 1.5);
  // read by a result window: the flag without heights
  const Qel_Receiver_Grid read = Parse<Qel_Receiver_Grid>("grid size 2 2 0 1 0 1 1.5 relative");
  EXPECT_EQ(read.relative, 1);
  EXPECT_FALSE(read.HaveHeights());
  EXPECT_EQ(read.Height(3), 1.5);

  // region: a 3 x 3 grid over a 2 m square, given either way round
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    TDUidata r = clockwise ? Record({0, 0, 0, 0, 2, 0, 2, 2, 0, 2, 0, 0})
                           : Record({0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0});
    r.rxxmin = 0, r.rxxmax = 2, r.rxymin = 0, r.rxymax = 2, r.nx = 3, r.ny = 3, r.rxheight = 2;
    MessageLog log;
    const Qel_Receiver_Region region(r);
    EXPECT_TRUE(log.Texts().empty());
    EXPECT_EQ(region.kind, 4);
    EXPECT_EQ(region.Number(), 9);
    EXPECT_EQ(region.InsideCount(), 1);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(region.Inside(i), i == 4) << i;
    EXPECT_GT(region.polygon.area(), 0);
    EXPECT_EQ(region.GetClosest({-7, 30}), 4);
    const double q[3] = {0, 0, 2};
    EXPECT_EQ(region.Distance(0, q), DBL_MAX);
    EXPECT_DOUBLE_EQ(region.Distance(4, q), std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(region.GetFarestDistance({0, 0}), std::sqrt(8.0));
    // copies own their mask
    Qel_Receiver_Region copy = region;
    copy.grid = Qel_Grid(0, 2, 0, 2, 5, 5, 2);
    copy.RegionUpdate();
    EXPECT_EQ(copy.InsideCount(), 9);
    EXPECT_EQ(region.InsideCount(), 1);
  }
  // a bow tie is kept, with no sample inside
  TDUidata bow = Record({0, 0, 0, 2, 2, 0, 2, 0, 0, 0, 2, 0});
  bow.rxxmin = 0, bow.rxxmax = 2, bow.rxymin = 0, bow.rxymax = 2, bow.nx = 3, bow.ny = 3;
  MessageLog log;
  const Qel_Receiver_Region tie(bow);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"Receiver region is not simple."});
  EXPECT_EQ(tie.InsideCount(), 0);
  EXPECT_EQ(tie.GetClosest({1, 1}), 0);
  // the unlabelled section (after its `region`) reads as the labelled one
  const Qel_Receiver_Region bare = Parse<Qel_Receiver_Region>("2 2 0 1 0 1 1 3 0 0 1 0 0 1");
  EXPECT_EQ(bare.polygon.size(), 3);
}

// A region's corners take the environment's bound (+-1e8 m): beyond it
// the inside test's products would overflow (corners near 1e154 m made
// every sample "outside"), so the section is refused where it is read,
// with the environment reader's message; the bound itself is accepted.
TEST_F(SetUps, RegionCornersBeyondTheEnvironmentBoundAreRefused) {
  struct Case {
    const char* corner;  // the third corner, "x y"
    bool read;
  };
  const Case cases[] = {
      {"1e154 1e154", false}, {"5 -1e200", false}, {"100000000.1 5", false},
      {"1e8 5", true},        {"-1e8 -1e8", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.corner);
    TokenInput in(std::string("3 3 0 2 0 2 1\npolygon 3 0 0 2 0 ") + c.corner + " zoom");
    Qel_Receiver_Region r;
    MessageLog log;
    testing::internal::CaptureStderr();
    EXPECT_EQ(r.Read(), c.read);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, c.read ? "" : "Line 2: Number beyond +-1e8 m found.\n");
    EXPECT_TRUE(log.Texts().empty());
    TokenError();
  }
}

TEST_F(SetUps, Trajectory) {
  TDUidata u = Record({0, 0, 0, 10, 0, 0, 10, 5, 0});
  u.spacing = 2;
  u.rxheight = 4;
  u.speed = 20;
  const Qel_Receiver_Tra t(u);
  EXPECT_EQ(t.kind, 2);
  EXPECT_EQ(t.Number(), 10);
  EXPECT_EQ(t.Height(9), 4);
  EXPECT_TRUE(std::isnan(t.Height(10)));
  EXPECT_EQ(t.GetClosest({10, 0}), 5);
  const Qel_Receiver_Tra read = Parse<Qel_Receiver_Tra>("trajectory 2 2 0 0 1 10 0 1");
  EXPECT_EQ(read.kind, 0);
  EXPECT_EQ(read.Number(), 7);
}

// ---- hand-over: the kernel's set agrees sample by sample

void ExpectKernelAgrees(const Qel_Receiver& r, const char* what) {
  SCOPED_TRACE(what);
  r.SetUidata();
  ReceiverSet(0);
  ASSERT_EQ(ReceiverNumber(receiver), r.Number());
  TDAposition pos{};
  int seen = 0;
  for (TDAposition* a = ReceiverFirst(receiver, &pos); a; a = ReceiverNext(receiver, &pos)) {
    const double at[3] = {a->x, a->y, a->z};
    const int i = a->index;
    EXPECT_EQ(i, seen);
    ++seen;
    EXPECT_EQ(a->z, r.Height(i)) << i;
    if (const auto* region = dynamic_cast<const Qel_Receiver_Region*>(&r)) {
      EXPECT_EQ(region->grid.Position(i), leda::point(a->x, a->y)) << i;
    } else {
      EXPECT_EQ(r.Distance(i, at), 0) << i;
    }
  }
  EXPECT_EQ(seen, r.Number());
  if (const auto* region = dynamic_cast<const Qel_Receiver_Region*>(&r)) {
    int in = 0;
    for (TDAposition* a = ReceiverFirstIn(receiver, &pos); a; a = ReceiverNextIn(receiver, &pos)) {
      EXPECT_TRUE(region->Inside(a->index)) << a->index;
      ++in;
    }
    EXPECT_EQ(in, region->InsideCount());
  }
  receiver = ReceiverDestroy(receiver);
}

TEST_F(SetUps, KernelBuildsWhatEachKindHandsOver) {
  uidata.antennatype = 0;  // the set-up's antenna fills the block
  const Qel_Receiver_List list(Record({1, 2, 3, 4, 5, 6.5, -1, 0, 2}));
  ExpectKernelAgrees(list, "list");
  EXPECT_EQ(uidata.antennatype, 1);

  TDUidata u = Record({0, 0, 0, 9.1, 6.0, 0, 9.1, 20, 0});
  u.spacing = 0.1;
  u.rxheight = 1.5;
  ExpectKernelAgrees(Qel_Receiver_Tra(u), "trajectory");

  u = Record({});
  u.rxxmin = 0, u.rxxmax = 20, u.rxymin = -5, u.rxymax = 10, u.nx = 7, u.ny = 4, u.rxheight = 2;
  Qel_Receiver_Grid area(u);
  ExpectKernelAgrees(area, "area");
  area.SetRelativeHeight();
  area.heights[5] = 9;
  ExpectKernelAgrees(area, "relative area");

  u = Record({0, -5, 0, 20, 0, 0, 3, 10, 0, 10, 2, 0});
  u.rxxmin = 0, u.rxxmax = 20, u.rxymin = -5, u.rxymax = 10, u.nx = 21, u.ny = 16;
  const Qel_Receiver_Region region(u);
  ASSERT_GT(region.InsideCount(), 10);
  ExpectKernelAgrees(region, "region");
}

// An empty list once left the input points of the last pick in the
// record, and the kernel built its receivers there.
TEST_F(SetUps, EmptyListClearsTheInputPoints) {
  Record({1, 2, 3});
  UiIPointsCreate(1)[0] = 5;
  const Qel_Receiver_List empty = Parse<Qel_Receiver_List>("list number 0");
  empty.SetUidata();
  EXPECT_EQ(uidata.rxkind, RECEIVER_LOCLIST);
  EXPECT_EQ(uidata.ninpoints, 0);
  EXPECT_EQ(uidata.inpoints, nullptr);
}

// ---- drawing in the store's receiver colours

TEST_F(SetUps, Drawing) {
  uidata_cpp.colors[COL_RECEIVER] = 2;
  uidata_cpp.colors[COL_RECEIVER_SELECT] = 3;
  TDUidata u = Record({});
  u.rxxmin = 0, u.rxxmax = 20, u.rxymin = 0, u.rxymax = 10, u.nx = 3, u.ny = 2;
  const Qel_Receiver_Grid area(u);
  {
    RecordingDrawable d(-10, 30, -10);
    area.Draw(d);
    const auto rects = d.Of(Shape::kLine, 2);
    ASSERT_EQ(d.shapes.size(), 1u);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_DOUBLE_EQ(*std::min_element(rects[0].x.begin(), rects[0].x.end()), -5);
    EXPECT_DOUBLE_EQ(*std::max_element(rects[0].x.begin(), rects[0].x.end()), 25);
    EXPECT_DOUBLE_EQ(*std::max_element(rects[0].y.begin(), rects[0].y.end()), 15);
  }
  uidata_cpp.draw_rx_points = true;
  uidata_cpp.rx_selected = 4;
  {
    RecordingDrawable d(-10, 30, -10);
    area.Draw(d);
    const auto sel = d.Of(Shape::kLine, 3);
    ASSERT_FALSE(sel.empty());
    // the selected sample's cross is centred on (10, 10)
    double cx = 0, cy = 0;
    for (double v : sel[0].x) cx += v / double(sel[0].x.size());
    for (double v : sel[0].y) cy += v / double(sel[0].y.size());
    EXPECT_NEAR(cx, 10, 0.1);
    EXPECT_NEAR(cy, 10, 0.1);
    EXPECT_FALSE(d.Of(Shape::kLine, 2).empty());
  }
  // a region in point mode: only its inside sample
  TDUidata r = Record({0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0});
  r.rxxmin = 0, r.rxxmax = 2, r.rxymin = 0, r.rxymax = 2, r.nx = 3, r.ny = 3;
  const Qel_Receiver_Region region(r);
  {
    RecordingDrawable d(-1, 3, -1);
    region.Draw(d);
    EXPECT_TRUE(d.Of(Shape::kLine, 2).empty());
    EXPECT_FALSE(d.Of(Shape::kLine, 3).empty());  // sample 4, the selected one
  }
  uidata_cpp.draw_rx_points = false;
  {
    RecordingDrawable d(-1, 3, -1);
    region.Draw(d);
    ASSERT_EQ(d.shapes.size(), 1u);
    EXPECT_EQ(d.shapes[0].x.size(), 4u);  // the closed outline
  }
  // a trajectory as its polyline
  TDUidata t = Record({0, 0, 0, 10, 0, 0, 10, 5, 0});
  t.spacing = 2;
  const Qel_Receiver_Tra tra(t);
  {
    RecordingDrawable d(-1, 11, -1);
    tra.Draw(d);
    ASSERT_EQ(d.shapes.size(), 1u);
    EXPECT_EQ(d.shapes[0].x.size(), 3u);
  }
}

}  // namespace

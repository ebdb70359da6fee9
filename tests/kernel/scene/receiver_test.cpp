#include <array>
#include <cmath>
#include <vector>

#include "kernel/base/barray.h"
#include "kernel/scene/receiver.h"
#include "sets_testing.h"

namespace {
struct Sample {
  double x, y;
  int index, inside;
};

std::vector<Sample> All(bool skipping) {
  std::vector<Sample> out;
  TDAposition pos;
  std::memset(&pos, 0, sizeof pos);
  TDAposition* p = skipping ? ReceiverFirstIn(receiver, &pos) : ReceiverFirst(receiver, &pos);
  while (p) {
    out.push_back({p->x, p->y, p->index, p->inside});
    p = skipping ? ReceiverNextIn(receiver, &pos) : ReceiverNext(receiver, &pos);
  }
  return out;
}

std::vector<int> Indices(const std::vector<Sample>& v) {
  std::vector<int> out;
  for (const Sample& s : v) out.push_back(s.index);
  return out;
}

void BuildGrid(int nx, int ny, int kind = RECEIVER_GRID) {
  uidata.rxkind = kind;
  uidata.nx = nx;
  uidata.ny = ny;
  uidata.rxxmin = 0;
  uidata.rxymin = 0;
  uidata.rxxmax = 10;
  uidata.rxymax = 10;
  uidata.rxheight = 1.5;
  ReceiverSet(0);
}

void BuildRoute(double spacing) {
  uidata.rxkind = RECEIVER_TRAJECTORY;
  uidata.spacing = spacing;
  uidata.rxheight = 2.0;
  SetInputPoints({0, 0, 0, 10, 0, 0, 10, 5, 0});
  ReceiverSet(0);
}

// Every sample of the route, walked in order and asked for by index,
// against its expected plan point, distance along the route and height.
void ExpectRoute(const std::vector<std::array<double, 3>>& want, double z) {
  const std::vector<Sample> s = All(false);
  ASSERT_EQ(s.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(s[i].x, want[i][0], 1e-12) << i;
    EXPECT_NEAR(s[i].y, want[i][1], 1e-12) << i;
    EXPECT_EQ(s[i].index, int(i));
    TDAposition pos;
    std::memset(&pos, 0, sizeof pos);
    ReceiverIndex(receiver, int(i), &pos);
    EXPECT_NEAR(pos.x, want[i][0], 1e-12) << i;
    EXPECT_NEAR(pos.y, want[i][1], 1e-12) << i;
    EXPECT_NEAR(pos.distance, want[i][2], 1e-12) << i;
    EXPECT_EQ(pos.z, z) << i;
    EXPECT_EQ(pos.index, int(i));
  }
}

class ReceiverTest : public testing::Test {
 protected:
  void SetUp() override { SetsUp(); }
  void TearDown() override {
    ReceiverDestroyAtExit();
    uidata.regionmask = BarrayDestroy(uidata.regionmask);
  }
};
}  // namespace

// A leg whose length is a multiple of the spacing ends on the next leg's
// first sample, so samples 5 and 6 coincide at the joint (kept: the index
// order is what result files store).
TEST_F(ReceiverTest, ThreeLegRouteSamplesAndIndex) {
  BuildRoute(2.0);
  ASSERT_EQ(receiver->kind, RECEIVER_TRAJECTORY);
  const TDTrajectory* t = receiver->trajectory;
  std::vector<int> nleg;
  for (const TDItem* it = t->points->first; it; it = it->succ)
    nleg.push_back(static_cast<const TDTraPoint*>(it->data)->nleg);
  EXPECT_EQ(nleg, (std::vector<int>{6, 3, 1}));
  EXPECT_EQ(ReceiverNumber(receiver), 10);
  EXPECT_EQ(ReceiverMaxHeight(receiver), 2.0);
  const std::vector<std::array<double, 3>> want = {
      {0, 0, 0},   {2, 0, 2},   {4, 0, 4},    {6, 0, 6},    {8, 0, 8},
      {10, 0, 10}, {10, 0, 10}, {10, 2, 12}, {10, 4, 14}, {10, 5, 15}};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ExpectRoute(want, 2.0);
  }
}

// Three legs whose lengths are not multiples of the spacing: each leg's
// last sample falls short of its end, which the next leg starts on.
TEST_F(ReceiverTest, ThreeLegsOffTheSpacing) {
  uidata.rxkind = RECEIVER_TRAJECTORY;
  uidata.spacing = 2.0;
  uidata.rxheight = 1.0;
  SetInputPoints({0, 0, 0, 5, 0, 0, 5, 5, 0, 0, 5, 0});
  ReceiverSet(0);
  EXPECT_EQ(ReceiverNumber(receiver), 10);
  ExpectRoute({{0, 0, 0}, {2, 0, 2}, {4, 0, 4}, {5, 0, 5}, {5, 2, 7},
               {5, 4, 9}, {5, 5, 10}, {3, 5, 12}, {1, 5, 14}, {0, 5, 15}},
              1.0);
}

// A repeated polyline point makes a leg of no length: one sample on it and
// no direction computed from it (the end of the last whole leg repeats
// the last point, as at every joint).
TEST_F(ReceiverTest, RepeatedPointGivesNoNaN) {
  uidata.rxkind = RECEIVER_TRAJECTORY;
  uidata.spacing = 2.0;
  SetInputPoints({0, 0, 0, 0, 0, 0, 4, 0, 0});
  ReceiverSet(0);
  const std::vector<Sample> s = All(false);
  ASSERT_EQ(s.size(), 5u);
  const double x[5] = {0, 0, 2, 4, 4};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(s[i].x, x[i]) << i;
    EXPECT_EQ(s[i].y, 0.0) << i;
  }
}

TEST_F(ReceiverTest, GridOrderAndRestart) {
  BuildGrid(3, 3);
  EXPECT_EQ(ReceiverNumber(receiver), 9);
  for (int round = 0; round < 2; ++round) {
    const std::vector<Sample> s = All(false);
    ASSERT_EQ(s.size(), 9u);
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(s[i].x, 5.0 * (i % 3));
      EXPECT_EQ(s[i].y, 5.0 * (i / 3));
      EXPECT_EQ(s[i].index, i);
    }
  }
}

TEST_F(ReceiverTest, RegionMaskWithSkippingIterators) {
  uidata.regionmask = BarrayCreate(9);
  BarraySet(uidata.regionmask, 4);
  BarraySet(uidata.regionmask, 5);
  BuildGrid(3, 3, RECEIVER_REGION);
  EXPECT_EQ(receiver->kind, RECEIVER_REGION);
  EXPECT_NE(receiver->regionmask, uidata.regionmask);  // a copy
  EXPECT_EQ(Indices(All(true)), (std::vector<int>{4, 5}));
  EXPECT_EQ(Indices(All(true)), (std::vector<int>{4, 5}));
  const std::vector<Sample> all = All(false);
  ASSERT_EQ(all.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(all[i].inside, i == 4 || i == 5 ? 0 : 1) << i;
  // A sample outside the region leaves the record unchanged.
  TDAposition pos;
  std::memset(&pos, 0, sizeof pos);
  pos.x = -7;
  ReceiverIndex(receiver, 0, &pos);
  EXPECT_EQ(pos.x, -7);
  ReceiverIndex(receiver, 5, &pos);
  EXPECT_EQ(pos.x, 10.0);
  EXPECT_EQ(pos.y, 5.0);
  // The inside test passes samples outside the region: only sample 5, in no
  // room, is marked and counted.
  TestCity c({{-1, -1, 7, 11, 3}}, false);
  EXPECT_EQ(ReceiverInsideIndoor(receiver, &c.city), 1);
  EXPECT_EQ(Indices(All(true)), (std::vector<int>{4}));
}

// A marked sample is skipped by both skipping iterators, the first one
// included: the first trajectory sample lies under a roof here.
TEST_F(ReceiverTest, SkippingIteratorsPassMarkedSamples) {
  TestCity c({{-1, -1, 3, 1, 10}, {9, 3, 11, 6, 10}}, true);
  BuildRoute(2.0);
  EXPECT_EQ(ReceiverInsideOutside(receiver, &c.city), 4);  // samples 0, 1, 8, 9
  EXPECT_EQ(Indices(All(true)), (std::vector<int>{2, 3, 4, 5, 6, 7}));
  for (const Sample& s : All(true)) EXPECT_EQ(s.inside, 0);
  const std::vector<Sample> all = All(false);
  ASSERT_EQ(all.size(), 10u);
  EXPECT_EQ(all[0].inside, 1);
  EXPECT_EQ(all[9].inside, 1);
  // Cached: a second call answers without tracing, even through a city
  // with no scene at all.
  EXPECT_EQ(ReceiverInsideOutside(receiver, &c.city), 4);
  TestCity open({}, false);
  EXPECT_EQ(ReceiverInsideOutside(receiver, &open.city), 4);
  EXPECT_EQ(ReceiverInsideIndoor(receiver, &open.city), 4);
}

// Push and pop save one iteration level: an inner full iteration in the
// middle of an outer one leaves the outer one where it was.
TEST_F(ReceiverTest, PushPopInTheMiddle) {
  for (int kind : {RECEIVER_GRID, RECEIVER_TRAJECTORY, RECEIVER_LOCLIST}) {
    if (kind == RECEIVER_GRID) BuildGrid(3, 3);
    if (kind == RECEIVER_TRAJECTORY) BuildRoute(2.0);
    if (kind == RECEIVER_LOCLIST) {
      uidata.rxkind = RECEIVER_LOCLIST;
      SetInputPoints({0, 0, 1, 1, 0, 1, 2, 0, 1, 3, 0, 1});
      ReceiverSet(0);
    }
    const int n = ReceiverNumber(receiver);
    TDAposition pos;
    std::memset(&pos, 0, sizeof pos);
    ASSERT_NE(ReceiverFirst(receiver, &pos), nullptr);
    ASSERT_NE(ReceiverNext(receiver, &pos), nullptr);
    EXPECT_EQ(pos.index, 1);
    ReceiverPushIterator(receiver);
    EXPECT_EQ(int(All(false).size()), n) << kind;
    ReceiverPopIterator(receiver);
    int next = 2;
    for (TDAposition* p = ReceiverNext(receiver, &pos); p; p = ReceiverNext(receiver, &pos))
      EXPECT_EQ(p->index, next++) << kind;
    EXPECT_EQ(next, n) << kind;
    ReceiverDestroyAtExit();
  }
}

TEST_F(ReceiverTest, ListCopiesShareTheSetAntennaAndAppend) {
  uidata.rxkind = RECEIVER_LOCLIST;
  SetInputPoints({0, 0, 1.5, 3, 4, 2.5});
  ReceiverSet(0);
  SetInputPoints({3, 0, 0.5});
  ReceiverSet(1);
  EXPECT_EQ(ReceiverNumber(receiver), 3);
  EXPECT_EQ(ReceiverMaxHeight(receiver), 2.5);
  TDAposition* pos = ApositionCreate();
  int i = 0;
  const double dist[3] = {0, 5, 9};
  for (TDAposition* p = ReceiverFirst(receiver, pos); p; p = ReceiverNext(receiver, pos), ++i) {
    EXPECT_EQ(p->index, i);
    EXPECT_EQ(p->distance, dist[i]);
    EXPECT_EQ(p->copy, 1);
    EXPECT_EQ(p->antenna, receiver->antenna);
  }
  EXPECT_EQ(i, 3);
  ApositionDestroy(pos);  // a copy: the set's antenna survives
  EXPECT_EQ(receiver->antenna->kind, ANTENNA_RECEIVING);
}

// Kept: a list of one position answers that position for every index.
TEST_F(ReceiverTest, SinglePositionAnswersEveryIndex) {
  uidata.rxkind = RECEIVER_LOCLIST;
  SetInputPoints({4, 5, 6});
  ReceiverSet(0);
  TDAposition pos;
  ReceiverIndex(receiver, 17, &pos);
  EXPECT_EQ(pos.x, 4.0);
  EXPECT_EQ(pos.index, 17);
}

TEST_F(ReceiverTest, MaxHeightOfPerSampleHeights) {
  double heights[4] = {-3, -1, -3, -3};
  uidata.gridheights = heights;
  BuildGrid(2, 2);
  uidata.gridheights = nullptr;
  EXPECT_EQ(ReceiverMaxHeight(receiver), -1.0);
  // Each sample stands at its own height, kept after the caller's array went.
  for (int i = 0; i < 4; ++i) {
    TDAposition pos;
    ReceiverIndex(receiver, i, &pos);
    EXPECT_EQ(pos.z, heights[i]) << i;
  }
}

TEST_F(ReceiverTest, InsideIndoorExactlyOneRoom) {
  // Rooms side by side and a third overlapping the second.
  TestCity c({{0, 0, 5, 5, 3}, {5, 0, 10, 5, 3}, {8, 0, 12, 5, 3}}, false);
  uidata.rxkind = RECEIVER_LOCLIST;
  SetInputPoints({2, 2, 1, 6, 2, 1, 9, 2, 1, 20, 2, 1, 2, 2, 4});
  ReceiverSet(0);
  EXPECT_EQ(ReceiverInsideIndoor(receiver, &c.city), 3);
  const std::vector<Sample> s = All(false);
  ASSERT_EQ(s.size(), 5u);
  const int want[5] = {0, 0, 1, 1, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s[i].inside, want[i]) << i;
  EXPECT_EQ(Indices(All(true)), (std::vector<int>{0, 1}));
  EXPECT_EQ(ReceiverInsideIndoor(receiver, &c.city), 3);
}

// Kept as it is: a receiver is marked only when the roof above it is
// farther than its own height, so one just under a high roof counts as out.
TEST_F(ReceiverTest, InsideOutsideComparesHitDistanceWithHeight) {
  TestCity c({{0, 0, 10, 10, 10}}, true);
  uidata.rxkind = RECEIVER_LOCLIST;
  SetInputPoints({5, 5, 2, 5, 5, 8, 20, 5, 2});
  ReceiverSet(0);
  EXPECT_EQ(ReceiverInsideOutside(receiver, &c.city), 1);
  const std::vector<Sample> s = All(false);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].inside, 1);
  EXPECT_EQ(s[1].inside, 0);
  EXPECT_EQ(s[2].inside, 0);
}

TEST_F(ReceiverTest, BadInputIsRefused) {
  uidata.nx = 1;
  uidata.ny = 3;
  uidata.rxkind = RECEIVER_GRID;
  EXPECT_EXIT(ReceiverSet(0), testing::ExitedWithCode(255),
              "in ReceiverSet\\(\\): grid of 1 x 3 samples\\?");
  uidata.nx = uidata.ny = 50000;
  EXPECT_EXIT(ReceiverSet(0), testing::ExitedWithCode(255),
              "in ReceiverSet\\(\\): grid of 50000 x 50000 samples\\?");
  uidata.rxkind = RECEIVER_TRAJECTORY;
  SetInputPoints({0, 0, 0, 10, 0, 0});
  for (double spacing : {0.0, -1.0, double(NAN)}) {
    uidata.spacing = spacing;
    EXPECT_EXIT(ReceiverSet(0), testing::ExitedWithCode(255),
                "in TrajectorySample\\(\\): spacing .*\\?");
  }
  uidata.spacing = 1e-300;
  EXPECT_EXIT(ReceiverSet(0), testing::ExitedWithCode(255),
              "in TrajectorySample\\(\\): too many samples\\?");
  SetInputPoints({0, 0, 0});
  uidata.spacing = 1.0;
  EXPECT_EXIT(ReceiverSet(0), testing::ExitedWithCode(255), "in ReceiverTrajectory\\(\\): no line\\?");
  UiIPointsDestroy();
  uidata.rxkind = RECEIVER_LOCLIST;
  EXPECT_EXIT(ReceiverSet(0), testing::ExitedWithCode(255), "in ReceiverSet\\(\\): no input points\\?");
  uidata.rxkind = RECEIVER_REGION;
  uidata.nx = uidata.ny = 3;
  EXPECT_EXIT(ReceiverSet(0), testing::ExitedWithCode(255), "in ReceiverSet\\(\\): region mask\\?");
  uidata.rxkind = 1;
  EXPECT_EXIT(ReceiverSet(0), testing::ExitedWithCode(255), "in ReceiverSet\\(\\): type\\?");
  receiver = ReceiverCreate();
  receiver->kind = 6;
  TDAposition pos;
  EXPECT_EXIT(ReceiverFirst(receiver, &pos), testing::ExitedWithCode(255),
              "in ReceiverFirst\\(\\): type\\?");
  EXPECT_EXIT(ReceiverIndex(receiver, 0, &pos), testing::ExitedWithCode(255),
              "in ReceiverIndex\\(\\): type\\?");
  EXPECT_EXIT(ReceiverNumber(receiver), testing::ExitedWithCode(255), "in ReceiverNumber\\(\\): type");
  receiver->kind = 0;
  EXPECT_EQ(ReceiverFirst(receiver, &pos), nullptr);
  EXPECT_EQ(ReceiverNumber(receiver), 0);
}

// A refused grid is left as it came; an accepted one gets ordered bounds
// and its spacing.
TEST_F(ReceiverTest, GridCheckRefusesOrNormalises) {
  TDGrid* g = GridCreate();
  struct Case { double x0, x1, y0, y1, height; int nx, ny, ok; } cases[] = {
      {10, 0, 8, 2, 1.0, 3, 4, 1},   // both axes reversed: put in order
      {10, 0, 8, 2, 1.0, 1, 4, 0},   // one column
      {10, 0, 8, 2, -0.5, 3, 4, 0},  // below the datum
      {5, 5 + 1e-8, 0, 1, 1.0, 3, 4, 0},  // no width
      {0, 1, 3, 3, 1.0, 3, 4, 0},         // no height
  };
  for (const Case& c : cases) {
    g->xmin = c.x0, g->xmax = c.x1, g->ymin = c.y0, g->ymax = c.y1;
    g->height = c.height, g->nx = c.nx, g->ny = c.ny;
    g->dx = g->dy = -1.0;
    EXPECT_EQ(GridCheck(g), c.ok) << c.x0 << " " << c.nx << " " << c.height;
    if (c.ok) {
      EXPECT_EQ(g->xmin, 0.0);
      EXPECT_EQ(g->xmax, 10.0);
      EXPECT_EQ(g->ymin, 2.0);
      EXPECT_EQ(g->ymax, 8.0);
      EXPECT_EQ(g->dx, 5.0);
      EXPECT_EQ(g->dy, 2.0);
    } else {
      EXPECT_EQ(g->xmin, c.x0);
      EXPECT_EQ(g->xmax, c.x1);
      EXPECT_EQ(g->ymin, c.y0);
      EXPECT_EQ(g->ymax, c.y1);
      EXPECT_EQ(g->dx, -1.0);
    }
  }
  g = GridDestroy(g);
  EXPECT_EQ(g, nullptr);
}

// A polyline still present is reported and replaced; only x and y are taken.
TEST_F(ReceiverTest, PolylineReplacesLeftPoints) {
  TDTrajectory* t = TrajectoryCreate();
  TDTraPoint q = {7, 8, 9, 0, 0};
  TrajectoryAppend(t, &q);
  TDVector3 v[2] = {{1, 2, 3}, {4, 5, 6}};
  TDList* l = ListCreate();
  for (TDVector3& x : v) ListAppend(l, ItemCreate(&x));
  testing::internal::CaptureStderr();
  TrajectoryPolyline(t, l);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("in TrajectoryPolyline(): still points?"),
            std::string::npos);
  ASSERT_EQ(t->points->count, 2);
  const TDTraPoint* p = TrajectoryFirst(t);
  EXPECT_EQ(p->x, 1.0);
  EXPECT_EQ(p->y, 2.0);
  EXPECT_EQ(p->z, 0.0);
  p = TrajectoryNext(t);
  EXPECT_EQ(p->x, 4.0);
  EXPECT_EQ(TrajectoryNext(t), nullptr);
  ListDestroy(l);
  TrajectoryDestroy(t);
}

// Popping restores only the state this set pushed.
TEST_F(ReceiverTest, PopWithoutPushIsFatal) {
  BuildRoute(2.0);
  EXPECT_EXIT(ReceiverPopIterator(receiver), testing::ExitedWithCode(255),
              "in ReceiverPopIterator\\(\\): nothing pushed\\?");
  // A set destroyed after its push: its successor (maybe at the same
  // address) has nothing to pop.
  ReceiverPushIterator(receiver);
  ReceiverDestroyAtExit();
  BuildGrid(3, 3);
  EXPECT_EXIT(ReceiverPopIterator(receiver), testing::ExitedWithCode(255),
              "in ReceiverPopIterator\\(\\): nothing pushed\\?");
}

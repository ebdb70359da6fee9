// The environment aggregate: bounds, the run check, the transmitter list
// operations and their hand-over, the Fresnel radius, the picks with
// stand-in hooks, and a failed receiver read.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"
#include "tests/app/domain/domain_env_testing.h"

namespace {

class Aggregate : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
  }
  void TearDown() override {
    if (emitter) emitter = EmitterDestroy(emitter);
    if (receiver) receiver = ReceiverDestroy(receiver);
  }
  // Reads a receiver section whose keyword the caller has read.
  bool RxRead(Qel_Env& env, const std::string& text, int kind) {
    MessageLog log;
    TokenInput in(text + " zoom");
    testing::internal::CaptureStderr();
    NextToken();
    const bool ok = env.RxRead(kind);
    testing::internal::GetCapturedStderr();
    TokenError();
    return ok;
  }
  WindowRecordGuard record;
};

TEST_F(Aggregate, Bounds) {
  Qel_Env env(nullptr);
  EXPECT_EQ(env.LowerLeft(), leda::point(0, 0));
  EXPECT_EQ(env.UpperRight(), leda::point(100, 100));
  env.TxAdd(5, 5, 20);
  EXPECT_EQ(env.LowerLeft(), leda::point(5, 5));
  EXPECT_EQ(env.UpperRight(), leda::point(5, 5));

  ASSERT_NE(LoadEnvironmentFile(ExamplePath("town.dat")), 0u);
  Qel_Env town(pcity);
  town.TxAdd(200, 5, 20);
  EXPECT_EQ(town.LowerLeft(), leda::point(pcity->xmin, pcity->ymin));
  EXPECT_EQ(town.UpperRight(), leda::point(200, pcity->ymax));
  EXPECT_EQ(town.EntitiesCrc(), pcity->crc);
  EXPECT_DOUBLE_EQ(town.EntityHeight(leda::point(10, 7)), 12);
}

TEST_F(Aggregate, CanSimulateNamesTheFirstMissingPart) {
  ASSERT_NE(LoadEnvironmentFile(ExamplePath("town.dat")), 0u);
  struct Case {
    bool city, tx;
    const char* receiver;  // receiver section, or null
    const char* message;   // null: can run
    int kind = TK_LIST;
  } cases[] = {
      {false, false, nullptr, "No environment specified."},
      {true, false, "list 1 1 2 3", "No transmitter specified."},
      {true, true, nullptr, "No receiver specified."},
      // a set-up without samples is no receiver, nor is a region that
      // encloses none of its grid's samples (0, 10, 20 in x and y)
      {true, true, "list number 0", "No receiver specified."},
      {true, true, "region 3 3 0 20 0 20 1.5 polygon 3 1 1 9 1 1 9", "No receiver specified.", TK_REGION},
      {true, true, "region 3 3 0 20 0 20 1.5 polygon 4 9 9 11 9 11 11 9 11", nullptr, TK_REGION},
      {true, true, "list 1 1 2 3", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message ? c.message : "runs");
    Qel_Env env(c.city ? pcity : nullptr);
    if (c.tx) env.TxAdd(1, 1, 10);
    if (c.receiver) {
      ASSERT_TRUE(RxRead(env, c.receiver, c.kind));
    }
    MessageLog log;
    EXPECT_EQ(env.CanSimulate(2), c.message == nullptr);
    EXPECT_TRUE(log.Texts().empty());
    EXPECT_EQ(env.CanSimulate(1), c.message == nullptr);
    if (c.message)
      EXPECT_EQ(log.Texts(), std::vector<std::string>{c.message});
    else
      EXPECT_TRUE(log.Texts().empty());
  }
}

// A failed read used to leave its half-read set-up behind, which the next
// run handed to the kernel.
TEST_F(Aggregate, FailedReceiverReadLeavesNoSetUp) {
  Qel_Env env(nullptr);
  ASSERT_TRUE(RxRead(env, "list 1 1 2 3", TK_LIST));
  EXPECT_FALSE(RxRead(env, "list 2 1 2 3 4 five 6", TK_LIST));
  EXPECT_FALSE(env.HaveRx());
  EXPECT_EQ(env.RxNumber(), 0);
  EXPECT_FALSE(RxRead(env, "grid 1 4 0 10 0 20 1.5", TK_GRID));
  EXPECT_FALSE(env.HaveRx());
  MessageLog log;
  EXPECT_FALSE(env.CanSimulate(1));
}

TEST_F(Aggregate, ListOperationsRenumber) {
  Qel_Env env(nullptr);
  env.TxAdd(0, 0, 10);
  env.TxAddArea(0, 0, 10, 20, 15);
  env.TxAdd(30, 0, 12);
  ASSERT_EQ(env.TxNumber(), 3);
  EXPECT_EQ(env.TxNumberOfAreas(), 1);
  Qel_Transmitter* last = env.TxSelected(2);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(env.TxRemove(env.TxSelected(1)), 2);
  EXPECT_EQ(last->index, 1);
  EXPECT_EQ(env.TxSelected(1), last);
  EXPECT_EQ(env.TxSelected(2), nullptr);
  EXPECT_EQ(env.TxGetOnlyOne(), nullptr);
  // the nearest, the first of equals
  EXPECT_EQ(env.TxGetClosest(leda::point(20, 0))->index, 1);
  EXPECT_EQ(env.TxGetClosest(leda::point(15, 0))->index, 0);

  env.TxCreateArea(0, 0, 10, 10, 5);
  ASSERT_EQ(env.TxNumber(), 1);
  EXPECT_EQ(env.TxSelected(0)->Type(), 1);
  // the only one, wherever the point
  EXPECT_EQ(env.TxGetClosest(leda::point(1e6, 1e6)), env.TxSelected(0));
  EXPECT_EQ(env.TxGetOnlyOne(), env.TxSelected(0));
}

TEST_F(Aggregate, OptimiserVectors) {
  Qel_Env env(nullptr);
  env.TxAddArea(0, 0, 10, 20, 15);
  env.TxAdd(50, 50, 10);
  env.TxAddArea(100, 100, 110, 130, 15);
  leda::vector start(4), lower(4), upper(4);
  env.TxGetAreas(start, lower, upper);
  const double lo[4] = {0, 0, 100, 100}, hi[4] = {10, 20, 110, 130}, mid[4] = {5, 10, 105, 115};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(lower[k], lo[k]);
    EXPECT_EQ(upper[k], hi[k]);
    EXPECT_EQ(start[k], mid[k]);
  }
  leda::vector v(4);
  v[0] = 12;
  v[1] = 25;
  v[2] = 105;
  v[3] = 90;
  env.TxResetAreas(v);
  // 2 + 5 outside the first rectangle, 10 below the second
  EXPECT_DOUBLE_EQ(env.TxDistanceArea(), 17);
  EXPECT_EQ(env.TxSelected(0)->Height(), 15);
  double out[4];
  env.TxGetPositions(out);
  EXPECT_EQ(out[0], 12);
  EXPECT_EQ(out[3], 90);
}

TEST_F(Aggregate, HandOverInListOrder) {
  Qel_Env env(nullptr);
  env.TxAdd(1, 2, 10);
  env.TxAddArea(0, 0, 10, 10, 15);
  env.TxAdd(7, 8, 30);
  if (emitter) emitter = EmitterDestroy(emitter);
  env.TxSetList();
  ASSERT_EQ(EmitterNumber(emitter), 3);
  const double want[3][3] = {{1, 2, 10}, {5, 5, 15}, {7, 8, 30}};
  for (int i = 0; i < 3; ++i) {
    const TDAposition* p = EmitterAposition(emitter, i);
    EXPECT_EQ(p->x, want[i][0]);
    EXPECT_EQ(p->y, want[i][1]);
    EXPECT_EQ(p->z, want[i][2]);
    EXPECT_EQ(p->antenna->amplitude,
              env.TxSelected(i)->antenna->Amplitude());
  }
  emitter = EmitterDestroy(emitter);
  env.TxSetSelected(5);
  EXPECT_EQ(emitter, nullptr);
  env.TxSetSelected(2);
  ASSERT_EQ(EmitterNumber(emitter), 1);
  EXPECT_EQ(EmitterAposition(emitter, 0)->x, 7);
}

// The radius is sqrt(lambda d / 4) at 900 MHz (lambda = c / 9e8), d the
// straight distance in space to the farthest sample that takes part.
TEST_F(Aggregate, MaxFresnelRadiusOverTheSpaceDistance) {
  struct Case {
    const char* name;
    const char* receiver;  // section after its keyword
    int kind;
    double tx[3];
    double radius;
  } cases[] = {
      {"1200 m away, level", "list 2 0 0 20 1200 0 20", TK_LIST, {0, 0, 20}, 9.9965},
      // sqrt(10^2 + 17^2): the plane distance would give 0.9126 m
      {"10 m away, 17 m lower", "list 1 10 0 3", TK_LIST, {0, 0, 20}, 1.2816},
      {"area, far corner 10 m away", "grid 2 2 0 6 0 8 3", TK_GRID, {0, 0, 20}, 1.2816},
      // only the middle node lies inside; the far corners do not count
      {"region", "region 3 3 0 20 0 20 3 polygon 4 9 9 11 9 11 11 9 11", TK_REGION, {10, 0, 20},
       1.2816},
      {"route", "trajectory 1 2 0 0 3 10 0 3", TK_TRAJECTORY, {0, 0, 20}, 1.2816},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Qel_Env env(nullptr);
    EXPECT_EQ(env.MaxFresnelRadius(), -DBL_MAX);  // no set-up
    ASSERT_TRUE(RxRead(env, c.receiver, c.kind));
    EXPECT_EQ(env.MaxFresnelRadius(), -DBL_MAX);  // no transmitter
    // the largest over the list: at 1800 MHz lambda and the radius squared
    // halve
    auto* fast = new Qel_Transmitter_Point(0, c.tx[0], c.tx[1], c.tx[2]);
    fast->antenna->SetFrequency(1800e6);
    env.TxAdd(fast);
    EXPECT_NEAR(env.MaxFresnelRadius(), c.radius / std::sqrt(2.0), 5e-5);
    env.TxAdd(c.tx[0], c.tx[1], c.tx[2]);
    EXPECT_NEAR(env.MaxFresnelRadius(), c.radius, 5e-5);
  }
  Qel_Env env(nullptr);
  env.TxAdd(0, 0, 20);
  // a set-up without samples gives no radius
  ASSERT_TRUE(RxRead(env, "list number 0", TK_LIST));
  EXPECT_EQ(env.MaxFresnelRadius(), -DBL_MAX);
}

TEST_F(Aggregate, ReceiverQueriesAndHandOver) {
  Qel_Env env(nullptr);
  EXPECT_EQ(env.RxGetClosest(leda::point(0, 0)), -1);
  env.RxSetUidata();  // nothing to hand over
  env.RxAdd();
  EXPECT_FALSE(env.HaveRx());

  ASSERT_TRUE(RxRead(env, "list 2 1 2 3 40 50 6", TK_LIST));
  EXPECT_EQ(env.RxGetClosest(leda::point(30, 30)), 1);
  // picked points are appended, numbered on
  double* in = UiIPointsCreate(2);
  const double pts[6] = {7, 8, 9, -5, -5, 1};
  std::copy(pts, pts + 6, in);
  env.RxAdd();
  ASSERT_EQ(env.RxNumber(), 4);
  EXPECT_EQ(env.RxGetClosest(leda::point(-4, -4)), 3);

  // the kernel builds its set from what the set-up handed over
  env.RxSetUidata();
  if (receiver) receiver = ReceiverDestroy(receiver);
  ReceiverSet(0);
  ASSERT_EQ(ReceiverNumber(receiver), 4);
  const double want[4][3] = {{1, 2, 3}, {40, 50, 6}, {7, 8, 9}, {-5, -5, 1}};
  for (int i = 0; i < 4; ++i) {
    TDAposition p{};
    ReceiverIndex(receiver, i, &p);
    EXPECT_EQ(p.x, want[i][0]);
    EXPECT_EQ(p.y, want[i][1]);
    EXPECT_EQ(p.z, want[i][2]);
  }

  // another kind takes no points
  ASSERT_TRUE(RxRead(env, "grid 3 3 0 20 0 20 3", TK_GRID));
  env.RxAdd();
  EXPECT_EQ(env.RxNumber(), 9);
  EXPECT_EQ(env.RxGetClosest(leda::point(19, 1)), 2);
  env.RxSetUidata();
  receiver = ReceiverDestroy(receiver);
  ReceiverSet(0);
  EXPECT_EQ(ReceiverNumber(receiver), 9);
}

TEST_F(Aggregate, TerrainAndCopies) {
  Qel_Env env(nullptr);
  env.TxAdd(5, 5, 20);
  const std::string good = TempFileWith(
      "kolvarinthe version 2 terrain ascii\nterrain 0\n"
      "grid size 3 3 xmin 0 xmax 20 ymin 0 ymax 10 height 1\n0 0 2 0 6 0 8 0\nend\n");
  const std::string bad = TempFileWith(
      "kolvarinthe version 2 terrain ascii\nterrain 0\n"
      "grid size 3 3 xmin 0 xmax 20 ymin 0 ymax 10 height 1\n0 0 2 0 6 0 9 0\nend\n");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(env.TerrainRead(good.c_str()));
  EXPECT_TRUE(env.HaveTerrain());
  // the terrain's cells reach half a cell beyond its samples
  EXPECT_EQ(env.LowerLeft(), leda::point(-5, -2.5));
  EXPECT_EQ(env.UpperRight(), leda::point(25, 12.5));
  {
    MessageLog log;
    EXPECT_FALSE(env.TerrainRead(bad.c_str()));
    ASSERT_FALSE(log.Texts().empty());
    EXPECT_EQ(log.Texts().back(), "Error while reading terrain file.");
  }
  testing::internal::GetCapturedStderr();
  TokenError();
  EXPECT_FALSE(env.HaveTerrain());
  EXPECT_EQ(env.LowerLeft(), leda::point(5, 5));
  remove(good.c_str());
  remove(bad.c_str());

  // a copy of the set-up is the caller's and outlives the original
  ASSERT_TRUE(RxRead(env, "list 2 1 2 3 4 5 6", TK_LIST));
  Qel_Receiver* copy = env.RxClone();
  ASSERT_TRUE(RxRead(env, "list 1 7 8 9", TK_LIST));
  EXPECT_EQ(copy->Number(), 2);
  EXPECT_EQ(copy->Height(1), 6);
  delete copy;
}

TEST_F(Aggregate, MaterialQueryRefusesGround) {
  ASSERT_NE(LoadEnvironmentFile(ExamplePath("town.dat")), 0u);
  Qel_Env town(pcity);
  MessageLog log;
  town.EntityMaterial(leda::point(10, 7));
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"Sorry, for non-plane ground not implemented."});
  Qel_Env none(nullptr);
  none.EntityMaterial(leda::point(10, 7));
  EXPECT_EQ(log.Texts().size(), 1u);
}

// Picks through stand-in hooks.
bool Cancel(const leda::string&) { return false; }
leda::string prompt;
bool ThreePoints(const leda::string& p) {
  prompt = p;
  double* in = UiIPointsCreate(3);
  const double pts[9] = {1, 1, 0, 2, 2, 0, 40, 40, 0};
  std::copy(pts, pts + 9, in);
  return true;
}

TEST_F(Aggregate, Picks) {
  Qel_Env env(nullptr);
  Qel_FrameworkWindow h = record.Saved();
  h.polyline_get = Cancel;
  h.location_get = Cancel;
  Qel_FrameworkWindowSet(h);
  {
    MessageLog log;
    EXPECT_EQ(env.TxSelect(), -1);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"No transmitter specified."});
  }
  env.TxAdd(100, 100, 5);
  EXPECT_FALSE(env.TxCreateList()) << "a cancelled pick replaces nothing";
  env.RxCreateList();
  EXPECT_EQ(env.TxNumber(), 1);
  EXPECT_FALSE(env.HaveRx());
  EXPECT_EQ(env.TxSelect(), -1);

  h.polyline_get = ThreePoints;
  h.location_get = ThreePoints;
  Qel_FrameworkWindowSet(h);
  EXPECT_TRUE(env.TxCreateList());
  EXPECT_STREQ(prompt.cstring(), "Set list of transmitters.");
  ASSERT_EQ(env.TxNumber(), 3);
  EXPECT_EQ(env.TxSelected(2)->Point(), leda::point(40, 40));
  EXPECT_EQ(env.TxSelected(2)->Height(), uidata_cpp.tx_height);
  env.RxCreateList();
  EXPECT_STREQ(prompt.cstring(), "Set list of receivers.");
  ASSERT_EQ(env.RxNumber(), 3);
  EXPECT_EQ(env.RxType(), 1);
  const auto* list = dynamic_cast<const Qel_Receiver_List*>(env.Receiver());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->points[2].height, uidata_cpp.rx_height);
  // the first picked point (1, 1) is nearest to transmitter 0
  EXPECT_EQ(env.TxSelect(), 0);
  EXPECT_STREQ(prompt.cstring(), "Select transmitter.");
}

}  // namespace

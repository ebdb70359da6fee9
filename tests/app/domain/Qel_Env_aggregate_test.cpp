// The environment aggregate: bounds, the run check, the transmitter list
// operations and their hand-over, the Fresnel radius, the picks with
// stand-in hooks, and a failed receiver read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/window_hooks.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/ui.h"
#include "tests/app/domain/domain_env_testing.h"

namespace {

class Aggregate : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
    old_hooks = Qel_WindowHooksGet();
  }
  void TearDown() override {
    Qel_WindowHooksInstall(old_hooks);
    if (emitter) emitter = EmitterDestroy(emitter);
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
  Qel_WindowHooks old_hooks;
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
    const char* receiver;  // list section, or null
    const char* message;   // null: can run
  } cases[] = {
      {false, false, nullptr, "No environment specified."},
      {true, false, "list 1 1 2 3", "No transmitter specified."},
      {true, true, nullptr, "No receiver specified."},
      // a set-up without samples is no receiver
      {true, true, "list number 0", "No receiver specified."},
      {true, true, "list 1 1 2 3", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message ? c.message : "runs");
    Qel_Env env(c.city ? pcity : nullptr);
    if (c.tx) env.TxAdd(1, 1, 10);
    if (c.receiver) {
      ASSERT_TRUE(RxRead(env, c.receiver, TK_LIST));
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
  Qel_WindowHooks h;
  h.polyline_get = Cancel;
  h.location_get = Cancel;
  Qel_WindowHooksInstall(h);
  {
    MessageLog log;
    EXPECT_EQ(env.TxSelect(), -1);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"No transmitter specified."});
  }
  env.TxAdd(100, 100, 5);
  env.TxCreateList();
  env.RxCreateList();
  EXPECT_EQ(env.TxNumber(), 1);
  EXPECT_FALSE(env.HaveRx());
  EXPECT_EQ(env.TxSelect(), -1);

  h.polyline_get = ThreePoints;
  h.location_get = ThreePoints;
  Qel_WindowHooksInstall(h);
  env.TxCreateList();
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

// The window half of the settings store without a main window: a run
// without one (batch, tests) never reaches the window layer.
#include "app/framework/Qel_Uidata.h"

#include <gtest/gtest.h>

#include "kernel/base/err.h"
#include "tests/app/framework/store_testing.h"

namespace {

class Store : public ::testing::Test {
 protected:
  void SetUp() override { FreshKernelSettings(); }
  void TearDown() override { ErrorInit(1, ERR_SINK_STDERR, -1, nullptr); }
};

TEST_F(Store, WindowOperationsDoNothingWithoutAMainWindow) {
  Qel_Uidata s(true);
  s.wincoords.SetCurrent(0, 0, 10, 10);
  s.ZoomUp();
  s.ZoomDown();
  s.ZoomMove(3);
  s.ZoomReset();
  s.CursorPush(150);
  s.CursorPop();
  s.ShowStatusLine("busy");
  s.HideStatusLine();
  s.Draw(nullptr);
  EXPECT_EQ(s.wincoords.Current().xmax, 10);
  EXPECT_TRUE(s.cursor_stack.empty());
  EXPECT_FALSE(s.status_open);
  s.InfoTextAppend(leda::point(1, 2), "A");
  s.InfoTextAppend(leda::point(3, 4), "B");
  EXPECT_EQ(s.info_texts.size(), 2);
  EXPECT_EQ(s.info_texts.tail().text, "B");
  s.InfoTextClear();
  EXPECT_TRUE(s.info_texts.empty());
}

// A start-up script loads its environment before the main window exists:
// the extent still becomes the current area, which the window opens on.
TEST_F(Store, WindowCoordinatesBecomeCurrentWithoutAMainWindow) {
  Qel_Uidata s(true);
  s.wincoords.SetCurrent(0, 0, 10, 10);
  s.SetWindowCoordinates();
  const Qel_Wincoords_item& now = s.wincoords.Current();
  EXPECT_EQ(now.xmin, 0);
  EXPECT_EQ(now.ymin, 0);
  EXPECT_EQ(now.xmax, 100);
  EXPECT_EQ(now.ymax, 100);
}

}  // namespace

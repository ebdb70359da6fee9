// Window list without a display (objects without a kit window): ids,
// closing by id, "Close All", the disabled state.  Closing from inside an
// object's own callbacks is shown with real windows (Qel_Win_wintest.cpp).
#include "app/framework/gui/Qel_Win.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what happens to it; its operations can run a request given by
// the test while they are on the stack.
class TestWin : public Qel_Win {
 public:
  static std::vector<int>& deleted() {
    static std::vector<int> d;
    return d;
  }
  void (*during)(TestWin*) = nullptr;
  int updates = 0;

  ~TestWin() override { deleted().push_back(id); }
  void Button1(leda::window*) override {
    ++updates;
    if (during) during(this);
    updates += 10;  // touches the object after the request
  }
  void Draw(leda::window*) const override {}
  void ShowCoordinates(leda::window*, double, double) const override {}
  void WindowInit(leda::window*) override {}
};

std::vector<int> ListedIds() {
  std::vector<int> ids;
  for (Qel_Win* w : WL) ids.push_back(w->Id());
  return ids;
}

class WinList : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowsMenuEnable();
    WindowsDelete(0);
    TestWin::deleted().clear();
    Qel_Win::winIdCnt = 0;
  }
  void TearDown() override {
    WindowsMenuEnable();
    WindowsDelete(0);
  }
  TestWin* Open() {
    TestWin* w = new TestWin;
    w->Append(nullptr);
    return w;
  }
};

}  // namespace

TEST_F(WinList, IdsAreNeverReusedAndClosingRemovesTheEntry) {
  Open();
  Open();
  EXPECT_EQ(ListedIds(), (std::vector<int>{0, 1}));
  Qel_Win::Delete(0);
  EXPECT_EQ(TestWin::deleted(), std::vector<int>{0});
  Open();
  EXPECT_EQ(ListedIds(), (std::vector<int>{1, 2}));
  Qel_Win::Delete(7);  // unknown ids are ignored
  Qel_Win::Delete(static_cast<leda::window*>(nullptr));
  Qel_Win::Button1(7);  // only disables and enables
  EXPECT_FALSE(WindowsMenuDisabled());
  EXPECT_EQ(ListedIds(), (std::vector<int>{1, 2}));
}

TEST_F(WinList, CloseAllEmptiesTheListInOrder) {
  WindowsDelete(0);  // empty: nothing
  Open();
  Open();
  Open();
  WindowsDelete(0);
  EXPECT_TRUE(WL.empty());
  EXPECT_EQ(TestWin::deleted(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Qel_Win::winIdCnt, 3);
}

TEST_F(WinList, DisabledPanelsDropEveryCloseRequest) {
  Open();
  Open();
  WindowsMenuDisable();
  WindowsMenuDisable();
  Qel_Win::Delete(0);
  WindowsDelete(0);
  EXPECT_EQ(ListedIds(), (std::vector<int>{0, 1}));
  WindowsMenuEnable();  // one enable after two disables enables
  EXPECT_FALSE(WindowsMenuDisabled());
  Qel_Win::Delete(0);
  EXPECT_EQ(ListedIds(), std::vector<int>{1});
}

TEST_F(WinList, UpdateRunsWithPanelsDisabledAndCloseRequestsDropped) {
  TestWin* a = Open();
  Open();
  a->during = [](TestWin* self) {
    EXPECT_TRUE(WindowsMenuDisabled());
    Qel_Win::Delete(self->Id());
    WindowsDelete(0);
  };
  Qel_Win::Button1(0);
  EXPECT_FALSE(WindowsMenuDisabled());
  EXPECT_EQ(ListedIds(), (std::vector<int>{0, 1}));
  EXPECT_EQ(a->updates, 11);
}

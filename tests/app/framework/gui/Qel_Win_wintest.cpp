// Result windows on the screen: the "Close" button deletes the window from
// inside its own callback, close requests while an update dialog is open
// are dropped (window manager, "Close All"), and a close requested from a
// window's own redraw waits until the redraw has returned.  The sanitizer
// build runs these too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/framework/gui/Qel_Win.h"
#include "tests/app/framework/gui/window_testing.h"

namespace {

class ScreenWin : public Qel_Win {
 public:
  static std::vector<int>& deleted() {
    static std::vector<int> d;
    return d;
  }
  explicit ScreenWin(int x) {
    leda::window* w = new leda::window(200, 150, "result " + std::to_string(id));
    Connect(w, nullptr);
    w->display(x, 300);
    leda::test::pump();
  }
  ~ScreenWin() override { deleted().push_back(id); }
  void Button1(leda::window* w) override {
    // the update dialog: a modal panel with one button
    leda::panel p("Update");
    p.text_item("Update ...");
    p.button("Ok", 0);
    update_panel = &p;
    if (during_update) leda::test::after(0.05, during_update, this);
    p.open(*w);
    update_panel = nullptr;
    touched = 1;
  }
  void Draw(leda::window* w) const override {
    w->clear();
    if (close_on_draw) Qel_Win::Delete(id);
    drawn = drawn + 1;  // still alive
  }
  void ShowCoordinates(leda::window*, double, double) const override {}
  void WindowInit(leda::window* w) override { w->init(0, 100, 0); }

  void (*during_update)(void*) = nullptr;
  bool close_on_draw = false;
  int touched = 0;
  leda::window* update_panel = nullptr;
  mutable int drawn = 0;
};

std::vector<int> ListedIds() {
  std::vector<int> ids;
  for (Qel_Win* w : WL) ids.push_back(w->Id());
  return ids;
}

// Clicks the index-th menu-bar entry of a window.
void ClickBar(const leda::window& w, int index) {
  int x, y;
  ASSERT_TRUE(leda::test::bar_entry_center(w, index, x, y));
  guitest::Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

bool ListHas(void* n) { return WL.size() == *static_cast<int*>(n); }

class WinWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ScreenWin::deleted().clear();
    Qel_Win::winIdCnt = 0;
  }
  void TearDown() override {
    WindowsMenuEnable();
    WindowsDelete(0);
    leda::test::pump();
  }
  wintest::MainWindow main;
};

}  // namespace

TEST_F(WinWindows, CloseButtonDeletesTheWindowFromItsOwnCallback) {
  ScreenWin* a = new ScreenWin(100);
  new ScreenWin(400);
  EXPECT_EQ(ListedIds(), (std::vector<int>{0, 1}));
  ClickBar(*a->Window(), 2);  // About, Update, Close
  int one = 1;
  ASSERT_TRUE(leda::test::wait_until(ListHas, &one));
  EXPECT_EQ(ListedIds(), std::vector<int>{1});
  EXPECT_EQ(ScreenWin::deleted(), std::vector<int>{0});
  new ScreenWin(100);
  EXPECT_EQ(ListedIds(), (std::vector<int>{1, 2}));
  // the window manager's close box
  leda::test::send_close(leda::test::frame_xid(*WL.head()->Window()));
  ASSERT_TRUE(leda::test::wait_until(ListHas, &one));
  EXPECT_EQ(ListedIds(), std::vector<int>{2});
}

TEST_F(WinWindows, CloseRequestsWhileAnUpdateDialogRunsAreDropped) {
  ScreenWin* a = new ScreenWin(100);
  ScreenWin* b = new ScreenWin(400);
  static ScreenWin* other;
  other = b;
  a->during_update = [](void* self) {
    auto* me = static_cast<ScreenWin*>(self);
    EXPECT_TRUE(WindowsMenuDisabled());
    EXPECT_TRUE(uidata_cpp.main_window->panel_disabled());
    EXPECT_TRUE(other->Window()->panel_disabled());
    // the window manager closes both windows, "Close All" and the key q
    leda::test::send_close(leda::test::frame_xid(*other->Window()));
    leda::test::send_close(leda::test::frame_xid(*me->Window()));
    WindowsDelete(0);
    Qel_Win::Delete(me->Id());
    leda::test::wait(0.2);
    EXPECT_EQ(WL.size(), 2);
    // presses on the other window's menu bar are blocked by the modal panel
    ClickBar(*other->Window(), 2);
    leda::test::wait(0.2);
    EXPECT_EQ(WL.size(), 2);
    ASSERT_NE(me->update_panel, nullptr);
    wintest::ClickButton(*me->update_panel, 0);
  };
  ClickBar(*a->Window(), 1);  // Update
  struct Done {
    static bool Pred(void* a) { return static_cast<ScreenWin*>(a)->touched == 1; }
  };
  ASSERT_TRUE(leda::test::wait_until(Done::Pred, a));
  leda::test::wait(0.2);
  EXPECT_EQ(ListedIds(), (std::vector<int>{0, 1}));
  EXPECT_FALSE(WindowsMenuDisabled());
  EXPECT_FALSE(uidata_cpp.main_window->panel_disabled());
  EXPECT_FALSE(b->Window()->panel_disabled());
  WindowsDelete(0);  // "Close All" in opening order
  EXPECT_TRUE(WL.empty());
  EXPECT_EQ(ScreenWin::deleted(), (std::vector<int>{0, 1}));
}

TEST_F(WinWindows, CloseFromItsOwnRedrawWaitsUntilTheRedrawReturned) {
  ScreenWin* a = new ScreenWin(100);
  new ScreenWin(400);
  a->close_on_draw = true;
  a->Window()->redraw();
  EXPECT_EQ(ListedIds(), std::vector<int>{1});
  EXPECT_EQ(ScreenWin::deleted(), std::vector<int>{0});
  // redraw and mouse callbacks of a window no longer listed do nothing
  leda::window stray(100, 100, "stray");
  WindowRedraw(&stray);
  WindowCoordinates(&stray, 1, 2);
  Qel_Win::Delete(&stray);
  EXPECT_EQ(ListedIds(), std::vector<int>{1});
}

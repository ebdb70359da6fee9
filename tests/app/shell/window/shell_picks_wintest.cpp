// Picks in the main window: the point, the rectangle and the polyline land
// in uidata as clicked; other buttons cancel and keep what was there; the
// pick's cursor and prompt stand while it waits and are gone afterwards.
// GetWindowPos maps onto the pixels of the drawing area.
#include <gtest/gtest.h>

#include <string>

#include "app/shell/placement/picks.h"
#include "kernel/scene/ui.h"
#include "tests/app/shell/window/shell_testing.h"

namespace {

using shelltest::Click;
using shelltest::Steps;

class ShellPicks : public shelltest::ShellWindow {
 protected:
  void SetUp() override {
    // Must come first, since the lines below use main_.
    ShellWindow::SetUp();
    // Sets the visible area to 0 to 100, so the tests can click at simple world coordinates.
    uidata_cpp.wincoords.SetCurrent(0, 0, 100, 100);
    uidata_cpp.wincoords.Init(main_, 0);
    leda::test::pump();
    // One and a half pixels in world units, as a click lands on a whole pixel. At 6.5 pixels per
    // unit this would be about 0.23. It has to follow Init, which can change the scale.
    tol_ = 1.5 / main_->scale();
  }
  // The cursor and status line while the pick waits.
  void Watch() {
    // Called from a step while the pick is still waiting. The values are stored and checked after
    // the pick returns, when cursor and prompt are already reset.
    cursor_ = main_->get_cursor();
    prompt_ = leda::test::status_text(*main_);
  }
  void ExpectRestored() {
    EXPECT_EQ(main_->get_cursor(), -1);
    EXPECT_FALSE(main_->status_window_open());
  }
  double tol_ = 0;
  int cursor_ = 0;
  std::string prompt_;
};

TEST_F(ShellPicks, LocationGetStoresALeftClickAndKeepsThePointOtherwise) {
  {
    // The steps are set up before the call because the pick blocks until a click arrives.
    Steps s({[&] {
      Watch();
      Click(*main_, 30, 40, 1);
    }});
    EXPECT_TRUE(LocationGet("Select a point."));
  }
  EXPECT_EQ(cursor_, 128);
  EXPECT_EQ(prompt_, "Select a point.");
  ExpectRestored();
  ASSERT_EQ(uidata.ninpoints, 1);
  EXPECT_NEAR(uidata.inpoints[0], 30, tol_);
  EXPECT_NEAR(uidata.inpoints[1], 40, tol_);
  // The cancelling click is at another place, so a pick that stored it anyway would move x from 30
  // to 70.
  for (int button : {3, 2}) {
    Steps s({[&] { Click(*main_, 70, 20, button); }});
    EXPECT_FALSE(LocationGet("Select a point.")) << "button " << button;
    ASSERT_EQ(uidata.ninpoints, 1);
    EXPECT_NEAR(uidata.inpoints[0], 30, tol_);
    ExpectRestored();
  }
}

TEST_F(ShellPicks, AreaGetStoresTheNormalisedRectangle) {
  {
    // The corners are clicked upper right first, then lower left, so the minima can only be right
    // if the pick sorts them.
    Steps s({[&] {
               Watch();
               Click(*main_, 80, 70, 1);
             },
             [&] { Click(*main_, 20, 30, 1); }});
    EXPECT_TRUE(AreaGet("Select area to zoom in."));
  }
  EXPECT_EQ(cursor_, 40);
  EXPECT_EQ(prompt_, "Select area to zoom in.");
  ExpectRestored();
  EXPECT_NEAR(uidata.rxxmin, 20, tol_);
  EXPECT_NEAR(uidata.rxymin, 30, tol_);
  EXPECT_NEAR(uidata.rxxmax, 80, tol_);
  EXPECT_NEAR(uidata.rxymax, 70, tol_);
  const double before[4] = {uidata.rxxmin, uidata.rxymin, uidata.rxxmax, uidata.rxymax};
  struct Case {
    double x1, y1;
    int b1;
    double x2, y2;
    int b2;
    const char* what;
  };
  // The first two rectangles have no width or no height. The last two have a proper extent, so
  // only the button can be the reason for refusal.
  const Case cases[] = {
      {50, 70, 1, 50, 30, 1, "equal x"},
      {10, 60, 1, 90, 60, 1, "equal y"},
      {10, 10, 3, 90, 90, 1, "first corner with the right button"},
      {10, 10, 1, 90, 90, 2, "second corner with the middle button"},
  };
  for (const Case& c : cases) {
    std::vector<std::function<void()>> steps = {[&] { Click(*main_, c.x1, c.y1, c.b1); }};
    // A first click with another button already ends the pick, so a second one would find no pick
    // waiting.
    if (c.b1 == 1) steps.push_back([&] { Click(*main_, c.x2, c.y2, c.b2); });
    Steps s(steps);
    EXPECT_FALSE(AreaGet("Select area to zoom in.")) << c.what;
    const double now[4] = {uidata.rxxmin, uidata.rxymin, uidata.rxxmax, uidata.rxymax};
    // Exact comparison, without tolerance: a refused pick must not write to the rectangle at all.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(now[i], before[i]) << c.what;
    ExpectRestored();
  }
}

TEST_F(ShellPicks, PolylineGetCountsLeftClicksUntilAnotherButton) {
  {
    Steps s({[&] {
               Watch();
               Click(*main_, 10, 10, 1);
             },
             [&] { Click(*main_, 40, 60, 1); }, [&] { Click(*main_, 90, 20, 1); },
             [&] { Click(*main_, 50, 50, 3); }});
    // The closing right click at 50, 50 is neither counted nor stored.
    EXPECT_EQ(PolylineGet("Select polyline."), 3);
  }
  EXPECT_EQ(cursor_, 30);
  EXPECT_EQ(prompt_, "Select polyline.");
  ExpectRestored();
  ASSERT_EQ(uidata.ninpoints, 3);
  const double want[3][2] = {{10, 10}, {40, 60}, {90, 20}};
  for (int i = 0; i < 3; ++i) {
    // Each point takes three doubles, with z set to 0; the third point starts at index 6.
    EXPECT_NEAR(uidata.inpoints[3 * i], want[i][0], tol_);
    EXPECT_NEAR(uidata.inpoints[3 * i + 1], want[i][1], tol_);
    EXPECT_EQ(uidata.inpoints[3 * i + 2], 0);
  }
  {
    Steps s({[&] { Click(*main_, 25, 25, 1); }, [&] { Click(*main_, 50, 50, 3); }});
    // A new polyline replaces the old points instead of adding to them.
    EXPECT_EQ(PolylineGet("Select polyline."), 1);
  }
  ASSERT_EQ(uidata.ninpoints, 1);
  EXPECT_NEAR(uidata.inpoints[0], 25, tol_);
  {
    Steps s({[&] { Click(*main_, 75, 75, 2); }});
    // With no left click the result is 0 but the earlier point stays, so ninpoints alone does not
    // tell that the pick was cancelled.
    EXPECT_EQ(PolylineGet("Select polyline."), 0);
  }
  ASSERT_EQ(uidata.ninpoints, 1);
  EXPECT_NEAR(uidata.inpoints[0], 25, tol_);
  ExpectRestored();
}

TEST_F(ShellPicks, WindowPositionsStayOnTheDrawingArea) {
  leda::window w(650, 650, "pos");
  w.init(0, 100, 0);
  // The pixel numbers below hold only for this size and scale, 6.5 pixels per unit.
  ASSERT_EQ(w.width(), 650);
  ASSERT_EQ(w.height(), 650);
  ASSERT_DOUBLE_EQ(w.ymax(), 100);
  struct Case {
    double x, y;
    int px, py;
  };
  // Pixel rows count downwards from the top. The middle gives 50 * 6.5 = 325; x = 100 would give
  // 650 and is held at the last pixel, 649. Points outside the area go to the nearest edge, so
  // (-10, 200) becomes (0, 0).
  const Case cases[] = {
      {50, 50, 325, 325}, {100, 100, 649, 0}, {0, 0, 0, 649}, {-10, 200, 0, 0}, {300, -5, 649, 649},
  };
  for (const Case& c : cases) {
    int px = -1, py = -1;
    GetWindowPos(&w, c.x, c.y, px, py);
    EXPECT_EQ(px, c.px) << c.x << ", " << c.y;
    EXPECT_EQ(py, c.py) << c.x << ", " << c.y;
  }
}

}  // namespace

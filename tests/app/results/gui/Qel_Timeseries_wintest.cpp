// The time-series window on the screen: the four curves compared with
// reference images of our own, the mouse read-out, the Update panel's
// lines, and "Plot Setup" narrowing the y range below the data: the
// window and the page (in colour and grey) show the same clipped curve.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/framework/gui/Qel_Win.h"
#include "app/results/gui/Qel_Timeseries.h"
#include "platform/leda/ps_file.h"
#include "tests/app/results/gui/results_window_testing.h"

using wintest::ClickButton;
using wintest::DarkIn;
using wintest::DialogScript;
using wintest::Grab;

namespace {

// Items of the Update panel and of "Plot Setup", and their buttons.
constexpr int kPsFile = 1;
constexpr int kPlotSetup = 0, kOk = 3;
constexpr int kYMax = 5, kYMin = 6;

const char kRoute[] =
    "receiver trajectory delta 3 number 2 point 0 0 height 1.5 point 10 0 height 1.5 "
    "antenna isotropic vertical frequency 900 end end\n";
const char kSamples[] =
    "1e-5 0 1e-10\n0 1e-5 2e-10\n0 0 1e-10\n-1e-6 0 -1\n3e-6 -4e-6 5e-11\n";

struct Series : Qel_Timeseries {
  Series(const std::string& file, int curve) : Qel_Timeseries(file.c_str(), curve, 0) {}
  using Qel_Timeseries::PostScript;
  using Qel_Timeseries::print_setup;
};

using results_test::Render;

// The red pixels of a window's frame, as world coordinates of its drawing
// area: their bounding box (x0, y0, x1, y1); false when there are none.
bool RedBox(const leda::window& w, double box[4]) {
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  leda::test::pump();
  if (!w.screen_rgb(rgb, width, height)) return false;
  const int top = height - w.height();
  bool any = false;
  for (int y = top; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
      if (p[0] < 200 || p[1] > 80 || p[2] > 80) continue;
      const double wx = w.xmin() + (x + 0.5) / w.scale();
      const double wy = w.ymin() + (top + w.height() - y - 0.5) / w.scale();
      if (!any) {
        box[0] = box[2] = wx;
        box[1] = box[3] = wy;
        any = true;
      }
      box[0] = std::min(box[0], wx);
      box[1] = std::min(box[1], wy);
      box[2] = std::max(box[2], wx);
      box[3] = std::max(box[3], wy);
    }
  return any;
}

class TimeseriesWindow : public results_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    file = dir.path + "/route.vol";
    Spit(file, results_test::VoltageFile(results_test::kTx, kRoute, kSamples));
  }
  Series* Open(int kind) {
    auto* t = new Series(file, kind);
    EXPECT_TRUE(t->Display());
    leda::test::pump();
    return t;
  }
};

}  // namespace

TEST_F(TimeseriesWindow, FourCurvesMatchTheReferences) {
  MessageLog messages;
  for (int kind : {1, 2, 3, 4}) {
    const size_t listed = WL.size();
    Series* t = Open(kind);
    ASSERT_EQ(WL.size(), listed + 1);
    leda::window* w = t->Window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->label(), "Timeseries");
    EXPECT_EQ(w->width(), 500);
    EXPECT_DOUBLE_EQ(w->xmin(), t->Plot().LayoutX());
    EXPECT_DOUBLE_EQ(w->ymin(), t->Plot().LayoutY());
    const std::string name = "ts" + std::to_string(kind);
    Grab(*w, dir.path + "/" + name + ".ppm");
    guitest::ExpectMatchesReference(dir.path + "/" + name + ".ppm", name + ".png", 60);
    WindowsDelete(0);
    leda::test::pump();
  }
  EXPECT_TRUE(messages.Texts().empty());
}

// The read-out at the upper right of the window: shown while the pointer
// is inside the plot, blanked outside.
TEST_F(TimeseriesWindow, MouseReadOutInsideThePlotOnly) {
  Series* t = Open(1);
  leda::window* w = t->Window();
  const Qel_WPlot& p = t->Plot();
  auto field = [&] {
    return DarkIn(*w, p.LayoutX() + 0.75 * p.LayoutWidth(),
                  w->ymax() - 2 * w->text_height("0") - 3 / w->scale(), w->xmax(), w->ymax());
  };
  const int blank = field();
  WindowCoordinates(w, 5, p.Height() / 2);
  EXPECT_GT(field(), blank + 20);
  WindowCoordinates(w, -1, p.Height() / 2);
  EXPECT_EQ(field(), blank);
}

// The panel's lines; "Plot Setup" with a y range narrower than the data
// (-70 .. -240 dBm shown over -200 .. -80): the curve stays inside the
// plot on the screen, and the page clips it the same way.
TEST_F(TimeseriesWindow, PlotSetupNarrowRangeClipsOnScreenAndPaper) {
  MessageLog messages;
  Series* t = Open(1);
  DialogScript script({
      [&](leda::window& panel) {
        EXPECT_EQ(panel.label(), "Timeseries Information");
        EXPECT_EQ(leda::test::text_lines(panel, 0),
                  (std::vector<std::string>{"rm:Timeseries Information...",
                                            "rm:------------------------------------------",
                                            "tt:Type............: Power Variation",
                                            "tt:Index of Tx.....: 2",
                                            "tt:Maximum Value...: -70 [dBm]",
                                            "tt:Minimum Value...: -240 [dBm]",
                                            "tt:Receiver Samples: 5"}));
        EXPECT_EQ(leda::test::item_text(panel, kPsFile), dir.path + "/route.ps");
        ClickButton(panel, kPlotSetup);
      },
      [&](leda::window& panel) {
        EXPECT_EQ(panel.label(), "Plot Setup");
        leda::test::set_item(panel, kYMax, "-80");
        leda::test::set_item(panel, kYMin, "-200");
        ClickButton(panel, 0);
      },
  });
  Qel_Win::Button1(t->Id());
  ASSERT_TRUE(script.Done());
  const Qel_WPlot& p = t->Plot();
  EXPECT_DOUBLE_EQ(p.YMax(), -80);
  EXPECT_DOUBLE_EQ(p.YMin(), -200);

  leda::window* w = t->Window();
  double box[4];
  ASSERT_TRUE(RedBox(*w, box));
  const double pixel = 1.5 / w->scale();
  EXPECT_GE(box[0], -pixel);
  EXPECT_LE(box[2], p.XMax() + pixel);
  EXPECT_GE(box[1], -pixel);
  EXPECT_LE(box[3], p.Height() + pixel);
  EXPECT_GT(box[3], p.Height() - 2 * pixel);  // the curve runs out at the top
  Grab(*w, dir.path + "/ts1_narrow.ppm");
  guitest::ExpectMatchesReference(dir.path + "/ts1_narrow.ppm", "ts1_narrow.png", 60);

  for (int mode : {0, 1}) {
    const std::string name = mode ? "ts1_narrow_ps_grey" : "ts1_narrow_ps_colour";
    t->print_setup.mode = mode;
    t->print_setup.file_name = (dir.path + "/" + name + ".ps").c_str();
    ASSERT_TRUE(t->PostScript());
    const std::string page = guitest::ReadFile(dir.path + "/" + name + ".ps");
    EXPECT_NE(page.find("rectclip"), std::string::npos);  // the line's clip
    Render(dir.path + "/" + name + ".ps", dir.path + "/" + name + ".png");
    guitest::ExpectMatchesReference(dir.path + "/" + name + ".png", name + ".png", 60);
  }
  EXPECT_TRUE(messages.Texts().empty());
  (void)kOk;
}

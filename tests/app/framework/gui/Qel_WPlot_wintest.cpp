// A plot window on the screen and on paper: the frame, impulses and lines
// compared with reference images of our own, the mouse read-out, and the
// "Plot Setup" dialog driven by scripted input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/framework/gui/Qel_WPlot.h"
#include "app/framework/gui/Qel_Win.h"
#include "kernel/base/physics.h"
#include "platform/leda/ps_file.h"
#include "tests/app/framework/gui/window_testing.h"

using wintest::ClickButton;
using wintest::DarkIn;
using wintest::DialogScript;
using wintest::Grab;

namespace {

// A plot window as the result windows build one: a Qel_Win with a plot
// frame, sized and laid out by the frame.
class PlotWin : public Qel_Win, public Qel_WPlot {
 public:
  explicit PlotWin(bool aspolar) : Qel_WPlot(100, 0, 100, 500, 310, true), polar(aspolar) {
    Setup(250, -37, 12);
    title = polar ? "Direction of arrival" : "Power delay profile";
    x_label = "t";
    y_label = "P";
    for (int i = 0; i < 20; ++i) {
      const double x = 5 + 12.5 * i, v = -37 + 55 * std::fabs(std::sin(i * 0.7));
      data.append(leda::point(polar ? i * kPi / 10 : x, v));
      line.append(leda::point(x, -20 + 10 * std::cos(i * 0.5)));
    }
    leda::window* w = new leda::window(pixel_width, pixel_height, "plot");
    Connect(w, nullptr);
    w->display(300, 100);
    w->redraw();
    leda::test::pump();
  }
  void Button1(leda::window* w) override { UiDialog(w); }
  void Draw(leda::window* w) const override { DrawOn(*w); }
  void DrawOn(leda::drawable& d) const {
    if (dynamic_cast<leda::window*>(&d)) d.clear();
    if (polar) {
      DrawPolarAxes(d);
      DrawPolarImpulses(d, data);
    } else {
      DrawAxes(d);
      DrawImpulses(d, data);
      DrawLines(d, line);
    }
  }
  void ShowCoordinates(leda::window* w, double x, double y) const override {
    Qel_WPlot::ShowCoordinates(w, x, y);
  }
  void WindowInit(leda::window* w) override {
    w->init(LayoutX(), LayoutX() + LayoutWidth(), LayoutY());
  }
  bool polar;
  leda::list<leda::point> data, line;
};

}  // namespace

TEST(PlotWindow, FrameAndDataMatchTheReferenceOnScreenAndPaper) {
  wintest::MainWindow main;
  MessageLog messages;
  TempDir dir;
  for (bool polar : {false, true}) {
    const std::string name = polar ? "polar_plot" : "plot";
    PlotWin* p = new PlotWin(polar);
    Grab(*p->Window(), dir.path + "/" + name + ".ppm");
    guitest::ExpectMatchesReference(dir.path + "/" + name + ".ppm", name + "_window.png", 60);

    p->print_setup.file_name = (dir.path + "/" + name + ".ps").c_str();
    leda::window* w = p->Window();
    leda::ps_file* f = p->print_setup.PreWork(w->xmin(), w->ymin(), w->xmax(), w->ymax());
    ASSERT_NE(f, nullptr);
    p->DrawOn(*f);
    p->print_setup.PostWork();
    ASSERT_EQ(guitest::Sh("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r72 "
                          "-dDEVICEWIDTHPOINTS=426 -dDEVICEHEIGHTPOINTS=265 -dFIXEDMEDIA "
                          "-sOutputFile='" +
                          dir.path + "/" + name + "_ps.png' '" + dir.path + "/" + name +
                          ".ps' >/dev/null 2>&1"),
              0);
    guitest::ExpectMatchesReference(dir.path + "/" + name + "_ps.png", name + "_ps.png", 60);
    WindowsDelete(0);
  }
}

// The columns of a window's frame right of its middle that hold dark
// pixels in the rows of a band of user coordinates: the first and the last
// (-1 when none).
void InkColumns(const leda::window& w, double y0, double y1, int& first, int& last) {
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  leda::test::pump();
  first = last = -1;
  ASSERT_TRUE(w.screen_rgb(rgb, width, height));
  const int top = height - w.height();
  auto py = [&](double y) { return top + w.height() - int((y - w.ymin()) * w.scale()); };
  for (int y = std::max(0, py(y1)); y < std::min(height, py(y0)); ++y)
    for (int x = width / 2; x < width; ++x)
      if (rgb[(size_t(y) * width + x) * 3] < 100) {
        if (first < 0 || x < first) first = x;
        last = std::max(last, x);
      }
}

TEST(PlotWindow, ReadOutShowsDataUnitsWholeAtTheTopRightAndIsBlankOutside) {
  wintest::MainWindow main;
  PlotWin* p = new PlotWin(false);
  p->title = "";
  p->x_label = "[m]";
  p->y_label = "[dBm]";
  leda::window* w = p->Window();
  w->redraw();
  // The band at the top of the window, where the read-out goes.
  const double y0 = w->ymax() - 2 * w->text_height("0") - 3 / w->scale(), y1 = w->ymax();
  int first = 0, last = 0;
  InkColumns(*w, y0, y1, first, last);
  EXPECT_EQ(first, -1) << "the band is empty before the pointer moves";
  // The lines as the read-out words them, each to end inside the window.
  const double x = 20, y = 0.25 * p->Height();
  const leda::string xs("%+.1e [m]", x),
      ys("%+.1e [dBm]", p->YMin() + 0.25 * (p->YMax() - p->YMin()));
  ASSERT_EQ(xs, "+2.0e+01 [m]");
  WindowCoordinates(w, x, y);
  InkColumns(*w, y0, y1, first, last);
  const int widest = int(std::max(w->text_width(xs), w->text_width(ys)) * w->scale());
  EXPECT_LT(last, w->width() - 1) << "the read-out runs to the window's edge";
  EXPECT_GE(last - first + 1, widest - 4) << "the read-out lost its ends";
  EXPECT_LE(last - first + 1, widest + 1);
  WindowCoordinates(w, -1, 0);  // outside: both lines blanked
  InkColumns(*w, y0, y1, first, last);
  EXPECT_EQ(first, -1);
  WindowsDelete(0);
}

// The middle of a plot, where the curves pass, holds nothing the plot did
// not draw: the background picture (made once a main window exists) puts
// no mark there.
TEST(PlotWindow, NothingButThePlotStandsUnderTheCurves) {
  wintest::MainWindow main;
  PlotWin* p = new PlotWin(false);
  ASSERT_NE(Qel_WPlot::zu, nullptr) << "the frame made its background picture";
  p->data.clear();
  p->line.clear();
  leda::window* w = p->Window();
  w->redraw();
  leda::test::pump();
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  ASSERT_TRUE(w->screen_rgb(rgb, width, height));
  // 60 by 40 pixels about the centre of the drawing area, clear of the
  // axes and of the dotted zero line
  const int cx = width / 2, cy = height - w->height() / 2;
  int marks = 0;
  for (int y = cy - 20; y < cy + 20; ++y)
    for (int x = cx - 30; x < cx + 30; ++x) {
      const size_t k = (size_t(y) * width + x) * 3;
      if (rgb[k] != 255 || rgb[k + 1] != 255 || rgb[k + 2] != 255) ++marks;
    }
  EXPECT_EQ(marks, 0);
  WindowsDelete(0);
}

TEST(PlotWindow, SetupDialogChecksTicksAndRangeThenStoresUnrounded) {
  wintest::MainWindow main;
  MessageLog messages;
  Qel_WPlot plot(100, 0, 100, 500, 310, true);
  // items: 0, 1 texts; 2 title, 3 x-label, 4 y-label, 5 y-max, 6 y-min,
  // 7 x-ticks, 8 y-ticks
  DialogScript script({
      [](leda::window& p) {
        leda::test::set_item(p, 7, "1");
        leda::test::set_item(p, 8, "1");
        ClickButton(p, 0);
      },
      [](leda::window& p) {
        EXPECT_EQ(leda::test::item_text(p, 7), "1");  // the entered value stays
        leda::test::set_item(p, 7, "5");
        ClickButton(p, 0);
      },
      [](leda::window& p) {
        leda::test::set_item(p, 8, "3");
        leda::test::set_item(p, 5, "-2");
        leda::test::set_item(p, 6, "-2");
        ClickButton(p, 0);
      },
      [](leda::window& p) {
        leda::test::set_item(p, 5, "inf");
        leda::test::set_item(p, 6, "0");
        ClickButton(p, 0);
      },
      [](leda::window& p) {
        leda::test::set_item(p, 2, "Profile");
        leda::test::set_item(p, 5, "3.7");
        leda::test::set_item(p, 6, "-1.3");
        ClickButton(p, 0);
      },
  });
  plot.UiDialog(&main.w);
  EXPECT_EQ(messages.Texts(),
            (std::vector<std::string>{"X-Ticks must be larger than 1.",
                                      "Y-Ticks must be larger than 1.",
                                      "Y-Min. and Y-Max. values must define non-zero interval.",
                                      "Y-Min. and Y-Max. values must define non-zero interval."}));
  EXPECT_EQ(std::string(plot.title.cstring()), "Profile");
  EXPECT_EQ(plot.x_ticks, 5);
  EXPECT_EQ(plot.y_ticks, 3);
  EXPECT_EQ(plot.YMax(), 3.7);
  EXPECT_EQ(plot.YMin(), -1.3);
}

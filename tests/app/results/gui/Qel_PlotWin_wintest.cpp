// The plot-window frame on the screen, with a small window of the tests'
// own that plots the power sums of a voltage file: Display with the frame's
// size and coordinates, a failed read that shows nothing, and the Update
// panel's buttons driven by scripted input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/framework/gui/Qel_Win.h"
#include "app/results/gui/Qel_PlotWin.h"
#include "app/results/result_read.h"
#include "kernel/base/token.h"
#include "kernel/scene/qz_token.h"
#include "platform/leda/ps_file.h"
#include "tests/app/results/gui/results_window_testing.h"

using wintest::ClickButton;
using wintest::DialogScript;

namespace {

constexpr int kPsFile = 1;
constexpr int kPlotSetup = 0, kPsSetup = 1, kPs = 2, kOk = 3, kCancel = 4;

// Every third number after the header is a power sum, plotted over its
// sample number.
class SumsPlot : public Qel_PlotWin {
 public:
  explicit SumsPlot(const std::string& file)
      : Qel_PlotWin(file.c_str(), KIND_VOLTAGE, "Sums") {}
  int Read() override {
    if (!ResultReadHeader(KIND_VOLTAGE, "unknown", "binary")) return 0;
    // on to the end of the receiver section: its antenna's `end` and its own
    int code;
    while ((code = NextToken()) != TK_RECEIVER)
      if (code == TOKEN_EOF || code == TOKEN_ERROR) return 0;
    for (int ends = 0; ends < 2;) {
      code = NextToken();
      if (code == TOKEN_END) ++ends;
      if (code == TOKEN_EOF || code == TOKEN_ERROR) return 0;
    }
    for (int i = 0;; ++i) {
      if (NextToken() == TOKEN_END) break;
      PopToken();
      GetDouble();
      GetDouble();
      const double p = GetFiniteDouble();
      if (TokenErrorPeek()) return 0;
      points.append(leda::point(i, p));
    }
    PopToken();
    Setup(double(points.size()), -1, 1e-8);
    title = "Power sums";
    return 1;
  }
  void Draw(leda::window* w) const override {
    if (!w) return;
    w->clear();
    DrawAxes(w);
    DrawLines(w, points);
    ++draws;
  }
  void Draw(leda::ps_file* f) const override { Draw(static_cast<leda::drawable&>(*f)); }
  void Draw(leda::drawable& d) const override {
    DrawAxes(d);
    DrawLines(d, points);
  }
  leda::string Information() const override {
    return leda::string("Sums Information...\\n------------------------------------------\\n"
                        "\\tt Samples: %d\\n",
                        points.size());
  }
  using Qel_PlotWin::print_setup;
  leda::list<leda::point> points;
  mutable int draws = 0;

 protected:
  leda::string PanelTitle() const override { return "Sums Information"; }
};

class PlotFrame : public results_test::WindowTest {
 protected:
  SumsPlot* Open() {
    auto* p = new SumsPlot(file);
    EXPECT_TRUE(p->Display());
    leda::test::pump();
    return p;
  }
};

}  // namespace

TEST_F(PlotFrame, DisplayShowsTheFrameAndAFailedReadNothing) {
  const size_t listed = WL.size();
  SumsPlot* p = Open();
  ASSERT_EQ(WL.size(), listed + 1);
  leda::window* w = p->Window();
  EXPECT_EQ(w->label(), "Sums");
  EXPECT_EQ(w->width(), 500);
  EXPECT_LE(w->height(), 310);  // the menu bar takes its share
  EXPECT_DOUBLE_EQ(w->xmin(), p->Plot().LayoutX());
  EXPECT_DOUBLE_EQ(w->ymin(), p->Plot().LayoutY());
  EXPECT_EQ(p->points.size(), 12);
  EXPECT_GE(p->draws, 1);

  MessageLog log;
  auto* missing = new SumsPlot(dir.path + "/none.vol");
  EXPECT_FALSE(missing->Display());
  EXPECT_EQ(missing->Window(), nullptr);
  delete missing;
  EXPECT_EQ(WL.size(), listed + 1);
  EXPECT_EQ(log.Texts(),
            std::vector<std::string>{"Cannot read file " + dir.path + "/none.vol."});
}

// "PostScript" takes the name, writes the frame's extent and reopens;
// "Plot Setup" runs the frame's dialog and closes the panel.
TEST_F(PlotFrame, UpdatePanelPostScriptThenPlotSetup) {
  MessageLog log;
  SumsPlot* p = Open();
  const std::string ps = dir.path + "/sums.ps";
  DialogScript script({
      [&](leda::window& panel) {
        EXPECT_EQ(panel.label(), "Sums Information");
        EXPECT_EQ(leda::test::text_lines(panel, 0),
                  (std::vector<std::string>{"rm:Sums Information...",
                                            "rm:------------------------------------------",
                                            "tt:Samples: 12"}));
        EXPECT_EQ(leda::test::item_text(panel, kPsFile), dir.path + "/qz.ps");
        leda::test::set_item(panel, kPsFile, ps);
        ClickButton(panel, kPs);
      },
      [&](leda::window& panel) {
        struct stat st;
        EXPECT_EQ(stat(ps.c_str(), &st), 0);
        ClickButton(panel, kPlotSetup);
      },
      [&](leda::window& panel) {
        EXPECT_EQ(panel.label(), "Plot Setup");
        leda::test::set_item(panel, 2, "Renamed");
        ClickButton(panel, 0);
      },
  });
  const int draws = p->draws;
  Qel_Win::Button1(p->Id());
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(p->print_setup.file_name, ps);
  EXPECT_EQ(p->Plot().title, "Renamed");
  EXPECT_GT(p->draws, draws);
  EXPECT_NE(guitest::ReadFile(ps).find("Kolvarinthe v3.5.1"), std::string::npos);  // the footer
  EXPECT_TRUE(log.Texts().empty());
}

TEST_F(PlotFrame, PrintSetupReopensAndCancelKeepsTheName) {
  SumsPlot* p = Open();
  DialogScript script({
      [&](leda::window& panel) { ClickButton(panel, kPsSetup); },
      [&](leda::window& panel) {
        EXPECT_EQ(panel.label(), "Print Setup");
        ClickButton(panel, 1);  // its Cancel
      },
      [&](leda::window& panel) {
        EXPECT_EQ(panel.label(), "Sums Information");
        leda::test::set_item(panel, kPsFile, dir.path + "/x.ps");
        ClickButton(panel, kCancel);
      },
  });
  Qel_Win::Button1(p->Id());
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(p->print_setup.file_name.empty());
  (void)kOk;
}

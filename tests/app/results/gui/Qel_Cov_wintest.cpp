// The power coverage window on the screen: the three kinds with uniform and
// threshold legends and the PostScript page compared with reference images
// of our own, the mouse read-out, the Update panel driven by scripted
// input, and the ways a window is closed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/results/gui/Qel_Cov.h"
#include "app/framework/gui/Qel_Win.h"
#include "platform/leda/ps_file.h"
#include "tests/app/results/gui/results_window_testing.h"

using wintest::ClickButton;
using wintest::DarkIn;
using wintest::DialogScript;
using wintest::Grab;

namespace {

// Items and buttons of the Update panel.
constexpr int kInfo = 2, kLow = 3, kHigh = 4, kUse = 5, kShow = 6, kStep = 7, kPsFile = 8,
              kTitle = 9;
constexpr int kPsSetup = 0, kPs = 1, kOk = 2, kCancel = 3;

// A window whose object records its deletion, and whose page can be
// printed directly.
struct Cov : results_test::Cov {
  using results_test::Cov::Cov;
  ~Cov() override { ++deleted; }
  using results_test::Cov::PostScript;
  using results_test::Cov::print_setup;
  static inline int deleted = 0;
};

// Renders a page with Ghostscript at 36 dpi.
void Render(const std::string& ps, const std::string& png) {
  ASSERT_EQ(guitest::Sh("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r36 -sOutputFile='" +
                        png + "' '" + ps + "' >/dev/null 2>&1"),
            0);
}

bool Listed(void* n) { return int(WL.size()) == *static_cast<int*>(n); }

class CoverageWindow : public results_test::WindowTest {
 protected:
  // A shown window of the fixture; its stamp is not the loaded
  // environment's, so it is fitted to its grid.
  Cov* Open(int kind, bool thresholds) {
    auto* c = new Cov(file, kind, thresholds, 0x5eed);
    EXPECT_TRUE(c->Display());
    leda::test::pump();
    return c;
  }
};

using CoverageUpdate = CoverageWindow;

}  // namespace

TEST_F(CoverageWindow, KindsAndLegendsMatchTheReferences) {
  MessageLog messages;
  for (int kind : {1, 2, 5}) {
    for (bool thresholds : {false, true}) {
      const size_t listed = WL.size();
      Cov* c = Open(kind, thresholds);
      ASSERT_EQ(WL.size(), listed + 1);
      EXPECT_EQ(WL.tail(), c);
      leda::window* w = c->Window();
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->label(), "Coverage: " + file);
      EXPECT_EQ(w->width(), 500);
      EXPECT_EQ(c->Legend().Thresholds(), thresholds);
      // fitted to the grid and one cell around it
      EXPECT_DOUBLE_EQ(w->xmin(), -10);
      EXPECT_DOUBLE_EQ(w->xmax(), 40);
      const std::string name =
          "cov" + std::to_string(kind) + (thresholds ? "_thresholds" : "_uniform");
      Grab(*w, dir.path + "/" + name + ".ppm");
      guitest::ExpectMatchesReference(dir.path + "/" + name + ".ppm", name + ".png", 60);
    }
  }
  EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(CoverageWindow, PageInColourAndGrey) {
  MessageLog messages;
  Cov* c = Open(5, true);
  for (int mode : {0, 1}) {
    const std::string name = mode ? "cov5_ps_grey" : "cov5_ps_colour";
    c->print_setup.mode = mode;
    c->print_setup.file_name = (dir.path + "/" + name + ".ps").c_str();
    ASSERT_TRUE(c->PostScript());
    Render(dir.path + "/" + name + ".ps", dir.path + "/" + name + ".png");
    guitest::ExpectMatchesReference(dir.path + "/" + name + ".png", name + ".png", 60);
  }
  EXPECT_NE(guitest::ReadFile(dir.path + "/cov5_ps_colour.ps").find("Kolvarinthe"),
            std::string::npos);
}

// A window of the loaded environment (none is loaded: CRC 0) shows the
// main window's view; one of another environment is fitted to its grid,
// also after Update's Ok.
TEST_F(CoverageWindow, ViewOfTheMainWindowOrOfTheGrid) {
  ASSERT_EQ(uidata_cpp.EntitiesCrc(), 0u);
  auto* own = new Cov(file, 2, false, 0);
  ASSERT_TRUE(own->Display());
  double x0, x1, y0;
  uidata_cpp.ComputeWindowCoords(500, own->Window()->height(), 0.1, x0, x1, y0);
  EXPECT_DOUBLE_EQ(own->Window()->xmin(), x0);
  EXPECT_DOUBLE_EQ(own->Window()->xmax(), x1);
  EXPECT_DOUBLE_EQ(own->Window()->ymin(), y0);
  Cov* other = Open(2, false);
  DialogScript script({[&](leda::window& p) { ClickButton(p, kOk); }});
  Qel_Win::Button1(other->Id());
  EXPECT_TRUE(script.Done());
  EXPECT_DOUBLE_EQ(other->Window()->xmin(), -10);
  EXPECT_DOUBLE_EQ(other->Window()->xmax(), 40);
}

// The value of the nearest sample while the pointer is within one cell of
// the grid; blank beyond.
TEST_F(CoverageWindow, ReadOutWithinOneCellOfTheGrid) {
  Cov* c = Open(2, false);
  leda::window* w = c->Window();
  const Qel_Legend& l = c->Legend();
  const double x = l.left_x + l.value_position * l.width,
               y = l.lower_y + l.title_height * l.strip_height;
  auto field = [&] { return DarkIn(*w, x - 0.18 * l.width, y - 0.05 * l.strip_height - 1, x + 0.18 * l.width, y + 1); };
  const int blank = field();
  WindowCoordinates(w, 12, 3);  // sample 1: -90 dBm
  EXPECT_GT(field(), blank + 20);
  WindowCoordinates(w, -9.5, 5);  // within a cell left of the grid
  EXPECT_GT(field(), blank + 20);
  WindowCoordinates(w, -10.5, 5);  // beyond
  EXPECT_EQ(field(), blank);
  WindowCoordinates(w, 15, 30.5);
  EXPECT_EQ(field(), blank);
}

TEST_F(CoverageWindow, CloseButtonAndWindowManagerDeleteTheObject) {
  Cov::deleted = 0;
  const int listed = int(WL.size());
  Cov* a = Open(2, false);
  Cov* b = Open(5, false);  // shown over a, at the same place
  const int b_id = b->Id();
  EXPECT_EQ(b_id, a->Id() + 1);
  int x, y;
  ASSERT_TRUE(leda::test::bar_entry_center(*b->Window(), 2, x, y));  // About, Update, Close
  guitest::Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  int one = listed + 1;
  ASSERT_TRUE(leda::test::wait_until(Listed, &one));
  EXPECT_EQ(Cov::deleted, 1);
  EXPECT_EQ(WL.tail(), a);
  leda::test::send_close(leda::test::frame_xid(*a->Window()));
  int none = listed;
  ASSERT_TRUE(leda::test::wait_until(Listed, &none));
  EXPECT_EQ(Cov::deleted, 2);
  Cov* c = Open(1, false);
  EXPECT_EQ(c->Id(), b_id + 1);  // ids are never given twice
}

// Thresholds and the legend's mode change the classes on Ok; the panel
// shows the information lines.
TEST_F(CoverageUpdate, OkAppliesThresholdsAndLegend) {
  Cov* c = Open(5, false);
  DialogScript script({[&](leda::window& p) {
    EXPECT_EQ(p.label(), "Coverage Information");
    EXPECT_EQ(leda::test::text_lines(p, 0),
              std::vector<std::string>{"rm:Coverage Information..."});
    const std::vector<std::string> info = leda::test::text_lines(p, kInfo);
    ASSERT_EQ(info.size(), 8u);
    EXPECT_EQ(info[0], "tt:Type.........: Interpolated Power Coverage Map");
    EXPECT_EQ(info[3], "tt:.indoor 50.00%, very low 16.67%, < low 100.00%");
    EXPECT_EQ(info[4], "tt:outdoor 50.00%, very low 16.67%, < high 83.33%");
    EXPECT_EQ(leda::test::item_text(p, kLow), "-80");
    EXPECT_EQ(leda::test::item_text(p, kPsFile), dir.path + "/qz.ps");
    EXPECT_EQ(leda::test::item_text(p, kTitle), "Interpolated Power Coverage Map");
    leda::test::set_item(p, kLow, "-100");
    leda::test::set_item(p, kHigh, "-60");
    leda::test::set_item(p, kUse, "1");
    leda::test::set_item(p, kStep, "3");
    leda::test::set_item(p, kTitle, "Campus");
    leda::test::set_item(p, kPsFile, dir.path + "/edited.ps");
    ClickButton(p, kOk);
  }});
  Qel_Win::Button1(c->Id());
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(c->ThresholdLow(), -100);
  EXPECT_EQ(c->ThresholdHigh(), -60);
  ASSERT_TRUE(c->Legend().Thresholds());
  EXPECT_EQ(c->Legend().Entry(0).bound, -240);
  EXPECT_EQ(c->Legend().Entry(1).bound, -100);
  EXPECT_EQ(c->Legend().Entry(2).bound, -60);
  EXPECT_EQ(c->Legend().label_step, 3);
  EXPECT_EQ(c->Legend().title, "Campus");
  EXPECT_TRUE(c->PrintSetup().file_name.empty());  // Ok does not store the name
  // the statistics stay those of the first read
  EXPECT_DOUBLE_EQ(c->OutsideHighShare(), 5.0 / 6);
  EXPECT_NE(c->Information().std().find("Interpolated Power Coverage Map"), std::string::npos);
}

// The panel's shares for the coherent and the power-sum map are those of
// the map as shown: the fixture's inside samples show the cut-off there.
TEST_F(CoverageUpdate, SharesOfTheCoherentAndSumMaps) {
  struct Case {
    int kind;
    const char* indoor;
    const char* outdoor;
  } cases[] = {
      {1, "tt:.indoor 50.00%, very low 100.00%, < low 100.00%",
       "tt:outdoor 50.00%, very low 100.00%, < high 100.00%"},
      {2, "tt:.indoor 50.00%, very low 100.00%, < low 100.00%",
       "tt:outdoor 50.00%, very low 16.67%, < high 83.33%"},
  };
  for (const Case& k : cases) {
    Cov* c = Open(k.kind, false);
    DialogScript script({[&](leda::window& p) {
      const std::vector<std::string> info = leda::test::text_lines(p, kInfo);
      ASSERT_EQ(info.size(), 8u);
      EXPECT_EQ(info[3], k.indoor) << k.kind;
      EXPECT_EQ(info[4], k.outdoor) << k.kind;
      ClickButton(p, kCancel);
    }});
    Qel_Win::Button1(c->Id());
    EXPECT_TRUE(script.Done());
  }
}

TEST_F(CoverageUpdate, CancelChangesNothing) {
  Cov* c = Open(2, false);
  DialogScript script({[&](leda::window& p) {
    leda::test::set_item(p, kLow, "-100");
    leda::test::set_item(p, kUse, "1");
    leda::test::set_item(p, kShow, "0");
    ClickButton(p, kCancel);
  }});
  Qel_Win::Button1(c->Id());
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(c->ThresholdLow(), -80);
  EXPECT_FALSE(c->Legend().Thresholds());
  EXPECT_TRUE(c->ShowLegend());
  EXPECT_EQ(c->Legend().Entry(1).bound, -220);
}

// Every information line of every kind shows whole: the panel is as wide
// as its longest line.
TEST_F(CoverageUpdate, InformationLinesFitThePanel) {
  for (int kind : {1, 2, 5}) {
    SCOPED_TRACE(kind);
    Cov* c = Open(kind, false);
    std::vector<leda::test::text_room> rooms;
    DialogScript script({[&](leda::window& p) {
      rooms = leda::test::text_rooms(p, kInfo);
      ClickButton(p, kCancel);
    }});
    Qel_Win::Button1(c->Id());
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(rooms.size(), 8u);
    for (const leda::test::text_room& r : rooms)
      EXPECT_LE(r.text_width, r.right - r.left) << r.text;
    WindowsDelete(0);
  }
}

// "PostScript" stores the name, applies the items, writes the page and
// opens the panel again; what it applied stays after "Cancel".
TEST_F(CoverageUpdate, PostScriptWritesAndKeepsThePanelOpen) {
  MessageLog messages;
  Cov* c = Open(5, false);
  const std::string ps = dir.path + "/page.ps";
  DialogScript script({
      [&](leda::window& p) {
        leda::test::set_item(p, kPsFile, ps);
        leda::test::set_item(p, kUse, "1");
        ClickButton(p, kPs);
      },
      [&](leda::window& p) {
        EXPECT_EQ(p.label(), "Coverage Information");
        struct stat st;
        EXPECT_EQ(stat(ps.c_str(), &st), 0);
        EXPECT_EQ(leda::test::item_text(p, kPsFile), ps);
        ClickButton(p, kCancel);
      },
  });
  Qel_Win::Button1(c->Id());
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(c->PrintSetup().file_name, ps);
  EXPECT_TRUE(c->Legend().Thresholds());
  const std::string page = guitest::ReadFile(ps);
  EXPECT_EQ(page.rfind("%!PS", 0), 0u);
  EXPECT_TRUE(messages.Texts().empty());
}

namespace {
int AnswerNo(int kind, const leda::string&) { return kind == 3 ? 0 : 1; }
}  // namespace

TEST_F(CoverageUpdate, RefusedOverwriteKeepsTheOldPage) {
  Cov* c = Open(5, false);
  const std::string ps = dir.path + "/page.ps";
  Spit(ps, "an older page\n");
  const ErrorMessageHandler old = ErrorMessageSetHandler(AnswerNo);
  DialogScript script({
      [&](leda::window& p) {
        leda::test::set_item(p, kPsFile, ps);
        ClickButton(p, kPs);
      },
      [&](leda::window& p) { ClickButton(p, kCancel); },
  });
  Qel_Win::Button1(c->Id());
  ErrorMessageSetHandler(old);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(guitest::ReadFile(ps), "an older page\n");
}

TEST_F(CoverageUpdate, PrintSetupOpensWithoutParentAndReturns) {
  Cov* c = Open(1, false);
  DialogScript script({
      [&](leda::window& p) { ClickButton(p, kPsSetup); },
      [&](leda::window& p) {
        EXPECT_EQ(p.label(), "Print Setup");
        leda::test::set_item(p, 6, "Gray-Scale");
        ClickButton(p, 0);
      },
      [&](leda::window& p) {
        EXPECT_EQ(p.label(), "Coverage Information");
        ClickButton(p, kCancel);
      },
  });
  Qel_Win::Button1(c->Id());
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(c->PrintSetup().mode, 1);
}

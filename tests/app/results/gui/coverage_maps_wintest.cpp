// The DOP, multi-line-of-sight and Fresnel windows on the screen: each
// fixture in uniform and threshold mode and its PostScript page in colour
// and grey compared with reference images of our own, and the Update
// panels driven by scripted input (the multi-line-of-sight "Cancel" grabs
// the window and changes nothing else).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/framework/gui/Qel_Win.h"
#include "app/framework/gui/screenshot.h"
#include "app/results/gui/Qel_Dop.h"
#include "app/results/gui/Qel_Fresnel.h"
#include "app/results/gui/Qel_Mcv.h"
#include "tests/app/results/gui/coverage_testing.h"
#include "tests/app/results/gui/results_window_testing.h"

using wintest::ClickButton;
using wintest::DialogScript;
using wintest::Grab;

namespace {

// Items and buttons of the Update panel (no legend-step item).
constexpr int kInfo = 2, kLow = 3, kHigh = 4, kUse = 5, kShow = 6, kPsFile = 7, kTitle = 8;
constexpr int kOk = 2, kCancel = 3;

template <typename Base>
struct Shown : Base {
  using Base::Base;
  using Base::PostScript;
  using Base::print_setup;
};
using Dop = Shown<Qel_Dop>;
using Mcv = Shown<Qel_Mcv>;
using Fresnel = Shown<Qel_Fresnel>;

class CoverageMaps : public results_test::WindowTest {
 protected:
  std::string Fixture(const std::string& name, const std::string& text) {
    Spit(dir.path + "/" + name, text);
    return dir.path + "/" + name;
  }
  // A window of another environment (fitted to its grid).
  template <typename W, typename... Args>
  W* Open(Args... args) {
    auto* w = new W(args...);
    EXPECT_TRUE(w->Display());
    leda::test::pump();
    return w;
  }
  void Compare(Qel_GridWin* g, const std::string& name) {
    Grab(*g->Window(), dir.path + "/" + name + ".ppm");
    guitest::ExpectMatchesReference(dir.path + "/" + name + ".ppm", name + ".png", 60);
  }
  template <typename W>
  void Pages(W* w, const std::string& stem) {
    for (int mode : {0, 1}) {
      const std::string name = stem + (mode ? "_ps_grey" : "_ps_colour");
      w->print_setup.mode = mode;
      w->print_setup.file_name = (dir.path + "/" + name + ".ps").c_str();
      ASSERT_TRUE(w->PostScript());
      ASSERT_EQ(guitest::Sh("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r36 -sOutputFile='" +
                            dir.path + "/" + name + ".png' '" + dir.path + "/" + name +
                            ".ps' >/dev/null 2>&1"),
                0);
      guitest::ExpectMatchesReference(dir.path + "/" + name + ".png", name + ".png", 60);
    }
  }
};

using MapPanels = CoverageMaps;

}  // namespace

TEST_F(CoverageMaps, WindowsAndPagesMatchTheReferences) {
  MessageLog messages;
  const std::string dop = Fixture("qz.dop", coverage_test::DopFixture());
  const std::string mcv = Fixture("qz.mcv", coverage_test::McvFixture());
  const std::string fre = Fixture("qz.fre", coverage_test::FresnelFixture());
  for (bool thresholds : {false, true}) {
    const std::string mode = thresholds ? "_thresholds" : "_uniform";
    Dop* d = Open<Dop>(dop.c_str(), 0x5eedu, 2.0, 2.5, thresholds, true);
    EXPECT_EQ(d->Window()->label(), "DOP Coverage: " + dop);
    Compare(d, "dop" + mode);
    Mcv* m = Open<Mcv>(mcv.c_str(), 0x5eedu, 1, 2, thresholds, true);
    EXPECT_EQ(m->Window()->label(), "Multi-LOS Coverage: " + mcv);
    Compare(m, "mcv" + mode);
    Fresnel* f = Open<Fresnel>(fre.c_str(), 0x5eedu, 1, 0.6, 0.8, thresholds, true);
    EXPECT_EQ(f->Window()->label(), "Fresnel Clearance: " + fre);
    Compare(f, "fresnel" + mode);
    if (thresholds) {
      Pages(d, "dop");
      Pages(m, "mcv");
      Pages(f, "fresnel");
    }
    WindowsDelete(0);
    leda::test::pump();
  }
  // the environment questions of the other environment's files, no other
  ASSERT_EQ(messages.Texts().size(), 6u);
  for (const std::string& m : messages.Texts())
    EXPECT_NE(m.find("seems not to be computed with current environment.Do you want to continue?"),
              std::string::npos)
        << m;
}

// Int threshold items for the counts; Ok applies them as legend bounds.
TEST_F(MapPanels, McvOkAppliesCountThresholds) {
  Mcv* m = Open<Mcv>(Fixture("qz.mcv", coverage_test::McvFixture()).c_str(), 0x5eedu, 1, 2,
                     false, true);
  DialogScript script({[&](leda::window& p) {
    EXPECT_EQ(p.label(), "LOS M-Coverage Information");
    const std::vector<std::string> info = leda::test::text_lines(p, kInfo);
    ASSERT_EQ(info.size(), 6u);
    EXPECT_EQ(info[0], "tt:Number of Tx.: 3");
    EXPECT_EQ(info[2], "tt:Maximum Value: 3");
    EXPECT_EQ(leda::test::item_text(p, kLow), "1");
    leda::test::set_item(p, kLow, "2");
    leda::test::set_item(p, kHigh, "3");
    leda::test::set_item(p, kUse, "1");
    leda::test::set_item(p, kTitle, "Campus");
    ClickButton(p, kOk);
  }});
  Qel_Win::Button1(m->Id());
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(m->ThresholdLow(), 2);
  EXPECT_EQ(m->ThresholdHigh(), 3);
  ASSERT_TRUE(m->Legend().Thresholds());
  EXPECT_EQ(m->Legend().Entry(1).bound, 2);
  EXPECT_EQ(m->Legend().title, "Campus");
}

// "Cancel" grabs the result window once and applies nothing.
TEST_F(MapPanels, McvCancelGrabsAndChangesNothing) {
  static std::vector<leda::window*> grabbed;
  grabbed.clear();
  const Qel_Mcv::ScreenShot old = Qel_Mcv::SetScreenShot([](leda::window* w) { grabbed.push_back(w); });
  Mcv* m = Open<Mcv>(Fixture("qz.mcv", coverage_test::McvFixture()).c_str(), 0x5eedu, 1, 2,
                     false, true);
  DialogScript script({[&](leda::window& p) {
    leda::test::set_item(p, kLow, "3");
    leda::test::set_item(p, kUse, "1");
    leda::test::set_item(p, kShow, "0");
    leda::test::set_item(p, kTitle, "Campus");
    ClickButton(p, kCancel);
  }});
  Qel_Win::Button1(m->Id());
  Qel_Mcv::SetScreenShot(old);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(grabbed, std::vector<leda::window*>{m->Window()});
  EXPECT_EQ(m->ThresholdLow(), 1);
  EXPECT_FALSE(m->Legend().Thresholds());
  EXPECT_TRUE(m->ShowLegend());
  EXPECT_EQ(m->Legend().title, "LOS M-Coverage");
}

// The DOP and Fresnel panels: titles, information lines, real items; their
// "Cancel" grabs nothing.
TEST_F(MapPanels, DopAndFresnelPanels) {
  static int grabs = 0;
  const Qel_Mcv::ScreenShot old = Qel_Mcv::SetScreenShot([](leda::window*) { ++grabs; });
  Dop* d = Open<Dop>(Fixture("qz.dop", coverage_test::DopFixture()).c_str(), 0x5eedu, 2.0, 6.0,
                     false, true);
  DialogScript dop({[&](leda::window& p) {
    EXPECT_EQ(p.label(), "DOP-Coverage Information");
    const std::vector<std::string> info = leda::test::text_lines(p, kInfo);
    ASSERT_EQ(info.size(), 8u);
    EXPECT_EQ(info[0], "tt:Type...........: PDOP (Min 3D)");
    EXPECT_EQ(info[3], "tt:Avge. / Dev....: 2 / 0.684653");
    leda::test::set_item(p, kLow, "1.75");
    leda::test::set_item(p, kUse, "1");
    ClickButton(p, kOk);
  }});
  Qel_Win::Button1(d->Id());
  EXPECT_TRUE(dop.Done());
  EXPECT_EQ(d->ThresholdLow(), 1.75);
  EXPECT_EQ(d->Legend().Entry(1).bound, 1.75);
  Fresnel* f = Open<Fresnel>(Fixture("qz.fre", coverage_test::FresnelFixture()).c_str(), 0x5eedu,
                             1, 0.6, 0.8, false, true);
  DialogScript fresnel({[&](leda::window& p) {
    EXPECT_EQ(p.label(), "Fresnel Clearance Coverage Information");
    const std::vector<std::string> info = leda::test::text_lines(p, kInfo);
    ASSERT_EQ(info.size(), 6u);
    EXPECT_EQ(info[0], "tt:Minimum Value: 0.45");
    EXPECT_EQ(info[5], "tt:Zone.........: 3");
    leda::test::set_item(p, kHigh, "0.9");
    ClickButton(p, kCancel);
  }});
  Qel_Win::Button1(f->Id());
  Qel_Mcv::SetScreenShot(old);
  EXPECT_TRUE(fresnel.Done());
  EXPECT_EQ(f->ThresholdHigh(), 0.8);
  EXPECT_EQ(grabs, 0);
}

// "PostScript Setup" opens the print set-up over the DOP window, and
// without a parent (in the middle of the screen) for the other two: where
// the panel stands on the screen tells which.
TEST_F(MapPanels, PrintSetupOverTheDopWindowOnly) {
  const Qel_Mcv::ScreenShot old = Qel_Mcv::SetScreenShot([](leda::window*) {});
  struct Case {
    Qel_GridWin* window;
    bool over_window;
  } cases[] = {
      {Open<Dop>(Fixture("qz.dop", coverage_test::DopFixture()).c_str(), 0x5eedu, 2.0, 6.0, false,
                 true),
       true},
      {Open<Mcv>(Fixture("qz.mcv", coverage_test::McvFixture()).c_str(), 0x5eedu, 1, 2, false,
                 true),
       false},
      {Open<Fresnel>(Fixture("qz.fre", coverage_test::FresnelFixture()).c_str(), 0x5eedu, 1, 0.6,
                     0.8, false, true),
       false},
  };
  constexpr int kPsSetup = 0, kSetupCancel = 1;
  ASSERT_EQ(guitest::Sh("xdotool getdisplaygeometry > '" + dir.path + "/screen'"), 0);
  int screen_w = 0, screen_h = 0;
  ASSERT_EQ(sscanf(guitest::ReadFile(dir.path + "/screen").c_str(), "%d %d", &screen_w, &screen_h),
            2);
  for (const Case& k : cases) {
    const leda::window& w = *k.window->Window();
    int x = 0, y = 0, width = 0, height = 0;
    DialogScript script({
        [&](leda::window& p) { ClickButton(p, kPsSetup); },
        [&](leda::window& p) {
          EXPECT_EQ(p.label(), "Print Setup");
          EXPECT_TRUE(leda::test::panel_geometry(p, x, y, width, height));
          ClickButton(p, kSetupCancel);
        },
        [&](leda::window& p) { ClickButton(p, kCancel); },
    });
    Qel_Win::Button1(k.window->Id());
    EXPECT_TRUE(script.Done());
    const int cx = x + width / 2, cy = y + height / 2;
    const std::string what = w.label().std();
    if (k.over_window) {
      EXPECT_NEAR(cx, w.xpos() + w.frame_width() / 2, 2) << what;
      EXPECT_NEAR(cy, w.ypos() + w.frame_height() / 2, 2) << what;
    } else {
      EXPECT_NEAR(cx, screen_w / 2, 2) << what;
      EXPECT_NEAR(cy, screen_h / 2, 2) << what;
    }
  }
  Qel_Mcv::SetScreenShot(old);
}

// The grab that "Cancel" writes is the next numbered PPM file in the
// working folder; an existing file of that number is passed over, never
// replaced.
TEST_F(MapPanels, McvCancelWritesTheNextGrabFile) {
  Mcv* m = Open<Mcv>(Fixture("qz.mcv", coverage_test::McvFixture()).c_str(), 0x5eedu, 1, 2,
                     false, true);
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  auto grab = [](int i) {
    char name[32];
    snprintf(name, sizeof name, "grab%03d.ppm", i);
    return std::string(name);
  };
  const int next = ScreenShotCounter();
  Spit(dir.path + "/" + grab(next), "an older grab\n");
  DialogScript script({[&](leda::window& p) { ClickButton(p, kCancel); }});
  Qel_Win::Button1(m->Id());
  EXPECT_TRUE(script.Done());
  const std::string written = guitest::ReadFile(dir.path + "/" + grab(next + 1));
  ASSERT_EQ(chdir(here), 0);
  EXPECT_EQ(guitest::ReadFile(dir.path + "/" + grab(next)), "an older grab\n");
  EXPECT_EQ(written.rfind("P6", 0), 0u);
  EXPECT_EQ(m->ThresholdLow(), 1);
}

// The grab that "Cancel" writes shows the map, not the panel that covered
// it: its drawing area holds the pixels the screen showed before the panel
// opened.
TEST_F(MapPanels, McvCancelGrabsTheMapWithoutThePanel) {
  Mcv* m = Open<Mcv>(Fixture("qz.mcv", coverage_test::McvFixture()).c_str(), 0x5eedu, 1, 2,
                     false, true);
  leda::window& w = *m->Window();
  // no value read-out where the pointer stops when the panel is gone
  w.set_coord_handler(nullptr);
  std::vector<unsigned char> before;
  int width = 0, height = 0;
  leda::test::pump();
  ASSERT_TRUE(w.screen_rgb(before, width, height));
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  const int next = ScreenShotCounter();
  int panel_x = 0, panel_y = 0, panel_w = 0, panel_h = 0;
  DialogScript script({[&](leda::window& p) {
    ASSERT_TRUE(leda::test::panel_geometry(p, panel_x, panel_y, panel_w, panel_h));
    ClickButton(p, kCancel);
  }});
  Qel_Win::Button1(m->Id());
  ASSERT_EQ(chdir(here), 0);
  ASSERT_TRUE(script.Done());
  // the panel stood over the window
  EXPECT_LT(panel_x, w.xpos() + w.frame_width());
  EXPECT_GT(panel_x + panel_w, w.xpos());
  EXPECT_LT(panel_y, w.ypos() + w.frame_height());
  EXPECT_GT(panel_y + panel_h, w.ypos());
  char name[32];
  snprintf(name, sizeof name, "/grab%03d.ppm", next);
  std::vector<unsigned char> shot;
  int shot_w = 0, shot_h = 0;
  ASSERT_TRUE(guitest::ReadPpm(dir.path + name, shot, shot_w, shot_h));
  ASSERT_EQ(shot_w, width);
  ASSERT_EQ(shot_h, height);
  // the drawing area (the bar is greyed while the panel's command runs)
  int differ = 0;
  for (size_t k = size_t(height - w.height()) * width * 3; k < before.size(); ++k)
    differ += shot[k] != before[k];
  EXPECT_EQ(differ, 0) << "bytes of the map that the grab shows otherwise";
}

// The main window's event loop with real input: mouse buttons open the
// four popups (inside the window even at its edges, none in a result
// window), keys run their commands in the window they were typed in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/runs/Qel_Script.h"
#include "app/shell/window/Qel_About.h"
#include "app/domain/Qel_Env.h"
#include "app/framework/gui/screenshot.h"
#include "app/shell/placement/picks.h"
#include "kernel/scene/city.h"
#include "tests/app/shell/window/shell_testing.h"

namespace {

using shelltest::Click;
using shelltest::PlainWin;
using shelltest::Keys;
using shelltest::Loop;
using shelltest::Steps;

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string GrabName(int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "grab%03d.ppm", n);
  return buf;
}

// Watches for a popup while the loop dispatches: records its geometry and
// closes it as Escape does.
struct PopupWatch {
  bool seen = false;
  int x = 0, y = 0, w = 0, h = 0;
  static void Poll(void* arg) {
    auto* p = static_cast<PopupWatch*>(arg);
    if (leda::test::modal_geometry(p->x, p->y, p->w, p->h)) {
      p->seen = true;
      leda::test::unblock();
      return;
    }
    leda::test::after(0.03, Poll, arg);
  }
  PopupWatch() { leda::test::after(0.03, Poll, this); }
  ~PopupWatch() { leda::test::cancel_after(Poll, this); }
};

class ShellPopups : public shelltest::ShellWindow {};

TEST_F(ShellPopups, MouseButtonsOpenTheirPopupsInsideTheWindow) {
  struct Case {
    int button;
    const char* hold;
    const leda::menu* popup;
    double u, v;  // where, as shares of the visible area
  };
  const Case cases[] = {
      {3, "", &menu_file, 0.3, 0.6},     {1, "", &menu_select, 0.3, 0.6},
      {1, "shift", &menu_zoom, 0.3, 0.6}, {2, "", &menu_set, 0.3, 0.6},
      {3, "", &menu_file, 0.999, 0.001},  // 5 px from the right and bottom edges below
  };
  int fx, fy, fw, fh;
  ASSERT_TRUE(leda::test::panel_geometry(*main_, fx, fy, fw, fh));
  for (const Case& c : cases) {
    double x = main_->xmin() + c.u * (main_->xmax() - main_->xmin());
    double y = main_->ymin() + c.v * (main_->ymax() - main_->ymin());
    if (c.u > 0.99) {
      x = main_->xmax() - 5 / main_->scale();
      y = main_->ymin() + 5 / main_->scale();
    }
    PopupWatch watch;
    Click(*main_, x, y, c.button, c.hold);
    Loop(main_, [&] { return watch.seen; });
    ASSERT_TRUE(watch.seen) << "button " << c.button << " " << c.hold;
    EXPECT_EQ(watch.w, c.popup->width()) << "button " << c.button << " " << c.hold;
    EXPECT_EQ(watch.h, c.popup->height()) << "button " << c.button << " " << c.hold;
    EXPECT_GE(watch.x, fx);
    EXPECT_GE(watch.y, fy);
    EXPECT_LE(watch.x + watch.w, fx + fw);
    EXPECT_LE(watch.y + watch.h, fy + fh);
    leda::test::pump();
  }
}

TEST_F(ShellPopups, AClickInAResultWindowOpensNothing) {
  PlainWin* result = new PlainWin(20);
  PopupWatch watch;
  for (int button : {1, 2, 3}) Click(*result->Window(), 50, 30, button);
  bool waited = false;
  Steps s({[] {}, [] {}, [&] { waited = true; }});
  Loop(main_, [&] { return waited; });
  EXPECT_FALSE(watch.seen);
}

class ShellKeysLive : public shelltest::ShellWindow {};

TEST_F(ShellKeysLive, CtrlWithACursorKeyRunsNothingButCtrlLettersDo) {
  uidata_cpp.wincoords.SetCurrent(0, 0, 100, 100);
  uidata_cpp.wincoords.Init(main_, 0);
  const double x0 = main_->xmin(), y0 = main_->ymin();
  // Ctrl+Up (code 5, as Ctrl+E) and the other arrows first, Ctrl+R last:
  // when its message is there, the keys before it have been handled.
  Keys(*main_, "ctrl+Up ctrl+Right ctrl+Down ctrl+Left ctrl+r");
  Loop(main_, [&] { return !Messages().empty(); });
  // Ctrl+R reaches the ray-path run, refused without an environment; the
  // arrows would have started runs that say the same.
  EXPECT_EQ(Messages(), std::vector<std::string>{"No environment specified."});
  EXPECT_EQ(main_->xmin(), x0);
  EXPECT_EQ(main_->ymin(), y0);
}

// With the example town and a transmitter over a small grid loaded, the
// runs can start: Ctrl+R writes the ray-path file, while Ctrl with the
// arrows (the codes of Ctrl+C to Ctrl+F: field run, DOP and Fresnel
// panels) still writes nothing and opens no panel.
TEST_F(ShellKeysLive, CtrlRWritesTheRayPathFileAndCtrlArrowsNothingWithATown) {
  const std::string config = "kolvarinthe version 2 configuration ascii\n"
                             "los on\nreflection on\nmaxreflections 1\nmaxinteractions 1\n"
                             "transmitter simple point 27 22 height 15\n"
                             "antenna isotropic polarisation vertical frequency 900 power 1 end\n"
                             "end\n"
                             "receiver grid size 3 2 xmin 40 xmax 75 ymin 15 ymax 30 height 1.5\n"
                             "antenna isotropic polarisation vertical frequency 900 end\n"
                             "end\n";
  std::ofstream(File("t.cnf")) << config;
  std::ofstream(File("s.rts")) << "kolvarinthe version 2 script ascii\n"
                                  "load environment \"" KOLV_SOURCE_DIR "/examples/town.dat\"\n"
                                  "load configuration \"t.cnf\"\nend\n";
  if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
  const Qel_Filename path_file = uidata_cpp.path_file;
  uidata_cpp.path_file = Qel_Filename("qz.pth");
  {
    testing::internal::CaptureStderr();
    Qel_Script script("s.rts");
    const bool ok = script.Execute();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ok);
  }
  ASSERT_TRUE(Messages().empty()) << Messages().front();

  PopupWatch watch;
  Keys(*main_, "ctrl+Up ctrl+Right ctrl+Down ctrl+Left ctrl+r");
  Loop(main_, [&] { return Exists(File("qz.pth")) || watch.seen; });
  EXPECT_FALSE(watch.seen) << "a panel opened";
  EXPECT_TRUE(Exists(File("qz.pth")));
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path))
    files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"qz.pth", "s.rts", "t.cnf"}));
  const std::string paths = guitest::ReadFile(File("qz.pth"));
  EXPECT_NE(paths.find("kolvarinthe version 2 path ascii"), std::string::npos);

  uidata_cpp.path_file = path_file;
  CityClear();
  Qel_EnvAttach(uidata_cpp);
}

TEST_F(ShellKeysLive, ArrowsMoveTheViewByTheMoveFactor) {
  uidata_cpp.move_factor = 10;
  uidata_cpp.wincoords.SetCurrent(0, 0, 100, 100);
  uidata_cpp.wincoords.Init(main_, 0);
  leda::test::pump();
  struct Case {
    const char* key;
    double dx, dy;  // in shares of the width and height
  };
  const Case cases[] = {{"Left", 0.1, 0}, {"Right", -0.1, 0}, {"Up", 0, -0.1}, {"Down", 0, 0.1}};
  for (const Case& c : cases) {
    // the move is a share of the current zoom area
    const Qel_Wincoords_item area = uidata_cpp.wincoords.Current();
    const double x0 = main_->xmin(), y0 = main_->ymin();
    const double w = area.xmax - area.xmin, h = area.ymax - area.ymin;
    Keys(*main_, c.key);
    Loop(main_, [&] { return main_->xmin() != x0 || main_->ymin() != y0; });
    EXPECT_NEAR(main_->xmin(), x0 + c.dx * w, 1e-6 * w) << c.key;
    EXPECT_NEAR(main_->ymin(), y0 + c.dy * h, 1e-6 * h) << c.key;
    // the current zoom area follows the view
    EXPECT_NEAR(uidata_cpp.wincoords.Current().xmin, main_->xmin(), 1e-6 * w) << c.key;
  }
}

// "+" zooms in from the keypad; the "+" of the main keyboard, typed with
// Shift on this layout, does nothing (the README says "keypad +").
TEST_F(ShellKeysLive, PlusZoomsInFromTheKeypadOnly) {
  uidata_cpp.zoom_factor = 90;
  uidata_cpp.wincoords.SetCurrent(0, 0, 100, 100);
  uidata_cpp.wincoords.Init(main_, 0);
  leda::test::pump();
  const double width = main_->xmax() - main_->xmin();
  // the keypad's key last: once it has zoomed, the one before was read
  Keys(*main_, "plus KP_Add");
  Loop(main_, [&] { return main_->xmax() - main_->xmin() != width; });
  EXPECT_NEAR(main_->xmax() - main_->xmin(), 0.9 * width, 1e-9 * width) << "one zoom in, not two";
}

TEST_F(ShellKeysLive, CtrlGSavesTheWindowItWasTypedIn) {
  const int n = ScreenShotCounter();
  PlainWin* result = new PlainWin(20);
  Keys(*main_, "ctrl+g");
  Loop(main_, [&] { return Exists(File(GrabName(n))); });
  Keys(*result->Window(), "ctrl+g");
  Loop(main_, [&] { return Exists(File(GrabName(n + 1))); });
  ASSERT_TRUE(Exists(File(GrabName(n + 1))));
  // each file holds its own window
  const std::string main_size =
      std::to_string(main_->frame_width()) + " " + std::to_string(main_->frame_height()) + " 255";
  const std::string result_size = std::to_string(result->Window()->frame_width()) + " " +
                                  std::to_string(result->Window()->frame_height()) + " 255";
  EXPECT_NE(guitest::ReadFile(File(GrabName(n))).find("\n" + main_size + "\n"), std::string::npos);
  EXPECT_NE(guitest::ReadFile(File(GrabName(n + 1))).find("\n" + result_size + "\n"),
            std::string::npos);
  // Ctrl+R in a result window runs nothing
  Keys(*result->Window(), "ctrl+r");
  Keys(*main_, "ctrl+r");
  Loop(main_, [&] { return !Messages().empty(); });
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(ShellKeysLive, AKeyForAResultWindowClosedMeanwhileDoesNothing) {
  const int n = ScreenShotCounter();
  PlainWin* result = new PlainWin(20);
  // both keys are queued before the loop reads the first
  Keys(*main_, "q");
  Keys(*result->Window(), "ctrl+g");
  bool waited = false;
  Steps s({[] {}, [] {}, [] {}, [&] { waited = true; }});
  Loop(main_, [&] { return waited; });
  EXPECT_EQ(WL.size(), 0);
  EXPECT_FALSE(Exists(File(GrabName(n))));
  EXPECT_EQ(ScreenShotCounter(), n);
}

// A Ctrl+G sent to the About window and the About window's close, both
// coming while the program is busy (here: not reading) with a screenshot
// of the main window: the main window is saved once and nothing else is,
// whether the key was already queued for the About window when its close
// was read or came in the same batch.
TEST_F(ShellKeysLive, ACtrlGForAnAboutWindowClosedMeanwhileSavesNothing) {
  uidata_cpp.wincoords.SetCurrent(0, 0, 100, 100);
  uidata_cpp.wincoords.Init(main_, 0);
  const std::string main_canvas = std::to_string(leda::test::canvas_xid(*main_));
  for (const bool queued_first : {true, false}) {
    SCOPED_TRACE(queued_first ? "key queued, then the close read" : "key and close in one batch");
    DiagAbout(0);  // saves its own picture
    ASSERT_EQ(WL.size(), 1);
    const unsigned long about = leda::test::frame_xid(*WL.head()->Window());
    leda::test::pump();
    const int n = ScreenShotCounter();
    const double x0 = main_->xmin();
    guitest::Xdo("key --window " + main_canvas + " ctrl+g");
    guitest::Xdo("key --window " + std::to_string(about) + " ctrl+g");
    if (queued_first) leda::test::pump();
    leda::test::send_close(about);
    // Right moves the view: once it has, every key before it was read
    guitest::Xdo("key --window " + main_canvas + " Right");
    Loop(main_, [&] { return main_->xmin() != x0; });
    ASSERT_NE(main_->xmin(), x0);
    EXPECT_EQ(WL.size(), 0);
    EXPECT_EQ(ScreenShotCounter(), n + 1);
    ASSERT_TRUE(Exists(File(GrabName(n))));
    const std::string main_size =
        std::to_string(main_->frame_width()) + " " + std::to_string(main_->frame_height()) + " 255";
    EXPECT_NE(guitest::ReadFile(File(GrabName(n))).find("\n" + main_size + "\n"),
              std::string::npos);
    EXPECT_FALSE(Exists(File(GrabName(n + 1))));
  }
}

}  // namespace

// The main window and its loop in the test process: resizing, the close
// box and Escape, Exit with windows open.  The program itself started
// under the private X server: shell_program_wintest.cpp.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <fstream>
#include <string>

#include "app/shell/runs/Qel_Script.h"
#include "app/shell/window/Qel_About.h"
#include "app/domain/Qel_Env.h"
#include "app/framework/gui/screenshot.h"
#include "testsupport/town_run.h"
#include "tests/app/shell/window/shell_testing.h"

namespace {

using shelltest::GrabCanvas;
using shelltest::Keys;
using shelltest::Loop;
using shelltest::Steps;

class ShellMainWindow : public shelltest::ShellWindow {};

TEST_F(ShellMainWindow, ResizingMakesTheVisibleAreaTheCurrentZoomArea) {
  uidata_cpp.wincoords.SetCurrent(0, 0, 100, 100);
  uidata_cpp.wincoords.Init(main_, 0);
  leda::test::pump();
  const int h0 = main_->height();
  guitest::Xdo("windowsize --sync " + std::to_string(leda::test::frame_xid(*main_)) + " 500 400");
  Loop(main_, [&] { return main_->height() != h0; });
  leda::test::pump();
  ASSERT_NE(main_->height(), h0);
  const Qel_Wincoords_item& now = uidata_cpp.wincoords.Current();
  EXPECT_DOUBLE_EQ(now.xmin, main_->xmin());
  EXPECT_DOUBLE_EQ(now.xmax, main_->xmax());
  EXPECT_DOUBLE_EQ(now.ymin, main_->ymin());
  EXPECT_DOUBLE_EQ(now.ymax, main_->ymax());
}

TEST_F(ShellMainWindow, DrawsTheTownAndRedrawsItWithU) {
  ASSERT_TRUE(LoadTown(KOLV_SOURCE_DIR "/examples/town.dat"));
  Qel_EnvAttach(uidata_cpp);
  uidata_cpp.AdoptEnv(new Qel_Env(pcity));
  uidata_cpp.SetWindowCoordinates();
  RedrawMain(main_);
  leda::test::pump();
  guitest::ExpectMatchesReference(GrabCanvas(*main_, dir_.path, "town.png"), "main_town.png", 200);
  main_->clear();
  bool waited = false;
  Keys(*main_, "u");
  Steps s({[] {}, [&] { waited = true; }});
  Loop(main_, [&] { return waited; });
  guitest::ExpectMatchesReference(GrabCanvas(*main_, dir_.path, "again.png"), "main_town.png",
                                  200);
  uidata_cpp.AdoptEnv(new Qel_Env(nullptr));
}

// A start-up script loads its environment before the main window exists;
// the window then opens on the environment's extent with the scene drawn.
TEST_F(ShellMainWindow, OpensOnTheStartUpScriptsAreaWithTheSceneDrawn) {
  ASSERT_TRUE(LoadTown(KOLV_SOURCE_DIR "/examples/town.dat"));
  Qel_EnvAttach(uidata_cpp);
  MainWindowClose(main_);
  main_ = nullptr;
  uidata_cpp.AdoptEnv(new Qel_Env(pcity));
  uidata_cpp.SetWindowCoordinates();
  main_ = MainWindowCreate();
  MenuTree(main_);
  leda::test::pump();
  const Qel_Env* env = Qel_EnvOf(uidata_cpp);
  EXPECT_DOUBLE_EQ(main_->xmin(), env->LowerLeft().xcoord());
  EXPECT_DOUBLE_EQ(main_->xmax(), env->UpperRight().xcoord());
  EXPECT_DOUBLE_EQ(main_->ymin(), env->LowerLeft().ycoord());
  guitest::ExpectMatchesReference(GrabCanvas(*main_, dir_.path, "opened.png"), "main_town.png",
                                  200);
  uidata_cpp.AdoptEnv(new Qel_Env(nullptr));
}

// The pointer rests over the drawing area while the view changes under
// it: by a key (keypad +, Z), a configuration's area, a pick (a new
// centre, a dragged area).  Each time the coordinates row shows where the
// pointer is in the new view, never the place it was over before.
TEST_F(ShellMainWindow, TheCoordinatesFollowEveryChangeOfTheView) {
  uidata_cpp.zoom_factor = 90;
  uidata_cpp.wincoords.SetCurrent(0, 0, 100, 100);
  uidata_cpp.wincoords.Init(main_, 0);
  leda::test::pump();
  const std::string canvas = std::to_string(leda::test::canvas_xid(*main_));
  const int px = 150, py = 200;  // where the pointer rests
  auto at = [&](int x, int y) { return canvas + " " + std::to_string(x) + " " + std::to_string(y); };
  auto expected = [&] {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f  %.2f", main_->xmin() + px / main_->scale(),
                  main_->ymin() + (main_->height() - py) / main_->scale());
    return std::string(buf);
  };
  auto shown = [&] { return leda::test::coordinates_text(*main_); };
  std::ofstream(File("w.cnf")) << "kolvarinthe version 2 configuration ascii\n"
                                  "window { -40 60 -30 70 }\nend\n";
  std::ofstream(File("w.rts")) << "kolvarinthe version 2 script ascii\n"
                                  "load configuration \"w.cnf\"\nend\n";
  struct Case {
    const char* name;
    std::function<void()> act;
  } cases[] = {
      {"keypad +", [&] { guitest::Xdo("key --window " + canvas + " KP_Add"); }},
      {"Z", [&] { guitest::Xdo("key --window " + canvas + " shift+z"); }},
      {"a configuration's area", [&] {
         Qel_Script script("w.rts");
         EXPECT_TRUE(script.Execute());
       }},
      {"a new centre", [&] { guitest::Xdo("key --window " + canvas + " n mousemove --window " +
                                          at(px, py) + " click 1"); }},
      {"a dragged area", [&] { guitest::Xdo("key --window " + canvas + " z mousemove --window " +
                                            at(40, 60) + " click 1 mousemove --window " +
                                            at(px, py) + " click 1"); }},
  };
  guitest::Xdo("mousemove --window " + at(px, py));
  Loop(main_, [&] { return shown() == expected(); });
  ASSERT_EQ(shown(), expected()) << "the pointer's place before any change";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double x0 = main_->xmin(), y0 = main_->ymin(), scale = main_->scale();
    const std::string before = shown();
    c.act();
    Loop(main_, [&] {
      return (main_->xmin() != x0 || main_->ymin() != y0 || main_->scale() != scale) &&
             !main_->status_window_open() && shown() == expected();
    });
    EXPECT_TRUE(main_->xmin() != x0 || main_->ymin() != y0 || main_->scale() != scale)
        << "the view changed";
    EXPECT_EQ(shown(), expected());
    EXPECT_NE(shown(), before);
  }
  // a view changed while the pointer is off the window blanks the row
  guitest::Xdo("mousemove 5 740");
  uidata_cpp.ZoomUp();
  Loop(main_, [&] { return shown().empty(); });
  EXPECT_EQ(shown(), "");
}

// MainDialog as main calls it; the steps run inside its loop.
TEST(ShellMainDialog, CloseBoxAndEscapeKeepItOpenAndExitEndsTheLoop) {
  AppKernelUp();
  MessageLog messages;
  leda::window* seen = nullptr;
  bool open_after = false;
  size_t listed = 0;
  shelltest::Steps steps(
      {[&] {
         seen = uidata_cpp.main_window;
         ASSERT_NE(seen, nullptr);
         EXPECT_EQ(seen->label(), leda::string("Kolvarinthe"));
         new shelltest::PlainWin(20);
         new shelltest::PlainWin(240);
         listed = size_t(WL.size());
         leda::test::send_close(leda::test::frame_xid(*seen));
       },
       [&] { Keys(*seen, "Escape"); },
       [&] { open_after = seen->is_open() && uidata_cpp.main_window == seen; },
       [&] {
         // Exit on the menu bar
         int x, y;
         ASSERT_TRUE(leda::test::bar_entry_center(*seen, 7, x, y));
         guitest::Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
       }},
      0.3);
  ErrorMessageSetHandler(nullptr);
  MainDialog();
  ErrorMessageSetHandler(nullptr);
  EXPECT_TRUE(steps.Done());
  EXPECT_EQ(listed, 2u);
  EXPECT_TRUE(open_after);
  // the store names no main window any more: later messages go to the log
  EXPECT_EQ(uidata_cpp.main_window, nullptr);
  WindowsDelete(0);
}

}  // namespace

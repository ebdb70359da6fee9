// The main window and its loop in the test process: resizing, the close
// box and Escape, Exit with windows open.  The program itself started
// under the private X server: shell_program_wintest.cpp.
#include <gtest/gtest.h>

#include <string>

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

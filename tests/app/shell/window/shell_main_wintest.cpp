// The main window and its loop: in the test process (resizing, the close
// box and Escape, Exit with windows open), and the program itself started
// on the example town under the private X server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

// The program as a process with a start-up script that loads the town.
class ShellProgram : public ::testing::Test {
 protected:
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  void Start(const std::vector<std::string>& args) {
    std::vector<std::string> all = {KOLV_TAVRO_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir_.path.c_str()) != 0) _exit(127);
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      freopen("out.txt", "w", stdout);
      freopen("err.txt", "w", stderr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  // The X window of the program's main window (0 when none came up).
  std::string FindWindow() {
    for (int i = 0; i < 200; ++i) {
      const std::string out = dir_.path + "/ids";
      guitest::Sh("xdotool search --onlyvisible --name '^Kolvarinthe$' > '" + out + "' 2>/dev/null");
      std::string id = guitest::ReadFile(out);
      if (!id.empty()) return id.substr(0, id.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
  }
  int Wait(double seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
      int st = 0;
      if (waitpid(pid_, &st, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }
  TempDir dir_;
  pid_t pid_ = -1;
};

// A configuration that cannot be read stops a batch run; an interactive
// start says so and opens its window all the same.
TEST_F(ShellProgram, OpensAfterAConfigurationThatCannotBeRead) {
  Start({"-c", "missing.cnf"});
  EXPECT_FALSE(FindWindow().empty()) << guitest::ReadFile(dir_.path + "/err.txt");
  EXPECT_EQ(Wait(0.1), -1) << "the program ended";
  EXPECT_EQ(guitest::ReadFile(dir_.path + "/err.txt"), "Cannot read file missing.cnf.\n");
}

TEST_F(ShellProgram, OpensAfterTheStartUpScriptAndEndsWithExit) {
  std::ofstream(dir_.path + "/town.rts")
      << "kolvarinthe version 2 script ascii\nload environment \"" << KOLV_SOURCE_DIR
      << "/examples/town.dat\"\nend\n";
  Start({"-s", "town.rts"});
  const std::string id = FindWindow();
  ASSERT_FALSE(id.empty()) << guitest::ReadFile(dir_.path + "/err.txt");
  const std::string geometry = dir_.path + "/geometry";
  guitest::Sh("xdotool getwindowgeometry --shell " + id + " > '" + geometry + "'");
  const std::string g = guitest::ReadFile(geometry);
  // 650 by 650 pixels and, under the full menu bar, a row for the pointer
  // position, the drawing area keeping its size.
  EXPECT_NE(g.find("WIDTH=650\n"), std::string::npos) << g;
  EXPECT_NE(g.find("HEIGHT=675\n"), std::string::npos) << g;
  // The town is drawn as soon as the window is up, before any key or
  // exposure: the building outlines are black.
  int dark = 0;
  for (int i = 0; i < 40 && dark == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string shot = dir_.path + "/shown.ppm";
    guitest::Sh("import -depth 8 -window " + id + " '" + shot + "' 2>/dev/null");
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    if (!guitest::ReadPpm(shot, rgb, w, h)) continue;
    // below the menu bar only
    for (size_t p = static_cast<size_t>(w) * 60 * 3; p + 2 < rgb.size(); p += 3)
      if (rgb[p] < 40 && rgb[p + 1] < 40 && rgb[p + 2] < 40) ++dark;
  }
  EXPECT_GT(dark, 200) << "the main window opened blank";
  // "u" over the window redraws it; the program goes on.
  guitest::Xdo("mousemove --window " + id + " 300 300 key u mousemove 0 767");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Wait(0.1), -1) << "the program ended";
  // Exit: the last entry of the File popup, opened by a right click.
  MenuFill();
  const int h = menu_file.height();
  guitest::Xdo("mousemove --window " + id + " 100 100 click 3");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  guitest::Xdo("mousemove --window " + id + " 130 " + std::to_string(100 + h - 12) +
               " click 1");
  EXPECT_EQ(Wait(10), 0) << guitest::ReadFile(dir_.path + "/err.txt");
}

}  // namespace

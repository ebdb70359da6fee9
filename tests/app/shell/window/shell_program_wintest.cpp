// The program itself under the private X server, started as a shell starts
// it.  An interactive start prints its banner, detaches and returns at
// once with status 0, releasing the caller's output; the process it leaves
// running is a process-group leader of its own with the null device for
// output, owns the one X connection and opens the main window.  The test
// process is its subreaper: it finds it, waits for it and ends it by its
// pid.  Refused lines and batch runs never detach; a failed redirection or
// fork ends the start with its message and status 1.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/shell/tavro_testing.h"
#include "tests/platform/leda/gui/gui_testing.h"

namespace {

namespace fs = std::filesystem;
using tavrotest::Started;

const std::string kBanner =
    "    Kolvarinthe v3.5.1\n"
    "    radio-wave propagation by ray tracing\n";
const std::string kUsage =
    "  USAGE:    tavro [OPTIONS]\n\n"
    "  OPTIONS:  -c <file>       configuration file\n"
    "            -h              this message\n"
    "            -r              run non-interactively\n"
    "            -s              script to run\n";
const std::string kBadOption = "not a valid option or file name, exiting...\n";
const std::string kScript = "kolvarinthe version 2 script ascii\n";
const std::string kConfig = "kolvarinthe version 2 configuration ascii\n";
constexpr double kStart = 30;  // seconds a start may take on a busy machine

// Calls `found` until it answers a non-empty text or `seconds` are over;
// that text, or "".
std::string WaitFor(const std::function<std::string()>& found, double seconds = kStart) {
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  for (;;) {
    std::string text = found();
    if (!text.empty() || std::chrono::steady_clock::now() >= until) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Lines that an xdotool command prints (none when it fails).
std::vector<std::string> Xdotool(const std::string& dir, const std::string& args) {
  const std::string out = dir + "/xdotool.out";
  guitest::Sh("xdotool " + args + " > '" + out + "' 2>/dev/null");
  std::vector<std::string> lines;
  std::istringstream in(guitest::ReadFile(out));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// What a /proc link of a process names ("" when it has none).
std::string Link(const fs::path& p) {
  std::error_code ec;
  return fs::read_symlink(p, ec).string();
}

class ShellProgram : public ::testing::Test {
 protected:
  void TearDown() override {
    // every start in a test ends with it
    EXPECT_TRUE(tavrotest::Children().empty()) << "a process was left behind";
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_.path + "/" + name) << text;
  }
  // The X window of the program's main window once it is shown ("" when
  // none came up in time).
  std::string MainWindow(double seconds = kStart) const {
    return WaitFor(
        [&] {
          const std::vector<std::string> ids =
              Xdotool(dir_.path, "search --onlyvisible --name '^Kolvarinthe$'");
          return ids.empty() ? std::string() : ids.front();
        },
        seconds);
  }
  std::vector<std::string> TopWindows() const {
    return Xdotool(dir_.path, "search --onlyvisible --maxdepth 1 --class ''");
  }
  // "WIDTH=..\nHEIGHT=..\n.." of a window.
  std::string Geometry(const std::string& id) const {
    std::string g;
    for (const std::string& line : Xdotool(dir_.path, "getwindowgeometry --shell " + id))
      g += line + "\n";
    return g;
  }
  // The start of an interactive run: it returned with status 0 and the
  // banner alone, leaving its detached process (the pid) running.
  pid_t Detached(Started& p) const {
    EXPECT_TRUE(p.Returned(kStart)) << "the start did not return";
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.out, kBanner);
    EXPECT_EQ(p.err, "");
    EXPECT_GT(p.Detached(), 0) << "nothing left running";
    return p.Detached();
  }

  TempDir dir_;
};

// The start returns at once; the main window then appears in the process
// it left, which is ended by its pid with its window.
TEST_F(ShellProgram, InteractiveStartReturnsAndItsDetachedProcessOpensTheWindow) {
  Started p(dir_.path, {});
  const pid_t pid = Detached(p);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(tavrotest::Children(), std::vector<pid_t>{pid});
  ASSERT_NE(MainWindow(), "") << "no main window";
  // a process group of its own (made right after the fork, so surely by
  // the time its window is up)
  EXPECT_EQ(getpgid(pid), pid);
  EXPECT_NE(getpgid(pid), getpgrp());
  // Its output leads to the null device, and it holds one socket: its own
  // X connection, opened after the fork.
  const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
  EXPECT_EQ(Link(fds / "1"), "/dev/null");
  EXPECT_EQ(Link(fds / "2"), "/dev/null");
  int sockets = 0;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(fds, ec))
    if (Link(e.path()).rfind("socket:", 0) == 0) ++sockets;
  EXPECT_EQ(sockets, 1);
  EXPECT_EQ(p.WaitDetached(0), -1) << "the program ended";

  p.End();
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
  EXPECT_EQ(WaitFor([&] { return MainWindow(0).empty() ? "gone" : ""; }), "gone");
}

// The messages after the detach reach the log file that a configuration
// switched on: a configuration that cannot be read (a batch run would
// stop) and a failed start-up script.  The window opens all the same.
TEST_F(ShellProgram, OpensAfterAConfigurationThatCannotBeRead) {
  Write("log.cnf", kConfig + "file name log \"tavro.log\"\nwrite log on\nend\n");
  Started p(dir_.path, {"-c", "log.cnf", "-c", "missing.cnf", "-s", "none.rts"});
  ASSERT_GT(Detached(p), 0);
  EXPECT_NE(MainWindow(), "") << "no main window";
  EXPECT_EQ(p.WaitDetached(0), -1) << "the program ended";
  // options run before the window opens: the log is complete by now
  const std::string log = guitest::ReadFile(dir_.path + "/tavro.log");
  const size_t config = log.find("Cannot read file missing.cnf.\n");
  EXPECT_NE(config, std::string::npos) << log;
  EXPECT_NE(log.find("Error while executing startup script.\n", config), std::string::npos)
      << log;
}

TEST_F(ShellProgram, OpensAfterTheStartUpScriptAndEndsWithExit) {
  Write("town.rts", kScript + "load environment \"" + KOLV_SOURCE_DIR + "/examples/town.dat\"\nend\n");
  Started p(dir_.path, {"-s", "town.rts"});
  ASSERT_GT(Detached(p), 0);
  const std::string id = MainWindow();
  ASSERT_FALSE(id.empty()) << "no main window";
  // 650 by 650 pixels and, under the full menu bar, a row for the pointer
  // position, the drawing area keeping its size.
  const std::string g = Geometry(id);
  EXPECT_NE(g.find("WIDTH=650\n"), std::string::npos) << g;
  EXPECT_NE(g.find("HEIGHT=675\n"), std::string::npos) << g;
  // The town is drawn as soon as the window is up, before any key or
  // exposure: the building outlines are black.
  const std::string drawn = WaitFor([&] {
    const std::string shot = dir_.path + "/shown.ppm";
    guitest::Sh("import -depth 8 -window " + id + " '" + shot + "' 2>/dev/null");
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    if (!guitest::ReadPpm(shot, rgb, w, h)) return std::string();
    int dark = 0;
    // below the menu bar only
    for (size_t px = static_cast<size_t>(w) * 60 * 3; px + 2 < rgb.size(); px += 3)
      if (rgb[px] < 40 && rgb[px + 1] < 40 && rgb[px + 2] < 40) ++dark;
    return dark > 200 ? std::string("drawn") : std::string();
  });
  EXPECT_EQ(drawn, "drawn") << "the main window opened blank";
  // "u" over the window redraws it; the program goes on to open the File
  // popup with a right click after it.
  const std::vector<std::string> before = TopWindows();
  guitest::Xdo("mousemove --window " + id + " 300 300 key u mousemove --window " + id +
               " 100 100 click 3");
  const std::string popup = WaitFor([&] {
    for (const std::string& w : TopWindows())
      if (std::find(before.begin(), before.end(), w) == before.end()) return w;
    return std::string();
  });
  ASSERT_FALSE(popup.empty()) << "no File popup";
  // Exit: its last entry.
  const std::string pg = Geometry(popup);
  const size_t at = pg.find("HEIGHT=");
  ASSERT_NE(at, std::string::npos) << pg;
  const int h = std::atoi(pg.c_str() + at + 7);
  guitest::Xdo("mousemove --window " + popup + " 30 " + std::to_string(h - 12) + " click 1");
  EXPECT_EQ(p.WaitDetached(kStart), 0) << "the program did not end with Exit";
}

// With a display there, a line the options refuse is told on the terminal
// and a batch run returns after its script with its status: neither
// leaves a process or a window behind.
TEST_F(ShellProgram, RefusedLinesAndBatchRunsDoNotDetach) {
  Write("ok.rts", kScript + "run system \"sleep 0.2; touch marker\"\nend\n");
  Write("bad.rts", kScript + "run pth\nend\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out_end;  // the end of standard output
    std::string err;      // a text standard error holds ("" for nothing at all)
    bool marker;          // the script ran
  };
  const Case cases[] = {
      {{"-X"}, 1, kUsage, kBadOption, false},
      {{"-s", "ok.rts", "-c"}, 1, kUsage, kBadOption, false},
      {{"-h"}, 1, kUsage, "", false},
      {{"-s", "ok.rts", "-h"}, 1, kUsage, "", false},
      {{"-s", "ok.rts", "-r"}, 0, kBanner, "", true},
      {{"-r", "-s", "bad.rts"}, 1, kBanner,
       "Script file <bad.rts> has not the appropriate format, line 2.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    fs::remove(dir_.path + "/marker");
    Started p(dir_.path, c.args);
    ASSERT_TRUE(p.Returned(kStart)) << "the run did not return";
    EXPECT_EQ(p.status, c.status) << p.err;
    EXPECT_EQ(p.out.rfind(kBanner, 0), 0u) << p.out;
    EXPECT_TRUE(p.out.size() >= c.out_end.size() &&
                p.out.compare(p.out.size() - c.out_end.size(), std::string::npos, c.out_end) == 0)
        << p.out;
    if (c.err.empty())
      EXPECT_EQ(p.err, "");
    else
      EXPECT_NE(p.err.find(c.err), std::string::npos) << p.err;
    // its results are there when it has returned
    EXPECT_EQ(fs::exists(dir_.path + "/marker"), c.marker);
    EXPECT_EQ(p.Detached(), -1);
    EXPECT_EQ(tavrotest::Children(), std::vector<pid_t>{});
  }
  EXPECT_EQ(MainWindow(0), "");
}

// A redirection or fork that fails (made to fail by a preloaded library)
// ends the start with the step's message on the terminal and status 1,
// before anything started.
TEST_F(ShellProgram, FailedRedirectionOrForkEndsWithItsMessage) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  // the preloaded library comes before the sanitizer's runtime
  const std::string options =
      std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
      "verify_asan_link_order=0";
  struct Case {
    const char* fault;
    std::string err;
  } cases[] = {
      {"stdout", "Fatal error, cannot redirect standard output.\n"},
      {"stderr", "Fatal error, cannot redirect standard error.\n"},
      {"fork", "Fatal error, cannot fork process.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Started p(dir_.path, {},
              {"LD_PRELOAD=" KOLV_DETACH_FAULTS, std::string("KOLV_DETACH_FAULT=") + c.fault,
               options});
    ASSERT_TRUE(p.Returned(kStart)) << "the start did not return";
    EXPECT_EQ(p.status, 1);
    // the banner was on the terminal before the redirection
    EXPECT_EQ(p.out, kBanner);
    EXPECT_EQ(p.err, c.err);
    EXPECT_EQ(p.Detached(), -1);
  }
  EXPECT_EQ(MainWindow(0), "");
}

}  // namespace

// The program run as a process: the option table with exit status,
// standard output and standard error, the environment scan, and batch
// scripts run end to end.  Every run is started through execve with an
// environment of the test's own, in a fresh working folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/shell/tavro_testing.h"
#include "testsupport/temp_dir.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string kBanner = "    Kolvarinthe v3.5.1\n";
const std::string kUsage =
    "  USAGE:    tavro [OPTIONS]\n\n"
    "  OPTIONS:  -c <file>       configuration file\n"
    "            -h              this message\n"
    "            -r              run non-interactively\n"
    "            -s              script to run\n";
const std::string kBadOption = "not a valid option or file name, exiting...";
const std::string kScriptHeader = "kolvarinthe version 2 script ascii\n";

using tavrotest::Outcome;

class TavroTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
  }

  // Runs the program in the test's folder with exactly `env` as its
  // environment.
  Outcome Run(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
    return tavrotest::Run(dir_, args, std::move(env));
  }

  TempDir folder_{"tavro"};
  fs::path dir_ = folder_.path;
};

// Lines of standard output: banner (first line only checked) and usage.
bool StartsWithBanner(const std::string& out) { return out.rfind(kBanner, 0) == 0; }

TEST_F(TavroTest, OptionsRefusedOrAskedForUsageEndWithStatusOne) {
  struct Case {
    std::vector<std::string> args;
    bool bad;  // the bad-option message on standard error
  };
  const Case cases[] = {
      {{"-X"}, true},        {{"-"}, true},           {{"foo"}, true},
      {{"-C", "x"}, true},   {{"-r", "-c"}, true},    {{"-r", "-s"}, true},
      {{"-r", "-q"}, true},  {{"-h"}, false},         {{"-r", "-h"}, false},
      {{"-h", "-r"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Outcome r = Run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(StartsWithBanner(r.out)) << r.out;
    EXPECT_THAT(r.out, ::testing::EndsWith(kUsage));
    if (c.bad)
      EXPECT_THAT(r.err, HasSubstr(kBadOption));
    else
      EXPECT_EQ(r.err, "");
  }
}

TEST_F(TavroTest, BatchRunStaysInTheForegroundAndSucceedsOnlyWhenAllRan) {
  Write("ok.rts", kScriptHeader + "run system \"sleep 0.2; touch marker\"\nend\n");
  Write("runs.rts", kScriptHeader + "run path\nend\n");
  Write("bad.rts", kScriptHeader + "run pth\nend\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    bool marker;
    std::string err;  // a text standard error holds ("" for nothing at all)
  };
  const Case cases[] = {
      {{"-r"}, 0, false, ""},
      {{"-rq"}, 0, false, ""},
      {{"-r", "-s", "ok.rts"}, 0, true, ""},
      {{"-s", "ok.rts", "-r"}, 0, true, ""},
      {{"-r", "-s", "none.rts"}, 1, false, "Error while executing startup script."},
      {{"-r", "-s", "a<b"}, 1, false, "Script file name is not valid."},
      {{"-r", "-s", "bad.rts"}, 1, false,
       "Script file <bad.rts> has not the appropriate format, line 2."},
      // A run refused by its own check says why on the terminal.
      {{"-r", "-s", "runs.rts"}, 1, false, "No environment specified."},
      // The options before a bad one have run.
      {{"-r", "-s", "ok.rts", "-X"}, 1, true, kBadOption},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    fs::remove(dir_ / "marker");
    Outcome r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_TRUE(StartsWithBanner(r.out));
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
      EXPECT_THAT(r.out, Not(HasSubstr("USAGE")));
    } else {
      EXPECT_THAT(r.err, HasSubstr(c.err));
    }
    // The results are there when the program has returned.
    EXPECT_EQ(fs::exists(dir_ / "marker"), c.marker);
  }
}

// Two configuration files are read in their order: the second overrides
// what both set, the first's other settings stay.
TEST_F(TavroTest, TwoConfigurationFilesAreReadInOrder) {
  const std::string cnf = "kolvarinthe version 2 configuration ascii\n";
  const std::string rx = "antenna isotropic polarisation vertical frequency 900 end\n";
  Write("a.cnf", cnf + "file name path \"a.pth\"\nfile name field \"a.em\"\nend\n");
  Write("b.cnf", cnf + "file name path \"b.pth\"\nend\n");
  Write("town.cnf", cnf + "los on\ntransmitter simple point 27 22 height 15\n"
                          "antenna isotropic polarisation vertical frequency 900 power 1 end\nend\n"
                          "receiver list number 1 point 50 20 height 1.5\n" + rx + "end\n");
  Write("s.rts", kScriptHeader + "load environment \"" KOLV_SOURCE_DIR "/examples/town.dat\"\n"
                                 "load configuration \"town.cnf\"\nrun path\nrun field\nend\n");
  Outcome r = Run({"-c", "a.cnf", "-cx", "b.cnf", "-r", "-s", "s.rts"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir_ / "b.pth"));
  EXPECT_FALSE(fs::exists(dir_ / "a.pth"));
  EXPECT_TRUE(fs::exists(dir_ / "a.em"));
}

// A batch run whose -c file cannot be read ends before its script, with
// the reader's message and status 1; a -c that reads stops nothing.
TEST_F(TavroTest, BatchRunEndsWhenItsConfigurationCannotBeRead) {
  Write("ok.cnf", "kolvarinthe version 2 configuration ascii\nend\n");
  Write("bad.cnf", "kolvarinthe version 2 configuration ascii\nfile name pth \"a\"\nend\n");
  Write("s.rts", kScriptHeader + "run system \"touch marker\"\nend\n");
  fs::create_directory(dir_ / "folder.cnf");
  ASSERT_EQ(mkfifo((dir_ / "fifo.cnf").c_str(), 0644), 0);
  struct Case {
    std::vector<std::string> args;
    int status;
    bool marker;       // the script ran
    std::string err;   // standard error holds this ("" for nothing at all)
  };
  const Case cases[] = {
      {{"-r", "-c", "missing.cnf", "-s", "s.rts"}, 1, false, "Cannot read file missing.cnf.\n"},
      {{"-c", "missing.cnf", "-r", "-s", "s.rts"}, 1, false, "Cannot read file missing.cnf.\n"},
      {{"-r", "-c", "folder.cnf", "-s", "s.rts"}, 1, false, "Cannot read file folder.cnf.\n"},
      // a FIFO nobody writes: refused at once, not waited on
      {{"-r", "-c", "fifo.cnf", "-s", "s.rts"}, 1, false, "Cannot read file fifo.cnf.\n"},
      {{"-r", "-c", "bad.cnf", "-s", "s.rts"}, 1, false, "Error while reading file bad.cnf.\n"},
      {{"-r", "-c", "ok.cnf", "-s", "s.rts"}, 0, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    fs::remove(dir_ / "marker");
    Outcome r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.err.empty())
      EXPECT_EQ(r.err, "");
    else
      EXPECT_THAT(r.err, ::testing::EndsWith(c.err));
    EXPECT_EQ(fs::exists(dir_ / "marker"), c.marker);
  }
}

#if KOLV_TAVRO_WINDOWS
TEST_F(TavroTest, InteractiveStartWithoutADisplaySaysWhyItEnds) {
  Outcome none = Run({});
  EXPECT_EQ(none.status, 1);
  EXPECT_THAT(none.err, HasSubstr("No display"));
  EXPECT_THAT(none.err, HasSubstr("DISPLAY is not set"));
  // A display that cannot be opened is refused before anything started.
  Outcome display = Run({"-c", "x.cnf"}, {"DISPLAY=:99"});
  EXPECT_EQ(display.status, 1);
  EXPECT_THAT(display.err, HasSubstr("No display: cannot open the X display \":99\""));
  // A bad option of an interactive start is refused before the display.
  Outcome bad = Run({"-X"}, {"DISPLAY=:99"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_THAT(bad.err, HasSubstr(kBadOption));
}
#else
// A build without the window layer refuses every interactive start after
// its options, and links neither FLTK nor an X library.
TEST_F(TavroTest, WithoutWindowsAnInteractiveStartEndsWithStatusOne) {
  const std::string kNoWindows = "This build of tavro has no windows: run it with -r.\n";
  struct Case {
    std::vector<std::string> args, env;
    std::string err;  // the end of standard error
  } cases[] = {
      {{}, {}, kNoWindows},
      {{"-c", "x.cnf"}, {"DISPLAY=:0"}, kNoWindows},
      {{"-X"}, {}, kBadOption + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Outcome r = Run(c.args, c.env);
    EXPECT_EQ(r.status, 1);
    ASSERT_GE(r.err.size(), c.err.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - c.err.size()), c.err);
    EXPECT_THAT(r.err, Not(HasSubstr("No display")));
  }
}

TEST_F(TavroTest, WithoutWindowsNoWindowLibraryIsLinked) {
  Outcome r = tavrotest::RunCommand(dir_, {"/usr/bin/ldd", KOLV_TAVRO_PROGRAM});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_THAT(r.out, HasSubstr("libc.so"));
  std::string lower = r.out;
  for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_THAT(lower, Not(HasSubstr("fltk"))) << r.out;
  EXPECT_THAT(lower, Not(HasSubstr("libx"))) << r.out;
}
#endif

TEST_F(TavroTest, EnvironmentScanReportsWhatItDoesNotKnow) {
  const std::string v63(63, 'e'), v64(64, 'e');
  struct Case {
    std::vector<std::string> env;
    std::vector<std::string> reports;  // in this order on standard error
    bool silent;
  };
  const Case cases[] = {
      {{"KOLVARINTHE_EDITOR=" + v63}, {}, true},
      {{"KOLVARINTHE_EDITOR=" + v64},
       {"Warning: environment variable too long!", "Info: environment variable <EDITOR="},
       false},
      {{"KOLVARINTHE_EDITORX=1"}, {"Info: environment variable <EDITORX=1> found"}, false},
      {{"KOLVARINTHE_EDITO=1"}, {"Info: environment variable <EDITO=1> found"}, false},
      {{"kolvarinthe_EDITOR=1", "OTHER=2"}, {}, true},
      // An empty entry ends the scan.
      {{"", "KOLVARINTHE_FOO=1"}, {}, true},
      {{"KOLVARINTHE_FOO=1", ""}, {"Info: environment variable <FOO=1> found"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.env));
    Outcome r = Run({"-r"}, c.env);
    EXPECT_EQ(r.status, 0);
    if (c.silent) {
      EXPECT_EQ(r.err, "");
    }
    size_t at = 0;
    for (const std::string& report : c.reports) {
      size_t found = r.err.find(report, at);
      EXPECT_NE(found, std::string::npos) << report << " in " << r.err;
      if (found != std::string::npos) at = found + report.size();
    }
  }
}

}  // namespace

// Batch runs whose commands fail, through the program itself (tavro -r -s
// in a child process, a folder of its own): every failure says what failed
// on the terminal and makes the batch status 1, a command killed by the
// user's Ctrl-C or quit ends the batch as that signal would, and runs that
// cannot start are refused before any computation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/shell/tavro_testing.h"
#include "testsupport/temp_dir.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using tavrotest::Outcome;

const std::string kScript = "kolvarinthe version 2 script ascii\n";
const std::string kConfig = "kolvarinthe version 2 configuration ascii\n";
// One small building far off, no ground.
const std::string kScene =
    "kolvarinthe version 2 scene ascii\nnumber 1\n"
    "flattop { number 4 point -301 299 point -299 299 point -299 301 point -301 301 "
    "height 10 material 0 }\nend\n";
// Three transmitters far around a 3 x 3 receiver area, the third free to
// move in a rectangle; the DOP of all three in 2-D.
const std::string kDopLayout =
    "los on\ndop method all 2\ndop optimize msd\n"
    "transmitter list 3\npoint 0 1000 height 30\npoint -866 -500 height 30\n"
    "area 600 -200 700 -100 point 650 -150 height 30\nend\n"
    "receiver grid size 3 3 xmin -1 xmax 1 ymin -1 ymax 1 height 1.5 end\n";

class BatchStatus : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("scene.dat", kScene);
  }

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name) << text;
  }
  // The script of `commands` after loading the scene and `config`.
  Outcome RunOn(const std::string& config, const std::string& commands) const {
    Write("run.cnf", kConfig + config + "end\n");
    Write("run.rts", kScript + "load environment \"scene.dat\"\nload configuration \"run.cnf\"\n" +
                         commands + "end\n");
    return tavrotest::Run(dir_, {"-r", "-s", "run.rts"});
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> v;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_)) v.push_back(e.path().filename());
    std::sort(v.begin(), v.end());
    return v;
  }

  TempDir folder_{"batch"};
  fs::path dir_ = folder_.path;
};

size_t Occurrences(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) ++n;
  return n;
}

// The place found is no result without its coverage file.
TEST_F(BatchStatus, DopOptimizationWhoseFileCannotBeWrittenFails) {
  struct Case {
    const char* file;
    int status;
    const char* result;
  };
  const Case cases[] = {
      {"opt.dop", 0, "DOP optimization succeeded. ("},
      {"nodir/opt.dop", 1, "DOP optimization failed! ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Outcome r =
        RunOn("file name dop \"" + std::string(c.file) + "\"\n" + kDopLayout, "run dop optimize\n");
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.result));
    EXPECT_EQ(fs::is_regular_file(dir_ / c.file), c.status == 0);
    if (c.status != 0) {
      EXPECT_THAT(r.err, HasSubstr("Cannot write file nodir/opt.dop.\n"));
      EXPECT_THAT(r.err, Not(HasSubstr("succeeded")));
    }
  }
}

// `run system`: a failed command is told and counted, the script goes on;
// a command that died of SIGINT or SIGQUIT ends the batch with that signal.
TEST_F(BatchStatus, SystemCommandFailuresAreToldAndCounted) {
  struct Case {
    std::string command;
    int status;             // the program's, 128 + signal when it died of one
    std::string message;    // "" for none
    bool went_on;           // the next command ran
  };
  const Case cases[] = {
      {"true", 0, "", true},
      {"exit 3", 1, "Command failed with status 3: exit 3\n", true},
      {"kill -TERM $$", 1, "Command ended by signal 15: kill -TERM $$\n", true},
      {"kill -INT $$", 130, "Command ended by signal 2: kill -INT $$\n", false},
      {"kill -QUIT $$", 131, "Command ended by signal 3: kill -QUIT $$\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    fs::remove(dir_ / "next");
    Write("sys.rts", kScript + "run system \"" + c.command + "\"\nrun system \"touch next\"\nend\n");
    const Outcome r = tavrotest::Run(dir_, {"-r", "-s", "sys.rts"});
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.message.empty())
      EXPECT_EQ(r.err, "");
    else
      EXPECT_THAT(r.err, HasSubstr(c.message));
    EXPECT_EQ(fs::exists(dir_ / "next"), c.went_on);
    if (c.status > 128) {
      EXPECT_THAT(r.err, Not(HasSubstr("startup script")));
    }
  }
  // nothing left behind by the stopped run (no core, no temporary file)
  EXPECT_EQ(Entries(), (std::vector<std::string>{"scene.dat", "sys.rts"}));
}

// Many transmitters with a minimum method: refused before any run, for the
// coverage and for the optimisation alike; the methods that take all
// transmitters at once run.
TEST_F(BatchStatus, MinimumDopMethodsRefuseTooManyTransmitters) {
  std::string txs = "transmitter list 2000\narea 600 -200 700 -100 point 650 -150 height 30\n";
  for (int i = 1; i < 2000; ++i)
    txs += "point " + std::to_string(1000 + i) + " " + std::to_string(i % 7) + " height 30\n";
  txs += "end\nreceiver grid size 2 2 xmin -1 xmax 1 ymin -1 ymax 1 height 1.5 end\n";
  struct Case {
    const char* method;
    const char* refusal;  // null: the run writes its file
  };
  const Case cases[] = {
      {"minimum 3", "Min3D over 2000 transmitters exceeds 1000000 sets per receiver; use All3D.\n"},
      {"minimum 2", "Min2D over 2000 transmitters exceeds 1000000 sets per receiver; use All2D.\n"},
      {"all 3", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    fs::remove(dir_ / "cov.dop");
    const Outcome r = RunOn("los on\nfile name dop \"cov.dop\"\ndop method " + std::string(c.method) +
                                "\ndop iteration 1\ndop evaluation 1\n" + txs,
                            "run dop\nrun dop optimize\n");
    if (c.refusal) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(Occurrences(r.err, c.refusal), 2u) << r.err;
      EXPECT_THAT(r.err, Not(HasSubstr("DOP optimization")));
      EXPECT_FALSE(fs::exists(dir_ / "cov.dop"));
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_THAT(r.err, HasSubstr("DOP optimization exceeded maximum number of"));
      EXPECT_TRUE(fs::is_regular_file(dir_ / "cov.dop"));
    }
  }
}

// A region that encloses no sample is no receiver set-up to run on: every
// run is refused before the kernel sees it.
TEST_F(BatchStatus, RegionWithoutSampleIsRefusedBeforeEveryRun) {
  const std::string tx = "los on\nfile name path \"r.pth\"\nfile name voltage \"r.vol\"\n"
                         "transmitter list 1 point 50 50 height 10 end\n";
  // samples at 0, 10, 20 in x and y
  const std::string grid = "receiver region 3 3 0 20 0 20 1.5 ";
  struct Case {
    const char* polygon;
    int status;
  };
  const Case cases[] = {
      {"polygon 3 1 1 9 1 1 9", 1},          // between the samples
      {"polygon 4 9 9 11 9 11 11 9 11", 0},  // around the sample (10, 10)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.polygon);
    for (const char* f : {"qz.frs", "r.pth", "r.vol"}) fs::remove(dir_ / f);
    const Outcome r = RunOn(tx + grid + c.polygon + " end\n", "run fresnel\nrun path\nrun power\n");
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_THAT(r.err, Not(HasSubstr("no volume?")));
    EXPECT_EQ(Occurrences(r.err, "No receiver specified.\n"), c.status ? 3u : 0u) << r.err;
    for (const char* f : {"qz.frs", "r.pth", "r.vol"})
      EXPECT_EQ(fs::exists(dir_ / f), c.status == 0) << f;
  }
}

// A randomized optimisation tells its seed on the terminal, and in the log
// file when the configuration writes one.
TEST_F(BatchStatus, RandomizedOptimizationTellsItsSeed) {
  for (bool logged : {false, true}) {
    SCOPED_TRACE(logged);
    fs::remove(dir_ / "run.log");
    const std::string log = logged ? "file name log \"run.log\"\nwrite log on\n" : "";
    const Outcome r = RunOn(log + "dop random on\nfile name dop \"opt.dop\"\n" + kDopLayout,
                            "run dop optimize\n");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string seed = "DOP optimization random seed ";
    const size_t at = r.err.find(seed);
    ASSERT_NE(at, std::string::npos) << r.err;
    const std::string line = r.err.substr(at, r.err.find('\n', at) - at + 1);
    EXPECT_THAT(line, ::testing::MatchesRegex("DOP optimization random seed [1-9][0-9]*\\.\n"));
    if (logged) {
      EXPECT_THAT(tavrotest::Slurp(dir_ / "run.log"), HasSubstr(line));
    }
  }
}

}  // namespace

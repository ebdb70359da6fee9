// The run commands called directly, in the test process: free-space power
// and delays over a flat world against Friis, the runs that must refuse
// (and then write no file and leave no kernel set behind), the messages of
// each run mode, files that cannot be written, the environment a failed
// load leaves, and the Fresnel panel's outcome.
#include "app/shell/runs/run_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/optimize/dop_opt.h"
#include "app/shell/runs/Qel_Script.h"
#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "app/shell/runs/gui/run_menu.h"
#include "kernel/propagation/pathcheck.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"
#include "tests/app/framework/app_testing.h"
#include "testsupport/temp_dir.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

const std::string kTown = KOLV_SOURCE_DIR "/examples/town.dat";
const std::string kScript = "kolvarinthe version 2 script ascii\n";
const std::string kConfig = "kolvarinthe version 2 configuration ascii\n";
const std::string kAntenna = "antenna isotropic polarisation vertical frequency 900 end\n";
const std::string kTxAntenna = "antenna isotropic polarisation vertical frequency 900 power 1 end\n";
constexpr double kC = 299792458.0;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The numbers of every line of a voltage file that holds three of them:
// the samples' real and imaginary voltage and power.
std::vector<std::vector<double>> Samples(const std::string& text) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    std::vector<double> v;
    std::string w;
    bool numbers = true;
    while (l >> w) {
      char* end = nullptr;
      const double d = std::strtod(w.c_str(), &end);
      if (*end) numbers = false;
      v.push_back(d);
    }
    if (numbers && v.size() == 3) rows.push_back(v);
  }
  return rows;
}

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    Qel_EnvAttach(uidata_cpp);
    uidata_cpp.tx_selected = 0;
    uidata.fileformat = 1;
    old_ = fs::current_path();
    fs::current_path(dir_);
    for (Qel_Filename Qel_Uidata::*f :
         {&Qel_Uidata::path_file, &Qel_Uidata::field_file, &Qel_Uidata::voltage_file,
          &Qel_Uidata::mcv_file, &Qel_Uidata::dop_file, &Qel_Uidata::fresnel_file})
      saved_.push_back(uidata_cpp.*f);
  }
  void TearDown() override {
    int k = 0;
    for (Qel_Filename Qel_Uidata::*f :
         {&Qel_Uidata::path_file, &Qel_Uidata::field_file, &Qel_Uidata::voltage_file,
          &Qel_Uidata::mcv_file, &Qel_Uidata::dop_file, &Qel_Uidata::fresnel_file})
      uidata_cpp.*f = saved_[size_t(k++)];
    fs::current_path(old_);
    Qel_EnvAttach(uidata_cpp);
    CityClear();
  }
  static void Write(const std::string& name, const std::string& text) {
    std::ofstream(name) << text;
  }
  // Runs the script body (its messages kept from the test's log).
  static void Script(const std::string& body) {
    Write("s.rts", kScript + body + "end\n");
    testing::internal::CaptureStderr();
    Qel_Script script("s.rts");
    const bool ok = script.Execute();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ok) << body;
  }
  // The town with the search of the example and the given transmitter and
  // receiver sections.
  static void Town(const std::string& sections) {
    Write("t.cnf", kConfig + "los on\nreflection on\nmaxreflections 1\nmaxinteractions 1\n" +
                       sections);
    Script("load environment \"" + kTown + "\"\nload configuration \"t.cnf\"\n");
  }
  static std::string Tx(int n) {
    std::string s = n == 1 ? "transmitter simple\n" : "transmitter list " + std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i)
      s += "point " + std::to_string(10 + 12 * i) + " 22 height 15\n" + kTxAntenna;
    return s + "end\n";
  }
  static std::string Grid() {
    return "receiver grid size 4 3 xmin 40 xmax 75 ymin 15 ymax 30 height 1.5\n" + kAntenna + "end\n";
  }
  static std::string List() {
    return "receiver list number 2 point 45 20 height 1.5 point 60 25 height 1.5\n" + kAntenna +
           "end\n";
  }
  static std::string Trajectory() {
    return "receiver trajectory delta 5 number 2 point 45 20 height 1.5 point 60 20 height 1.5\n" +
           kAntenna + "end\n";
  }

  TempDir folder_{"runs"};
  fs::path old_, dir_ = folder_.path;
  std::vector<Qel_Filename> saved_;
};

// Free space (an environment without objects, line of sight only, an
// isotropic 1 W transmitter at 900 MHz): the power at each receiver is
// Friis' (lambda / (4 pi d))^2 W, the coherent and the summed power agree
// for the one path, and the field file's delays are d / c.
TEST_F(RunTest, FlatWorldGivesFreeSpacePowerAndDelay) {
  Write("flat.dat", "kolvarinthe version 2 scene ascii\nnumber 0\nend\n");
  Write("flat.cnf", kConfig + "precision 9\nlos on\nground los off\nreflection off\n"
                              "diffraction vertical off\nmaxinteractions 1\n"
                              "transmitter simple point 0 0 height 20\n" + kTxAntenna + "end\n"
                              "receiver list number 2 point 100 0 height 3 point 0 50 height 3\n" +
                              kAntenna + "end\n");
  Script("load environment \"flat.dat\"\nload configuration \"flat.cnf\"\n");
  ASSERT_EQ(GeneratePower(RUN_SCRIPT), 1);
  ASSERT_EQ(GenerateField(RUN_SCRIPT), 1);

  const double lambda = kC / 900e6;
  const double d[2] = {std::hypot(100.0, 17.0), std::hypot(50.0, 17.0)};
  const double watts[2] = {6.8291003e-08, 2.5193479e-07};
  const double dbm[2] = {-41.65637, -35.98712};
  const double delay[2] = {3.3834977e-07, 1.7615848e-07};
  const std::vector<std::vector<double>> rows = Samples(Slurp("qz.vol"));
  ASSERT_EQ(rows.size(), 2u) << Slurp("qz.vol");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const double friis = std::pow(lambda / (4 * M_PI * d[i]), 2);
    EXPECT_NEAR(friis, watts[i], 1e-6 * watts[i]);
    const double v2 = rows[size_t(i)][0] * rows[size_t(i)][0] + rows[size_t(i)][1] * rows[size_t(i)][1];
    EXPECT_NEAR(v2, watts[i], 1e-6 * watts[i]);
    EXPECT_NEAR(rows[size_t(i)][2], v2, 1e-6 * v2) << "the sum of one path is |V|^2";
    EXPECT_NEAR(10 * std::log10(rows[size_t(i)][2]) + 30, dbm[i], 1e-5);
    EXPECT_NEAR(d[i] / kC, delay[i], 1e-6 * delay[i]);
  }
  std::vector<double> delays;
  const std::string em = Slurp("qz.em");
  const std::regex re("delay ([-+.e0-9]+)");
  for (auto m = std::sregex_iterator(em.begin(), em.end(), re); m != std::sregex_iterator(); ++m)
    delays.push_back(std::stod((*m)[1].str()));
  ASSERT_EQ(delays.size(), 2u) << em;
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(delays[size_t(i)], delay[i], 1e-6 * delay[i]);
}

// The same free space along a trajectory: `run power` then `store
// timeseries` in one script give a row per sample, its distance along the
// walk, the power and the power sum both Friis' value (one path), and no
// fast variation (the power file holds nine digits, as above; with six its
// rounding leaves some 1e-6 dB).
TEST_F(RunTest, FlatWorldTimeSeriesFollowsFriis) {
  Write("flat.dat", "kolvarinthe version 2 scene ascii\nnumber 0\nend\n");
  Write("walk.cnf", kConfig + "precision 9\nlos on\nground los off\nreflection off\n"
                              "diffraction vertical off\nmaxinteractions 1\n"
                              "transmitter simple point 0 0 height 20\n" + kTxAntenna + "end\n"
                              "receiver trajectory delta 7 number 2 point 50 0 height 3 "
                              "point 150 0 height 3\n" + kAntenna + "end\n");
  Script("load environment \"flat.dat\"\nload configuration \"walk.cnf\"\n"
         "run power\nstore timeseries \"walk.txt\"\n");
  const std::string text = Slurp("walk.txt");
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream l(line);
    std::vector<std::string> w;
    for (std::string x; l >> x;) w.push_back(x);
    rows.push_back(w);
  }
  // every 7 m from the start and the end point itself
  ASSERT_EQ(rows.size(), 16u) << text;
  auto Prefix = [](const std::vector<std::string>& r) {
    return r.size() < 4 ? std::string() : r[0] + " " + r[1] + " " + r[2] + " " + r[3];
  };
  EXPECT_EQ(Prefix(rows.front()), "0 -35.9871 -35.9871 0") << text;
  EXPECT_EQ(Prefix(rows[1]), "7 -37.0202 -37.0202 0") << text;
  EXPECT_EQ(Prefix(rows.back()), "100 -45.1099 -45.1099 0") << text;

  const double lambda = kC / 900e6;
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_GE(rows[i].size(), 4u);
    const double s = i + 1 < rows.size() ? 7.0 * double(i) : 100.0;
    EXPECT_DOUBLE_EQ(std::stod(rows[i][0]), s);
    const double d = std::hypot(50.0 + s, 17.0);
    const double dbm = 10 * std::log10(std::pow(lambda / (4 * M_PI * d), 2)) + 30;
    // six significant digits in the text
    EXPECT_NEAR(std::stod(rows[i][1]), dbm, 1e-4);
    EXPECT_NEAR(std::stod(rows[i][2]), dbm, 1e-4);
    EXPECT_EQ(rows[i][3], "0");
  }
}

struct Refusal {
  const char* name;
  int (*run)(int);
  const char* file;
  std::string (*receiver)();
  int transmitters;
  int selected;
  const char* message;
};

// A run that cannot start says why (a box in mode 1; in mode 2 a line in
// the log and no box), returns 0, writes no file and builds no kernel set.
TEST_F(RunTest, RefusedRunsSayWhyAndTouchNothing) {
  auto list = [] { return List(); };
  auto trajectory = [] { return Trajectory(); };
  auto grid = [] { return Grid(); };
  const Refusal cases[] = {
      {"paths without transmitter", GenerateRayPaths, "qz.pth", grid, 0, 0, "No transmitter specified."},
      {"field without transmitter", GenerateField, "qz.em", grid, 0, 0, "No transmitter specified."},
      {"fresnel without transmitter", GenerateFresnelClearance, "qz.frs", grid, 0, 0,
       "No transmitter specified."},
      {"power without transmitter", GeneratePower, "qz.vol", grid, 0, 0, "No transmitter specified."},
      {"mcv on a point list", GenerateMcv, "qz.mcv", list, 1, 0, "No receiver area specified."},
      {"dop on a trajectory", GenerateDop, "qz.dop", trajectory, 4, 0,
       "No receiver area or region specified."},
      // the selection names no transmitter of the list
      {"power of transmitter 4 of 2", GeneratePower, "qz.vol", grid, 2, 4, "No transmitter specified."},
      {"power of transmitter -1", GeneratePower, "qz.vol", grid, 1, -1, "No transmitter specified."},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    Town((c.transmitters ? Tx(c.transmitters) : "") + c.receiver());
    uidata_cpp.tx_selected = c.selected;
    for (int mode : {RUN_INTERACTIVE, RUN_SCRIPT}) {
      SCOPED_TRACE(mode);
      MessageLog boxes;
      testing::internal::CaptureStderr();
      EXPECT_EQ(c.run(mode), 0);
      const std::string log = testing::internal::GetCapturedStderr();
      if (mode == RUN_INTERACTIVE) {
        EXPECT_THAT(boxes.Texts(), ElementsAre(c.message));
      } else {
        EXPECT_THAT(boxes.Texts(), ElementsAre());
        EXPECT_THAT(log, HasSubstr(c.message));
      }
      EXPECT_FALSE(fs::exists(c.file));
      EXPECT_EQ(emitter, nullptr);
      EXPECT_EQ(receiver, nullptr);
    }
  }
}

// A result file that cannot be written: the file handle's message with the
// name as it stands, the run returns 0, no set stays with the kernel and
// the next run starts clean.  A power file that could not be written is
// no run either.
TEST_F(RunTest, UnwritableResultFileFailsTheRun) {
  Town(Tx(1) + Grid());
  const std::string bad = "no such dir/50%s %d";
  struct Case {
    int (*run)(int);
    Qel_Filename Qel_Uidata::*file;
    const char* extension;
  };
  const Case cases[] = {
      {GenerateRayPaths, &Qel_Uidata::path_file, ".pth"},
      {GenerateField, &Qel_Uidata::field_file, ".em"},
      {GenerateMcv, &Qel_Uidata::mcv_file, ".mcv"},
      {GenerateDop, &Qel_Uidata::dop_file, ".dop"},
      {GenerateFresnelClearance, &Qel_Uidata::fresnel_file, ".frs"},
      {GeneratePower, &Qel_Uidata::voltage_file, ".vol"},
  };
  for (const Case& c : cases) {
    const std::string name = bad + c.extension;
    SCOPED_TRACE(name);
    uidata_cpp.*c.file = Qel_Filename(name.c_str());
    {
      MessageLog boxes;
      testing::internal::CaptureStderr();
      EXPECT_EQ(c.run(2), 0);
      testing::internal::GetCapturedStderr();
      EXPECT_THAT(boxes.Texts(), ::testing::Contains(HasSubstr("file " + name + ".")));
    }
    EXPECT_EQ(emitter, nullptr);
    EXPECT_EQ(receiver, nullptr);
    const std::string good = std::string("good") + c.extension;
    uidata_cpp.*c.file = Qel_Filename(good.c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.run(2), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::exists(good));
  }
  // no temporary file left behind
  for (const fs::directory_entry& e : fs::directory_iterator(dir_)) {
    const std::string f = e.path().filename().string();
    EXPECT_TRUE(f.rfind("good.", 0) == 0 || f == "s.rts" || f == "t.cnf") << f;
  }
}

// The outputs written after their computation (the power file, the
// coverage of the optimised places) are refused before it when their name
// cannot take them: the search makes no candidate path, the run fails
// with the file handle's message.  With a good name the same runs search.
TEST_F(RunTest, OutputsWrittenAfterTheComputationAreRefusedBeforeIt) {
  Town(Tx(1) + Grid());
  uidata_cpp.voltage_file = Qel_Filename("no such dir/qz.vol");
  uint64_t before = searchcounts.candidates;
  {
    MessageLog boxes;
    EXPECT_EQ(GeneratePower(RUN_SCRIPT), 0);
    EXPECT_THAT(boxes.Texts(), ElementsAre("Cannot write file no such dir/qz.vol."));
  }
  EXPECT_EQ(searchcounts.candidates, before);
  EXPECT_EQ(receiver, nullptr);
  uidata_cpp.voltage_file = Qel_Filename("qz.vol");
  testing::internal::CaptureStderr();
  EXPECT_EQ(GeneratePower(RUN_SCRIPT), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_GT(searchcounts.candidates, before);

  // the example's optimisation names out/town/, which this folder lacks
  Script("load configuration \"" KOLV_SOURCE_DIR "/examples/towndopt.cnf\"\n");
  ASSERT_EQ(uidata_cpp.dop_file.Name(), "out/town/qz_opt.dop");
  before = searchcounts.candidates;
  int iterations = -1, evaluations = -1;
  MessageLog boxes;
  testing::internal::CaptureStderr();
  EXPECT_EQ(GenerateDopOpt(RUN_SCRIPT, &iterations, &evaluations), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "DOP optimization failed! (0 iterations, 0 evaluations)\n");
  EXPECT_THAT(boxes.Texts(), ElementsAre("Cannot write file out/town/qz_opt.dop."));
  EXPECT_EQ(iterations, 0);
  EXPECT_EQ(evaluations, 0);
  EXPECT_EQ(searchcounts.candidates, before);
  EXPECT_FALSE(fs::exists("out"));
}

// A failed `load environment` empties the kernel environment and the
// aggregate with it: transmitters and receivers stay, the runs are refused
// instead of computing an empty town; a field file already written still
// converts to power (no environment needed, stamp 0).
TEST_F(RunTest, FailedEnvironmentLoadRefusesLaterRuns) {
  Town(Tx(1) + Grid());
  ASSERT_EQ(GenerateField(RUN_SCRIPT), 1);
  fs::rename("qz.em", "town.em");
  Write("bad.dat", "kolvarinthe version 2 scene ascii\nnumber 1\nflattop { number 3 point 0 0 }\nend\n");
  // two buildings that overlap fail the check when the store asks for it
  Write("overlap.dat", "kolvarinthe version 2 scene ascii\nnumber 2\n"
                       "flattop { number 4 point 0 0 point 10 0 point 10 10 point 0 10 height 5 material 0 }\n"
                       "flattop { number 4 point 5 5 point 15 5 point 15 15 point 5 15 height 5 material 0 }\n"
                       "end\n");
  struct Case {
    const char* file;
    bool check;
    bool message;  // "Error while reading environment file."
  };
  for (const Case& c : {Case{"none.dat", false, true}, Case{"bad.dat", false, true},
                        Case{"overlap.dat", true, false}}) {
    const char* file = c.file;
    SCOPED_TRACE(file);
    uidata_cpp.check_env = c.check;
    {
      MessageLog boxes;
      Script(std::string("load environment \"") + file + "\"\n");
      EXPECT_EQ(std::count(boxes.Texts().begin(), boxes.Texts().end(), "Error while reading environment file."),
                c.message ? 1 : 0);
    }
    uidata_cpp.check_env = false;
    const Qel_Env* env = Qel_EnvOf(uidata_cpp);
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(env->HaveEntities());
    EXPECT_TRUE(env->HaveTx());
    EXPECT_TRUE(env->HaveRx());
    EXPECT_EQ(uidata_cpp.EntitiesCrc(), 0u);
    MessageLog boxes;
    EXPECT_EQ(GenerateRayPaths(RUN_INTERACTIVE), 0);
    EXPECT_THAT(boxes.Texts(), ElementsAre("No environment specified."));
    EXPECT_FALSE(fs::exists("qz.pth"));
  }
  uidata_cpp.field_file = Qel_Filename("town.em");
  testing::internal::CaptureStderr();
  EXPECT_EQ(FieldToPower(RUN_SCRIPT), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Samples(Slurp("qz.vol")).size(), 12u);
}

// Of five transmitters a power run computes only the selected one; the
// receiver-area runs follow the file format of the settings (binary when
// it is 2), the others are always ASCII.
TEST_F(RunTest, PowerOfTheSelectedTransmitterAndFileForms) {
  Town(Tx(5) + Grid());
  uidata_cpp.tx_selected = 2;
  testing::internal::CaptureStderr();
  ASSERT_EQ(GeneratePower(RUN_SCRIPT), 1);
  testing::internal::GetCapturedStderr();
  const std::string vol = Slurp("qz.vol");
  EXPECT_THAT(vol, HasSubstr("transmitter simple index 2 point 3.4"));
  EXPECT_EQ(Samples(vol).size(), 12u);

  uidata.fileformat = 2;
  for (int (*run)(int) : {GenerateRayPaths, GenerateField, GenerateMcv, GenerateDop, GenerateFresnelClearance}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(2), 1);
    testing::internal::GetCapturedStderr();
  }
  auto header = [](const char* f) {
    const std::string t = Slurp(f);
    const size_t a = t.find('\n') + 1;
    return t.substr(a, t.find('\n', a) - a);
  };
  EXPECT_EQ(header("qz.pth"), "kolvarinthe version 2 path ascii ");
  EXPECT_EQ(header("qz.em"), "kolvarinthe version 2 field ascii ");
  EXPECT_EQ(header("qz.frs"), "kolvarinthe version 2 fresnel ascii ");
  EXPECT_THAT(header("qz.mcv"), HasSubstr("mcv bin"));
  EXPECT_THAT(header("qz.dop"), HasSubstr("dop bin"));
}

// The Fresnel panel: Ok with zone 3 stores the zone, the kernel's run
// control receives it and the file says it; Cancel keeps the zone and
// runs nothing.
TEST_F(RunTest, FresnelPanelOutcome) {
  Town(Tx(1) + Grid());
  uidata_cpp.fresnel_zone = 1;
  EXPECT_EQ(FresnelClearanceApply(1, 4), 0);
  EXPECT_EQ(uidata_cpp.fresnel_zone, 1);
  EXPECT_FALSE(fs::exists("qz.frs"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(FresnelClearanceApply(0, 3), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(uidata_cpp.fresnel_zone, 3);
  EXPECT_EQ(control.fresnelzone, 3);
  EXPECT_THAT(Slurp("qz.frs"), HasSubstr("\nzone 3 \n"));
  uidata_cpp.fresnel_zone = 1;
}

}  // namespace

// The transmitter-location optimisation through the kernel on a tiny
// layout whose DOP has a closed form: three transmitters far from a 3 x 3
// receiver area, one of them free to move in a rectangle.  The costs are
// checked against the DOP computed here from the plan directions alone,
// the final file against the same formula at the positions it records.
#include "app/shell/optimize/dop_opt.h"
#include "app/shell/runs/Qel_Script.h"
#include "app/shell/runs/run_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/propagation/dop.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"
#include "tests/app/shell/optimize/dop_layout_testing.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/framework_testing.h"

namespace {

using namespace doplayout;

class DopLayout : public ::testing::Test, public DopLayoutScene {
 public:
  void SetUp() override { Build(); }
  void TearDown() override { Restore(); }

  int Run(int mode, int* it = nullptr, int* ev = nullptr) {
    int i = -1, e = -1;
    testing::internal::CaptureStderr();
    const int r = GenerateDopOpt(mode, &i, &e);
    log = testing::internal::GetCapturedStderr();
    if (it) *it = i;
    if (ev) *ev = e;
    return r;
  }

  std::string log;
};

TEST_F(DopLayout, ClosedFormGivesTheKnownCosts) {
  // the formula of this test reproduces the figures of an independent
  // implementation before it judges the kernel's
  EXPECT_NEAR(ClosedCost(650, -150), kStartCost, 1e-11);
  EXPECT_NEAR(ClosedCost(600, -200), kCornerCost, 1e-11);
  const Stats corner = AreaDop(600, -200);
  EXPECT_NEAR(corner.max, 1.304353592, 1e-9);
  EXPECT_NEAR(corner.mean, 1.304001050, 1e-9);
}

TEST_F(DopLayout, CostFunctionMovesTheAreaTransmitterAndSimulates) {
  SearchControl();
  EXPECT_NEAR(dop_cost_function(leda::vector(650, -150)), kStartCost, 1e-11);
  EXPECT_EQ(Moving(), leda::point(650, -150));
  EXPECT_EQ(uidata.antennarole, 1);  // the receivers' antenna, as in a plain DOP run
  EXPECT_NEAR(dop_cost_function(leda::vector(600, -200)), kCornerCost, 1e-11);
  EXPECT_EQ(Moving(), leda::point(600, -200));
  EXPECT_EQ(dop.computed, 9);
  EXPECT_EQ(dop.nodop, 0);
  EXPECT_NEAR(dop.maximum, 1.304353592, 1e-9);
  EXPECT_NEAR(dop.sum / 9, 1.304001050, 1e-9);
  // the kernel's sets are released after each evaluation
  EXPECT_EQ(emitter, nullptr);
  EXPECT_EQ(receiver, nullptr);

  // outside the rectangle the penalty counts per metre in x plus y
  const double out = dop_cost_function(leda::vector(590, -203));
  EXPECT_NEAR(out, ClosedCost(590, -203) + 500 * (10 + 3), 1e-9);
  // smooth: ln(1 + cost)
  uidata_cpp.dop_smooth = true;
  EXPECT_NEAR(dop_cost_function(leda::vector(600, -200)), 0.8347237022143332, 1e-11);
  // best instead of worst
  uidata_cpp.dop_smooth = false;
  uidata_cpp.dop_maximum = false;
  double best = 1e300;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      best = std::fmin(best, Gdop2(i - 1.0, j - 1.0,
                                   {{kFixed[0][0], kFixed[0][1]}, {kFixed[1][0], kFixed[1][1]},
                                    {600, -200}}));
  EXPECT_NEAR(dop_cost_function(leda::vector(600, -200)),
              0.5 * best + 0.5 * AreaDop(600, -200).mean, 1e-11);
}

// The values of the DOP records of an ASCII file, in receiver order, and
// the transmitter positions of its header.
struct DopFile {
  bool ascii = false;
  std::vector<double> values;
  std::vector<std::pair<double, double>> tx;
};

DopFile ReadDopFile(const std::string& path) {
  DopFile f;
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);  // the program's comment line
  std::getline(in, line);
  f.ascii = line.rfind("kolvarinthe version 2 dop ascii", 0) == 0;
  std::vector<std::string> words;
  bool records = false;
  while (std::getline(in, line)) {
    std::stringstream ls(line);
    std::vector<std::string> row;
    for (std::string w; ls >> w;) row.push_back(w);
    words.insert(words.end(), row.begin(), row.end());
    if (!row.empty() && row[0] == "receiver") records = true;
    // a record: the value and the four transmitter indices of its set
    if (records && row.size() == 5 && row[1].find_first_not_of("0123456789") == std::string::npos)
      f.values.push_back(std::stod(row[0]));
  }
  for (size_t i = 0; i + 3 < words.size(); ++i)
    if (words[i] == "point" && words[i + 3] == "height")
      f.tx.push_back({std::stod(words[i + 1]), std::stod(words[i + 2])});
  return f;
}

TEST_F(DopLayout, PatternSearchEndsAtTheBestCorner) {
  uidata_cpp.dop_optimizer = 1;
  uidata_cpp.dop_tolerance = 1e-9;
  uidata.fileformat = 2;  // the final file is ASCII all the same
  int it = 0, ev = 0;
  EXPECT_EQ(Run(1, &it, &ev), 1);
  EXPECT_EQ(Moving(), leda::point(600, -200));
  // the point transmitters stay
  auto tx = env->Transmitters().begin();
  EXPECT_EQ((*tx)->Point(), leda::point(kFixed[0][0], kFixed[0][1]));
  EXPECT_EQ((*++tx)->Point(), leda::point(kFixed[1][0], kFixed[1][1]));
  EXPECT_GT(ev, 1);
  std::printf("  pattern search: %d iterations, %d evaluations\n", it, ev);

  const std::string text = Slurp(uidata_cpp.dop_file.Name().cstring());
  const DopFile f = ReadDopFile(uidata_cpp.dop_file.Name().cstring());
  ASSERT_TRUE(f.ascii) << text.substr(0, 200);
  ASSERT_EQ(f.tx.size(), 3u) << text;
  EXPECT_EQ(f.tx[2], (std::pair<double, double>{600, -200}));
  ASSERT_EQ(f.values.size(), 9u) << text;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(f.values[size_t(3 * j + i)], Gdop2(i - 1.0, j - 1.0, f.tx), 2e-6) << i << " " << j;
  // the kernel built the receivers with the set-up's receiving antenna,
  // not the transmitting one the transmitters left in uidata before
  EXPECT_EQ(uidata.antennarole, 1);
  EXPECT_EQ(emitter, nullptr);
  EXPECT_EQ(receiver, nullptr);
}

// The default tolerance 0.01 is coarse against DOP costs, which vary by
// about 0.035 over the rectangle: both methods stop early, and succeed.
TEST_F(DopLayout, DefaultToleranceStopsEarly) {
  for (int optimizer : {0, 1}) {
    SCOPED_TRACE(optimizer);
    env->TxResetAreas(leda::vector(650, -150));
    uidata_cpp.dop_optimizer = optimizer;
    int it = 0, ev = 0;
    EXPECT_EQ(Run(1, &it, &ev), 1);
    EXPECT_LT(ev, 30);
    const leda::point p = Moving();
    std::printf("  default tolerance, %s: %d evaluations, cost %.5f\n",
                optimizer ? "pattern search" : "Nelder-Mead", ev, ClosedCost(p.xcoord(), p.ycoord()));
  }
}

TEST_F(DopLayout, NelderMeadConvergesInsideTheRectangle) {
  uidata_cpp.dop_tolerance = 1e-9;
  int it = 0, ev = 0;
  EXPECT_EQ(Run(1, &it, &ev), 1);
  const leda::point p = Moving();
  EXPECT_TRUE(p.xcoord() >= 600 && p.xcoord() <= 700 && p.ycoord() >= -200 && p.ycoord() <= -100)
      << p;
  EXPECT_LE(ClosedCost(p.xcoord(), p.ycoord()), 1.3044);
  std::printf("  Nelder-Mead: %d iterations, %d evaluations at (%.3f, %.3f)\n", it, ev, p.xcoord(),
              p.ycoord());
  EXPECT_EQ(ReadDopFile(uidata_cpp.dop_file.Name().cstring()).values.size(), 9u);
}

TEST_F(DopLayout, WithoutRandomizeTwoRunsAreTheSame) {
  for (int optimizer : {0, 1}) {
    SCOPED_TRACE(optimizer);
    uidata_cpp.dop_optimizer = optimizer;
    uidata_cpp.dop_tolerance = 1e-6;
    std::string files[2];
    int counts[2][2];
    leda::point ends[2];
    for (int k = 0; k < 2; ++k) {
      env->TxResetAreas(leda::vector(650, -150));
      ASSERT_NE(Run(2, &counts[k][0], &counts[k][1]), 0);
      ends[k] = Moving();
      files[k] = Slurp(uidata_cpp.dop_file.Name().cstring());
      files[k] = files[k].substr(files[k].find('\n'));  // the date
    }
    EXPECT_EQ(counts[0][0], counts[1][0]);
    EXPECT_EQ(counts[0][1], counts[1][1]);
    EXPECT_EQ(ends[0], ends[1]);
    EXPECT_EQ(files[0], files[1]);
  }
}

// Mode 2 tells its result and its refusals to the log, never in a box.
TEST_F(DopLayout, ScriptModeWritesItsResultToTheLog) {
  MessageLog boxes;
  uidata_cpp.dop_optimizer = 1;
  int it = 0, ev = 0;
  EXPECT_EQ(Run(2, &it, &ev), 1);
  EXPECT_NE(log.find(std::string(DopOptResultText(1, it, ev).cstring())), std::string::npos)
      << log;
  EXPECT_TRUE(boxes.Texts().empty());
  // a text too long for one log line is split before its counts
  uidata_cpp.dop_evaluations = 3;
  EXPECT_EQ(Run(2, &it, &ev), 3);
  EXPECT_NE(log.find("DOP optimization exceeded maximum number of cost function evaluations.\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(leda::string("(%d iterations, %d evaluations)", it, ev).cstring()),
            std::string::npos)
      << log;
  EXPECT_TRUE(boxes.Texts().empty());
}

// A script's `run dop optimize` runs in mode 2: the final file, the result
// in the log, no box, no failed run.
TEST_F(DopLayout, ScriptCommandRunsTheOptimisation) {
  uidata_cpp.dop_optimizer = 1;
  const std::string name = tmp / "opt.rts";
  Spit(name, "kolvarinthe version 2 script ascii\nrun dop optimize\nend\n");
  MessageLog boxes;
  const int failed = Qel_Script::failed_runs;
  testing::internal::CaptureStderr();
  {
    Qel_Script script(name.c_str());
    EXPECT_TRUE(script.Execute());
  }
  log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Qel_Script::failed_runs, failed);
  EXPECT_NE(log.find("DOP optimization succeeded. ("), std::string::npos) << log;
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_EQ(ReadDopFile(uidata_cpp.dop_file.Name().cstring()).values.size(), 9u);
}

TEST_F(DopLayout, RefusalsInBothModes) {
  struct Case {
    const char* what;
    void (*arrange)(Qel_Env*, DopLayout*);
    const char* text;
  };
  const Case cases[] = {
      {"no area transmitter",
       [](Qel_Env* e, DopLayout*) {
         e->TxClearList();
         e->TxAdd(0, 1000, 30);
       },
       "No areas to optimize Tx locations specified."},
      {"a trajectory",
       [](Qel_Env*, DopLayout* t) {
         t->ReadReceiver("trajectory 2 2 0 0 1.5 10 0 1.5", TK_TRAJECTORY);
       },
       "No receiver area or region specified."},
      {"no transmitter", [](Qel_Env* e, DopLayout*) { e->TxClearList(); }, "No transmitter specified."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.arrange(env, this);
    MessageLog boxes;
    int it = -7, ev = -7;
    EXPECT_EQ(GenerateDopOpt(RUN_INTERACTIVE, &it, &ev), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.text});
    EXPECT_EQ(it, -7);  // no minimiser ran
    const int r = Run(2);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(boxes.Texts().size(), 1u);
    if (std::string(c.text) != "No transmitter specified.") {  // the aggregate's check is silent
      EXPECT_NE(log.find(c.text), std::string::npos) << log;
    }
    EXPECT_TRUE(Slurp(uidata_cpp.dop_file.Name().cstring()).empty());
  }
}

// A final file that cannot be written is known before the optimisation:
// the file handle's message, no minimiser run (the transmitters stay where
// they stood), no kernel set left, and a failed run; a script counts it
// and its result line says so.
TEST_F(DopLayout, UnwritableFinalFileFailsTheRun) {
  uidata_cpp.dop_file = Qel_Filename((tmp / "missing/opt.dop").c_str());
  uidata_cpp.dop_optimizer = 1;
  MessageLog boxes;
  int it = -7, ev = -7;
  EXPECT_EQ(Run(1, &it, &ev), 0);
  EXPECT_EQ(it, 0);
  EXPECT_EQ(ev, 0);
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0], "Cannot write file " + (tmp / "missing/opt.dop") + ".");
  EXPECT_EQ(emitter, nullptr);
  EXPECT_EQ(receiver, nullptr);
  EXPECT_EQ(Moving(), leda::point(650, -150));

  EXPECT_EQ(Run(2, &it, &ev), 0);
  EXPECT_NE(log.find(std::string(DopOptResultText(0, 0, 0).cstring())), std::string::npos) << log;
  EXPECT_EQ(log.find("succeeded"), std::string::npos) << log;
}

// The minimum methods try every set of four (3-D) or three (2-D)
// transmitters per receiver: more than a million sets are refused before
// any evaluation, in both modes, with the method that takes them all.
TEST_F(DopLayout, MinimumMethodsRefuseMoreThanAMillionSets) {
  struct Case {
    int method, transmitters;
    const char* refusal;  // null: accepted
  };
  const Case cases[] = {
      {0, 3, nullptr},
      {0, 71, nullptr},  // C(71, 4) = 971635
      {0, 72, "Min3D over 72 transmitters exceeds 1000000 sets per receiver; use All3D."},
      {2, 182, nullptr},  // C(182, 3) = 988260
      {2, 183, "Min2D over 183 transmitters exceeds 1000000 sets per receiver; use All2D."},
      {0, 100000, "Min3D over 100000 transmitters exceeds 1000000 sets per receiver; use All3D."},
      {1, 100000, nullptr},
      {3, 100000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.method << " " << c.transmitters);
    env->TxClearList();
    env->TxAddArea(kArea[0], kArea[1], kArea[2], kArea[3], 30);
    for (int i = 1; i < c.transmitters; ++i) env->TxAdd(1000 + i, 0, 30);
    uidata.dopmethod = c.method;
    MessageLog boxes;
    testing::internal::CaptureStderr();
    EXPECT_EQ(DopSetsCheck(2), c.refusal == nullptr);
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, c.refusal ? std::string(c.refusal) + "\n" : "");
    if (!c.refusal) continue;
    int it = -7;
    EXPECT_EQ(GenerateDopOpt(1, &it, nullptr), 0);
    EXPECT_EQ(GenerateDop(1), 0);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{c.refusal, c.refusal}));
    EXPECT_EQ(it, -7);  // no minimiser ran
    EXPECT_TRUE(Slurp(uidata_cpp.dop_file.Name().cstring()).empty());
  }
}

// No receiver sees three transmitters: every candidate costs the penalty
// times the receivers, and Nelder-Mead stops at once.
TEST_F(DopLayout, NoDopAnywhereConvergesAtOnce) {
  env->TxClearList();
  env->TxAdd(kFixed[0][0], kFixed[0][1], 30);
  env->TxAddArea(kArea[0], kArea[1], kArea[2], kArea[3], 30);
  SearchControl();
  EXPECT_EQ(dop_cost_function(leda::vector(650, -150)), 500.0 * 9);
  int it = 0, ev = 0;
  EXPECT_EQ(Run(1, &it, &ev), 1);
  EXPECT_EQ(it, 1);
  EXPECT_EQ(ev, 3);
}

TEST(DopOptText, ResultTexts) {
  const struct {
    int r;
    const char* text;
  } cases[] = {
      {1, "DOP optimization succeeded. (15 iterations, 88 evaluations)"},
      {2, "DOP optimization exceeded maximum number of iterations. (15 iterations, 88 evaluations)"},
      {3, "DOP optimization exceeded maximum number of cost function evaluations. (15 iterations, "
          "88 evaluations)"},
      {4, "DOP optimization returned with stagnation. (15 iterations, 88 evaluations)"},
      {0, "DOP optimization failed! (15 iterations, 88 evaluations)"},
      {7, "DOP optimization failed! (15 iterations, 88 evaluations)"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(DopOptResultText(c.r, 15, 88).cstring()), c.text);
}

}  // namespace

// The time series along a trajectory without a display: the voltage
// file's reader with its refusals, the four curves worked out by hand,
// their frames and information lines, and the column export with what a
// refused or failed export leaves (above all the voltage file it reads).
#include "app/results/gui/Qel_Timeseries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/framework/gui/Qel_Win.h"
#include "kernel/scene/control.h"
#include "kernel/scene/trajec.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/framework_testing.h"
#include "tests/app/results/gui/results_testing.h"

namespace {

using results_test::Entries;
using results_test::kDateLine;
using results_test::kTx;
using results_test::VoltageFile;

// (0, 0)-(10, 0) at 1.5 m, a sample every 3 m: at 0, 3, 6, 9 and 10 m.
const char kRoute[] =
    "receiver trajectory delta 3 number 2 point 0 0 height 1.5 point 10 0 height 1.5 "
    "antenna isotropic vertical frequency 900 end end\n";
// (re, im, power sum) per sample.
const char kSamples[] =
    "1e-5 0 1e-10\n0 1e-5 2e-10\n0 0 1e-10\n-1e-6 0 -1\n3e-6 -4e-6 5e-11\n";

// The export's rows of the fixture, worked out by hand.
const char kRows[] =
    "0 -70 -70 0 0 \n"
    "3 -70 -66.9897 -3.0103 1.5708 \n"
    "6 -240 -70 0 0 \n"
    "9 -90 -240 0 3.14159 \n"
    "10 -76.0206 -73.0103 -3.0103 -0.927295 \n";

std::string Fixture() { return VoltageFile(kTx, kRoute, kSamples); }

struct Series : Qel_Timeseries {
  Series(const std::string& file, int curve, int selected = 0)
      : Qel_Timeseries(file.c_str(), curve, selected) {}
  using Qel_Timeseries::ReadFile;
};

class Timeseries : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    tolerance.minpower = -240;
  }
  std::string Write(const std::string& name, const std::string& text) {
    Spit(dir / name, text);
    return dir / name;
  }
  // The rows (distance, power, sum, fast, phase) in file order.
  static std::vector<std::vector<double>> Rows(const Qel_Timeseries& t) {
    std::vector<std::vector<double>> rows;
    for (const Qel_Timeseries_item& s : t.Samples())
      rows.push_back({s.distance, s.power, s.sum, s.fast, s.phase});
    return rows;
  }
  TempDir dir;
};

// The header in order: version, date, an empty line, the transmitter of
// the file (2, although the object was built with the selected 0), the
// units (fast in dB, phase in radians); rows ending in a blank.  The
// export is the same whatever the kind.
TEST_F(Timeseries, ExportOfTheFixture) {
  const std::string vol = Write("qz.vol", Fixture());
  for (int kind : {1, 2, 3, 4}) {
    Series t(vol, kind, 0);
    MessageLog log;
    ASSERT_TRUE(t.WriteCustom(1, (dir / "ts.txt").c_str())) << kind;
    EXPECT_TRUE(log.Texts().empty());
    const std::string text = Slurp(dir / "ts.txt");
    const size_t date = text.find('\n') + 1;
    const size_t date_end = text.find('\n', date) + 1;
    EXPECT_EQ(text.substr(0, date), "# Kolvarinthe v3.5.1\n");
    EXPECT_TRUE(std::regex_match(text.substr(date, date_end - date), kDateLine))
        << text.substr(date, date_end - date);
    EXPECT_EQ(text.substr(date_end),
              std::string("\n"
                          "# timeseries\n"
                          "# transmitter index 2\n"
                          "# distance [m]   power [dBm]   sum [dBm]   fast [dB]   phase [rad]\n") +
                  kRows)
        << kind;
    EXPECT_EQ(Entries(dir.path), (std::vector<std::string>{"qz.vol", "ts.txt"}));
  }
}

// The curves, the frame and the information of each kind: the phase's
// frame is in degrees, its extremes in radians.
TEST_F(Timeseries, CurvesFramesAndInformationByKind) {
  const std::string vol = Write("qz.vol", Fixture());
  struct Case {
    int kind;
    double xmax, ymin, ymax;
    const char* title;
    const char* y_label;
    const char* high;
    const char* low;
  } cases[] = {
      {1, 10, -250, -50, "Power Variation", "[dBm]", "-70 [dBm]", "-240 [dBm]"},
      {2, 10, -250, -50, "Power Sum Variation", "[dBm]", "-66.9897 [dBm]", "-240 [dBm]"},
      {3, 10, -3.5, 0, "Fast Variation", "[dB]", "0 [dB]", "-3.0103 [dB]"},
      {4, 10, -100, 200, "Phase Variation", "[deg]", "3.14159 [rad]", "-0.927295 [rad]"},
  };
  for (const Case& k : cases) {
    Series t(vol, k.kind, 0);
    ASSERT_EQ(t.ReadFile(), 1) << k.kind;
    EXPECT_DOUBLE_EQ(t.Plot().XMax(), k.xmax) << k.kind;
    EXPECT_NEAR(t.Plot().YMin(), k.ymin, 1e-9) << k.kind;
    EXPECT_NEAR(t.Plot().YMax(), k.ymax, 1e-9) << k.kind;
    EXPECT_EQ(t.Plot().title, k.title);
    EXPECT_EQ(t.Plot().x_label, "[m]");
    EXPECT_EQ(t.Plot().y_label, k.y_label);
    EXPECT_EQ(t.Information(),
              std::string("Timeseries Information...\\n"
                          "------------------------------------------\\n"
                          "\\tt Type............: ") +
                  k.title +
                  "\\n"
                  "\\tt Index of Tx.....: 2\\n"
                  "\\tt Maximum Value...: " +
                  k.high +
                  "\\n"
                  "\\tt Minimum Value...: " +
                  k.low +
                  "\\n"
                  "\\tt Receiver Samples: 5\\n");
  }
  // the points drawn: the phase in degrees, in file order
  Series phase(vol, 4);
  ASSERT_EQ(phase.ReadFile(), 1);
  const leda::list<leda::point> pts = phase.Points();
  std::vector<double> xs, ys;
  for (const leda::point& p : pts) {
    xs.push_back(p.xcoord());
    ys.push_back(p.ycoord());
  }
  EXPECT_EQ(xs, (std::vector<double>{0, 3, 6, 9, 10}));
  ASSERT_EQ(ys.size(), 5u);
  EXPECT_NEAR(ys[1], 90, 1e-9);
  EXPECT_NEAR(ys[3], 180, 1e-9);
  EXPECT_NEAR(ys[4], -std::atan2(4.0, 3.0) * 180 / M_PI, 1e-9);
}

// The values of single samples against their definitions: power and sum
// never below the cut-off, the fast variation only between two powers
// above 0 W, a difference of at most 1e-7 dB stored as 0.
TEST_F(Timeseries, SampleEdgeCases) {
  const double q = 10 * std::log10(2.0);  // 3.0103 dB
  struct Case {
    const char* what;
    const char* sample;  // re im sum
    double power, sum, fast, phase;
  } cases[] = {
      {"zero voltage", "0 0 1e-9", -240, -60, 0, 0},
      {"a power sum of 0", "1e-6 0 0", -90, -240, 0, 0},
      {"inside an object (sum -1)", "0 -1e-6 -1", -90, -240, 0, -M_PI / 2},
      {"equal within 1e-7 dB", "1e-6 0 1.00000001e-12", -90, -90 + 10 * std::log10(1.00000001), 0,
       0},
      {"just over 1e-7 dB apart", "1e-6 0 1.0001e-12", -90, -90 + 10 * std::log10(1.0001),
       -10 * std::log10(1.0001), 0},
      {"below the cut-off", "1e-140 0 2e-300", -240, -240, 0, 0},
      {"sum twice the power", "0 1e-6 2e-12", -90, -90 + q, -q, M_PI / 2},
  };
  for (const Case& k : cases) {
    std::string samples;
    for (int i = 0; i < 5; ++i) samples += std::string(k.sample) + "\n";
    Series t(Write("one.vol", VoltageFile(kTx, kRoute, samples)), 1);
    ASSERT_EQ(t.ReadFile(), 1) << k.what;
    for (const std::vector<double>& r : Rows(t)) {
      EXPECT_NEAR(r[1], k.power, 1e-9) << k.what;
      EXPECT_NEAR(r[2], k.sum, 1e-9) << k.what;
      EXPECT_NEAR(r[3], k.fast, 1e-9) << k.what;
      EXPECT_NEAR(r[4], k.phase, 1e-12) << k.what;
    }
    if (k.fast == 0) {
      EXPECT_EQ(Rows(t)[0][3], 0.0) << k.what;  // exactly
    }
  }
}

// A corner is a sample of both its legs: two rows at 10 m, ordered by
// power in the export; distances along the bend.
TEST_F(Timeseries, CornerSampleTwiceIsSortedByPower) {
  const std::string route =
      "receiver trajectory delta 2 number 3 point 0 0 height 1.5 point 10 0 height 1.5 "
      "point 10 5 height 1.5 antenna isotropic vertical frequency 900 end end\n";
  // 6 samples on the first leg (0 .. 10), 3 on the second (10, 12, 14), the end at 15
  std::string samples;
  for (int i = 0; i < 10; ++i) samples += i == 5 ? "1e-5 0 1e-10\n" : "1e-6 0 1e-12\n";
  Series t(Write("bend.vol", VoltageFile(kTx, route, samples)), 1);
  ASSERT_EQ(t.ReadFile(), 1);
  std::vector<double> d;
  for (const auto& r : Rows(t)) d.push_back(r[0]);
  EXPECT_EQ(d, (std::vector<double>{0, 2, 4, 6, 8, 10, 10, 12, 14, 15}));
  ASSERT_TRUE(t.WriteCustom(1, (dir / "bend.txt").c_str()));
  const std::string text = Slurp(dir / "bend.txt");
  EXPECT_NE(text.find("\n8 -90 -90 0 0 \n10 -90 -90 0 0 \n10 -70 -70 0 0 \n12 -90 "),
            std::string::npos)
      << text;
}

// Distances keep ten digits: on a 10 km route at 5 cm neighbours differ.
TEST_F(Timeseries, LongRouteDistancesStayApart) {
  const std::string route =
      "receiver trajectory delta 0.05 number 2 point 0 0 height 1.5 point 10000.5 0 height 1.5 "
      "antenna isotropic vertical frequency 900 end end\n";
  const int n = int(TrajectoryLegSamples(10000.5, 0.05)) + 1;
  std::string samples;
  samples.reserve(size_t(n) * 12);
  for (int i = 0; i < n; ++i) samples += "1e-6 0 1e-12\n";
  Series t(Write("long.vol", VoltageFile(kTx, route, samples)), 1);
  ASSERT_TRUE(t.WriteCustom(1, (dir / "long.txt").c_str()));
  const std::string text = Slurp(dir / "long.txt");
  EXPECT_NE(text.find("\n10000.1 -90 "), std::string::npos);
  EXPECT_NE(text.find("\n10000.15 -90 "), std::string::npos);
}

// A transmitter of an area record, and a stamp of another environment,
// which is read without a question.
TEST_F(Timeseries, AreaTransmitterAndForeignStampRead) {
  const std::string area =
      "transmitter simple index 7 area 40 40 60 80 point 50 60 height 25 "
      "antenna isotropic polarisation vertical frequency 900 power 1 end\n";
  MessageLog log;
  Series t(Write("area.vol",
                 std::string(results_test::kHead) + "environment 12345\n" + area + kRoute +
                     kSamples + "end\n"),
           1, 0);
  ASSERT_EQ(t.ReadFile(), 1);
  EXPECT_TRUE(log.Texts().empty());
  ASSERT_NE(t.Transmitter(), nullptr);
  EXPECT_NE(dynamic_cast<const Qel_Transmitter_Area*>(t.Transmitter()), nullptr);
  EXPECT_EQ(t.TransmitterIndex(), 7);
  EXPECT_EQ(t.Samples().size(), 5);
}

// Every refusal of the reader with the messages shown; nothing displayed
// or listed.
TEST_F(Timeseries, ReaderRefusals) {
  const std::string error = "Error while reading file ";
  struct Case {
    const char* what;
    std::string text;
    std::string message;       // "" for the file handle's error after a token error
    bool token_error = false;  // the file handle's message follows the reader's
  } cases[] = {
      {"another kind",
       std::string("kolvarinthe version 2 field ascii\n") + kTx + kRoute + kSamples + "end\n",
       "Voltage file has unknown format.", true},
      {"binary form",
       std::string("kolvarinthe version 2 voltage bin\n") + kTx + kRoute + kSamples + "end\n",
       "Binary format for voltage file is not supported."},
      {"no transmitter", VoltageFile("", kRoute, kSamples), "No transmitter found in voltage file."},
      {"a transmitter list",
       VoltageFile("transmitter list number 1 point 0 0 height 20 end end\n", kRoute, kSamples),
       "Transmitter in voltage file is not simple."},
      {"no receiver", VoltageFile(kTx, "", kSamples), "No receiver found in voltage file."},
      {"a point list",
       VoltageFile(kTx, "receiver list number 1 point 0 0 height 1 end end\n", kSamples),
       "Receiver is not of type trajectory in voltage file."},
      {"an area",
       VoltageFile(kTx, results_test::kGrid43, kSamples),
       "Receiver is not of type trajectory in voltage file."},
      {"a region",
       VoltageFile(kTx, "receiver region size 2 2 xmin 0 xmax 10 ymin 0 ymax 10 height 1 end end\n",
                   kSamples),
       "Receiver is not of type trajectory in voltage file."},
      {"lines cut short", VoltageFile(kTx, kRoute, "1e-5 0 1e-10\n0 1e-5 2e-10\n0 0\n"), ""},
      {"a voltage of 1e200 (|V|^2 beyond a double)",
       VoltageFile(kTx, kRoute, "1e200 0 1\n0 0 1\n0 0 1\n0 0 1\n0 0 1\n"), ""},
      {"inf", VoltageFile(kTx, kRoute, "0 0 1\n0 0 inf\n0 0 1\n0 0 1\n0 0 1\n"), ""},
      {"nan", VoltageFile(kTx, kRoute, "0 0 1\nnan 0 1\n0 0 1\n0 0 1\n0 0 1\n"), ""},
      {"more samples than the file holds",
       VoltageFile(kTx,
                   "receiver trajectory delta 1e-6 number 2 point 0 0 height 1 point 1000 0 "
                   "height 1 antenna isotropic vertical frequency 900 end end\n",
                   "0 0 1\n"),
       ""},
  };
  for (const Case& k : cases) {
    const std::string file = Write("bad.vol", k.text);
    const size_t listed = WL.size();
    MessageLog log;
    testing::internal::CaptureStderr();
    auto* t = new Series(file, 1);
    EXPECT_FALSE(t->Display()) << k.what;
    testing::internal::GetCapturedStderr();
    delete t;
    std::vector<std::string> expected;
    if (!k.message.empty()) expected.push_back(k.message);
    if (k.message.empty() || k.token_error) expected.push_back(error + file + ".");
    EXPECT_EQ(log.Texts(), expected) << k.what;
    EXPECT_EQ(WL.size(), listed) << k.what;
  }
}

// The batch road's "run power" then "store timeseries" on the power file:
// the export refuses its own input by any name, and no refused or failed
// export changes a file or leaves a temporary one.
TEST_F(Timeseries, ExportRefusalsLeaveEverythingAsItWas) {
  const std::string vol = Write("qz.vol", Fixture());
  const std::string old_export = Write("old.txt", "an earlier export\n");
  const std::string before = Slurp(vol);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  struct Case {
    const char* what;
    std::string input, output;
    int format;
    std::string message;
  } cases[] = {
      {"the voltage file itself", "qz.vol", "qz.vol", 1, "Cannot write file <qz.vol>."},
      {"the voltage file by another path", "qz.vol", "./qz.vol", 1,
       "Cannot write file <./qz.vol>."},
      {"the voltage file by its full path", "qz.vol", dir / "qz.vol", 1,
       "Cannot write file <" + (dir / "qz.vol") + ">."},
      {"format 2", "qz.vol", "old.txt", 2, "Format not supported."},
      {"a failed read", "broken.vol", "old.txt", 1, ""},
      {"a missing directory", "qz.vol", "nowhere/ts.txt", 1, "Cannot write file <nowhere/ts.txt>."},
  };
  Write("broken.vol", VoltageFile(kTx, kRoute, "0 0 1\n"));
  for (const Case& k : cases) {
    Series t(k.input, 1);
    MessageLog log;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(t.WriteCustom(k.format, k.output.c_str())) << k.what;
    testing::internal::GetCapturedStderr();
    if (k.message.empty())
      EXPECT_EQ(log.Texts(), std::vector<std::string>{"Error while reading file broken.vol."})
          << k.what;
    else
      EXPECT_EQ(log.Texts(), std::vector<std::string>{k.message}) << k.what;
    EXPECT_EQ(Slurp(vol), before) << k.what;
    EXPECT_EQ(Slurp(old_export), "an earlier export\n") << k.what;
    EXPECT_EQ(Entries(dir.path), (std::vector<std::string>{"broken.vol", "old.txt", "qz.vol"}))
        << k.what;
  }
  // the script's "store timeseries" on its current power file
  {
    MessageLog log;
    EXPECT_FALSE(Qel_StoreTimeseries("qz.vol", 0, "qz.vol"));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Cannot write file <qz.vol>."});
    EXPECT_EQ(Slurp(vol), before);
    EXPECT_TRUE(Qel_StoreTimeseries("qz.vol", 0, "ts.txt"));
    EXPECT_NE(Slurp(dir / "ts.txt").find("# transmitter index 2\n"), std::string::npos);
  }
  // the voltage file still reads
  Series again("qz.vol", 1);
  EXPECT_EQ(again.ReadFile(), 1);
  ASSERT_EQ(chdir(cwd), 0);
}

// An export into a directory it may not write (as root, who writes
// everywhere, run as an ordinary user).
TEST_F(Timeseries, ExportToAnUnwritableDirectory) {
  const std::string vol = Write("qz.vol", Fixture());
  results_test::ExpectLockedDirectoryRefused(dir.path, "ts.txt", [&](const std::string& out) {
    Series t(vol, 1);
    return t.WriteCustom(1, out.c_str());
  });
}

TEST(TimeseriesItem, CompareOrdersByDistanceThenTheValues) {
  const Qel_Timeseries_item a(1, -70, -70, 0, 0);
  struct Case {
    Qel_Timeseries_item b;
    int want;
  } cases[] = {
      {{2, -90, -90, 0, 0}, -1},   {{1, -60, -90, 0, 0}, -1}, {{1, -70, -60, -5, 0}, -1},
      {{1, -70, -70, 1, -1}, -1},  {{1, -70, -70, 0, 0.5}, -1}, {{1, -70, -70, 0, 0}, 0},
      {{0.5, -10, -10, 9, 9}, 1},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(compare(a, k.b), k.want);
    EXPECT_EQ(compare(k.b, a), -k.want);
  }
}

}  // namespace

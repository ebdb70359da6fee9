// The power coverage window without a display: the voltage file's reader
// with each of its refusals, the three kinds worked out by hand, the
// interpolated map and its shares, the information lines, and the column
// export with what a refused or failed export leaves.
#include "app/results/gui/Qel_Cov.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <dirent.h>
#include <regex>
#include <string>
#include <vector>

#include "app/domain/Qel_Grid.h"
#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/framework/gui/Qel_Win.h"
#include "kernel/scene/control.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/framework_testing.h"
#include "tests/app/results/gui/export_testing.h"
#include "tests/app/results/gui/results_testing.h"
#include "tests/kernel/base/allocated_bytes_testing.h"

namespace {

using results_test::Cov;
using results_test::Fixture43;
using results_test::kGrid43;
using results_test::Entries;
using results_test::kDateLine;
using results_test::kTx;
using results_test::Sums;
using results_test::VoltageFile;

int Quiet(int, const leda::string&) { return 1; }

class PowerCoverage : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    tolerance.minpower = -240;
  }
  std::string Write(const std::string& name, const std::string& text) {
    Spit(dir / name, text);
    return dir / name;
  }
  std::vector<double> Values(const Qel_Cov& c) {
    std::vector<double> v;
    for (int i = 0; i < c.Number(); ++i) v.push_back(c.Value(i));
    return v;
  }
  TempDir dir;
};

// Sample values of the fixture, worked out by hand: an inside sample takes
// the mean of its row and column interpolations between the nearest outside
// samples less 6 dB, or -240 dBm one step beyond the edge.
TEST_F(PowerCoverage, InterpolatedMapOfTheFixture) {
  Cov c(Write("qz.vol", Fixture43()), 5);
  ASSERT_EQ(c.ReadFile(), 1);
  const std::vector<double> expected = {-204,   -90, -240, -50,  -196.5, -60,
                                        -70,    -80, -240, -196.5, -199, -201.5};
  const std::vector<double> got = Values(c);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-9) << i;
  EXPECT_EQ(c.Minimum(), -240);
  EXPECT_NEAR(c.Maximum(), -50, 1e-12);
  EXPECT_DOUBLE_EQ(c.InsideShare(), 0.5);
  EXPECT_DOUBLE_EQ(c.InsideCutoffShare(), 1.0 / 6);
  EXPECT_DOUBLE_EQ(c.InsideLowShare(), 1.0);
  EXPECT_DOUBLE_EQ(c.OutsideCutoffShare(), 1.0 / 6);
  EXPECT_DOUBLE_EQ(c.OutsideHighShare(), 5.0 / 6);
  EXPECT_EQ(c.Legend().title, "Interpolated Power Coverage Map");
  EXPECT_EQ(c.Legend().unit, "[dBm]");
  EXPECT_EQ(c.Information(),
            "\\tt Type.........: Interpolated Power Coverage Map\\n"
            "\\tt Index of Tx..: 2\\n"
            "\\tt Minimum Value: -240, Maximum Value: -50\\n"
            "\\tt .indoor 50.00%, very low 16.67%, < low 100.00%\\n"
            "\\tt outdoor 50.00%, very low 16.67%, < high 83.33%\\n"
            "\\tt Lower Left...: (0.00,0.00)\\n"
            "\\tt Upper Right..: (30.00,20.00)\\n"
            "\\tt Grid Size....: 4 x 3\\n");
}

// Kinds 1 and 2 fill nothing: the inside samples show the cut-off, and
// the shares count them as shown.
TEST_F(PowerCoverage, CoherentAndSumMapsOfTheFixture) {
  const std::string file = Write("qz.vol", Fixture43());
  Cov sum(file, 2);
  ASSERT_EQ(sum.ReadFile(), 1);
  const std::vector<double> expected = {-240, -90, -240, -50, -240, -60,
                                        -70,  -80, -240, -240, -240, -240};
  const std::vector<double> got = Values(sum);
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-9) << i;
  EXPECT_EQ(sum.Information(),
            "\\tt Type.........: Power Sum Coverage Map\\n"
            "\\tt Index of Tx..: 2\\n"
            "\\tt Minimum Value: -240, Maximum Value: -50\\n"
            "\\tt .indoor 50.00%, very low 100.00%, < low 100.00%\\n"
            "\\tt outdoor 50.00%, very low 16.67%, < high 83.33%\\n"
            "\\tt Lower Left...: (0.00,0.00)\\n"
            "\\tt Upper Right..: (30.00,20.00)\\n"
            "\\tt Grid Size....: 4 x 3\\n");
  // the voltages are 0: the coherent map is the cut-off everywhere
  Cov coherent(file, 1);
  ASSERT_EQ(coherent.ReadFile(), 1);
  for (double v : Values(coherent)) EXPECT_EQ(v, -240);
  EXPECT_EQ(coherent.OutsideCutoffShare(), 1);
}

// The shares of each kind from one file whose voltages and power sums
// differ, worked out by hand (low -80, high -50, wall 6 dB, cut-off -240).
// Samples by row from iy = 0, with |V|^2 and the power sum in dBm:
//   s0 inside (V 0)          s1 -70 / -90     s2 nothing: cut-off
//   s3 -30 / -60             s4 inside, -50   s5 V 0 / -20
// Interpolated: s0 = ((-240 - 96) / 2 + (-240 - 66) / 2) / 2 = -160.5,
// s4 = ((-66 - 26) / 2 + (-96 - 240) / 2) / 2 = -107.
TEST_F(PowerCoverage, SharesOfEveryKindFromTheValuesAsShown) {
  const std::string file =
      Write("qz.vol", VoltageFile(kTx,
                                  "receiver grid size 3 2 xmin 0 xmax 20 ymin 0 ymax 10 height 1.5 "
                                  "antenna isotropic vertical frequency 900 end end\n",
                                  "0 0 -1\n1e-5 0 1e-12\n0 0 0\n"
                                  "1e-3 0 1e-9\n1e-4 0 -1\n0 0 1e-5\n"));
  struct Case {
    int kind;
    std::vector<double> values;
    double inside_cut, inside_low, outside_cut, outside_high;
    const char* indoor;
    const char* outdoor;
  } cases[] = {
      {1, {-240, -70, -240, -30, -50, -240}, 0.5, 0.5, 0.5, 0.75,
       "\\tt .indoor 33.33%, very low 50.00%, < low 50.00%\\n",
       "\\tt outdoor 66.67%, very low 50.00%, < high 75.00%\\n"},
      {2, {-240, -90, -240, -60, -240, -20}, 1, 1, 0.25, 0.75,
       "\\tt .indoor 33.33%, very low 100.00%, < low 100.00%\\n",
       "\\tt outdoor 66.67%, very low 25.00%, < high 75.00%\\n"},
      {5, {-160.5, -90, -240, -60, -107, -20}, 0, 1, 0.25, 0.75,
       "\\tt .indoor 33.33%, very low 0.00%, < low 100.00%\\n",
       "\\tt outdoor 66.67%, very low 25.00%, < high 75.00%\\n"},
  };
  for (const Case& k : cases) {
    Cov c(file, k.kind);
    ASSERT_EQ(c.ReadFile(), 1) << k.kind;
    const std::vector<double> got = Values(c);
    ASSERT_EQ(got.size(), k.values.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], k.values[i], 1e-9) << k.kind;
    EXPECT_DOUBLE_EQ(c.InsideShare(), 1.0 / 3) << k.kind;
    EXPECT_DOUBLE_EQ(c.InsideCutoffShare(), k.inside_cut) << k.kind;
    EXPECT_DOUBLE_EQ(c.InsideLowShare(), k.inside_low) << k.kind;
    EXPECT_DOUBLE_EQ(c.OutsideCutoffShare(), k.outside_cut) << k.kind;
    EXPECT_DOUBLE_EQ(c.OutsideHighShare(), k.outside_high) << k.kind;
    const std::string info = c.Information().std();
    EXPECT_NE(info.find(k.indoor), std::string::npos) << info;
    EXPECT_NE(info.find(k.outdoor), std::string::npos) << info;
  }
}

// |V|^2 of the summed voltage, not the power sum: two paths in opposite
// phase cancel, and 3 + 4i V carries 25 W (43.98 dBm).
TEST_F(PowerCoverage, CoherentPowerIsTheSquaredMagnitude) {
  const std::string samples = "3 4 7\n0 0 1e-3\n-1e-6 0 2e-12\n0 1e-30 0\n";
  Cov c(Write("qz.vol", VoltageFile(kTx,
                                    "receiver grid size 2 2 xmin 0 xmax 10 ymin 0 ymax 10 "
                                    "height 1 antenna isotropic vertical frequency 900 end end\n",
                                    samples)),
        1);
  ASSERT_EQ(c.ReadFile(), 1);
  EXPECT_NEAR(c.Value(0), 10 * std::log10(25.0) + 30, 1e-12);
  EXPECT_EQ(c.Value(1), -240);  // sum 1 mW, voltage 0
  EXPECT_NEAR(c.Value(2), -90, 1e-9);
  EXPECT_EQ(c.Value(3), -240);  // 1e-60 W lies below the cut-off
  EXPECT_EQ(c.Minimum(), -240);
}

// The row example: one inside sample between two samples of -70 dBm at
// equal distance, nothing outside in its column: (-76 + -240) / 2.
TEST_F(PowerCoverage, InsideSampleBetweenTwoInItsRow) {
  Cov c(Write("qz.vol",
              VoltageFile(kTx,
                          "receiver grid size 3 2 xmin 0 xmax 20 ymin 0 ymax 10 height 1 "
                          "antenna isotropic vertical frequency 900 end end\n",
                          Sums({1e-10, -1, 1e-10, -1, -1, -1}))),
        5);
  ASSERT_EQ(c.ReadFile(), 1);
  EXPECT_NEAR(c.Value(1), -158, 1e-9);
}

// The map on random grids against the rule written out plainly: scans
// from each inside sample along its row and column.  Fixed seeds; the
// cases cover rows and columns without any outside sample.
TEST_F(PowerCoverage, InterpolationAgainstPlainScans) {
  unsigned seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  int without_outside = 0;
  for (int round = 0; round < 40; ++round) {
    const int nx = 2 + int(next() % 7), ny = 2 + int(next() % 6);
    std::vector<double> sums(size_t(nx * ny)), read(sums.size());
    for (size_t i = 0; i < sums.size(); ++i) {
      const unsigned r = next() % 10;
      sums[i] = r < 5 ? -1 : r == 5 ? 0 : std::pow(10.0, -3.0 - double(next() % 12));
      read[i] = sums[i] < 0 ? -480 : sums[i] == 0 ? -240 : std::max(-240.0, 10 * std::log10(sums[i]) + 30);
    }
    std::string text;
    char buf[64];
    for (double p : sums) {
      snprintf(buf, sizeof buf, "0 0 %.17g\n", p);
      text += buf;
    }
    snprintf(buf, sizeof buf, "receiver grid size %d %d xmin 0 xmax %d ymin 0 ymax %d ", nx, ny,
             nx - 1, ny - 1);
    const std::string grid =
        std::string(buf) + "height 1 antenna isotropic vertical frequency 900 end end\n";
    Cov c(Write("r.vol", VoltageFile(kTx, grid, text)), 5);
    ASSERT_EQ(c.ReadFile(), 1);
    for (int iy = 0; iy < ny; ++iy)
      for (int ix = 0; ix < nx; ++ix) {
        const double v = read[size_t(ix + nx * iy)];
        if (v >= -240) {
          EXPECT_EQ(c.Value(ix + nx * iy), v);
          continue;
        }
        auto at = [&](int x, int y) { return read[size_t(x + nx * y)]; };
        double pl = -1, vl = -240, pr = nx, vr = -240, pb = -1, vb = -240, pa = ny, va = -240;
        for (int k = 0; k < ix; ++k)
          if (at(k, iy) >= -240) pl = k, vl = at(k, iy) - 6;
        for (int k = nx - 1; k > ix; --k)
          if (at(k, iy) >= -240) pr = k, vr = at(k, iy) - 6;
        for (int k = 0; k < iy; ++k)
          if (at(ix, k) >= -240) pb = k, vb = at(ix, k) - 6;
        for (int k = ny - 1; k > iy; --k)
          if (at(ix, k) >= -240) pa = k, va = at(ix, k) - 6;
        if (pl < 0 && pr == nx) ++without_outside;
        const double tx = (ix - pl) / (pr - pl), ty = (iy - pb) / (pa - pb);
        const double f = 0.5 * ((1 - tx) * vl + tx * vr + (1 - ty) * vb + ty * va);
        EXPECT_NEAR(c.Value(ix + nx * iy), std::max(f, -240.0), 1e-9)
            << "round " << round << " sample " << ix << "," << iy;
      }
  }
  EXPECT_GT(without_outside, 10);
}

// An area transmitter's record (as a power run of one writes it) is read
// with its rectangle.
TEST_F(PowerCoverage, AreaTransmitterRecord) {
  const std::string tx =
      "transmitter simple index 0 area 4.000000e+01 4.000000e+01 6.000000e+01 8.000000e+01 "
      "point 5.000000e+01 6.000000e+01 height 2.500000e+01\n"
      "antenna isotropic polarisation vertical frequency 9.000000e+02 power 1.000000e+00 end\n";
  Cov c(Write("qz.vol", VoltageFile(tx, kGrid43, Sums({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}))), 2);
  ASSERT_EQ(c.ReadFile(), 1);
  ASSERT_NE(c.Transmitter(), nullptr);
  const auto* area = dynamic_cast<const Qel_Transmitter_Area*>(c.Transmitter());
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->xmin, 40);
  EXPECT_EQ(area->ymax, 80);
  EXPECT_EQ(area->x, 50);
  EXPECT_EQ(area->height, 25);
  EXPECT_EQ(c.Value(0), 30);
}

// Every refusal of the reader: the messages shown, no window, the window
// list as it was, and the next window's id one higher.
TEST_F(PowerCoverage, ReaderRefusals) {
  const std::string grid22 =
      "receiver grid size 2 2 xmin 0 xmax 10 ymin 0 ymax 10 height 1 "
      "antenna isotropic vertical frequency 900 end end\n";
  const std::string ok4 = Sums({1e-9, 1e-9, 1e-9, 1e-9});
  const std::string error = "Error while reading file ";
  struct Case {
    const char* what;
    std::string text;
    int kind;
    std::string message;  // "" for the file-handle's error after a token error
    bool token_error = false;  // the file handle's message follows the reader's
  } cases[] = {
      {"another kind", std::string("kolvarinthe version 2 field ascii\n") + kTx + grid22 + ok4, 2,
       "Voltage file has unknown format.", true},
      {"binary form", std::string("kolvarinthe version 2 voltage bin\n") + kTx + grid22 + ok4, 2,
       "Binary format for voltage file is not supported."},
      {"no transmitter", VoltageFile("", grid22, ok4), 2, "No transmitter in voltage file found."},
      {"a transmitter list",
       VoltageFile("transmitter list number 1 point 0 0 height 20 end end\n", grid22, ok4), 2,
       "Transmitter in voltage file is not simple."},
      {"no receiver", VoltageFile(kTx, "", ok4), 2, "No receiver in voltage file found."},
      {"a trajectory",
       VoltageFile(kTx,
                   "receiver trajectory number 2 point 0 0 point 10 0 height 1 "
                   "antenna isotropic vertical frequency 900 end end\n",
                   ok4),
       2, "Receiver is not a grid in voltage file."},
      {"a point list",
       VoltageFile(kTx, "receiver list number 1 point 0 0 height 1 end end\n", ok4), 2,
       "Receiver is not a grid in voltage file."},
      {"+inf", VoltageFile(kTx, grid22, "0 0 1e-9\n0 0 +inf\n0 0 1\n0 0 1\n"), 2, ""},
      {"-nan", VoltageFile(kTx, grid22, "0 0 1e-9\n0 0 -nan\n0 0 1\n0 0 1\n"), 5, ""},
      {"beyond a double", VoltageFile(kTx, grid22, "0 0 1e999\n0 0 1\n0 0 1\n0 0 1\n"), 2, ""},
      {"|V|^2 beyond a double", VoltageFile(kTx, grid22, "1e200 0 1\n0 0 1\n0 0 1\n0 0 1\n"), 1,
       ""},
      {"a short sample line", VoltageFile(kTx, grid22, "0 0 1\n0 0 1\n0 0 1\n0 0\n"), 2, ""},
      {"a word for a value", VoltageFile(kTx, grid22, "0 0 1\n0 x 1\n0 0 1\n0 0 1\n"), 2, ""},
      {"more samples than the file holds",
       VoltageFile(kTx,
                   "receiver grid size 40000 40000 xmin 0 xmax 10 ymin 0 ymax 10 height 1 "
                   "antenna isotropic vertical frequency 900 end end\n",
                   ok4),
       2, ""},
  };
  for (const Case& k : cases) {
    const std::string file = Write("bad.vol", k.text);
    const size_t listed = WL.size();
    const int id = Qel_Win::winIdCnt;
    MessageLog log;
    testing::internal::CaptureStderr();
    auto* c = new Cov(file, k.kind);
    EXPECT_FALSE(c->Display()) << k.what;
    testing::internal::GetCapturedStderr();
    delete c;
    std::vector<std::string> expected;
    if (!k.message.empty()) expected.push_back(k.message);
    if (k.message.empty() || k.token_error) expected.push_back(error + file + ".");
    EXPECT_EQ(log.Texts(), expected) << k.what;
    EXPECT_EQ(WL.size(), listed) << k.what;
    EXPECT_EQ(Qel_Win::winIdCnt, id + 1) << k.what;
    // what the failed read took is given back with the object (exact in
    // the sanitizer build only)
    if (kAllocatedBytesExact) {
      const ErrorMessageHandler old = ErrorMessageSetHandler(Quiet);
      const long long before = AllocatedBytes();
      testing::internal::CaptureStderr();
      {
        Cov again(file, k.kind);
        EXPECT_FALSE(again.Display());
      }
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(AllocatedBytes(), before) << k.what;
      ErrorMessageSetHandler(old);
    }
  }
}

TEST_F(PowerCoverage, MissingFileAndIdsNeverReused) {
  MessageLog log;
  const int id = Qel_Win::winIdCnt;
  Cov a(dir / "none.vol", 2);
  EXPECT_FALSE(a.Display());
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"Cannot read file " + dir / "none.vol" + "."});
  Cov b(dir / "none.vol", 2);
  EXPECT_EQ(a.Id(), id);
  EXPECT_EQ(b.Id(), id + 1);
}

using PowerCoverageDeathTest = PowerCoverage;

TEST_F(PowerCoverageDeathTest, AnotherKindIsAnInternalError) {
  const std::string file = Write("qz.vol", Fixture43());
  EXPECT_EXIT(
      {
        Cov c(file, 3);
        c.ReadFile();
      },
      testing::ExitedWithCode(255), "in Qel_Cov_Read\\(\\): which\\?");
}

// The extremes of a set without values read as "none".
TEST_F(PowerCoverage, ExtremesOfNothingReadAsNone) {
  Cov c(dir / "none.vol", 2);
  const std::string info = c.Information().std();
  EXPECT_NE(info.find("Minimum Value: none, Maximum Value: none"), std::string::npos) << info;
}

// Print reads the file again and writes the page under the set-up's name
// without a question or a footer; the voltage file itself is refused as
// the page's name.
TEST_F(PowerCoverage, PrintWritesThePageButNeverOverTheVoltageFile) {
  const std::string vol = Write("qz.vol", Fixture43());
  const std::string before = Slurp(vol);
  Cov c(vol, 5);
  c.print_setup.file_name = (dir / "map.ps").c_str();
  Spit(dir / "map.ps", "an older page\n");
  MessageLog log;
  ASSERT_TRUE(c.Print(true));
  EXPECT_TRUE(log.Texts().empty());
  EXPECT_TRUE(c.Legend().Thresholds());
  EXPECT_EQ(c.Number(), 12);
  const std::string page = Slurp(dir / "map.ps");
  EXPECT_EQ(page.rfind("%!PS-Adobe-3.0", 0), 0u);
  EXPECT_EQ(page.find("v3.5.1"), std::string::npos);  // no footer

  c.print_setup.file_name = vol.c_str();
  EXPECT_FALSE(c.Print(false));
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"Cannot write file <" + vol + ">."});
  EXPECT_EQ(Slurp(vol), before);
}

// ---- the column export

TEST_F(PowerCoverage, ExportOfTheInterpolatedMap) {
  Cov c(Write("qz.vol", Fixture43()), 5);
  MessageLog log;
  ASSERT_TRUE(c.WriteCustom(1, (dir / "map.txt").c_str()));
  EXPECT_TRUE(log.Texts().empty());
  const std::string text = Slurp(dir / "map.txt");
  const size_t date = text.find("# file creation date: ");
  ASSERT_NE(date, std::string::npos);
  const size_t date_end = text.find('\n', date) + 1;
  EXPECT_TRUE(std::regex_match(text.substr(date, date_end - date), kDateLine))
      << text.substr(date, date_end - date);
  EXPECT_EQ(text.substr(0, date),
            "# Kolvarinthe\n"
            "# received power over a receiver grid\n");
  EXPECT_EQ(text.substr(date_end),
            "# power coverage\n"
            "# transmitter index 2\n"
            "# x-coord [m]   y-coord [m]   power [dBm]\n"
            "0 0 -204\n10 0 -90\n20 0 -240\n30 0 -50\n"
            "0 10 -196.5\n10 10 -60\n20 10 -70\n30 10 -80\n"
            "0 20 -240\n10 20 -196.5\n20 20 -199\n30 20 -201.5\n");
  EXPECT_EQ(Entries(dir.path), (std::vector<std::string>{"map.txt", "qz.vol"}));
}

// Refusals and failures leave the input and an earlier export byte for
// byte, and no temporary file.
TEST_F(PowerCoverage, ExportRefusalsLeaveEverythingAsItWas) {
  Write("qz.vol", Fixture43());
  Write("old.txt", "an earlier export\n");
  Write("broken.vol", VoltageFile(kTx, kGrid43, "0 0 1\n"));
  ASSERT_EQ(symlink("qz.vol", (dir / "link.vol").c_str()), 0);
  ASSERT_EQ(Entries(dir.path),
            (std::vector<std::string>{"broken.vol", "link.vol", "old.txt", "qz.vol"}));
  results_test::ExpectExportRefusals(
      dir.path,
      {
          {"the input itself", "qz.vol", "qz.vol", 1, "Cannot write file <qz.vol>."},
          {"the input by another name", "qz.vol", "./qz.vol", 1, "Cannot write file <./qz.vol>."},
          {"the input through a link", "qz.vol", "link.vol", 1, "Cannot write file <link.vol>."},
          {"another format", "qz.vol", "old.txt", 2, "Format not supported."},
          {"a failed read", "broken.vol", "old.txt", 1, "Error while reading file broken.vol."},
          {"a directory", "qz.vol", dir.path, 1, "Cannot write file <" + dir.path + ">."},
          {"a missing directory", "qz.vol", "nowhere/map.txt", 1,
           "Cannot write file <nowhere/map.txt>."},
          {"a file for a directory", "qz.vol", "old.txt/map.txt", 1,
           "Cannot write file <old.txt/map.txt>."},
      },
      [](const std::string& input, int format, const std::string& output) {
        Cov c(input, 5);
        return c.WriteCustom(format, output.c_str());
      });
  // a new output of another format is not created at all
  results_test::InDirectory in(dir.path);
  Cov c("qz.vol", 5);
  MessageLog log;
  EXPECT_FALSE(c.WriteCustom(3, "new.txt"));
  EXPECT_NE(access("new.txt", F_OK), 0);
}

// An export into a directory it may not write (as root, who writes
// everywhere, run as an ordinary user).
TEST_F(PowerCoverage, ExportToAnUnwritableDirectory) {
  const std::string vol = Write("qz.vol", Fixture43());
  results_test::ExpectLockedDirectoryRefused(dir.path, "map.txt", [&](const std::string& out) {
    Cov c(vol, 5);
    return c.WriteCustom(1, out.c_str());
  });
}

}  // namespace

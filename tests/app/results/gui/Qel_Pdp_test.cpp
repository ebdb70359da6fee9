// The power delay profile without a display: the fixture's paths worked out
// by hand (delays are lengths over c), the line of sight told apart from
// rounded field files, every refusal of the reader, and the column export.
#include "app/results/gui/Qel_Pdp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/base/token.h"
#include "platform/leda/ps_file.h"
#include "kernel/scene/control.h"
#include "tests/app/domain/domain_env_testing.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/framework_testing.h"
#include "tests/app/results/field_testing.h"

namespace {

using field_test::File;
using field_test::Fixture;
using field_test::kC;
using field_test::kRx;
using field_test::kTx;
using field_test::Record;
using field_test::Records;

struct Pdp : Qel_Pdp {
  // The receiver index comes before the transmitter index; both default to 0, the pair used by the
  // fixture's records.
  Pdp(const std::string& file, int rx = 0, int tx = 0) : Qel_Pdp(file.c_str(), rx, tx, 0) {}
  using Qel_Pdp::ReadFile;
};

using DelayProfile = field_test::FieldFileTest;

// Q = |E|^2 lambda^2 / (4 pi eta) / 2 for the isotropic antenna.
double IsotropicDbm(double e) {
  // The wavelength is about 0.333 m and eta about 376.7 ohm. A field of 1e-3 then gives about
  // 1.17e-11 W, or -109.31 dBW, and the added 30 turns this into -79.31 dBm.
  const double lambda = kC / 900e6, eta = 119.9169832 * M_PI;
  return 10 * std::log10(e * e * lambda * lambda / (4 * M_PI * eta) * 0.5) + 30;
}

TEST_F(DelayProfile, FixtureWorkedOutByHand) {
  Pdp p(Write("qz.fld", Fixture()));
  MessageLog log;
  ASSERT_EQ(p.ReadFile(), 1);
  EXPECT_TRUE(log.Texts().empty());
  // Straight distance between the antennas: 100 m apart in x and 30 - 1.5 = 28.5 m in height, so
  // about 103.982 m.
  const double d = std::hypot(100.0, 28.5);
  ASSERT_EQ(p.Paths().size(), 3u);
  // file order: reflection, line of sight (at 0, not -4.8e-6), wall
  EXPECT_NEAR(p.Paths()[0].excess, 3.497217e-07 * kC - d, 1e-9);
  EXPECT_NEAR(p.Paths()[0].excess, 0.861958, 1e-6);
  // Compared exactly, because the reader sets the line of sight to 0 instead of keeping the small
  // rounding difference.
  EXPECT_EQ(p.Paths()[1].excess, 0);
  EXPECT_NEAR(p.Paths()[2].excess, 46.018, 1e-4);
  // 20 dB below the line of sight, which is what a tenth of its field amplitude gives.
  EXPECT_NEAR(p.Paths()[0].power, -99.3111404, 1e-6);
  EXPECT_NEAR(p.Paths()[1].power, -79.3111404, 1e-6);
  EXPECT_NEAR(p.Paths()[1].power, IsotropicDbm(1e-3), 1e-4);
  EXPECT_NEAR(p.Paths()[2].power, -99.3111404, 1e-6);
  // The longest excess of 46.018 m takes about 153.5 ns, and the axis ends above it at 200.
  EXPECT_EQ(p.Plot().XMax(), 200);
  EXPECT_EQ(p.Plot().YMin(), -250);
  EXPECT_EQ(p.Plot().title, "Power Delay Profile: Tx = 0, Rx = 0");
  EXPECT_EQ(p.Plot().x_label, "[ns]");
  EXPECT_EQ(p.Plot().y_label, "[dBm]");
  EXPECT_EQ(p.Information(),
            "Power Delay Profile Information...\\n"
            "------------------------------------------\\n"
            "\\tt Index of Tx..: 0\\n"
            "\\tt Index of Rx..: 0\\n"
            "\\tt Maximum Value: -79.3111 [dBm]\\n"
            "\\tt Minimum Value: -99.3111 [dBm]\\n"
            "\\tt Ray-Paths....: 3\\n");
}

// Only the line of sight, no path, another sample, a negative index.
TEST_F(DelayProfile, RangesWithoutPaths) {
  // The one path has an excess of 0, which gives the time axis no length to go by, so it ends at
  // 100 as it does without paths.
  const std::string los = Write("los.fld", File("", kTx, kRx, Record(0, 0, 1e-3, 3.468465e-07,
                                                                       0, 1, 0, 2)));
  Pdp only(los);
  ASSERT_EQ(only.ReadFile(), 1);
  EXPECT_EQ(only.Plot().XMax(), 100);
  const std::string none = Write("none.fld", File("", kTx, kRx, ""));
  Pdp empty(none);
  ASSERT_EQ(empty.ReadFile(), 1);
  EXPECT_TRUE(empty.Paths().empty());
  EXPECT_EQ(empty.Plot().XMax(), 100);
  EXPECT_NE(empty.Information().std().find("Maximum Value: none [dBm]"), std::string::npos);
  // A negative receiver index matches no record but is no error, unlike an index beyond the
  // samples, which the reader refuses.
  Pdp negative(Write("qz.fld", Fixture()), -1);
  ASSERT_EQ(negative.ReadFile(), 1);
  EXPECT_TRUE(negative.Paths().empty());
}

// A field file keeps lengths as 7-digit delays and positions rounded: the
// line of sight is recognised from 1 m to 10 km and at large coordinates,
// and paths a little longer stay what they are.
TEST_F(DelayProfile, LineOfSightFromRoundedFiles) {
  struct Case {
    const char* what;
    double tx[3], rx[3];
    double extra;  // added to the straight length
    bool los;
  } cases[] = {
      {"fixture", {10, 20, 30}, {110, 20, 1.5}, 0, true},
      {"34.6 m at x = 4300", {4300, 20, 30}, {4334.6, 20, 30}, 0, true},
      {"1 m", {0, 0, 1.5}, {1, 0, 1.5}, 0, true},
      {"10 m", {3.3, 7.1, 2}, {9.3, 15.1, 2}, 0, true},
      {"1 km", {123.456, 789.012, 30}, {1123.456, 789.012, 1.5}, 0, true},
      {"10 km", {-5000.5, 2000.25, 45}, {4999.5, 2000.25, 1.5}, 0, true},
      {"ground reflection at 104 m", {10, 20, 30}, {110, 20, 1.5}, 0.862, false},
      {"0.09 m longer at 1 km", {0, 0, 30}, {1000, 0, 1.5}, 0.09, false},
  };
  for (const Case& k : cases) {
    char buf[512];
    // %.6e keeps seven significant digits, so 4334.6 is written to the millimetre, with the kind
    // of rounding a real field file has.
    snprintf(buf, sizeof buf,
             "transmitter simple index 0 point %.6e %.6e height %.6e "
             "antenna isotropic vertical frequency 900 power 1 end end\n"
             "receiver list number 1 point %.6e %.6e height %.6e "
             "antenna isotropic vertical frequency 900 end end\n",
             k.tx[0], k.tx[1], k.tx[2], k.rx[0], k.rx[1], k.rx[2]);
    // Taken from the unrounded coordinates, so the file's delay and its positions are rounded
    // separately and need not agree to the last digit.
    const double length =
        std::hypot(k.tx[0] - k.rx[0], k.tx[1] - k.rx[1], k.tx[2] - k.rx[2]) + k.extra;
    const std::string file =
        std::string(field_test::kHead) + buf + Record(0, 0, 1e-3, length / kC, 0, 1, 0, 2) + "end\n";
    Pdp p(Write("los.fld", file));
    ASSERT_EQ(p.ReadFile(), 1) << k.what;
    ASSERT_EQ(p.Paths().size(), 1u) << k.what;
    // The line of sight must be exactly 0. Other paths get 1 mm of slack: at 1 km the last digit
    // of the delay, 1e-12 s, is about 0.3 mm.
    if (k.los)
      EXPECT_EQ(p.Paths()[0].excess, 0) << k.what;
    else
      EXPECT_NEAR(p.Paths()[0].excess, k.extra, 1e-3) << k.what;
  }
}

// Two paths within the tolerance: only the shorter is the line of sight.
TEST_F(DelayProfile, OnlyTheShortestIsTheLineOfSight) {
  // The delays differ by 1e-13 s, about 0.03 mm. The longer path comes first in the file, so
  // taking the first match within the tolerance would choose the wrong one.
  const std::string recs = Record(0, 0, 1e-3, 3.468466e-07, 0, 1, 0, 2) +
                           Record(0, 0, 1e-3, 3.468465e-07, 0, 1, 0, 2);
  Pdp p(Write("two.fld", File("", kTx, kRx, recs)));
  ASSERT_EQ(p.ReadFile(), 1);
  ASSERT_EQ(p.Paths().size(), 2u);
  EXPECT_NEAR(p.Paths()[0].excess, 1e-13 * kC + 3.468465e-07 * kC - std::hypot(100.0, 28.5),
              1e-6);
  // The longer path keeps its own excess of about 2.5e-5 m: 3.0e-5 m from the delay step less the
  // 4.8e-6 m lost by rounding.
  EXPECT_GT(p.Paths()[0].excess, 0);
  EXPECT_EQ(p.Paths()[1].excess, 0);
}

TEST_F(DelayProfile, ReaderRefusals) {
  const std::string recs = Records();
  // Has no full stop yet; the rows that expect this message add it.
  const std::string error = "Error while reading file " + (dir / "bad.fld");
  // rx is the sample the window asks for, and index 1 is already beyond the single receiver. In
  // the overflow row the field 1e200 is squared for the power, and 1e400 is more than a double can
  // hold.
  struct Case {
    const char* what;
    std::string file;
    int rx;
    std::vector<std::string> messages;
  } cases[] = {
      {"another kind",
       "* Kolvarinthe v3.5.1 token file\nkolvarinthe version 2 voltage ascii\n" +
           std::string(kTx) + kRx + recs + "end\n",
       0, {"Field file has unknown format."}},
      {"binary", "* Kolvarinthe v3.5.1 token file\nkolvarinthe version 2 field bin\n", 0,
       {"Binary format for field file not supported."}},
      {"no transmitter", File("", "", kRx, recs), 0, {"No transmitter found in field file."}},
      {"no receiver", File("", kTx, "", recs), 0, {"No receiver found in field file."}},
      {"receiver point", File("", kTx, "receiver point 1 2 height 3 end\n", recs), 0,
       {"Unknown receiver type in field file found."}},
      {"window index beyond the samples", Fixture(), 1, {"Index exceeds list size in file."}},
      {"record index beyond the samples", File("", kTx, kRx, Record(3, 0, 1e-3, 3e-7, 0, 1, 0, 2)),
       0, {error + "."}},
      {"field overflowing the power", File("", kTx, kRx, Record(0, 0, 1e200, 3e-7, 0, 1, 0, 2)),
       0, {error + "."}},
      {"no end", std::string(field_test::kHead) + kTx + kRx + recs, 0,
       {error + "."}},
  };
  for (const Case& k : cases) {
    Pdp p(Write("bad.fld", k.file), k.rx);
    MessageLog log;
    testing::internal::CaptureStderr();
    EXPECT_EQ(p.ReadFile(), 0) << k.what;
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(log.Texts().empty()) << k.what;
    // Only the first message is compared, since others may follow it.
    EXPECT_EQ(log.Texts()[0], k.messages[0]) << k.what;
  }
}

// A relative area's file holds no heights: with the loaded environment's
// stamp they come from its roofs (the town hall, 12 m, under sample 0), so
// the line of sight is found; with another stamp the question decides.
TEST_F(DelayProfile, RelativeAreaHeightsFromTheEnvironment) {
  // The returned stamp identifies the loaded environment; the cases below write it, or one more
  // than it, into the field file.
  const unsigned crc = LoadEnvironmentFile(ExamplePath("town.dat"));
  ASSERT_NE(crc, 0u);
  uidata_cpp.AdoptEnv(new Qel_Env(pcity));
  ASSERT_EQ(uidata_cpp.EntitiesCrc(), crc);
  const char tx[] =
      "transmitter simple index 0 point 105 5 height 30 "
      "antenna isotropic vertical frequency 900 power 1 end end\n";
  const char area[] =
      "receiver grid size 2 2 xmin 5 xmax 15 ymin 5 ymax 10 height 1.5 relative "
      "antenna isotropic vertical frequency 900 end end\n";
  // Sample 0 stands 1.5 m above the 12 m roof, so at 13.5 m, and the path is about 101.352 m long.
  // Measured from the ground it would be about 103.982 m.
  const double roof = std::hypot(100.0, 30 - 13.5), ground = std::hypot(100.0, 30 - 1.5);
  const std::string recs = Record(0, 0, 1e-3, roof / kC, 0, 1, 0, 2);
  struct Case {
    const char* what;
    unsigned stamp;
    int answer;
    int result;
    size_t questions;
    // When the stamp differs and the user goes on, the roof is not used, so the excess is roof -
    // ground, about -2.63 m. A negative excess here shows that the heights were taken as 1.5 m.
    double excess;
  } cases[] = {
      {"the environment's stamp", crc, 1, 1, 0, 0},
      {"another stamp, go on", crc + 1, 1, 1, 1, roof - ground},
      {"another stamp, stop", crc + 1, 0, 0, 1, 0},
  };
  for (const Case& k : cases) {
    const std::string stamp = "environment " + std::to_string(k.stamp) + "\n";
    Pdp p(Write("rel.fld", File(stamp, tx, area, recs)));
    // Static, so that the handler needs no captures; both are shared by all passes of the loop and
    // are set again in each.
    static std::vector<std::string> asked;
    static int answer;
    asked.clear();
    answer = k.answer;
    const ErrorMessageHandler old = ErrorMessageSetHandler([](int, const leda::string& text) {
      asked.push_back(text.cstring());
      return answer;
    });
    EXPECT_EQ(p.ReadFile(), k.result) << k.what;
    // Put back before the assertions, because a failed ASSERT leaves the test at once and would
    // leave this handler installed.
    ErrorMessageSetHandler(old);
    ASSERT_EQ(asked.size(), k.questions) << k.what;
    if (k.questions) {
      EXPECT_EQ(asked[0],
                "Field file seems not to be computed with current environment."
                "Do you want to continue?");
    }
    // After a stopped read there is no path to check.
    if (k.result) {
      ASSERT_EQ(p.Paths().size(), 1u);
      EXPECT_NEAR(p.Paths()[0].excess, k.excess, 1e-4) << k.what;
    }
  }
  // Replaces the town with an empty environment, so that later tests do not find its stamp or its
  // roofs.
  uidata_cpp.AdoptEnv(new Qel_Env(nullptr));
}

// The page spans the whole plot frame: for a 1 km profile (xmax 0.3 ns,
// a frame 0.43 wide) it is printed, not refused, and nothing is cut off.
TEST_F(DelayProfile, PrintAreaCoversTheFrame) {
  const char tx[] =
      "transmitter simple index 0 point 0 0 height 30 "
      "antenna isotropic vertical frequency 900 power 1 end end\n";
  const char rx[] =
      "receiver list number 1 point 1000 0 height 1.5 "
      "antenna isotropic vertical frequency 900 end end\n";
  // The second path is 0.0898 m longer than this, about 0.2995 ns, which makes the time axis end
  // at 0.3.
  const double d = std::hypot(1000.0, 28.5);
  field_test::PageExtent<Pdp> p(Write("km.fld", File("", tx, rx,
                                 Record(0, 0, 1e-3, d / kC, 0, 1, 0, 2) +
                                     Record(0, 0, 1e-4, (d + 0.0898) / kC, 0, 1, 0, 2))));
  ASSERT_EQ(p.ReadFile(), 1);
  EXPECT_NEAR(p.Plot().XMax(), 0.3, 1e-12);
  // PostScript() takes no file name, so it must be set in the print setup first.
  p.print_setup.file_name = (dir / "km.ps").c_str();
  MessageLog log;
  ASSERT_TRUE(p.PostScript());
  EXPECT_TRUE(log.Texts().empty());
  const double left = p.Plot().LayoutX(), width = p.Plot().LayoutWidth();
  // x0 and x1 are the page limits seen while printing. They must enclose the frame on both sides,
  // with 1e-12 of slack for rounding.
  EXPECT_LE(p.x0, left + 1e-12);
  EXPECT_GE(p.x1, left + width - 1e-12);
}

// The day of the month may be padded with a space, hence the blank in its first place.
const std::regex kDateLine("# file creation date: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d "
                           "\\d\\d:\\d\\d:\\d\\d \\d{4}\n");

TEST_F(DelayProfile, ExportSortedByExcessThenPower) {
  // The added path has the delay of the reflection but a field of 1e-5, so the two tie in excess
  // and only the power can order them: -119.311 comes before -99.3111.
  const std::string recs = Records() + Record(0, 0, 1e-5, 3.497217e-07, 0, 1, 0, 2);
  Pdp p(Write("qz.fld", File("", kTx, kRx, recs)));
  MessageLog log;
  // No ReadFile() comes first, as the export reads the field file itself.
  ASSERT_TRUE(p.WriteCustom(1, (dir / "pdp.txt").c_str()));
  EXPECT_TRUE(log.Texts().empty());
  const std::string text = Slurp(dir / "pdp.txt");
  const size_t date = text.find("# file creation date: ");
  ASSERT_NE(date, std::string::npos);
  // One past the line break, because the pattern includes it. The date changes with every run, so
  // it is matched by form while the text on both sides is compared exactly.
  const size_t date_end = text.find('\n', date) + 1;
  EXPECT_TRUE(std::regex_match(text.substr(date, date_end - date), kDateLine));
  EXPECT_EQ(text.substr(0, date),
            "# Kolvarinthe\n"
            "# excess lengths and powers of the ray paths at one receiver\n");
  EXPECT_EQ(text.substr(date_end),
            "# power delay profile\n"
            "# transmitter index 0 receiver index 0\n"
            "# distance in [m]    power in [dBm]\n"
            "0 -79.3111\n"
            "0.861958 -119.311\n"
            "0.861958 -99.3111\n"
            "46.018 -99.3111\n");
}

TEST_F(DelayProfile, ExportRefusals) {
  const std::string fld = Write("qz.fld", Fixture());
  // An export that already exists must survive every refusal, so nothing may be written before the
  // input and the format are accepted.
  const std::string old_export = Write("old.txt", "an earlier export\n");
  // Record index 7 is beyond the only sample, so this file fails while it is being read.
  Write("broken.fld", File("", kTx, kRx, Record(7, 0, 1, 1, 0, 1, 0, 2)));
  struct Case {
    const char* what;
    std::string input, output;
    int format;
    std::string message;
  } cases[] = {
      {"the field file itself", fld, fld, 1, "Cannot write file <" + fld + ">."},
      {"another format", fld, old_export, 2, "Format not supported."},
      {"a failed read", dir / "broken.fld", old_export, 1,
       "Error while reading file " + (dir / "broken.fld") + "."},
      {"a new file of another format", fld, dir / "new.txt", 2, "Format not supported."},
  };
  for (const Case& k : cases) {
    Pdp p(k.input);
    MessageLog log;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(p.WriteCustom(k.format, k.output.c_str())) << k.what;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.Texts(), std::vector<std::string>{k.message}) << k.what;
    // Checked in every pass, so a case that damages the shared field file is named by its own
    // text.
    EXPECT_EQ(Slurp(fld), Fixture()) << k.what;
    EXPECT_EQ(Slurp(old_export), "an earlier export\n") << k.what;
  }
  // The refused format must not leave even an empty file behind.
  EXPECT_NE(access((dir / "new.txt").c_str(), F_OK), 0);
}

}  // namespace

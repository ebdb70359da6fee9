// The Fresnel-clearance window without a display: records filtered by
// transmitter and receiver index, the zone's limits, the index question,
// the extremes of a transmitter without records, and the refusals of the
// binary form, of grids too large to hold and of other receivers.
#include "app/results/gui/Qel_Fresnel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/framework_testing.h"
#include "tests/app/results/gui/coverage_testing.h"

namespace {

using coverage_test::Answers;
using coverage_test::kHead;

// Makes the reader and the legend step callable from the tests, so a read can be judged by its
// result and stored values without showing a window.
struct Fresnel : Qel_Fresnel {
  // The stamp defaults to 0 to match the "environment 0" that File() writes, so no environment
  // question comes up. The argument which is the transmitter index to look for, and -1 makes the
  // window ask for it.
  explicit Fresnel(const std::string& file, int which = 1, unsigned stamp = 0)
      : Qel_Fresnel(file.c_str(), stamp, which, 0.6, 0.8, false, true) {}
  using Qel_Fresnel::LegendApply;
  using Qel_Fresnel::ReadFile;
};

// Index 1 is also the default of Fresnel's which, so the records of transmitter 1 are the ones
// kept.
const char kTx[] =
    "transmitter simple index 1 point 5 5 height 20 "
    "antenna isotropic vertical frequency 900 power 1 end\n";
// 3 x 2 gives six samples, so receiver indexes run from 0 to 5.
const char kGrid32[] =
    "receiver grid size 3 2 xmin 0 xmax 20 ymin 0 ymax 10 height 1.5\n"
    "antenna isotropic vertical frequency 900 end end\n";
// The fourth record is the short form without keywords: transmitter 1, receiver 5, value 1.0.
// Sample 2 comes twice, first with 0.3 and then with 0.45.
const char kRecords[] =
    "transmitter index 0 receiver index 0 fresnel 0.9\n"
    "transmitter index 1 receiver index 0 fresnel 0.75\n"
    "transmitter index 1 receiver index 2 fresnel 0.3\n"
    "1 5 1.0\n"
    "transmitter index 1 receiver index 7 fresnel 0.5\n"
    "transmitter index 1 receiver index 2 fresnel 0.45\n";

// Joins the sections in the order the reader expects. An empty zone leaves that section out, and
// replacing the grid or the records spoils one place in an otherwise readable file.
std::string File(const std::string& zone = "zone 3\n", const std::string& records = kRecords,
                 const std::string& grid = kGrid32) {
  return std::string(kHead) + "fresnel ascii\nenvironment 0\n" + zone + kTx + grid + records +
         "end\n";
}

class FresnelClearance : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
  }
  // Each call writes the same file name, so a new text replaces the one before it, and a loop must
  // read its window before the next pass.
  std::string Write(const std::string& text) {
    Spit(dir / "qz.fre", text);
    return dir / "qz.fre";
  }
  TempDir dir;
};

// Records of transmitter 0 and of receiver 7 (beyond 6 samples) are
// skipped; a later record of a sample replaces an earlier one.
TEST_F(FresnelClearance, FixtureValuesAndPanel) {
  Answers log;
  Fresnel f(Write(File()));
  ASSERT_EQ(f.ReadFile(), 1);
  EXPECT_TRUE(log.Texts().empty());
  // -1 marks a sample without a record. The extremes leave it out, so the minimum below is 0.45
  // and not -1.
  const std::vector<double> expected = {0.75, -1, 0.45, -1, -1, 1};
  ASSERT_EQ(f.Number(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f.Value(i), expected[size_t(i)]) << i;
  EXPECT_EQ(f.Minimum(), 0.45);
  EXPECT_EQ(f.Maximum(), 1);
  EXPECT_EQ(f.Zone(), 3);
  EXPECT_EQ(f.Legend().title, "Fresnel Coverage");
  EXPECT_EQ(f.Information(),
            "\\tt Minimum Value: 0.45\\n"
            "\\tt Maximum Value: 1.00\\n"
            "\\tt Lower Left...: (0.00,0.00)\\n"
            "\\tt Upper Right..: (20.00,10.00)\\n"
            "\\tt Grid Size....: 3 x 2\\n"
            "\\tt Zone.........: 3\\n");
  f.LegendApply(false);
  // The value of an undefined sample falls in legend index 0.
  EXPECT_EQ(f.Legend().ColorIndex(-1), 0);
}

TEST_F(FresnelClearance, ZoneLimits) {
  struct Case {
    const char* zone;
    // The zone expected after reading, which is held between 1 and 5: 0 becomes 1, 7 becomes 5,
    // and a file without a zone counts as 1.
    int read;
  } cases[] = {{"zone 0\n", 1}, {"zone 1\n", 1}, {"zone 5\n", 5}, {"zone 7\n", 5}, {"", 1}};
  for (const Case& c : cases) {
    Fresnel f(Write(File(c.zone)));
    ASSERT_EQ(f.ReadFile(), 1) << c.zone;
    EXPECT_EQ(f.Zone(), c.read) << c.zone;
    const std::string info = f.Information().cstring();
    EXPECT_NE(info.find("\\tt Zone.........: " + std::to_string(c.read) + "\\n"), std::string::npos);
  }
}

// A transmitter without records: every sample undefined, extremes "none".
TEST_F(FresnelClearance, TransmitterWithoutRecords) {
  // The only record belongs to transmitter 0 while the window looks for 1, so the read succeeds
  // but stores nothing.
  Fresnel f(Write(File("zone 1\n", "transmitter index 0 receiver index 1 fresnel 0.5\n")));
  ASSERT_EQ(f.ReadFile(), 1);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f.Value(i), -1);
  const std::string info = f.Information().cstring();
  EXPECT_EQ(info.substr(0, info.find("\\tt Lower")),
            "\\tt Minimum Value: none\\n\\tt Maximum Value: none\\n");
}

// Index -1 asks "Tx index to look for: "; a cancelled question gives no
// window and no message; without a question installed, likewise.
TEST_F(FresnelClearance, IndexQuestion) {
  // Static, so that the lambda can reach both without capturing anything.
  static std::vector<std::string> asked;
  static int answer;
  const auto ask = [](const leda::string& label) {
    asked.push_back(label.cstring());
    return answer;
  };
  // The question is shared by all windows, so the earlier one is kept here and put back at the
  // end.
  const Qel_Fresnel::AskIndex old = Qel_Fresnel::SetAskIndex(ask);
  const std::string file = Write(File());
  asked.clear();
  answer = 1;
  Fresnel yes(file, -1);
  ASSERT_EQ(yes.ReadFile(), 1);
  EXPECT_EQ(asked, std::vector<std::string>{"Tx index to look for: "});
  EXPECT_EQ(yes.TransmitterIndex(), 1);
  // The answer 1 filters the records just as a fixed index 1 does.
  EXPECT_EQ(yes.Value(2), 0.45);
  answer = -1;
  {
    Answers log;
    Fresnel no(file, -1);
    EXPECT_FALSE(no.Display());
    EXPECT_TRUE(log.Texts().empty());
  }
  Qel_Fresnel::SetAskIndex(nullptr);
  {
    Answers log;
    Fresnel none(file, -1);
    EXPECT_FALSE(none.Display());
    EXPECT_TRUE(log.Texts().empty());
  }
  Qel_Fresnel::SetAskIndex(old);
}

TEST_F(FresnelClearance, Refusals) {
  // The count-and-character constructor is needed to put zero bytes in the string; a literal would
  // end at the first one.
  const std::string bin = std::string(kHead) + "fresnel bin \n" + std::string(40, '\0');
  // Each text fails at a different step of the read. The last asks for 4097 x 4097 = 16785409
  // samples, just over 2^24 = 16777216.
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {bin, "Binary format for fresnel file is not supported."},
      {std::string(kHead) + "dop ascii\n", "Fresnel file has unknown format."},
      {std::string(kHead) + "fresnel ascii\nenvironment 0 zone 2 receiver\n",
       "No transmitter found in fresnel file."},
      {File("", kRecords, "end\n"), "No receiver found in fresnel file."},
      {File("", kRecords, "receiver point 1 2 3\n"), "Receiver must be area."},
      // 4097 x 4097 samples: above 2^24, though the file needs no record
      {File("", "", "receiver grid size 4097 4097 xmin 0 xmax 20 ymin 0 ymax 10 height 1.5\n"
                    "antenna isotropic vertical frequency 900 end end\n"),
       "No grid specified in file."},
  };
  for (const Case& c : cases) {
    Answers log;
    testing::internal::CaptureStderr();
    Fresnel f(Write(c.text));
    EXPECT_FALSE(f.Display());
    // Ends the capture and drops its text; only one capture of stderr may be open at a time, so
    // each pass must close its own.
    testing::internal::GetCapturedStderr();
    // Stops here when no message came, because front() of an empty vector is undefined.
    ASSERT_FALSE(log.Texts().empty()) << c.message;
    EXPECT_EQ(log.Texts().front(), c.message);
  }
  // a record cut short
  Answers log;
  testing::internal::CaptureStderr();
  // The record lacks its value, so the reader meets the closing "end" where a number is due.
  Fresnel f(Write(File("", "transmitter index 1 receiver index 2\n")));
  EXPECT_FALSE(f.Display());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"Error while reading file " + dir / "qz.fre" + "."});
}

}  // namespace

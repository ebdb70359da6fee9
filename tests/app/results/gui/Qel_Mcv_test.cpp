// The multi-line-of-sight coverage window without a display: bits in both
// forms counted per sample, cut-short and oversized files, the
// environment question in both forms, and the legend's classes up to 255
// transmitters with no colour shared by two classes.
#include "app/results/gui/Qel_Mcv.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/framework/Qel_Legend.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/framework_testing.h"
#include "tests/app/results/gui/coverage_testing.h"

namespace {

using coverage_test::Answers;
using coverage_test::Bytes;
using coverage_test::kHead;

struct Mcv : Qel_Mcv {
  explicit Mcv(const std::string& file, unsigned stamp = 0)
      : Qel_Mcv(file.c_str(), stamp, 4, 7, false, true) {}
  using Qel_Mcv::LegendApply;
  using Qel_Mcv::ReadFile;
};

std::string AsciiHead(int transmitters) {
  std::string s = std::string(kHead) + "mcv ascii\nenvironment 0 transmitter number " +
                  std::to_string(transmitters);
  for (int i = 0; i < transmitters; ++i) s += " point " + std::to_string(i) + " 1 height 2";
  return s + "\nreceiver grid size 2 2 xmin 0 xmax 10 ymin 0 ymax 10 height 1.5\n";
}

Bytes BinaryHead(int transmitters) {
  Bytes b;
  b.Text(std::string(kHead) + "mcv bin \n").U32(0).I32(transmitters);
  for (int i = 0; i < transmitters; ++i) b.F64(i).F64(1).F64(2);
  return coverage_test::Grid(b, 2, 2, 10, 10);
}

class McvCoverage : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
  }
  std::string Write(const std::string& text) {
    Spit(dir / "qz.mcv", text);
    return dir / "qz.mcv";
  }
  TempDir dir;
};

// Three transmitters over four samples: bits 1 0 1, 0 0 0, 1 1 1, 2 0 0
// (2 counts like 1); packed from the least significant bit they are
// 1 + 4 + 64 + 128 + 256 + 512 = 965.
TEST_F(McvCoverage, CountsInBothForms) {
  Bytes binary = BinaryHead(3);
  binary.U32(965);
  for (const std::string& text :
       {AsciiHead(3) + "1 0 1  0 0 0  1 1 1  2 0 0\nend\n", binary.s}) {
    Answers log;
    Mcv m(Write(text));
    ASSERT_EQ(m.ReadFile(), 1);
    EXPECT_TRUE(log.Texts().empty());
    ASSERT_EQ(m.Number(), 4);
    EXPECT_EQ((std::vector<int>{m.Count(0), m.Count(1), m.Count(2), m.Count(3)}),
              (std::vector<int>{2, 0, 3, 1}));
    EXPECT_EQ(m.Minimum(), 0);
    EXPECT_EQ(m.Maximum(), 3);
    EXPECT_EQ(m.Transmitters(), 3);
    EXPECT_EQ(m.Legend().title, "LOS M-Coverage");
    EXPECT_EQ(m.Information(),
              "\\tt Number of Tx.: 3\\n"
              "\\tt Minimum Value: 0\\n"
              "\\tt Maximum Value: 3\\n"
              "\\tt Lower Left...: (0.00,0.00)\\n"
              "\\tt Upper Right..: (10.00,10.00)\\n"
              "\\tt Grid Size....: 2 x 2\\n");
  }
}

// Fewer bits than samples times transmitters, and a count of bits that the
// file could not hold: the read fails with the file handle's message.
TEST_F(McvCoverage, BitsCutShort) {
  Bytes no_word = BinaryHead(3);
  Bytes many = BinaryHead(200000);
  const std::vector<std::string> texts = {AsciiHead(3) + "1 0 1  0 0 0  1 1 1  2 0\n",
                                          no_word.s, many.s.substr(0, 400)};
  for (const std::string& text : texts) {
    Answers log;
    testing::internal::CaptureStderr();
    Mcv m(Write(text));
    EXPECT_FALSE(m.Display());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Error while reading file " + dir / "qz.mcv" + "."});
  }
  Answers log;
  Mcv none(Write(AsciiHead(0) + "end\n"));
  EXPECT_FALSE(none.Display());
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"No transmitter found in MCV file."});
}

// The stamp is asked about in both forms.
TEST_F(McvCoverage, EnvironmentQuestionInBothForms) {
  const std::string question =
      "MCV file seems not to be computed with current environment.Do you want to continue?";
  Bytes binary = BinaryHead(3);
  binary.U32(965);
  for (const std::string& text : {AsciiHead(3) + "1 0 1 0 0 0 1 1 1 2 0 0\n", binary.s}) {
    Answers no(false);
    Mcv m(Write(text), 7);
    EXPECT_FALSE(m.Display());
    EXPECT_EQ(no.Texts(), std::vector<std::string>{question});
  }
}

// Uniform classes: one per count up to 14 transmitters, else classes of
// s = ceil(n / 14) counts; count c falls in class c / s + 1, and two
// different classes never share a colour.
TEST_F(McvCoverage, LegendClassesHaveDistinctColours) {
  struct Case {
    int n, width;
  } cases[] = {{1, 1}, {4, 1}, {14, 1}, {15, 2}, {28, 2}, {29, 3}, {255, 19}};
  for (const Case& c : cases) {
    const int bits = 4 * c.n;
    std::string body;
    for (int i = 0; i < bits; ++i) body += i < c.n ? "1 " : "0 ";
    Mcv m(Write(AsciiHead(c.n) + body + "\n"));
    ASSERT_EQ(m.ReadFile(), 1) << c.n;
    EXPECT_EQ(m.Count(0), c.n);
    EXPECT_EQ(Qel_Mcv::ClassWidth(c.n), c.width);
    m.LegendApply(false);
    const Qel_Legend& l = m.Legend();
    EXPECT_EQ(l.TopIndex(), (c.n + c.width - 1) / c.width + 1) << c.n;
    std::set<int> colours;
    for (int count = 0; count <= c.n; ++count) {
      EXPECT_EQ(l.ColorIndex(count), count / c.width + 1) << c.n << " " << count;
      if (count % c.width == 0) colours.insert(l.Color(count));
    }
    EXPECT_EQ(int(colours.size()), c.n / c.width + 1) << c.n;
    EXPECT_NE(l.Color(0), l.Color(c.n)) << c.n;
  }
}

}  // namespace

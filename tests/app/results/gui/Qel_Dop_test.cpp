// The DOP coverage window without a display: the file in both forms, the
// type and method table, the statistics worked out by hand (and stable for
// equal float values), the refusals of non-finite values and of counts the
// file cannot hold, and the environment question of the ASCII form.
#include "app/results/gui/Qel_Dop.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/framework_testing.h"
#include "tests/app/results/gui/coverage_testing.h"

namespace {

using coverage_test::Answers;
using coverage_test::Bytes;
using coverage_test::kHead;

struct Dop : Qel_Dop {
  explicit Dop(const std::string& file, unsigned stamp = 0)
      : Qel_Dop(file.c_str(), stamp, 2, 6, false, true) {}
  using Qel_Dop::LegendApply;
  using Qel_Dop::ReadFile;
};

const std::vector<double> kValues = {1.5, -2, 2.25, 3, -2, 1.25};

// 4 transmitters, a 3 x 2 grid over (0, 0)-(20, 10), pdop minimum 3.
std::string AsciiFixture(const std::vector<double>& values = kValues,
                         const char* settings = "pdop minimum 3") {
  std::string s = std::string(kHead) + "dop ascii\nenvironment 0 " + settings +
                  "\ntransmitter number 4 point 0 0 height 1 point 10 0 height 2 "
                  "point 0 10 height 3 point 10 10 height 4\n"
                  "receiver grid size 3 2 xmin 0 xmax 20 ymin 0 ymax 10 height 1.5\n";
  char line[96];
  for (double v : values) {
    snprintf(line, sizeof line, "%.9g %s\n", v, v > 0 ? "0 1 2 3" : "0 0 0 0");
    s += line;
  }
  return s;
}

Bytes BinaryHeader(int type_byte, int method_byte, int transmitters, int nx, int ny) {
  Bytes b;
  b.Text(std::string(kHead) + "dop bin \n").U32(0).B(type_byte).B(method_byte).I32(transmitters);
  for (int i = 0; i < transmitters; ++i) b.F64(i).F64(2 * i).F64(1);
  return coverage_test::Grid(b, nx, ny, 20, 10);
}

std::string BinaryFixture(const std::vector<float>& values) {
  Bytes b = BinaryHeader(2, 4, 4, 3, 2);
  for (float v : values) b.F32(v).B(0).B(1).B(2).B(3);
  return b.s;
}

class DopCoverage : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
  }
  std::string Write(const std::string& text, const std::string& name = "qz.dop") {
    Spit(dir / name, text);
    return dir / name;
  }
  // The read fails with the file handle's message alone.
  void ExpectReadError(const std::string& text) {
    Answers log;
    testing::internal::CaptureStderr();
    Dop d(Write(text));
    EXPECT_FALSE(d.Display());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Error while reading file " + dir / "qz.dop" + "."});
  }
  TempDir dir;
};

// The fixture by hand: values 1.5, 2.25, 3, 1.25 (mean 2, squared
// deviations 0.25 + 0.0625 + 1 + 0.5625 = 1.875, population deviation
// sqrt(1.875 / 4)); the two -2 samples have no DOP.
TEST_F(DopCoverage, FixtureInBothForms) {
  const std::string binary =
      BinaryFixture({1.5f, -2.0f, 2.25f, 3.0f, -2.0f, 1.25f});
  const size_t line = binary.find("dop bin \n") + std::strlen("dop bin \n");
  EXPECT_EQ(binary.size() - line, 203u);
  for (const std::string& text : {AsciiFixture(), binary}) {
    Answers log;
    Dop d(Write(text));
    ASSERT_EQ(d.ReadFile(), 1);
    EXPECT_TRUE(log.Texts().empty());
    ASSERT_EQ(d.Number(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d.Value(i), kValues[size_t(i)]) << i;
    EXPECT_EQ(d.Transmitters(), 4);
    EXPECT_EQ(d.TransmitterPositions().size(), 8u);
    EXPECT_EQ(d.Minimum(), 1.25);
    EXPECT_EQ(d.Maximum(), 3);
    EXPECT_EQ(d.Average(), 2);
    EXPECT_NEAR(d.Deviation(), std::sqrt(1.875 / 4), 1e-15);
    EXPECT_EQ(d.NoDop(), 2);
    EXPECT_EQ(d.Legend().title, "PDOP MIN 3D");
    EXPECT_EQ(d.Information(),
              "\\tt Type...........: PDOP (Min 3D)\\n"
              "\\tt Number of Tx...: 4\\n"
              "\\tt Min.. / Max....: 1.25 / 3\\n"
              "\\tt Avge. / Dev....: 2 / 0.684653\\n"
              "\\tt no DOP points..: 2\\n"
              "\\tt Lower Left.....: (0.00,0.00)\\n"
              "\\tt Upper Right....: (20.00,10.00)\\n"
              "\\tt Grid Size......: 3 x 2 = 6\\n");
  }
}

// Every type and method, in both forms: the legend title and the panel's
// type line.
TEST_F(DopCoverage, TypeAndMethodTable) {
  const char* types[3] = {"gdop", "pdop", "tdop"};
  const char* names[3] = {"GDOP", "PDOP", "TDOP"};
  struct Method {
    const char* ascii;
    int byte;
    const char* title;
    const char* name;
  } methods[4] = {{"minimum 3", 4, " MIN 3D", "Min 3D"},
                  {"all 3", 1, " ALL 3D", "All 3D"},
                  {"minimum 2", 3, " MIN 2D", "Min 2D"},
                  {"all 2", 2, " ALL 2D", "All 2D"}};
  for (int t = 0; t < 3; ++t)
    for (const Method& m : methods) {
      Bytes b = BinaryHeader(t + 1, m.byte, 4, 3, 2);
      for (int i = 0; i < 6; ++i) b.F32(1).B(0).B(0).B(0).B(0);
      const std::string ascii = AsciiFixture(kValues, (std::string(types[t]) + " " + m.ascii).c_str());
      for (const std::string& text : {ascii, b.s}) {
        Dop d(Write(text));
        ASSERT_EQ(d.ReadFile(), 1) << types[t] << m.ascii;
        EXPECT_EQ(d.Legend().title, std::string(names[t]) + m.title);
        const std::string info = d.Information().cstring();
        EXPECT_EQ(info.substr(0, info.find("\\n")),
                  std::string("\\tt Type...........: ") + names[t] + " (" + m.name + ")");
      }
    }
  // unknown type and method words and bytes
  struct Bad {
    std::string text;
    const char* message;
  } bad[] = {
      {AsciiFixture(kValues, "xdop minimum 3"), "Unknown DOP type found in DOP file."},
      {AsciiFixture(kValues, "pdop minimum 4"), "Unknown DOP method found in DOP file."},
      {AsciiFixture(kValues, "pdop all 1"), "Unknown DOP method found in DOP file."},
      {AsciiFixture(kValues, "pdop maximum 3"), "Unknown DOP method found in DOP file."},
      {BinaryHeader(4, 4, 4, 3, 2).s, "Unknown DOP type found in DOP file."},
      {BinaryHeader(0, 4, 4, 3, 2).s, "Unknown DOP type found in DOP file."},
      {BinaryHeader(1, 5, 4, 3, 2).s, "Unknown DOP method found in DOP file."},
      {BinaryHeader(1, 0, 4, 3, 2).s, "Unknown DOP method found in DOP file."},
  };
  for (const Bad& c : bad) {
    Answers log;
    Dop d(Write(c.text));
    EXPECT_FALSE(d.Display());
    EXPECT_EQ(log.Texts(), std::vector<std::string>{c.message});
  }
}

// Equal float values: the deviation is exactly 0 (sum of squares / m -
// mean^2 cancels below 0 and gives NaN); no value at all shows "none".
TEST_F(DopCoverage, DeviationOfEqualValuesAndOfNone) {
  struct Case {
    int side;
    float value;
    const char* line;  // the panel's average and deviation
  } cases[] = {{7, 3.3f, "\\tt Avge. / Dev....: 3.3 / 0\\n"},
               {15, 1.5811388f, "\\tt Avge. / Dev....: 1.58114 / 0\\n"},
               {2, 0.1f, "\\tt Avge. / Dev....: 0.1 / 0\\n"},
               {40, 7.77f, "\\tt Avge. / Dev....: 7.77 / 0\\n"}};
  for (const Case& c : cases) {
    Bytes b = BinaryHeader(1, 1, 4, c.side, c.side);
    for (int i = 0; i < c.side * c.side; ++i) b.F32(c.value).B(0).B(1).B(2).B(3);
    Dop d(Write(b.s));
    ASSERT_EQ(d.ReadFile(), 1);
    EXPECT_EQ(d.Average(), double(c.value)) << c.side;
    EXPECT_EQ(d.Deviation(), 0) << c.side;
    EXPECT_NE(std::string(d.Information().cstring()).find(c.line), std::string::npos) << c.side;
    EXPECT_EQ(std::string(d.Information().cstring()).find("nan"), std::string::npos);
  }
  Dop none(Write(AsciiFixture({-2, -2, -2, -2, -2, 0})));
  ASSERT_EQ(none.ReadFile(), 1);
  EXPECT_EQ(none.NoDop(), 6);
  const std::string info = none.Information().cstring();
  EXPECT_NE(info.find("\\tt Min.. / Max....: none / none\\n"), std::string::npos);
  EXPECT_NE(info.find("\\tt Avge. / Dev....: none / none\\n"), std::string::npos);
}

// A DOP that is not finite fails the read as an unexpected value (it would
// make the maximum and the average infinite).
TEST_F(DopCoverage, NonFiniteValuesAreRefused) {
  const std::vector<std::string> texts = {
      BinaryFixture({1, NAN, 2, 3, 4, 5}),
      BinaryFixture({1, INFINITY, 2, 3, 4, 5}),
      BinaryFixture({1, 2, 3, 4, 5, -INFINITY}),
      AsciiFixture({1, 1e39, 2, 3, 4, 5}),
      AsciiFixture({1, 2, 3, 4, 5, -1e39}),
  };
  for (const std::string& text : texts) ExpectReadError(text);
}

// Below 256 transmitters a binary record is a float and four bytes (8
// bytes), from 256 a float and four ints (20 bytes): exactly that many
// bytes read, one fewer fails.
TEST_F(DopCoverage, RecordSizeBy255And256Transmitters) {
  for (int n : {255, 256}) {
    const int each = n < 256 ? 8 : 20;
    Bytes b = BinaryHeader(1, 1, n, 2, 2);
    for (int i = 0; i < 4; ++i) {
      b.F32(float(i + 1));
      for (int k = 0; k < 4; ++k) n < 256 ? (void)b.B(254) : (void)b.I32(300 + k);
    }
    const std::string head = BinaryHeader(1, 1, n, 2, 2).s;
    ASSERT_EQ(b.s.size() - head.size(), size_t(4 * each));
    Dop d(Write(b.s));
    ASSERT_EQ(d.ReadFile(), 1) << n;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.Value(i), i + 1) << n;
    ExpectReadError(b.s.substr(0, b.s.size() - 1));
  }
}

// Counts the file cannot hold: no transmitter, and a 100-byte file that
// announces 2^31 - 1 transmitters or a grid of more records than it has
// (refused before anything is allocated).
TEST_F(DopCoverage, CountsTheFileCannotHold) {
  {
    Answers log;
    Bytes b;
    b.Text(std::string(kHead) + "dop bin \n").U32(0).B(1).B(1).I32(0);
    Dop d(Write(b.s));
    EXPECT_FALSE(d.Display());
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"No transmitter found in DOP file."});
  }
  Bytes huge;
  huge.Text(std::string(kHead) + "dop bin \n").U32(0).B(1).B(1).I32(INT32_MAX);
  while (huge.s.size() < 100) huge.B(0);
  Bytes grid = BinaryHeader(1, 1, 1, 40000, 40000);
  for (const std::string& text : {huge.s, grid.s}) ExpectReadError(text);
}

// The stamp is asked about in the ASCII form only; "no" gives no window
// and no further message, and the window keeps the stamp after "yes".
TEST_F(DopCoverage, EnvironmentQuestionInAsciiOnly) {
  const std::string question =
      "DOP file seems not to be computed with current environment.Do you want to continue?";
  {
    Answers log(false);
    Dop d(Write(AsciiFixture()), 99);
    EXPECT_FALSE(d.Display());
    EXPECT_EQ(log.Texts(), std::vector<std::string>{question});
  }
  {
    Answers log(true);
    Dop d(Write(AsciiFixture()), 99);
    EXPECT_EQ(d.ReadFile(), 1);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{question});
    EXPECT_EQ(d.EnvironmentCrc(), 0u);
  }
  Answers log(false);
  Dop d(Write(BinaryFixture({1, 2, 3, 4, 5, 6})), 99);
  EXPECT_EQ(d.ReadFile(), 1);
  EXPECT_TRUE(log.Texts().empty());
  EXPECT_EQ(d.EnvironmentCrc(), 0u);
}

// -2 lies below the legend's lowest bound: the undefined class.
TEST_F(DopCoverage, NoDopTakesTheUndefinedColour) {
  Dop d(Write(AsciiFixture()));
  ASSERT_EQ(d.ReadFile(), 1);
  for (bool thresholds : {false, true}) {
    d.LegendApply(thresholds);
    EXPECT_EQ(d.Legend().ColorIndex(-2), 0);
    EXPECT_NE(d.Legend().ColorIndex(1.5), 0);
  }
}

}  // namespace

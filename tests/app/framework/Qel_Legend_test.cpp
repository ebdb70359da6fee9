/*
 * Checks how a legend maps numbers to colours, for uniform steps and for three thresholds, and how
 * its colour statements are read and written. The palette is static in Qel_Legend and Read changes
 * it, so the fixture resets it before and after a test. A mapping test first lays the legend out
 * with UseLegend or UseThreshold and then queries Color and ColorIndex. A statement test feeds
 * text through TokenInput, or collects it through TokenOutput, and compares the static colours or
 * the text.
 */
#include "app/framework/Qel_Legend.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "tests/app/framework/app_testing.h"

namespace {

class Legend : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    Qel_Legend::ResetColors();
  }
  void TearDown() override { Qel_Legend::ResetColors(); }
};

// A value, the colour the legend gives it and the entry it falls in.
struct Mapping {
  double x;
  int colour, index;
};

void ExpectMapping(const Qel_Legend& l, std::initializer_list<Mapping> cases) {
  for (const Mapping& c : cases) {
    EXPECT_EQ(l.Color(c.x), c.colour) << c.x;
    EXPECT_EQ(l.ColorIndex(c.x), c.index) << c.x;
  }
}

TEST_F(Legend, UniformStepsMapValuesToTheirStep) {
  Qel_Legend l(false, 0, 1, 1);
  // The arguments are the step count, the lowest bound and the step width. Entry i ends at -240 +
  // 20 i, so entry 13 ends at 20, the maximum, and entry 14 above it is open and has no label.
  l.UseLegend(14, -240, 20);
  EXPECT_EQ(l.TopIndex(), 14);
  EXPECT_EQ(l.Minimum(), -240);
  EXPECT_EQ(l.Maximum(), 20);
  EXPECT_EQ(l.Entry(0).bound, -240);
  EXPECT_EQ(l.Entry(0).colour, 1);
  EXPECT_EQ(l.Entry(0).label, "-240");
  EXPECT_EQ(l.Entry(1).bound, -220);
  EXPECT_EQ(l.Entry(1).colour, 15);
  EXPECT_EQ(l.Entry(13).bound, 20);
  EXPECT_EQ(l.Entry(13).colour, 5);
  EXPECT_EQ(l.Entry(14).colour, 2);
  EXPECT_EQ(l.Entry(14).label, "");
  // A bound belongs to the entry above it: -240 is already entry 1, and 20 leaves entry 13 for the
  // top one.
  ExpectMapping(l, {{-241, 1, 0},
                    {-240, 15, 1},
                    {-220.5, 15, 1},
                    {-220, 14, 2},
                    {19.9, 5, 13},
                    {20, 2, 14},
                    {1e300, 2, 14}});
}

TEST_F(Legend, FifteenStepsUseTheWholeTableInOrder) {
  Qel_Legend l(false, 0, 1, 1);
  l.UseLegend(15, 0, 1);
  for (int i = 1; i <= 14; ++i) EXPECT_EQ(l.Color(i - 0.5), Qel_Legend::col_table[i - 1]) << i;
  EXPECT_EQ(l.Color(-0.1), 1);
  EXPECT_EQ(l.Color(14), 2);
}

TEST_F(Legend, ThresholdsGiveFourClasses) {
  Qel_Legend l(true, 0, 1, 1);
  // Three ascending bounds make four classes, each starting at its bound, with the threshold
  // colours 1, 5, 3 and 2 instead of the step table.
  l.UseThreshold(leda::vector(-80, -50, 6));
  EXPECT_TRUE(l.Thresholds());
  ExpectMapping(l, {{-90, 1, 0}, {-80, 5, 1}, {-50.5, 5, 1}, {0, 3, 2}, {6, 2, 3}, {100, 2, 3}});
}

// One step per transmitter plus one: more steps than the initial 30
// entries, every entry written and mapped within the array (the sanitizer
// build catches a write past its end).
TEST_F(Legend, LargeUniformLayoutsStayInBounds) {
  Qel_Legend l(false, 0, 1, 1);
  l.UseLegend(40, 0, 1);
  EXPECT_EQ(l.TopIndex(), 40);
  EXPECT_GE(l.Size(), 41);
  for (int i = 1; i < 40; ++i) {
    EXPECT_EQ(l.ColorIndex(i - 0.5), i);
    // Past 14 steps the table colours repeat: entry 15 takes col_table[0] again.
    EXPECT_EQ(l.Color(i - 0.5), Qel_Legend::col_table[(i - 1) % 14]);
  }
  EXPECT_EQ(l.ColorIndex(39), 40);
  EXPECT_EQ(l.ColorIndex(-1), 0);
  // a later, smaller layout maps within its own top index
  l.UseLegend(3, 0, 10);
  EXPECT_EQ(l.ColorIndex(1e9), 3);
  Qel_Legend copy = l;
  // The bounds are 0, 10 and 20, so 15 falls in entry 2.
  EXPECT_EQ(copy.ColorIndex(15), 2);
}

TEST_F(Legend, SizeFollowsTheStripGeometry) {
  Qel_Legend l(false, 0, 1, 1);
  l.SetSize(10, 200, 100);
  EXPECT_EQ(l.width, 100);
  EXPECT_EQ(l.left_x, 10);
  EXPECT_EQ(l.strip_height, 10);
  // The given 200 less the strip height of 10.
  EXPECT_EQ(l.lower_y, 190);
}

struct ReadCase {
  const char* text;
  bool ok;
  int undef, t0, t1, more;
  int table[4];  // first four step colours afterwards
};

TEST_F(Legend, ColorStatementsReadWithTheirChecks) {
  // Colours are stored one by one as they parse, so a failing statement keeps those before the
  // failure: 4 and 6 stay when 16 is refused. Threshold colours out of range are refused, step
  // colours are clamped to -1..16. A step count of 0 or 15 is refused before a colour is stored.
  const ReadCase cases[] = {
      {"threshold 1 5 16 2", false, 1, 5, 3, 2, {15, 14, 13, 16}},  // stops at 16
      {"threshold 4 6 16 2", false, 4, 6, 3, 2, {15, 14, 13, 16}},  // 4, 6 stored
      {"threshold -1 -1 -1 -1", true, -1, -1, -1, -1, {15, 14, 13, 16}},
      {"threshold 2 3 -2 0", false, 2, 3, 3, 2, {15, 14, 13, 16}},
      {"legend 3 1 2 3", true, 1, 5, 3, 2, {1, 2, 3, 16}},
      {"legend number 2 7 8", true, 1, 5, 3, 2, {7, 8, 13, 16}},
      {"legend 15 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", false, 1, 5, 3, 2, {15, 14, 13, 16}},
      {"legend 0", false, 1, 5, 3, 2, {15, 14, 13, 16}},
      // step colours are clamped like every other colour statement
      {"legend 3 40 -7 16", true, 1, 5, 3, 2, {16, -1, 16, 16}},
      {"legend 2 9 x", false, 1, 5, 3, 2, {9, 14, 13, 16}},
  };
  for (const ReadCase& c : cases) {
    Qel_Legend::ResetColors();
    bool ok;
    {
      TokenInput in(c.text);
      testing::internal::CaptureStderr();
      ok = Qel_Legend::Read();
      testing::internal::GetCapturedStderr();
    }
    TokenError();
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(Qel_Legend::col_thresh_undef, c.undef) << c.text;
    EXPECT_EQ(Qel_Legend::col_thresh_0, c.t0) << c.text;
    EXPECT_EQ(Qel_Legend::col_thresh_1, c.t1) << c.text;
    EXPECT_EQ(Qel_Legend::col_thresh_more, c.more) << c.text;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Qel_Legend::col_table[i], c.table[i]) << c.text << " " << i;
    EXPECT_EQ(Qel_Legend::col_table_size, 14);
  }
}

TEST_F(Legend, OtherWordIsLeftForTheCaller) {
  TokenInput in("background 3");
  // A word that starts neither statement is no error and stays unread.
  EXPECT_TRUE(Qel_Legend::Read());
  EXPECT_EQ(NextToken(), TK_BACKGROUND);
}

TEST_F(Legend, WritesBothStatementsWithTheDefaults) {
  TokenOutput out;
  Qel_Legend::Write();
  EXPECT_EQ(out.Text(),
            "color threshold 1 5 3 2 \n"
            // a line holds at most 15 tokens
            "color legend number 14 15 14 13 16 6 10 8 11 12 4 9 \n7 5 3 \n");
}

TEST_F(Legend, LaterLayoutsTakeChangedColours) {
  {
    TokenInput in("threshold 7 8 9 10");
    ASSERT_TRUE(Qel_Legend::Read());
  }
  Qel_Legend l(true, 0, 1, 1);
  // The layout is made after the read, so it takes the new colours.
  l.UseThreshold(leda::vector(0, 1, 2));
  EXPECT_EQ(l.Color(-1), 7);
  EXPECT_EQ(l.Color(0.5), 8);
  EXPECT_EQ(l.Color(1.5), 9);
  EXPECT_EQ(l.Color(2), 10);
}

}  // namespace

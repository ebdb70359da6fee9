/*
 * Checks the text image that Qel_Xpm builds in one buffer: a header line, one line for each colour
 * and one for each pixel row, reached through the pointers of Data(). The constructor fixes the
 * sizes and gives each colour its code; SetColor and SetPixel then fill in values, and an index
 * out of range ends the program.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "app/framework/Qel_Xpm.h"
#include "kernel/base/err.h"

namespace {

std::string Line(const Qel_Xpm& p, int i) { return p.Data()[i]; }

TEST(Qel_Xpm, TwoByOneWithTwoColours) {
  Qel_Xpm p(2, 1, 2);
  EXPECT_EQ(p.Cpp(), 1);
  // One row of 2 symbols with its zero byte, two colour lines of 12 bytes, and 34 bytes besides.
  EXPECT_EQ(p.Length(), 61);  // 3 + 24 + 34
  EXPECT_EQ(p.Lines(), 4);
  EXPECT_EQ(Line(p, 0), "       2       1       2       1");
  EXPECT_EQ(p.Buffer()[32], '\0');
  EXPECT_EQ(p.Data()[0], p.Buffer());
  EXPECT_EQ(p.Data()[1], p.Buffer() + 33);
  EXPECT_EQ(p.Data()[2], p.Buffer() + 33 + 12);
  EXPECT_EQ(p.Data()[3], p.Buffer() + 33 + 24);
  EXPECT_EQ(Line(p, 1), ". c #000000");
  EXPECT_EQ(Line(p, 2), "# c #000000");
  // The rows start at 33 + 2 * 12 = 57, after the header and the colour lines.
  for (int i = 57; i < 61; ++i) EXPECT_EQ(p.Buffer()[i], '\0') << i;  // rows stay zero until drawn
  p.SetColor(1, 255, 128, 0);
  EXPECT_EQ(Line(p, 2), "# c #ff8000");
  EXPECT_EQ(Line(p, 1), ". c #000000");
  p.SetPixel(1, 0, 1);
  p.SetPixel(0, 0, 0);
  EXPECT_EQ(Line(p, 3), ".#");
}

TEST(Qel_Xpm, ColourCodes) {
  Qel_Xpm one(1, 1, 64);
  EXPECT_EQ(one.Cpp(), 1);
  const std::string symbols = ".#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int i = 0; i < 64; ++i) EXPECT_EQ(Line(one, 1 + i), symbols.substr(static_cast<size_t>(i), 1) + " c #000000");
  EXPECT_EQ(Line(one, 64).substr(0, 1), "9");  // the 64th code

  Qel_Xpm two(1, 1, 65);
  EXPECT_EQ(two.Cpp(), 2);
  EXPECT_EQ(two.Length(), (2 * 1 + 1) * 1 + 13 * 65 + 34);
  EXPECT_EQ(Line(two, 0), "       1       1      65       2");
  EXPECT_EQ(Line(two, 1), ".. c #000000");
  EXPECT_EQ(Line(two, 2), ".# c #000000");
  EXPECT_EQ(Line(two, 64).substr(0, 2), ".9");
  EXPECT_EQ(Line(two, 65).substr(0, 2), "#.");  // after ".9" the first character steps
  two.SetColor(64, 1, 2, 3);
  EXPECT_EQ(Line(two, 65), "#. c #010203");

  char code[4];
  two.FirstColor(code);
  EXPECT_STREQ(code, "..");
  for (int i = 0; i < 4095; ++i) two.IncrementColor(code);
  EXPECT_STREQ(code, "99");
  two.IncrementColor(code);
  EXPECT_STREQ(code, "..");  // the two-character space wraps after 4096 codes

  // Two characters give 64 * 64 = 4096 codes, so one colour more needs a third. The set below
  // drops duplicates, so its size proves the codes distinct.
  Qel_Xpm many(1, 1, 4097);
  EXPECT_EQ(many.Cpp(), 3);
  std::set<std::string> codes;
  for (int i = 0; i < 4097; ++i) codes.insert(Line(many, 1 + i).substr(0, 3));
  EXPECT_EQ(codes.size(), 4097u);
}

TEST(Qel_XpmDeathTest, OutsideThePictureIsFatal) {
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  // Valid colours are 0 to 2 and valid positions 0 to 1, so each bad index tried on p is the first
  // one past the end.
  Qel_Xpm p(2, 2, 3);
  EXPECT_EXIT(p.SetColor(3, 0, 0, 0), testing::ExitedWithCode(255), "in Qel_Xpm::SetColor\\(\\): colour 3\\?");
  EXPECT_EXIT(p.SetPixel(2, 0, 0), testing::ExitedWithCode(255), "in Qel_Xpm::SetPixel\\(\\)");
  EXPECT_EXIT(p.SetPixel(0, 2, 0), testing::ExitedWithCode(255), "in Qel_Xpm::SetPixel\\(\\)");
  EXPECT_EXIT(p.SetPixel(0, 0, 3), testing::ExitedWithCode(255), "in Qel_Xpm::SetPixel\\(\\)");
  EXPECT_EXIT(Qel_Xpm(100000000u, 1, 1), testing::ExitedWithCode(255), "in Qel_Xpm\\(\\)");
}


}  // namespace

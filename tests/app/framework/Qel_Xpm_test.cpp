#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "app/framework/Qel_Xpm.h"
#include "kernel/base/err.h"

#ifdef KOLV_HAVE_XPM
#include <X11/xpm.h>
#endif

namespace {

std::string Line(const Qel_Xpm& p, int i) { return p.Data()[i]; }

TEST(Qel_Xpm, TwoByOneWithTwoColours) {
  Qel_Xpm p(2, 1, 2);
  EXPECT_EQ(p.Cpp(), 1);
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

  Qel_Xpm many(1, 1, 4097);
  EXPECT_EQ(many.Cpp(), 3);
  std::set<std::string> codes;
  for (int i = 0; i < 4097; ++i) codes.insert(Line(many, 1 + i).substr(0, 3));
  EXPECT_EQ(codes.size(), 4097u);
}

TEST(Qel_XpmDeathTest, OutsideThePictureIsFatal) {
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  Qel_Xpm p(2, 2, 3);
  EXPECT_EXIT(p.SetColor(3, 0, 0, 0), testing::ExitedWithCode(255), "in Qel_Xpm::SetColor\\(\\): colour 3\\?");
  EXPECT_EXIT(p.SetPixel(2, 0, 0), testing::ExitedWithCode(255), "in Qel_Xpm::SetPixel\\(\\)");
  EXPECT_EXIT(p.SetPixel(0, 2, 0), testing::ExitedWithCode(255), "in Qel_Xpm::SetPixel\\(\\)");
  EXPECT_EXIT(p.SetPixel(0, 0, 3), testing::ExitedWithCode(255), "in Qel_Xpm::SetPixel\\(\\)");
  EXPECT_EXIT(Qel_Xpm(100000000u, 1, 1), testing::ExitedWithCode(255), "in Qel_Xpm\\(\\)");
}

#ifdef KOLV_HAVE_XPM
// The picture as an XPM reader sees it: through the line table (what the
// window kit is handed) and as the text of an XPM file.
struct Picture {
  unsigned w, h, colours;
};

void CheckWithReader(const Picture& pic) {
  SCOPED_TRACE(std::to_string(pic.w) + "x" + std::to_string(pic.h) + " with " + std::to_string(pic.colours));
  Qel_Xpm p(pic.w, pic.h, pic.colours);
  auto rgb = [](unsigned n) { return std::array<int, 3>{int(n * 37 % 256), int(n * 101 % 256), int(n % 256)}; };
  for (unsigned n = 0; n < pic.colours; ++n) p.SetColor(n, rgb(n)[0], rgb(n)[1], rgb(n)[2]);
  auto colour_of = [&](unsigned x, unsigned y) { return (x * 7 + y * 13) % pic.colours; };
  for (unsigned y = 0; y < pic.h; ++y)
    for (unsigned x = 0; x < pic.w; ++x) p.SetPixel(x, y, colour_of(x, y));

  std::string text = "/* XPM */\nstatic char *picture[] = {\n";
  for (int i = 0; i < p.Lines(); ++i) text += "\"" + Line(p, i) + "\",\n";
  text += "};\n";

  for (int form = 0; form < 2; ++form) {
    XpmImage image;
    int status = form == 0 ? XpmCreateXpmImageFromData(p.Data(), &image, nullptr)
                           : XpmCreateXpmImageFromBuffer(text.data(), &image, nullptr);
    ASSERT_EQ(status, XpmSuccess) << (form ? "file text" : "line table");
    EXPECT_EQ(image.width, pic.w);
    EXPECT_EQ(image.height, pic.h);
    EXPECT_EQ(image.ncolors, pic.colours);
    EXPECT_EQ(image.cpp, static_cast<unsigned>(p.Cpp()));
    std::set<std::string> codes;
    for (unsigned n = 0; n < pic.colours; ++n) {
      char want[8];
      snprintf(want, sizeof want, "#%02x%02x%02x", rgb(n)[0], rgb(n)[1], rgb(n)[2]);
      ASSERT_STREQ(image.colorTable[n].c_color, want) << n;
      codes.insert(image.colorTable[n].string);
    }
    EXPECT_EQ(codes.size(), pic.colours);
    for (unsigned y = 0; y < pic.h; ++y)
      for (unsigned x = 0; x < pic.w; ++x) ASSERT_EQ(image.data[y * pic.w + x], colour_of(x, y)) << x << "," << y;
    XpmFreeXpmImage(&image);
  }
}

TEST(Qel_Xpm, ReadByAnXpmReader) {
  for (const Picture& pic : {Picture{2, 1, 2}, Picture{17, 5, 64}, Picture{33, 9, 65}, Picture{70, 70, 4096},
                             Picture{65, 65, 4097}, Picture{1, 1, 1}})
    CheckWithReader(pic);
}
#endif

}  // namespace

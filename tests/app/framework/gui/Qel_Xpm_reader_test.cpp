// The XPM pictures read back by the X PixMap library's own reader.  It
// links the X libraries, so it runs with the window half's tests.
#include <gtest/gtest.h>
#include <X11/xpm.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>

#include "app/framework/Qel_Xpm.h"

namespace {

std::string Line(const Qel_Xpm& p, int i) { return p.Data()[i]; }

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

}  // namespace

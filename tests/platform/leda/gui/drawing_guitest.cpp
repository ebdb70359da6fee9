// One drawing routine on the screen and on paper: grabs and Ghostscript
// renderings compared with reference images of our own, and solid fills
// checked against the palette on both.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui_testing.h"
#include "platform/leda/gui/gui_test.h"
#include "platform/leda/palette.h"
#include "platform/leda/pixmap.h"
#include "platform/leda/ps_file.h"
#include "platform/leda/gui/window.h"

namespace {

using guitest::Sh;

// A 12 x 8 picture: red and blue stripes, a transparent column.
std::vector<std::string> PictureLines() {
  // The XPM values line gives width, height, number of colours and characters per pixel. Each row
  // below must therefore have 12 characters, and the # at index 5 of every row makes the
  // transparent column. Row 0 is red and row 1 blue, so the rows alternate from the top.
  std::vector<std::string> l = {"12 8 3 1", ". c #ff0000", "a c #0000ff", "# c None"};
  for (int y = 0; y < 8; ++y) l.push_back(y % 2 ? "aaaaa#aaaaaa" : ".....#......");
  return l;
}

// Keeps the XPM text alive for as long as the pointers into it. Those pointers refer to the
// strings in `lines`, so `lines` must not change after construction, and a copy of the struct
// would still point into the original. The pointer array has no null at its end; the values line
// alone says that 1 + 3 + 8 entries follow.
struct Picture {
  std::vector<std::string> lines = PictureLines();
  std::vector<const char*> ptrs;
  leda::pixmap pix;
  Picture() {
    for (const std::string& s : lines) ptrs.push_back(s.c_str());
    pix = leda::pixmap(ptrs.data());
  }
};

// Every primitive once. World: x 0..100, y from 0 (75 on a 4:3 device).
void DrawScene(leda::drawable& d, const leda::pixmap& pic) {
  d.clear(0);
  d.draw_box(5, 5, 25, 20, 2);
  d.draw_box(30, 5, 50, 20, 4);
  d.draw_filled_rectangle(55, 5, 75, 20, 3);
  d.draw_box(80, 5, 95, 20, 5);
  // This box covers the whole scene, so if it painted at all it would hide the four solid boxes
  // that the probes read.
  d.draw_box(0, 0, 100, 75, leda::invisible);  // draws nothing
  d.draw_rectangle(5, 25, 25, 40, 1);
  d.set_line_width(3);
  d.draw_segment(30, 25, 50, 40, 6);
  d.set_line_width(1);
  d.set_line_style(leda::dashed);
  d.draw_segment(30, 40, 50, 25, 1);
  d.set_line_style(leda::dotted);
  d.draw_segment(30, 32, 50, 32, 1);
  d.set_line_style(leda::dashed_dotted);
  d.draw_segment(40, 25, 40, 40, 1);
  // Width, style, text mode, background and clipping are state of the drawable, so each is put
  // back after use; otherwise it would leak into the primitives that follow.
  d.set_line_style(leda::solid);
  d.draw_polyline({55, 60, 65, 70}, {25, 40, 25, 40}, 7);
  d.draw_polygon({75, 95, 85}, {25, 25, 40}, 9);
  d.draw_filled_polygon({5, 25, 25, 15, 15, 5}, {45, 45, 50, 50, 60, 60}, 8);
  d.draw_circle(40, 52, 7, 10);
  d.draw_disc(60, 52, 6, 11);
  d.draw_arrow(70, 45, 95, 60, 12);
  d.draw_point(10, 68, 1);
  d.draw_pixel(12, 68, 1);
  // The escapes are the UTF-8 bytes of two umlauts, so the text goes through character conversion
  // as well.
  d.draw_text(30, 72, "Text \xc3\x84\xc3\x96", 1);
  d.draw_ctext(70, 68, "centred", 15);
  d.set_text_mode(leda::opaque);
  d.set_bg_color(13);
  d.draw_text(30, 64, "opaque", 1);
  d.set_bg_color(0);
  d.set_text_mode(leda::transparent);
  // The disc spans 77.5 to 97.5 by 40 to 60, larger than this rectangle on all four sides, so
  // every edge of the clipping shows.
  d.set_clip_rectangle(80, 45, 95, 55);
  d.draw_disc(87.5, 50, 10, 14);
  d.reset_clipping();
  // The position is the picture's lower left corner. It lies outside the clip rectangle above, so
  // clipping has to be reset first.
  d.put_pixmap(5, 62, pic);
}

// Centres of the four solid boxes and their colours.
struct Probe {
  double x, y;
  int col;
};
// These follow from the coordinates in DrawScene, for example (5 + 25) / 2 = 15 and (5 + 20) / 2 =
// 12.5 for the first box. Move a box there and its probe must move too.
const Probe kProbes[] = {{15, 12.5, 2}, {40, 12.5, 4}, {65, 12.5, 3}, {87.5, 12.5, 5}};

// Packs one pixel as 0xRRGGBB from rows stored top first, three bytes a pixel. With w = 400, pixel
// (60, 250) starts at byte (250 * 400 + 60) * 3 = 300180. There is no range check, so callers
// confirm the size of the image or choose points well inside it.
unsigned PixelAt(const std::vector<unsigned char>& rgb, int w, int px, int py) {
  const size_t k = (static_cast<size_t>(py) * w + px) * 3;
  return (unsigned{rgb[k]} << 16) | (unsigned{rgb[k + 1]} << 8) | rgb[k + 2];
}

TEST(Drawing, SceneInWindowMatchesReferenceAndPalette) {
  Picture pic;
  ASSERT_FALSE(pic.pix.empty()) << pic.pix.error();
  leda::window w(400, 300, "scene");
  // 400 pixels over 100 units give 4 pixels per unit, the factor used in the probes below.
  w.init(0, 100, 0);
  EXPECT_DOUBLE_EQ(w.ymax(), 75.0);  // upper y from the 4:3 aspect
  w.display(40, 40);
  DrawScene(w, pic.pix);
  leda::test::pump();
  std::vector<unsigned char> rgb;
  int gw = 0, gh = 0;
  ASSERT_TRUE(w.screen_rgb(rgb, gw, gh));
  // Fatal checks, because the pixel positions below assume exactly this size.
  ASSERT_EQ(gw, 400);
  ASSERT_EQ(gh, 300);
  for (const Probe& p : kProbes)
    EXPECT_EQ(PixelAt(rgb, gw, static_cast<int>(p.x * 4), static_cast<int>(300 - p.y * 4)),
              leda::palette_rgb(p.col))
        << p.col;
  // The transparent column of the picture shows the white background.
  EXPECT_EQ(PixelAt(rgb, gw, 20 + 5, 300 - 62 * 4 - 8 + 1), 0xffffffu);
  // The picture's bottom edge is at row 300 - 62 * 4 = 52, so its 8 rows start at row 44. Column 4
  // of row 0 is red, while the check above reads column 5 one row lower.
  EXPECT_EQ(PixelAt(rgb, gw, 20 + 4, 300 - 62 * 4 - 8), 0xff0000u);
  TempDir scratch;
  const std::string& dir = scratch.path;
  ASSERT_TRUE(guitest::WritePpm(dir + "/scene.ppm", rgb, gw, gh));
  guitest::ExpectMatchesReference(dir + "/scene.ppm", "scene_window.png", 0);
}

TEST(Drawing, EveryPaletteColourReachesTheScreenAndMinusOneDrawsNothing) {
  leda::window w(170, 40, "palette");
  // 170 pixels over 17 units make each colour a column 10 pixels wide and the window 4 units high.
  w.init(0, 17, 0);
  w.display(40, 400);
  w.clear(0);
  for (int c = 0; c < leda::palette_size; ++c) w.draw_box(c, 0, c + 1, 4, c);
  // Covers all columns at once; had it painted, every colour check below would see the same value.
  w.draw_box(0, 0, 17, 4, leda::invisible);
  w.set_color(leda::invisible);
  w.draw_box(0, 0, 17, 4);  // the default colour is invisible now
  leda::test::pump();
  std::vector<unsigned char> rgb;
  int gw, gh;
  ASSERT_TRUE(w.screen_rgb(rgb, gw, gh));
  // Samples the middle of each column, such as x = 35 for colour 3, away from the borders between
  // neighbours.
  for (int c = 0; c < leda::palette_size; ++c)
    EXPECT_EQ(PixelAt(rgb, gw, c * 10 + 5, 20), leda::palette_rgb(c)) << "colour " << c;
}

// Renders a PostScript file at 72 dpi onto its own bounding box.
bool Render(const std::string& ps, const std::string& ppm, int wpt, int hpt) {
  // At 72 dpi one pixel is one PostScript point, so bounding box sizes serve as pixel sizes. Fixed
  // media keeps the page from choosing another size.
  const std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72 "
                          "-dDEVICEWIDTHPOINTS=" + std::to_string(wpt) +
                          " -dDEVICEHEIGHTPOINTS=" + std::to_string(hpt) +
                          " -dFIXEDMEDIA -sOutputFile='" + ppm + "' '" + ps + "' 2>'" + ppm +
                          ".err'";
  // A zero exit status is not enough: anything written to the error stream also counts as failure,
  // and that text stays in the .err file for the caller's message.
  return Sh(cmd) == 0 && guitest::ReadFile(ppm + ".err").empty();
}

TEST(PostScript, SameSceneOnPaperInColourAndGrey) {
  Picture pic;
  TempDir scratch;
  const std::string& dir = scratch.path;
  for (int mode = 0; mode < 2; ++mode) {
    const std::string ps = dir + (mode ? "/grey.ps" : "/colour.ps");
    {
      leda::ps_file f(10, 7.5, ps);
      f.init(0, 100, 0);
      EXPECT_NEAR(f.ymax(), 75.0, 1e-9);
      f.set_output_mode(mode ? leda::ps_file::gray_mode : leda::ps_file::colored_mode);
      DrawScene(f, pic.pix);
      // Closed explicitly so that a write error is reported here; the scope then ends before the
      // file is read back.
      ASSERT_TRUE(f.close()) << f.error();
    }
    const std::string text = guitest::ReadFile(ps);
    EXPECT_EQ(text.rfind("%!PS-Adobe-3.0\n", 0), 0u);
    // 10 / 2.54 * 72 = 283.46 and 7.5 / 2.54 * 72 = 212.6, both rounded up.
    EXPECT_NE(text.find("\n%%BoundingBox: 0 0 284 213\n"), std::string::npos);  // 10 x 7.5 cm
    EXPECT_NE(text.find("\n%%Pages: 1\n"), std::string::npos);
    EXPECT_NE(text.find("\n%%Page: 1 1\n"), std::string::npos);
    // The first and last match coincide when the word occurs at most once; the check of the tail
    // below rules out its absence.
    EXPECT_EQ(text.find("showpage"), text.rfind("showpage"));
    const std::string tail = "showpage\n%%Trailer\n%%EOF\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    const std::string ppm = ps + ".ppm";
    ASSERT_TRUE(Render(ps, ppm, 284, 213)) << guitest::ReadFile(ppm + ".err");
    std::vector<unsigned char> rgb;
    int w, h;
    ASSERT_TRUE(guitest::ReadPpm(ppm, rgb, w, h));
    ASSERT_EQ(w, 284);
    const double s = 72 / 2.54 * 10 / 100;  // points per user unit
    for (const Probe& p : kProbes) {
      const unsigned want =
          mode ? leda::rgb_to_grey(leda::palette_rgb(p.col)) : leda::palette_rgb(p.col);
      // User y grows upwards and image rows downwards, hence the subtraction. The first probe
      // lands on column 42 and row 177.
      const unsigned got = PixelAt(rgb, w, static_cast<int>(p.x * s),
                                   static_cast<int>(7.5 / 2.54 * 72 - p.y * s));
      // Channels are compared one by one, since a difference of 1 in red would be 65536 in the
      // packed value. One step of rounding is allowed.
      for (int sh : {16, 8, 0})
        EXPECT_NEAR((got >> sh) & 0xff, (want >> sh) & 0xff, 1) << "colour " << p.col;
    }
    if (mode) {
      // The probes see only four points; this count covers the whole page.
      size_t coloured = 0;
      for (size_t k = 0; k < rgb.size(); k += 3)
        coloured += rgb[k] != rgb[k + 1] || rgb[k + 1] != rgb[k + 2];
      EXPECT_EQ(coloured, 0u) << "grey output holds coloured pixels";
    }
    guitest::ExpectMatchesReference(ppm, mode ? "scene_ps_grey.png" : "scene_ps_colour.png", 0);
  }
}

TEST(PostScript, AFailedWriteNeverReplacesTheTargetNorLeavesATemporary) {
  TempDir scratch;
  const std::string& dir = scratch.path;
  // The target's directory does not exist.
  {
    leda::ps_file f(5, 5, dir + "/missing/x.ps");
    f.init(0, 10, 0);
    f.draw_segment(0, 0, 10, 10);
    EXPECT_FALSE(f.close());
    // The message must name the requested target, not a temporary file.
    EXPECT_NE(f.error().std().find("cannot create " + dir + "/missing/x.ps"), std::string::npos)
        << f.error();
  }
  // The target is a directory: the rename fails, the temporary goes away.
  ASSERT_EQ(Sh("mkdir '" + dir + "/target.ps'"), 0);
  {
    leda::ps_file f(5, 5, dir + "/target.ps");
    EXPECT_FALSE(f.close());
    EXPECT_FALSE(f.close());  // the first answer stays
  }
  EXPECT_EQ(Sh("test -d '" + dir + "/target.ps'"), 0);
  // The one entry allowed is target.ps itself. `ls -A` also counts hidden names, and the check has
  // to come before good.ps is created.
  EXPECT_EQ(Sh("test $(ls -A '" + dir + "' | wc -l) -eq 1"), 0) << "a temporary file was left";
  // A good file is replaced as a whole by the next good one.
  {
    // Nothing calls close() here, so the destructor has to complete the file.
    leda::ps_file f(5, 5, dir + "/good.ps");
  }
  const std::string first = guitest::ReadFile(dir + "/good.ps");
  EXPECT_NE(first.find("%%EOF"), std::string::npos);
  EXPECT_EQ(Sh("test $(stat -c %a '" + dir + "/good.ps') != 600"), 0) << "not readable by others";
}

TEST(PostScript, TextIsLatin1AndEscaped) {
  TempDir scratch;
  const std::string& dir = scratch.path;
  {
    leda::ps_file f(5, 5, dir + "/t.ps");
    f.init(0, 10, 0);
    // Parentheses and the backslash delimit or escape in PostScript strings and need a backslash.
    // The accented letter is Latin-1 0xE9, octal 351; the euro sign has no Latin-1 code and
    // becomes a question mark.
    f.draw_text(1, 9, "a(b)c\\d \xc3\xa9 \xe2\x82\xac");
  }
  const std::string text = guitest::ReadFile(dir + "/t.ps");
  EXPECT_NE(text.find("(a\\(b\\)c\\\\d \\351 ?) "), std::string::npos);
  // 5 cm is 141.7 points, rounded up to 142.
  EXPECT_TRUE(Render(dir + "/t.ps", dir + "/t.ppm", 142, 142));
}

TEST(Pixmap, XpmTextAsTheFrameworkBuildsIt) {
  // Values line "%8d%8d%8d%8d", colour lines "%s c #%02x%02x%02x".
  const char* const xpm[] = {"       2       1       2       1", ". c #ff8000", "# c #000000",
                             ".#"};
  leda::pixmap p(xpm);
  ASSERT_FALSE(p.empty()) << p.error();
  EXPECT_EQ(p.width(), 2);
  EXPECT_EQ(p.height(), 1);
  EXPECT_EQ(p.pixel(0, 0), 0xff8000);
  EXPECT_EQ(p.pixel(1, 0), 0x000000);
  // Two characters per pixel, "None", short colour forms, unknown codes.
  const char* const two[] = {"3 2 3 2", ".. c None", ".# c #f00", "a. c white", "..a..#",
                             ".#zz"};
  leda::pixmap q(two);
  ASSERT_FALSE(q.empty()) << q.error();
  // The first row splits into "..", "a." and ".#". A transparent pixel reads as -1, which no
  // colour can equal, and #f00 doubles each digit to ff0000.
  EXPECT_EQ(q.pixel(0, 0), -1);
  EXPECT_EQ(q.pixel(1, 0), 0xffffff);
  EXPECT_EQ(q.pixel(2, 0), 0xff0000);
  EXPECT_EQ(q.pixel(0, 1), 0xff0000);
  EXPECT_EQ(q.pixel(1, 1), -1);  // unknown code
  // A short row is tolerated and its rest is transparent, whereas a row missing altogether is an
  // error, as the next test shows.
  EXPECT_EQ(q.pixel(2, 1), -1);  // row cut short
}

TEST(Pixmap, MalformedDataGivesAnEmptyPixmapWithAReason) {
  const char* const bad_values[] = {"2 x 1 1", ". c #000000", ".."};
  // The product of the sides is 10^10, beyond 32 bits, so the size must be refused from the values
  // line before any row is read.
  const char* const huge[] = {"100000 100000 1 1", ". c #000000", ".."};
  // Code and row lengths do agree with 5 characters per pixel, which leaves that number as the
  // only reason for refusal.
  const char* const bad_cpp[] = {"2 1 1 5", ".     c #000000", ".........."};
  const char* const bad_colour[] = {"2 1 1 1", ". c #12345", ".."};
  const char* const no_key[] = {"2 1 1 1", ". m #000000", ".."};
  const char* const short_colour[] = {"2 1 1 2", ".", "...."};
  // The null stands where the second row is due, so the reader stops there instead of running past
  // the array.
  const char* const missing_row[] = {"2 2 1 1", ". c #000000", "..", nullptr};
  const char* const missing_colour[] = {"2 1 2 1", ". c #000000", nullptr};
  struct Case {
    const char* const* xpm;
    const char* reason;
  } cases[] = {{bad_values, "bad XPM values line"},
               {huge, "bad XPM values line"},
               {bad_cpp, "bad XPM values line"},
               {bad_colour, "XPM colour line not understood"},
               {no_key, "XPM colour line not understood"},
               {short_colour, "XPM colour line missing or short"},
               {missing_row, "XPM pixel row missing"},
               {missing_colour, "XPM colour line missing or short"},
               {nullptr, "no XPM data"}};
  for (const Case& c : cases) {
    leda::pixmap p(c.xpm);
    EXPECT_TRUE(p.empty()) << c.reason;
    EXPECT_EQ(p.error(), c.reason);
  }
}

}  // namespace

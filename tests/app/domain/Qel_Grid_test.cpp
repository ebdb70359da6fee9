// The sample grid: index queries, its file section in both forms, the
// overlap of two grids and the window fitting.
#include "app/domain/Qel_Grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Legend.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/scene/ui.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/recording_drawable_testing.h"

namespace {

// Fixture for the tests that go through the token reader and writer. Both work on global state, so
// SetUp brings up the kernel and the environment that a grid section needs, and TearDown puts back
// the number format.
class GridFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    // uidata_cpp outlives a single test, so the environment is attached just once; later tests
    // find the pointer set.
    if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
    // Without exact reals the ascii round trip below could not compare doubles with EXPECT_EQ.
    TokenSetPrecision(-1);  // exact reals
  }
  void TearDown() override { TokenSetPrecision(6); }
};

// Sample numbers run along x first: index = column + nx * row. The spacing is the width over the
// gaps, not the samples, so 3 columns over 10 give dx = 10 / 2 = 5.
TEST(Grid, QueriesTable) {
  const Qel_Grid g(0, 10, 0, 20, 3, 5, 1.5);  // dx 5, dy 5
  ASSERT_EQ(g.dx, 5);
  ASSERT_EQ(g.dy, 5);
  ASSERT_EQ(g.n, 15u);
  // GetClosest rounds each axis by itself and then clamps it: (7.5, 7.5) is 1.5 cells along both
  // axes, so column 2, row 2, index 8. InGrid is a separate question with a margin of one cell:
  // (-5.001, 10) still has a closest sample, 0 + 3 * 2 = 6, but is outside.
  const struct {
    leda::point p;
    int closest;
    bool in;
  } cases[] = {
      {{0, 0}, 0, true},
      {{2.5, 0}, 1, true},      // half a cell: the upper sample
      {{2.4999, 0}, 0, true},
      {{7.5, 7.5}, 2 + 3 * 2, true},
      {{-100, -100}, 0, false}, // clamped to the edge samples
      {{100, 100}, 14, false},
      {{-5, 25}, 12, true},     // one full cell outside is still in
      {{-5.001, 10}, 6, false},
      {{15, -5}, 2, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(g.GetClosest(c.p), c.closest) << c.p;
    EXPECT_EQ(g.InGrid(c.p), c.in) << c.p;
  }
  // From one corner the farthest point is the opposite corner, (10, 20).
  EXPECT_DOUBLE_EQ(g.GetFarestDistance({0, 0}), std::hypot(10, 20));
  // 7 = 1 + 3 * 2, so column 1 and row 2, at 5 apiece.
  EXPECT_EQ(g.Position(7), leda::point(5, 10));
  // one column: dx is the whole width (0 when xmin = xmax)
  EXPECT_EQ(Qel_Grid(2, 6, 0, 1, 1, 2, 0).dx, 4);
  EXPECT_EQ(Qel_Grid(2, 2, 0, 1, 1, 2, 0).dx, 0);
  // With dx = 0 there is no cell width to divide by; column 0 has to come out for whatever x is
  // asked.
  EXPECT_EQ(Qel_Grid(2, 2, 0, 1, 1, 2, 0).GetClosest({5, 0}), 0);
  // the other constructors
  const Qel_Grid a = Qel_Grid::FromCounts(3, 5, 0, 0, 10, 20, 1.5);
  EXPECT_EQ(a.xmax, 10);
  EXPECT_EQ(a.dy, 5);
  // Here the upper bounds are derived from the spacing: xmax = 1 + (5 - 1) * 0.5 = 3 and ymax = 2
  // + (3 - 1) * 2 = 6.
  const Qel_Grid b = Qel_Grid::FromSpacing(1, 2, 0.5, 2, 5, 3, 4);
  EXPECT_EQ(b.xmax, 3);
  EXPECT_EQ(b.ymax, 6);
  EXPECT_EQ(b.n, 15u);
  TDUidata u{};
  u.rxxmin = 1;
  u.rxxmax = 5;
  u.rxymin = 2;
  u.rxymax = 4;
  u.rxheight = 7;
  u.nx = 5;
  u.ny = 3;
  const Qel_Grid c(u);
  EXPECT_EQ(c.dx, 1);
  EXPECT_EQ(c.dy, 1);
  EXPECT_EQ(c.height, 7);
  // more samples than an int numbers: none at all
  EXPECT_EQ(Qel_Grid(0, 1, 0, 1, 100000, 100000, 0).n, 0u);
  // The limit must be tested before the product is cut to 32 bits: 65536 * 65536 wraps to 0, but
  // 100000 * 100000 wraps to 1410065408, which would pass for a valid int.
  EXPECT_EQ(Qel_Grid(0, 1, 0, 1, 65536, 65536, 0).n, 0u);
}

// Both grids have a spacing of 1 and their samples coincide, which the overlap needs. It spans x 5
// to 10 and y 3 to 8, 6 samples each way, and takes its height from the grid the call is made on
// (2), not from the argument.
TEST(Grid, OverlapOffsetsAndWindowSize) {
  const Qel_Grid a(0, 10, 0, 10, 11, 11, 2), b(5, 20, 3, 8, 16, 6, 0);
  Qel_Grid o;
  ASSERT_TRUE(a.Intersect(b, o));
  EXPECT_EQ(o.xmin, 5);
  EXPECT_EQ(o.ymin, 3);
  EXPECT_EQ(o.nx, 6u);
  EXPECT_EQ(o.ny, 6u);
  EXPECT_EQ(o.xmax, 10);
  EXPECT_EQ(o.height, 2);
  EXPECT_FALSE(a.Intersect(Qel_Grid(0, 10, 0, 10, 3, 3, 0), o));  // other spacing
  // Equal spacing this time, but the x ranges 0 to 10 and 20 to 30 do not meet.
  EXPECT_FALSE(a.Intersect(Qel_Grid(20, 30, 0, 10, 11, 11, 0), o));
  int ox, oy;
  // The offsets are counted in samples: b's first sample is column 5, row 3 of a.
  ASSERT_TRUE(b.Offsets(a, ox, oy));
  EXPECT_EQ(ox, 5);
  EXPECT_EQ(oy, 3);
  // Touching at the corner (10, 10) counts as overlap, while half a unit beyond xmax does not: the
  // one-cell margin of InGrid does not apply here.
  EXPECT_TRUE(a.Intersect(10, 10, 20, 20));
  EXPECT_FALSE(a.Intersect(10.5, 0, 20, 20));
  int w, h;
  Qel_Grid(0, 100, 0, 50, 3, 3, 0).ComputeWindowSize(10, 400, w, h);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 240 + 24);
}

TEST(Grid, StreamOperators) {
  Qel_Grid g;
  g.height = 9;
  std::istringstream in("3 4 0 10 0 20");
  in >> g;
  EXPECT_EQ(g.nx, 3u);
  // The spacing is worked out again after the read: 4 rows leave 3 gaps over 20.
  EXPECT_EQ(g.dy, 20.0 / 3);
  EXPECT_EQ(g.height, 9);  // not read
  std::ostringstream out;
  out << Qel_Grid(0, 10, 0, 20, 3, 4, 1.5);
  EXPECT_EQ(out.str(), "grid size 3 4\n xmin 0 xmax 10 ymin 0 ymax 20\nheight 1.5\n");
}

// One row of the ascii and binary tables. A null message on a good row means that no box may
// appear; on a bad row it leaves the boxes unchecked.
struct Section {
  std::string text;
  bool ok;
  const char* message;  // box shown, or null
};

// The reader is stricter than the constructor, which accepts a single column: a file needs at
// least 2 samples each way. The size limit lies between 46340 squared = 2147395600, which fits an
// int, and 46341 squared = 2147488281, which does not.
TEST_F(GridFiles, AsciiSectionsTable) {
  const Section cases[] = {
      {"3 4 0 10 0 20 1.5", true, nullptr},
      {"grid size 3 4 xmin 0 xmax 10 ymin 0 ymax 20 height 1.5", true, nullptr},
      {"grid 1 4 0 10 0 20 1.5", false, "No grid specified in file."},
      {"grid 4 1 0 10 0 20 1.5", false, "No grid specified in file."},
      {"grid 2 2 5 5 0 1 1", false, "No valid x interval for grid specified in file."},
      {"grid 2 2 0 1 3 2 1", false, "No valid y interval for grid specified in file."},
      {"grid 100000 100000 0 1 0 1 1", false, "No grid specified in file."},
      {"grid 65536 65536 0 1 0 1 1", false, "No grid specified in file."},
      {"grid 46341 46341 0 1 0 1 1", false, "No grid specified in file."},
      {"grid 46340 46340 0 1 0 1 1", true, nullptr},
      {"grid 2 2 0 1e999 0 1 1", false, nullptr},  // the token library's message
  };
  for (const Section& c : cases) {
    SCOPED_TRACE(c.text);
    MessageLog log;
    TokenInput in(c.text + " zoom");
    Qel_Grid g;
    testing::internal::CaptureStderr();
    // A number such as 1e999 shows up as a token error, so the result of Read() is combined with
    // it. The later TokenError() is called for its effect, its result being unused: an error must
    // not carry over into the next row.
    const bool ok = g.Read() && !TokenErrorPeek();
    testing::internal::GetCapturedStderr();
    TokenError();
    EXPECT_EQ(ok, c.ok);
    if (c.message) {
      EXPECT_EQ(log.Texts(), std::vector<std::string>{c.message});
    } else if (c.ok) {
      EXPECT_TRUE(log.Texts().empty());
    }
    // Being ok is not enough to choose the row, since the 46340 grid is ok too but has other
    // counts.
    if (c.ok && c.text[0] == '3') {
      EXPECT_EQ(g.nx, 3u);
      EXPECT_EQ(g.ny, 4u);
      EXPECT_EQ(g.xmax, 10);
      EXPECT_EQ(g.ymax, 20);
      EXPECT_EQ(g.height, 1.5);
      EXPECT_EQ(g.n, 12u);
    }
  }
}

// Bytes of a binary grid section.
std::string Binary(int marker, uint32_t nx, uint32_t ny, std::vector<double> v) {
  // Layout: one marker byte, two 32-bit counts with the low byte first (3 becomes 03 00 00 00),
  // then the doubles as they lie in memory. Five doubles make 1 + 8 + 40 = 49 bytes.
  std::string s(1, char(marker));
  for (uint32_t k : {nx, ny})
    for (int b = 0; b < 4; ++b) s += char((k >> (8 * b)) & 0xff);
  for (double d : v) {
    char raw[8];
    std::memcpy(raw, &d, 8);
    s.append(raw, 8);
  }
  return s;
}

// Raw doubles can hold infinities and NaN, and these must be refused before the interval check, as
// the expected message shows. The count 0x80000000 times 2 is 2^32, which is 0 in 32 bits.
TEST_F(GridFiles, BinarySectionsTable) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Section cases[] = {
      {Binary(4, 3, 4, {0, 10, 0, 20, 1.5}), true, nullptr},
      {Binary(5, 3, 4, {0, 10, 0, 20, 1.5}), false, "No grid specified in file."},
      {Binary(4, 1, 4, {0, 10, 0, 20, 1.5}), false, "No grid specified in file."},
      {Binary(4, 65536, 65536, {0, 10, 0, 20, 1.5}), false, "No grid specified in file."},
      {Binary(4, 0x80000000u, 2, {0, 10, 0, 20, 1.5}), false, "No grid specified in file."},
      {Binary(4, 3, 4, {0, inf, 0, 20, 1.5}), false, "No grid specified in file."},
      {Binary(4, 3, 4, {nan, 10, 0, 20, 1.5}), false, "No grid specified in file."},
      {Binary(4, 3, 4, {0, 10, -inf, 20, 1.5}), false, "No grid specified in file."},
      {Binary(4, 3, 4, {0, 10, 0, 20, nan}), false, "No grid specified in file."},
      {Binary(4, 3, 4, {10, 10, 0, 20, 1.5}), false,
       "No valid x interval for grid specified in file."},
  };
  for (const Section& c : cases) {
    // The row number is traced because the text itself holds zero and unprintable bytes.
    SCOPED_TRACE(&c - cases);
    MessageLog log;
    TokenInput in(c.text);
    // The binary switch goes between opening the input and the first read.
    SetBinaryFileFormatIn(0);
    Qel_Grid g;
    const bool ok = g.Read() && !TokenErrorPeek();
    TokenError();
    EXPECT_EQ(ok, c.ok);
    if (c.message) { EXPECT_EQ(log.Texts(), std::vector<std::string>{c.message}); }
    if (c.ok) {
      EXPECT_EQ(g.n, 12u);
      EXPECT_EQ(g.dx, 5);
      EXPECT_EQ(g.height, 1.5);
    }
  }
}

TEST_F(GridFiles, TheTenFieldsRoundTripInBothForms) {
  // Values chosen to show losses: 1e6 / 3, 0.1 and 7.7 have no exact short form, and 4000 needs
  // two bytes, so swapped bytes would be noticed.
  const Qel_Grid g(-3.25, 1e6 / 3, 0.1, 7.7, 17, 4000, -2.5);
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "ascii");
    std::string text;
    {
      // The inner block ends the output before the text is opened as input; the text is copied out
      // first because `out` is gone afterwards.
      TokenOutput out;
      if (binary) SetBinaryFileFormatOut(0);
      g.Write();
      text = out.Text();
    }
    TokenInput in(text);
    if (binary) SetBinaryFileFormatIn(0);
    Qel_Grid r;
    ASSERT_TRUE(r.Read());
    ASSERT_EQ(TokenError(), 0);
    EXPECT_EQ(r.xmin, g.xmin);
    EXPECT_EQ(r.xmax, g.xmax);
    EXPECT_EQ(r.ymin, g.ymin);
    EXPECT_EQ(r.ymax, g.ymax);
    EXPECT_EQ(r.dx, g.dx);
    EXPECT_EQ(r.dy, g.dy);
    EXPECT_EQ(r.height, g.height);
    EXPECT_EQ(r.nx, g.nx);
    EXPECT_EQ(r.ny, g.ny);
    EXPECT_EQ(r.n, g.n);
    // The same marker byte that the binary table builds by hand for its good row.
    if (binary) { EXPECT_EQ(text[0], 4); }
  }
}

// The grid with one cell of margin (30 x 20 here) fills the window's width
// or height; the legend strip (f of the margin grid's height) lies below.
TEST(GridWindow, TallAndWideWindows) {
  const Qel_Grid g(0, 20, 0, 10, 3, 3, 0);  // dx 10, dy 5: wg 40, hg 20
  const double f = 0.5;                     // ht 30, rg 0.75
  {
    RecordingDrawable tall(0, 100, 0);      // 1000 x 1000 pixels: rw 1 > rg
    g.WindowInit(tall, f);
    // The width decides: 40 units across a square window give 40 units of height as well. Grid and
    // strip need 30, and the spare 10 is split, 5 above and 5 below.
    EXPECT_DOUBLE_EQ(tall.xmin(), -10);
    EXPECT_DOUBLE_EQ(tall.xmax(), 30);
    // y from -5 - 10 - (1 - 0.75) 40 / 2 = -20 to 20: grid and strip centred
    EXPECT_DOUBLE_EQ(tall.ymin(), -20);
    EXPECT_DOUBLE_EQ(tall.ymax(), 20);
  }
  {
    // Now the height decides, and the spare room is at the sides: 210 units less the 40 of the
    // margin grid leave 85 on each.
    const Qel_Grid flat(0, 20, 0, 70, 3, 3, 0);  // dy 35: hg 140, ht 210, rg 5.25
    RecordingDrawable wide(0, 100, 0);
    flat.WindowInit(wide, f);
    // e = 210 (1 - 1 / 5.25) / 2 = 85: x from -95 to 115, bottom -35 - 70
    EXPECT_DOUBLE_EQ(wide.xmin(), -95);
    EXPECT_DOUBLE_EQ(wide.xmax(), 115);
    EXPECT_DOUBLE_EQ(wide.ymin(), -105);
    EXPECT_DOUBLE_EQ(wide.ymax(), 105);
  }
}

}  // namespace

namespace {

// One filled cell per sample, centred on it, in the legend's colour of the
// sample's value; the three value forms draw alike.
TEST(GridDrawing, CellsThroughALegend) {
  const Qel_Grid g(0, 20, 0, 10, 3, 2, 0);  // cells 10 x 10
  Qel_Legend legend(false, 4, 0, 1);
  const double values[6] = {-1, 0.5, 1.5, 2.5, 3.5, 9};
  const int ints[6] = {-1, 0, 1, 2, 3, 9};
  // The matrix takes rows before columns, the reverse of the grid's nx, ny; its single index then
  // runs in the grid's sample order.
  Qel_Matrix m(2, 3, false);
  for (unsigned i = 0; i < 6; ++i) m[i] = values[i];
  RecordingDrawable a(-10, 30, -10), b(-10, 30, -10), c(-10, 30, -10);
  g.Draw(a, values, legend);
  g.Draw(b, ints, legend);
  g.Draw(c, m, legend);
  ASSERT_EQ(a.shapes.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const Shape& s = a.shapes[size_t(i)];
    const leda::point centre = g.Position(i);
    EXPECT_EQ(s.rgb, leda::palette_rgb(legend.Color(values[i], 0))) << i;
    // A box may be recorded from either corner, hence min and max.
    EXPECT_NEAR(std::min(s.x[0], s.x[1]), centre.xcoord() - 5, 1e-9) << i;
    EXPECT_NEAR(std::max(s.x[0], s.x[1]), centre.xcoord() + 5, 1e-9) << i;
    EXPECT_NEAR(std::min(s.y[0], s.y[1]), centre.ycoord() - 5, 1e-9) << i;
    EXPECT_EQ(c.shapes[size_t(i)].rgb, s.rgb) << i;
    EXPECT_EQ(b.shapes[size_t(i)].rgb, leda::palette_rgb(legend.Color(ints[i], 0))) << i;
  }
  // the legend classes differ across the samples (the check means something)
  EXPECT_NE(a.shapes[0].rgb, a.shapes[5].rgb);
  // a matrix smaller than the grid draws nothing
  RecordingDrawable d(-10, 30, -10);
  // Two values cannot serve six samples, so the size is checked before a cell is drawn.
  g.Draw(d, Qel_Matrix(1, 2, true, 0), legend);
  EXPECT_TRUE(d.shapes.empty());
}

}  // namespace

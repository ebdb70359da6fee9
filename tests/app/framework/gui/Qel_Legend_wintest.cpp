// The legend strip on a window, the value field, and the "Set Legend
// Colors" dialog driven by scripted input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/framework/Qel_Legend.h"
#include "platform/leda/palette.h"
#include "tests/app/framework/recording_drawable_testing.h"
#include "tests/app/framework/gui/window_testing.h"

using wintest::ClickButton;
using wintest::DarkIn;
using wintest::DialogScript;

namespace {

// Pixels of one palette colour in the window's drawing area.
int Count(const leda::window& w, int col) {
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  leda::test::pump();
  // A count of -1 makes the greater-than checks below fail when the screen cannot be read.
  if (!w.screen_rgb(rgb, width, height)) return -1;
  const unsigned want = leda::palette_rgb(col);
  int n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    if ((unsigned(rgb[i]) << 16 | unsigned(rgb[i + 1]) << 8 | rgb[i + 2]) == want) ++n;
  return n;
}

}  // namespace

TEST(LegendWindow, StripBoxesLabelsAndTheValueField) {
  Qel_Legend::ResetColors();
  Qel_Legend legend(false, 0, 1, 1);
  legend.UseLegend(14, -240, 20);
  legend.title = "Power Coverage Map";
  legend.unit = "[dBm]";

  // the layout on a recording target 0..100 from y 0
  RecordingDrawable d(0, 100, 0);
  legend.Draw(d);
  EXPECT_DOUBLE_EQ(legend.width, 100);
  EXPECT_DOUBLE_EQ(legend.strip_height, 10);
  std::vector<Shape> boxes;
  for (const Shape& s : d.shapes)
    if (s.kind == Shape::kRect) boxes.push_back(s);
  ASSERT_EQ(boxes.size(), 16u);  // background and 15 entries
  // The 15 boxes share 90 percent of the width, with a margin of 5 on the left: 90 / 15 = 6, so
  // box 14 starts at 5 + 14 * 6 = 89.
  const double b = 0.9 * 100 / 15;
  for (int i = 0; i <= 14; ++i) {
    const Shape& box = boxes[size_t(i + 1)];
    EXPECT_NEAR(box.x[0], 5 + i * b, 1e-6);
    EXPECT_NEAR(box.y[0], 4, 1e-6);
    EXPECT_NEAR(box.y[1], 6, 1e-6);
    EXPECT_EQ(box.rgb, leda::palette_rgb(legend.Entry(i).colour));
  }
  std::vector<std::string> labels;
  for (const Shape& t : d.Texts()) labels.push_back(t.text);
  EXPECT_EQ(labels.front(), "-240");
  // The last labelled value is -240 + 13 * 20 = 20; the title is drawn after it, which makes 15
  // texts.
  EXPECT_EQ(labels[13], "20");
  EXPECT_EQ(labels.back(), "Power Coverage Map");
  EXPECT_EQ(labels.size(), 15u);  // the last box (above the range) has no label

  wintest::MainWindow main;
  leda::window w(500, 200, "legend");
  w.init(0, 500, 0);
  w.display(100, 100);
  leda::test::pump();
  legend.Draw(&w);
  EXPECT_GT(Count(w, Qel_Legend::col_table[0]), 100);  // grey3 box
  EXPECT_GT(Count(w, leda::red), 100);                  // the infinite class
  // The value field is centred at 0.8 of the width and 0.875 of the strip height, here 400 and
  // 43.75, as the strip is a tenth of 500 units high.
  const double fx = 0.8 * 500, fy = 0.875 * 50;
  // Counted before the value is shown, so that HideValue can be checked to bring back exactly the
  // same number of dark pixels.
  const int before = DarkIn(w, fx - 60, fy - 8, fx + 60, fy + 8);
  legend.ShowValue(&w, -73.25);
  EXPECT_GT(DarkIn(w, fx - 60, fy - 8, fx + 60, fy + 8), before + 20);
  legend.HideValue(&w);
  EXPECT_EQ(DarkIn(w, fx - 60, fy - 8, fx + 60, fy + 8), before);
}

// The colours are static members, so the test resets them at the start and again at the end to
// leave no change for other tests.
TEST(LegendWindow, ColourDialogStoresAllEighteenOnOkOnly) {
  wintest::MainWindow main;
  Qel_Legend::ResetColors();
  // items: 0, 1 texts; 2..5 the threshold colours; 6..19 the step colours
  DialogScript cancel({[](leda::window& p) {
    EXPECT_EQ(leda::test::item_text(p, 2), "black");
    leda::test::set_item(p, 2, "7");
    ClickButton(p, 1);
  }});
  Qel_Legend::UiDialog(nullptr);
  EXPECT_EQ(Qel_Legend::col_thresh_undef, 1);
  // Items 6 to 19 map to col_table[0] to col_table[13], so item 19 is the last step colour. The
  // items for col_thresh_0 and col_table[0] are not edited, and both must keep their values
  // through OK.
  DialogScript ok({[](leda::window& p) {
    leda::test::set_item(p, 2, "7");
    leda::test::set_item(p, 5, "0");
    leda::test::set_item(p, 19, "9");
    ClickButton(p, 0);
  }});
  Qel_Legend::UiDialog(nullptr);
  EXPECT_EQ(Qel_Legend::col_thresh_undef, 7);
  EXPECT_EQ(Qel_Legend::col_thresh_0, 5);
  EXPECT_EQ(Qel_Legend::col_thresh_more, 0);
  EXPECT_EQ(Qel_Legend::col_table[13], 9);
  EXPECT_EQ(Qel_Legend::col_table[0], 15);
  Qel_Legend::ResetColors();
}

// The legend strip's labels by label step, on a recording drawable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/framework/Qel_Legend.h"
#include "tests/app/framework/recording_drawable_testing.h"

// UseLegend(5, 0, 10) gives five values from 0 in steps of 10. A label step of 2 labels entries 0,
// 2 and 4, while zero or less labels none. The strip is a tenth as high as the target is wide: 20
// / 10 = 2.
TEST(LegendDraw, LabelStepChoosesTheLabelledEntries) {
  Qel_Legend::ResetColors();
  Qel_Legend legend(false, 0, 1, 1);
  legend.UseLegend(5, 0, 10);
  struct Case {
    int step;
    std::vector<std::string> labels;
  } cases[] = {{1, {"0", "10", "20", "30", "40"}}, {2, {"0", "20", "40"}}, {0, {}}, {-3, {}}};
  for (const Case& c : cases) {
    legend.label_step = c.step;
    RecordingDrawable d(-10, 10, 5);
    legend.Draw(d);
    std::vector<std::string> labels;
    for (const Shape& t : d.Texts()) labels.push_back(t.text);
    EXPECT_EQ(labels, c.labels) << c.step;
    EXPECT_DOUBLE_EQ(legend.left_x, -10);
    EXPECT_DOUBLE_EQ(legend.lower_y, 5);
    EXPECT_DOUBLE_EQ(legend.strip_height, 2);
  }
}

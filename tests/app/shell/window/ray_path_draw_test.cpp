// Ray paths drawn from the output points of uidata, on a drawable that
// records every segment with its colour.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/framework/Qel_Uidata.h"
#include "app/shell/window/ray_path_draw.h"
#include "kernel/scene/ui.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/recording_drawable_testing.h"

namespace {

// A path of (x, y, type) points as the kernel leaves it in uidata.
void SetPath(const std::vector<std::vector<double>>& points) {
  int* types = UiOPointsCreate(static_cast<int>(points.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    uidata.outpoints[2 * i] = points[i][0];
    uidata.outpoints[2 * i + 1] = points[i][1];
    types[i] = static_cast<int>(points[i][2]);
  }
}

// The colour numbers of the recorded segments in drawing order.
std::vector<int> SegmentColours(const RecordingDrawable& d) {
  std::vector<int> out;
  for (const Shape& s : d.shapes) {
    EXPECT_EQ(s.kind, Shape::kLine);
    for (int c = 0; c < leda::palette_size; ++c)
      if (leda::palette_rgb(c) == s.rgb) {
        out.push_back(c);
        break;
      }
  }
  return out;
}

class RayPaths : public ::testing::Test {
 protected:
  void SetUp() override { AppKernelUp(); }
  void TearDown() override { UiOPointsDestroy(); }
};

TEST_F(RayPaths, SegmentsTakeTheColourOfThePointTheyStartAt) {
  struct Case {
    std::vector<std::vector<double>> path;
    std::vector<int> colours;  // the default colours of the settings store
  };
  const Case cases[] = {
      // direct paths: line of sight, whichever end comes first
      {{{0, 0, 2}, {50, 0, 1}}, {7}},
      {{{50, 0, 1}, {0, 0, 2}}, {7}},
      // transmitter, wall reflection, receiver: after Tx, after R
      {{{0, 0, 2}, {20, 30, 8}, {50, 0, 1}}, {3, 4}},
      // from the receiver: after Rx, ground, ceiling, scatterer, diffractions
      {{{50, 0, 1}, {40, 0, 9}, {30, 0, 10}, {20, 0, 11}, {10, 0, 4}, {5, 5, 5},
        {5, 9, 6}, {6, 9, 7}, {0, 0, 2}},
       {3, 1, 1, 15, 10, 6, 8, 12}},
      // the last point's type never chooses a colour
      {{{0, 0, 2}, {50, 0, 8}, {60, 0, 99}}, {3, 4}},
  };
  for (const Case& c : cases) {
    SetPath(c.path);
    RecordingDrawable d(0, 100, 0);
    RayPathDrawOn(d, "DrawRayPath");
    EXPECT_EQ(SegmentColours(d), c.colours);
    ASSERT_EQ(d.shapes.size(), c.path.size() - 1);
    for (size_t i = 0; i + 1 < c.path.size(); ++i) {
      EXPECT_NEAR(d.shapes[i].x[0], c.path[i][0], 1e-9);
      EXPECT_NEAR(d.shapes[i].y[0], c.path[i][1], 1e-9);
      EXPECT_NEAR(d.shapes[i].x[1], c.path[i + 1][0], 1e-9);
      EXPECT_NEAR(d.shapes[i].y[1], c.path[i + 1][1], 1e-9);
    }
  }
}

TEST_F(RayPaths, SettingsColoursAreUsedAndInvisibleDrawsNothing) {
  leda::color saved[COL_COUNT];
  std::copy(std::begin(uidata_cpp.colors), std::end(uidata_cpp.colors), saved);
  uidata_cpp.colors[COL_PATH_TRANSMITTER] = 9;
  uidata_cpp.colors[COL_PATH_REFLECTION] = -1;
  SetPath({{0, 0, 2}, {20, 30, 8}, {50, 0, 1}});
  RecordingDrawable d(0, 100, 0);
  RayPathDrawOn(d, "DrawRayPath");
  std::copy(std::begin(saved), std::end(saved), uidata_cpp.colors);
  EXPECT_EQ(SegmentColours(d), std::vector<int>{9});
}

TEST_F(RayPaths, ShortPathsAndNoMainWindowDrawNothing) {
  SetPath({{0, 0, 2}});
  RecordingDrawable d(0, 100, 0);
  RayPathDrawOn(d, "DrawRayPath");
  EXPECT_TRUE(d.shapes.empty());
  // Without a main window DrawRayPath returns before looking at the path
  // (a start-up script switches drawing off, but a configuration could
  // switch it on again).
  ASSERT_EQ(uidata_cpp.main_window, nullptr);
  SetPath({{0, 0, 2}, {1, 1, 3}});
  DrawRayPath();
}

TEST_F(RayPaths, UnknownPointTypeIsFatal) {
  SetPath({{0, 0, 2}, {1, 1, 3}, {2, 2, 1}});
  RecordingDrawable d(0, 100, 0);
  EXPECT_EXIT(RayPathDrawOn(d, "DrawRayPath"), testing::ExitedWithCode(255),
              "in DrawRayPath\\(\\): type\\?");
}

}  // namespace

// Plot frame: range rounding, layout, axes labels, impulses and polar
// frames checked shape by shape on a recording drawable.
#include "app/framework/gui/Qel_WPlot.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/base/physics.h"
#include "tests/app/framework/recording_drawable_testing.h"

namespace {

leda::list<leda::point> Points(std::initializer_list<leda::point> ps) {
  leda::list<leda::point> l;
  for (const leda::point& p : ps) l.append(p);
  return l;
}

// A drawable showing the plot's whole layout.
RecordingDrawable Target(const Qel_WPlot& p) {
  return RecordingDrawable(p.LayoutX(), p.LayoutX() + p.LayoutWidth(), p.LayoutY());
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a);
}

}  // namespace

TEST(WPlot, SetupRoundsRangesToReadableValues) {
  struct Case {
    double xmax, ymin, ymax, want_xmax, want_ymin, want_ymax;
  } cases[] = {
      {0, 5, 5, 100, 4.5, 10},         // empty x, flat y widened to 4.9 .. 5.1
      {250, -37, 12, 250, -40, 15},
      {101, 1, 3.7, 150, 0.5, 4},
      {100, 100, -100, 100, 50, -50},  // towards zero moves one step in
      {37, 37, 0, 40, 35, 0},
      {50, DBL_MAX, -DBL_MAX, 50, 0, 1},  // the empty-data mark
  };
  Qel_WPlot p(100, 0, 100, 500, 310, true);
  for (const Case& c : cases) {
    p.Setup(c.xmax, c.ymin, c.ymax);
    EXPECT_DOUBLE_EQ(p.XMax(), c.want_xmax) << c.xmax;
    EXPECT_NEAR(p.YMin(), c.want_ymin, 1e-12) << c.ymin;
    EXPECT_NEAR(p.YMax(), c.want_ymax, 1e-12) << c.ymax;
    EXPECT_DOUBLE_EQ(p.Height(), c.want_xmax * 0.6180339886543632);
    EXPECT_DOUBLE_EQ(p.TickLength(), c.want_xmax * 0.01);
    EXPECT_DOUBLE_EQ(p.LayoutWidth(), c.want_xmax / 0.7);
    EXPECT_DOUBLE_EQ(p.LayoutX(), -0.15 * c.want_xmax / 0.7);
    EXPECT_DOUBLE_EQ(p.LayoutY(), -0.05 * c.want_xmax / 0.7);
  }
}

TEST(WPlot, ConstructorRoundsWithoutTheEmptyDataRuleAndFitsThePageToTheWindow) {
  Qel_WPlot p(100, 0, 100, 500, 310, true);
  EXPECT_EQ(p.XMax(), 100);
  EXPECT_EQ(p.YMin(), 0);
  EXPECT_EQ(p.YMax(), 100);
  EXPECT_EQ(p.x_ticks, 6);
  EXPECT_EQ(p.y_ticks, 6);
  EXPECT_DOUBLE_EQ(p.print_setup.width, 15);
  EXPECT_DOUBLE_EQ(p.print_setup.height, 15.0 * 310 / 500);
  EXPECT_EQ(Qel_WPlot::zu, nullptr);  // no main window: no background picture

  Qel_WPlot copy(p);
  EXPECT_DOUBLE_EQ(copy.print_setup.height, 23);
  EXPECT_EQ(copy.XMax(), 100);
  p.Setup(250, -37, 12);
  p.title = "T";
  copy = p;
  EXPECT_EQ(copy.YMin(), -40);
  EXPECT_EQ(std::string(copy.title.cstring()), "T");
  EXPECT_DOUBLE_EQ(copy.print_setup.height, 23);  // assignment keeps its own page
}

TEST(WPlot, CartesianAxesTicksLabelsAndZeroLine) {
  Qel_WPlot p(100, 0, 100, 500, 310, false);
  p.Setup(250, -37, 12);
  RecordingDrawable d = Target(p);
  p.DrawAxes(d);
  std::vector<std::string> labels;
  for (const Shape& t : d.Texts()) labels.push_back(Trim(t.text));
  for (const char* want : {"0", "50", "100", "150", "200", "250", "-40", "-29", "-18", "-7", "4",
                           "15"})
    EXPECT_NE(std::find(labels.begin(), labels.end(), want), labels.end()) << want;
  // y labels in "%10.5g", at 0, H/5, ... on the left
  const double H = p.Height();
  int ylabels = 0;
  for (const Shape& t : d.Texts())
    if (t.text.size() == 10) {
      EXPECT_NEAR(t.x[0], 0.5 * p.LayoutX(), 1e-9);
      EXPECT_NEAR(std::fmod(t.y[0] + 1e-9, H / 5), 0, 1e-6);
      ++ylabels;
    }
  EXPECT_EQ(ylabels, 6);
  // the dotted zero line at 40/55 of H
  bool zero_line = false;
  for (const Shape& s : d.Of(Shape::kLine, leda::black))
    if (s.style == leda::dotted) {
      EXPECT_NEAR(s.y[0], 40.0 / 55 * H, 1e-9);
      EXPECT_NEAR(s.y[1], 40.0 / 55 * H, 1e-9);
      zero_line = true;
    }
  EXPECT_TRUE(zero_line);

  RecordingDrawable e = Target(p);
  p.Setup(250, 0, 12);
  p.DrawAxes(e);
  for (const Shape& s : e.shapes) EXPECT_NE(s.style, int(leda::dotted));
}

TEST(WPlot, ImpulsesAtAboveAndBelowTheRange) {
  Qel_WPlot p(100, 0, 100, 500, 310, false);
  p.Setup(100, 0, 10);
  const double H = p.Height();
  RecordingDrawable d = Target(p);
  p.DrawImpulses(d, Points({{10, 10}, {20, 12}, {30, -1}, {40, 5}}));
  const std::vector<Shape> lines = d.Of(Shape::kLine, leda::red);
  const std::vector<Shape> heads = d.Of(Shape::kFill, leda::red);
  ASSERT_EQ(lines.size(), 3u);  // x 10, 20 (arrow shaft), 40; nothing at 30
  ASSERT_EQ(heads.size(), 1u);  // one arrow head
  EXPECT_NEAR(lines[0].x[0], 10, 1e-9);
  EXPECT_NEAR(lines[0].y[0], 0, 1e-9);
  EXPECT_NEAR(lines[0].y[1], H, 1e-9);  // exactly at ymax: a segment to the top
  EXPECT_NEAR(lines[1].x[0], 20, 1e-9);
  double tip = 0;
  for (double y : heads[0].y) tip = std::max(tip, y);
  EXPECT_NEAR(tip, H, 1e-9);  // above the range: an arrow to the top
  EXPECT_NEAR(heads[0].x[0], 20, 1e-9);
  EXPECT_NEAR(lines[2].x[0], 40, 1e-9);
  EXPECT_NEAR(lines[2].y[1], H / 2, 1e-9);
}

// Each stem drawn at an angle of the frame's rays ends nearest to the label
// that reads its angle: over the upper half for elevations (0 at the right,
// +90 at the top), over the full circle for azimuths.
TEST(WPlot, LabelNearestEachStemReadsItsAngle) {
  for (bool full : {false, true}) {
    Qel_WPlot p(100, 0, 100, 500, 310, full);
    const double R = p.Height() / 2, cx = 50, cy = R, t = p.TickLength();
    RecordingDrawable d = Target(p);
    p.DrawPolarAxes(d);
    std::vector<Shape> labels;
    for (const Shape& s : d.Texts())
      if (s.text[0] == '+' || s.text[0] == '-') labels.push_back(s);
    // six ticks: a ray every 36 degrees, its label beyond the rim
    ASSERT_EQ(labels.size(), full ? 10u : 6u);
    for (const Shape& s : labels)
      EXPECT_NEAR(std::hypot(s.x[0] - cx, s.y[0] - cy), R + 5 * t, 1e-9) << s.text;
    const std::vector<double> angles =
        full ? std::vector<double>{0, 36, 72, 108, 144, 180, -144, -108, -72, -36}
             : std::vector<double>{0, 36, 72, 108, 144, 180};
    for (double deg : angles) {
      // a stem of 3/4 of the radius, as a plot window passes it
      RecordingDrawable stems = Target(p);
      p.DrawPolarImpulses(stems, Points({{deg * kPi / 180 + kPi, 75}}));
      const std::vector<Shape> stem = stems.Of(Shape::kLine, leda::green);
      ASSERT_EQ(stem.size(), 1u);
      const double tx = stem[0].x[1], ty = stem[0].y[1];
      const Shape* nearest = &labels[0];
      for (const Shape& s : labels)
        if (std::hypot(s.x[0] - tx, s.y[0] - ty) < std::hypot(nearest->x[0] - tx, nearest->y[0] - ty))
          nearest = &s;
      char want[16];
      snprintf(want, sizeof want, "%+.1f", deg);
      EXPECT_EQ(nearest->text, want) << (full ? "full circle, " : "half circle, ") << deg;
    }
  }
  // six range circles of radius i R / 5 about the centre
  Qel_WPlot p(100, 0, 100, 500, 310, false);
  const double R = p.Height() / 2;
  RecordingDrawable d = Target(p);
  p.DrawPolarAxes(d);
  const std::vector<Shape> circles = d.Of(Shape::kCircle, leda::black);
  ASSERT_EQ(circles.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(circles[size_t(i)].r, i * R / 5, 1e-9);
}

TEST(WPlot, PolarImpulsesPointAwayFromTheirAngleFirstOneGreen) {
  Qel_WPlot p(100, 0, 100, 500, 310, true);
  const double R = p.Height() / 2, cx = 50, cy = R;
  RecordingDrawable d = Target(p);
  p.DrawPolarImpulses(d, Points({{0, 50}, {kPi / 2, 200}, {kPi, -10}}));
  const std::vector<Shape> green = d.Of(Shape::kLine, leda::green);
  ASSERT_EQ(green.size(), 1u);
  EXPECT_NEAR(green[0].x[1], cx - R / 2, 1e-9);  // angle 0 points left
  EXPECT_NEAR(green[0].y[1], cy, 1e-9);
  const std::vector<Shape> red = d.Of(Shape::kLine, leda::red);
  ASSERT_EQ(red.size(), 2u);
  EXPECT_EQ(d.Of(Shape::kFill, leda::red).size(), 1u);  // beyond R: an arrow downwards
  EXPECT_LT(red[0].y[1], cy);
  EXPECT_NEAR(red[1].x[1], cx, 1e-9);  // below the range: length 0
}

// A target that is no window (paper) records, per primitive, the clip
// rectangle it was drawn under.
class ClipRecording : public RecordingDrawable {
 public:
  using RecordingDrawable::RecordingDrawable;
  struct Clip {
    bool on;
    double x, y, w, h;  // device units
  };
  std::vector<Clip> clips;
  bool Clipped() const { return clipping(); }

 protected:
  void dev_begin(unsigned rgb) override {
    Clip c{clipping(), 0, 0, 0, 0};
    if (c.on) clip_device_rect(c.x, c.y, c.w, c.h);
    clips.push_back(c);
    RecordingDrawable::dev_begin(rgb);
  }
};

// On paper the line is clipped to the plot as on the screen: a y range
// narrowed below the data must not draw over the axes.
TEST(WPlot, LinesAreClippedToThePlotOnPaperToo) {
  Qel_WPlot p(100, 0, 100, 500, 310, false);
  p.Setup(100, 0, 10);
  ClipRecording d(p.LayoutX(), p.LayoutX() + p.LayoutWidth(), p.LayoutY());
  p.DrawLines(d, Points({{0, 0}}));
  EXPECT_TRUE(d.shapes.empty());
  p.DrawLines(d, Points({{0, 0}, {50, 5}, {100, 20}}));
  const std::vector<Shape> lines = d.Of(Shape::kLine, leda::red);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].y.size(), 3u);
  EXPECT_NEAR(lines[0].y[1], p.Height() / 2, 1e-9);
  EXPECT_NEAR(lines[0].y[2], 2 * p.Height(), 1e-9);  // beyond the plot: cut by the clip
  ASSERT_EQ(d.clips.size(), 1u);
  ASSERT_TRUE(d.clips[0].on);
  // the clip is the plot: x 0 .. 100, y 0 .. H, in device units
  const double s = d.scale();
  EXPECT_NEAR(d.clips[0].x, (0 - p.LayoutX()) * s, 1e-6);
  EXPECT_NEAR(d.clips[0].w, 100 * s, 1e-6);
  EXPECT_NEAR(d.clips[0].h, p.Height() * s, 1e-6);
  // and switched off again afterwards
  EXPECT_FALSE(d.Clipped());
}

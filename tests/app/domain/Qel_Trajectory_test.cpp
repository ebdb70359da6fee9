// Routes: sampling as the kernel samples them, per-sample queries, the
// trajectory body of receiver sections and the refusal of routes the
// kernel cannot number.
#include "app/domain/Qel_Trajectory.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <random>
#include <string>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"
#include "tests/app/framework/app_testing.h"

namespace {

Qel_Trajectory Route(std::vector<std::pair<double, double>> corners, double delta,
                     double height = 2) {
  Qel_Trajectory t(delta);
  for (auto [x, y] : corners) {
    const double xyz[3] = {x, y, 0};
    t.corners.emplace_back(xyz);
  }
  t.DoSample(height, delta);
  return t;
}

class Routes : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
  }
};

TEST_F(Routes, SamplingTable) {
  const struct {
    std::vector<std::pair<double, double>> corners;
    double delta;
    int number;
    std::vector<std::pair<int, leda::point>> at;  // sample positions
    std::vector<std::pair<int, double>> length;   // Length(i)
  } cases[] = {
      // two legs; samples 5 and 6 both on the middle corner
      {{{0, 0}, {10, 0}, {10, 5}}, 2, 10,
       {{0, {0, 0}}, {4, {8, 0}}, {5, {10, 0}}, {6, {10, 0}}, {8, {10, 4}}, {9, {10, 5}}},
       {{5, 10}, {6, 10}, {8, 14}, {9, 15}}},
      {{{0, 0}, {10, 0}}, 3, 5, {{3, {9, 0}}, {4, {10, 0}}}, {{3, 9}, {4, 10}}},
      {{{0, 0}, {10, 0}}, 2, 7, {{5, {10, 0}}, {6, {10, 0}}}, {{5, 10}, {6, 10}}},
      // a leg shorter than the step carries its start corner only
      {{{0, 0}, {1, 0}, {1, 10}}, 2, 1 + 6 + 1, {{1, {1, 0}}, {2, {1, 2}}}, {{2, 3}}},
      // one corner: one sample
      {{{3, 4}}, 2, 1, {{0, {3, 4}}}, {{0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const Qel_Trajectory t = Route(c.corners, c.delta);
    EXPECT_EQ(t.Number(), c.number);
    for (auto [i, p] : c.at) EXPECT_EQ(t.SamplePosition(i), p) << i;
    for (auto [i, l] : c.length) EXPECT_DOUBLE_EQ(t.Length(i), l) << i;
    // legs' first numbers add up; corners at the route height
    for (size_t k = 1; k < t.corners.size(); ++k)
      EXPECT_EQ(t.corners[k].first, t.corners[k - 1].first + t.corners[k - 1].samples);
    for (const Qel_Trajectory_item& k : t.corners) EXPECT_EQ(k.z, 2);
  }
}

TEST_F(Routes, Queries) {
  const Qel_Trajectory t = Route({{0, 0}, {10, 0}}, 2, 3);
  EXPECT_EQ(t.GetClosest({10, 0}), 5);  // the first of two equally near
  EXPECT_EQ(t.GetClosest({3.1, 7}), 2);
  EXPECT_EQ(Qel_Trajectory(1).GetClosest({0, 0}), -1);
  // corners only: beside the middle of the leg the farther end
  EXPECT_DOUBLE_EQ(t.GetFarestDistance({4, 1}), std::hypot(6, 1));
  EXPECT_EQ(Qel_Trajectory(1).GetFarestDistance({0, 0}), -DBL_MAX);
  const double p[3] = {4, 3, 3};
  EXPECT_DOUBLE_EQ(t.Distance(2, p), 3);  // sample 2 at (4, 0, 3)
  const double q[3] = {4, 0, 7};
  EXPECT_DOUBLE_EQ(t.Distance(2, q), 4);  // the height counts
  // numbers outside the route read nothing
  EXPECT_EQ(t.Distance(-1, p), DBL_MAX);
  EXPECT_EQ(t.Distance(7, p), DBL_MAX);
  EXPECT_TRUE(std::isnan(t.Length(7)));
  EXPECT_TRUE(std::isnan(t.Length(-3)));
  EXPECT_EQ(t.LowerLeft(), leda::point(0, 0));
  EXPECT_EQ(t.UpperRight(), leda::point(10, 0));
  // resampling renumbers; the corners stay
  Qel_Trajectory r = t;
  r.DoSample(5, 5);
  EXPECT_EQ(r.Number(), 4);
  EXPECT_EQ(r.corners[1].x, 10);
  EXPECT_EQ(r.Height(), 5);
}

struct Read {
  bool ok;
  std::vector<std::string> boxes;
};

Read ReadRoute(const std::string& text, Qel_Trajectory& t) {
  MessageLog log;
  TokenInput in(text + " zoom");
  testing::internal::CaptureStderr();
  const bool ok = t.Read();
  testing::internal::GetCapturedStderr();
  return {ok && TokenError() == 0, log.Texts()};
}

TEST_F(Routes, ReadingTable) {
  const struct {
    const char* text;
    bool ok;
    const char* box;
  } cases[] = {
      {"trajectory delta 2 number 3 point 0 0 height 3 point 10 0 height 5 point 10 5 height 8",
       true, nullptr},
      {"2 3 0 0 3 10 0 5 10 5 8", true, nullptr},
      {"delta 0 number 2 0 0 1 1 1 1", false,
       "Negative step distance delta found for trajectory."},
      {"delta -1 number 2 0 0 1 1 1 1", false,
       "Negative step distance delta found for trajectory."},
      {"delta 1 number 1 0 0 1", false, "Trajectory must have at least two points."},
      // 1e13 samples on a 10 km leg: refused, not handed to the kernel
      {"delta 1e-9 number 2 0 0 1 10000 0 1", false, "Trajectory has too many samples."},
      {"delta 1 number 2 0 0 1 5", false, nullptr},  // cut short: the token library says so
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Qel_Trajectory t(0);
    const Read r = ReadRoute(c.text, t);
    EXPECT_EQ(r.ok, c.ok);
    if (c.box) { EXPECT_EQ(r.boxes, std::vector<std::string>{c.box}); }
    if (c.ok) {
      EXPECT_EQ(t.Number(), 10);
      EXPECT_EQ(t.Height(), 8);  // the last corner's height for all
      for (const Qel_Trajectory_item& k : t.corners) EXPECT_EQ(k.z, 8);
      EXPECT_EQ(t.speed, 36.0);
      TokenOutput out;
      TokenSetPrecision(6);
      t.Write();
      EXPECT_NE(out.Text().find("point 1.000000e+01 0.000000e+00 height 8.000000e+00"),
                std::string::npos)
          << out.Text();
    }
  }
}

// Kernel set from the route's hand-over.
int KernelCount(const Qel_Trajectory& t) {
  t.SetUidata();
  ReceiverSet(0);
  const int n = ReceiverNumber(receiver);
  receiver = ReceiverDestroy(receiver);
  return n;
}

void AntennaBlock() {
  uidata.antennatype = 1;
  uidata.frequency = 900e6;
  uidata.wavevalues[0] = 299792458.0 / 900e6;
}

// A leg whose length is a multiple of the step once had one sample less
// here than in the kernel (the power hook's last index then fell past the
// power result).
TEST_F(Routes, CountsEqualTheKernels) {
  AntennaBlock();
  EXPECT_EQ(KernelCount(Route({{0, 0}, {9.1, 6.0}}, 0.1)), Route({{0, 0}, {9.1, 6.0}}, 0.1).Number());
  std::mt19937 rng(24);
  std::uniform_real_distribution<double> coord(-500, 500), step(0.1, 3.33);
  std::uniform_int_distribution<int> tenths(-1000, 1000), steps(1, 333);
  int multiples = 0;
  for (int k = 0; k < 2000; ++k) {
    double x0, y0, x1, y1, d;
    if (k < 1000) {
      x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng), d = step(rng);
    } else {  // one decimal, every other leg along x: many a multiple of the step
      x0 = tenths(rng) / 10.0, y0 = tenths(rng) / 10.0, x1 = tenths(rng) / 10.0;
      y1 = k % 2 ? y0 : tenths(rng) / 10.0, d = steps(rng) / 100.0;
    }
    const Qel_Trajectory t = Route({{x0, y0}, {x1, y1}}, d);
    ASSERT_EQ(KernelCount(t), t.Number()) << x0 << " " << y0 << " " << x1 << " " << y1 << " " << d;
    const double l = std::hypot(x1 - x0, y1 - y0) / d;
    if (std::fabs(l - std::round(l)) < 1e-9) ++multiples;
  }
  EXPECT_GT(multiples, 20);  // the one-decimal legs hit the case
}

TEST_F(Routes, RoutesTheKernelCannotNumberAreNotHandedOver) {
  AntennaBlock();
  // from the settings record, as the placement command builds it
  double pts[6] = {0, 0, 0, 10000, 0, 0};
  TDUidata u = uidata;
  u.inpoints = pts;
  u.ninpoints = 2;
  u.spacing = 1e-9;
  u.rxheight = 2;
  u.speed = 12;
  const Qel_Trajectory t(u);
  EXPECT_EQ(t.Number(), 0);
  EXPECT_EQ(t.speed, 12);
  MessageLog log;
  EXPECT_FALSE(t.Check());
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"Trajectory has too many samples."});
  EXPECT_EQ(KernelCount(t), 0);  // an empty set instead of the end of the program
  const Qel_Trajectory one = Route({{1, 1}}, 1);
  EXPECT_FALSE(one.Check());
  EXPECT_EQ(log.Texts().back(), "Trajectory must have at least two points.");
  EXPECT_EQ(KernelCount(one), 0);
  EXPECT_EQ(uidata.ninpoints, 0);
}

}  // namespace

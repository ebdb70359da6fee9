// The field's vector helpers where they stand in for a library call: the
// length test of a pair must decide exactly as hypot does.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "kernel/propagation/field/em_vec.h"

namespace {

TEST(EmHypotAbove, DecidesAsHypotDoes) {
  const double e = 1e-7;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double up = std::nextafter(e, 1.0), down = std::nextafter(e, 0.0);
  struct Case {
    double x, y;
  } cases[] = {
      {e, 0.0},  {-e, -0.0}, {up, 0.0},       {down, 0.0},        {0.0, up},
      {0.6 * e, 0.8 * e},    {0.6 * up, 0.8 * up},                {0.0, 0.0},
      {1e-200, 1e-200},      {std::sqrt(2.0) * e, 0.0},           {std::sqrt(0.5) * e, 0.0},
      {1.0, 0.0},            {1e300, 1e300},  {inf, 0.0},         {-inf, nan},
      {nan, 0.0},            {nan, nan},      {4.9e-324, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
    EXPECT_EQ(EmHypotAbove(c.x, c.y, e), std::hypot(c.x, c.y) > e);
    EXPECT_EQ(EmHypotAbove(c.y, c.x, e), std::hypot(c.y, c.x) > e);
  }
  // pairs whose length lies within a few rounding steps of e, and pairs
  // around the two cut-offs of the shortcut
  std::mt19937_64 gen(51);
  std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
  std::uniform_int_distribution<int> steps(-8, 8);
  const double lengths[] = {e, std::sqrt(2.0) * e, std::sqrt(0.5) * e};
  int above = 0, below = 0;
  for (int i = 0; i < 300000; ++i) {
    double r = lengths[i % 3];
    for (int s = steps(gen); s != 0; s += s > 0 ? -1 : 1) r = std::nextafter(r, s > 0 ? 1.0 : 0.0);
    const double a = angle(gen);
    const double x = r * std::cos(a), y = r * std::sin(a);
    const bool want = std::hypot(x, y) > e;
    ASSERT_EQ(EmHypotAbove(x, y, e), want) << x << " " << y;
    (want ? above : below) += i % 3 == 0;
  }
  // the pairs at e fell on both sides
  EXPECT_GT(above, 1000);
  EXPECT_GT(below, 1000);
}

}  // namespace

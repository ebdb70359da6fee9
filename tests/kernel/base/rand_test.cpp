#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "kernel/base/rand.h"

// Leaves no stored normal deviate waiting, whatever ran before in this process.
static void DrainNormal() {
  double first = RandReal(-1);
  RandReal(-1);
  NorDeviate(1);
  // a pair was computed (and one is now waiting) exactly when the sequence moved on
  if (RandReal(1) != first) NorDeviate(1);
}

TEST(RandDeathTest, FirstCallsOfAFreshProcessAreRepeatable) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // re-executes: fresh module state
  auto child = [] {
    double a[20], b[20];
    for (double& x : a) x = RandReal(1);
    b[0] = RandReal(-1);  // restarts with the same seed
    for (int i = 1; i < 20; ++i) b[i] = RandReal(1);
    for (int i = 0; i < 20; ++i) {
      if (a[i] != b[i] || a[i] < 0 || a[i] > 1) exit(1);
      if (i && a[i] == a[i - 1]) exit(2);
    }
    exit(0);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST(Rand, RestartGivesTheSameSequence) {
  double a[100];
  a[0] = RandReal(-1);
  for (int i = 1; i < 100; ++i) a[i] = RandReal(1);
  EXPECT_EQ(RandReal(-1), a[0]);
  for (int i = 1; i < 100; ++i) EXPECT_EQ(RandReal(1), a[i]);
  EXPECT_EQ(float(a[0]), a[0]);  // single precision values
  EXPECT_NE(RandReal(-2), a[0]);
}

// The subtractive generator step by step, kept apart from the module so
// that a changed constant, index or order in either shows up: the table
// seeded from 161803398 - |seed| by the stride 21, four mixing rounds at
// distance 31, then one subtraction per draw.
class SubtractiveReference {
 public:
  explicit SubtractiveReference(int seed) {
    const int big = 1000000000;
    int mj = (161803398 - (seed < 0 ? -seed : seed)) % big;
    t_[55] = mj;
    int mk = 1;
    for (int i = 1; i <= 54; ++i) {
      int ii = (21 * i) % 55;
      t_[ii] = mk;
      mk = mj - mk;
      if (mk < 0) mk += big;
      mj = t_[ii];
    }
    for (int round = 0; round < 4; ++round)
      for (int i = 1; i <= 55; ++i) {
        t_[i] -= t_[1 + (i + 30) % 55];
        if (t_[i] < 0) t_[i] += big;
      }
  }
  float Next() {
    if (++next_ == 56) next_ = 1;
    if (++next31_ == 56) next31_ = 1;
    int mj = t_[next_] - t_[next31_];
    if (mj < 0) mj += 1000000000;
    t_[next_] = mj;
    return float(mj * 1e-9);
  }

 private:
  int t_[56] = {};
  int next_ = 0, next31_ = 31;
};

TEST(Rand, SequenceFollowsTheSubtractiveSteps) {
  for (int seed : {1, 2, 12345, 161803398}) {
    SubtractiveReference ref(seed);
    EXPECT_EQ(RandReal(-seed), double(ref.Next())) << seed;
    for (int i = 1; i < 500; ++i) ASSERT_EQ(RandReal(1), double(ref.Next())) << seed << " draw " << i;
  }
}

TEST(Rand, LargeSeedsStayInTheUnitInterval) {
  for (int seed : {-161803399, -255679248, -294554002, -1000000000, -2000000000, INT_MIN}) {
    double u = RandReal(seed);
    for (int i = 0; i < 3000; ++i, u = RandReal(1)) {
      ASSERT_GE(u, 0.0) << seed << " draw " << i;
      ASSERT_LE(u, 1.0) << seed << " draw " << i;
    }
  }
}

TEST(Rand, UniformAndExponentialMoments) {
  const int n = 200000;
  double s = 0, s2 = 0, e = 0, e2 = 0;
  RandReal(-7);
  for (int i = 0; i < n; ++i) {
    double u = RandReal(1);
    s += u;
    s2 += u * u;
    double x = ExpDeviate(1);
    ASSERT_GE(x, 0.0);
    e += x;
    e2 += x * x;
  }
  EXPECT_NEAR(s / n, 0.5, 0.005);
  EXPECT_NEAR(s2 / n - (s / n) * (s / n), 1.0 / 12, 0.002);
  EXPECT_NEAR(e / n, 1.0, 0.01);
  EXPECT_NEAR(e2 / n - (e / n) * (e / n), 1.0, 0.03);
}

TEST(Rand, NormalMomentsAndPairing) {
  DrainNormal();
  RandReal(-3);
  const int n = 200000;
  double s = 0, s2 = 0, s4 = 0;
  for (int i = 0; i < n; ++i) {
    double x = NorDeviate(1);
    EXPECT_EQ(float(x), x);
    s += x;
    s2 += x * x;
    s4 += x * x * x * x;
  }
  EXPECT_NEAR(s / n, 0.0, 0.01);
  EXPECT_NEAR(s2 / n, 1.0, 0.015);
  EXPECT_NEAR(s4 / n, 3.0, 0.08);

  // The first call draws uniform pairs until one lies inside the unit circle,
  // returns h fac and keeps g fac; the second call draws nothing.
  DrainNormal();
  RandReal(-1);
  float g, h, r;
  do {
    g = 2.0f * float(RandReal(1)) - 1.0f;
    h = 2.0f * float(RandReal(1)) - 1.0f;
    r = g * g + h * h;
  } while (r >= 1.0f || r == 0.0f);
  float fac = sqrtf(-2.0f * logf(r) / r);
  double after = RandReal(1);
  RandReal(-1);
  EXPECT_EQ(NorDeviate(1), double(h * fac));
  EXPECT_EQ(NorDeviate(1), double(g * fac));
  EXPECT_EQ(RandReal(1), after);
}

TEST(Rand, NegativeSeedInDeviatesDoesNotHang) {
  // A seed whose first uniform number lies far from 0.5 could never give a
  // point inside the unit circle if every draw restarted the sequence.
  int seed = 0;
  for (int s = -1; s > -200 && !seed; --s) {
    double u = RandReal(s);
    if (fabs(2 * u - 1) > 0.75) seed = s;
  }
  ASSERT_NE(seed, 0);
  DrainNormal();
  double x = NorDeviate(seed);
  EXPECT_TRUE(std::isfinite(x));
  EXPECT_TRUE(std::isfinite(NorDeviate(seed)));
  double u0 = RandReal(seed);
  EXPECT_EQ(ExpDeviate(seed), float(-log(u0)));
}

TEST(Rand, FastGenerators) {
  FastRandIntInit(1, 0);
  EXPECT_EQ(FastRandInt(), 1013904223u);
  EXPECT_EQ(FastRandInt(), 1196435762u);
  uint64_t x = 1196435762u;
  for (int i = 0; i < 100; ++i) {
    x = (x * 1664525u + 1013904223u) & 0xffffffffu;
    ASSERT_EQ(FastRandInt(), uint32_t(x));
  }
  FastRandIntInit(1, 5);
  FastRandIntInit(0, 7);  // adds
  EXPECT_EQ(FastRandInt(), 12u * 1664525u + 1013904223u);

  // The prepared value starts from zero bits: the first call of the process
  // returns -1, then each returns the value prepared from the state before.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exit(FastRandReal() == -1.0 ? 0 : 1), ::testing::ExitedWithCode(0), "");
  FastRandRealInit(1, 0);
  FastRandReal();
  uint32_t state = 0;
  double first = -1;
  for (int i = 0; i < 100; ++i) {
    state = state * 1664525u + 1013904223u;
    uint32_t bits = (state & 0x7fffffu) | 0x3f800000u;
    float f;
    memcpy(&f, &bits, sizeof f);
    double v = FastRandReal();
    if (i == 0) first = v;
    ASSERT_EQ(v, double(f - 1.0f));
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
  }
  // From state 0 one step gives 1013904223, whose low 23 bits are 7271263.
  EXPECT_EQ(first, 7271263 / 8388608.0);
}

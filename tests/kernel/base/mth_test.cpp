/*
 * Checks the polynomial root finders, Newton iteration, the error functions, and the prime and gcd
 * helpers. Coefficients run from the highest power down; the finders write roots to the caller's
 * array and return how many there are, or -1 when every x is a solution. Random tests build a
 * polynomial from chosen roots and expect those roots back. The other functions are compared with
 * tabulated values, the standard library or a brute-force search.
 */
#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>
#include "kernel/base/mth.h"

TEST(Roots, Linear) {
  double x = 99;
  // 5e-8 counts as zero. So c2 has the root exactly 0, c3 reads 0 x + 1 = 0 and has none, and c4
  // reads 0 = 0 and gives -1. In the last two cases x must stay untouched.
  const double c1[2] = {2, -3}, c2[2] = {2, 5e-8}, c3[2] = {5e-8, 1}, c4[2] = {0, 5e-8};
  EXPECT_EQ(LinearRoot(c1, &x), 1);
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(LinearRoot(c2, &x), 1);
  EXPECT_EQ(x, 0.0);
  x = 99;
  EXPECT_EQ(LinearRoot(c3, &x), 0);
  EXPECT_EQ(LinearRoot(c4, &x), -1);
  EXPECT_EQ(x, 99.0);
}

TEST(Roots, QuadraticCases) {
  struct Case { TDVector3 c; int n, nall; double r0, r1; };
  const Case cases[] = {
      {{1, -3, 2}, 2, 2, 1, 2},
      {{1, 0, -4}, 2, 2, -2, 2},
      {{1, 0, 4}, 0, 0, 0, 0},
      {{0, 0, 0}, -1, -1, 0, 0},
      {{0, 0, 3}, 0, 0, 0, 0},
      {{0, 2, -4}, 1, 1, 2, 0},
      {{0, 2, 5e-8}, 1, 1, 0, 0},
      {{1, 2, 0}, 2, 2, 0, -2},   // c vanishing: 0 first, -b / a second, unsorted
      {{1, -2, 0}, 2, 2, 0, 2},
      {{3, 0, 0}, 1, 2, 0, 0},    // the double root 0 counts twice only for the All form
      {{1, 2, 5}, 0, 0, 0, 0},    // negative discriminant
      {{2, 4, 2}, 2, 2, -1, -1},  // zero discriminant: the root twice
  };
  for (const Case& k : cases) {
    double out[2] = {99, 99}, all[2] = {99, 99};
    ASSERT_EQ(QuadraticRoot(&k.c, out), k.n) << k.c.x << " " << k.c.y << " " << k.c.z;
    ASSERT_EQ(QuadraticRootAll(&k.c, all), k.nall);
    // Only as many entries as the finder reported are compared, so a count of 0 or -1 checks none.
    if (k.n >= 1) {
      EXPECT_EQ(out[0], k.r0);
    }
    if (k.n == 2) {
      EXPECT_EQ(out[1], k.r1);
    }
    if (k.nall >= 1) {
      EXPECT_EQ(all[0], k.r0);
    }
    if (k.nall == 2) {
      EXPECT_EQ(all[1], k.r1);
    }
  }
}

TEST(Roots, QuadraticAgainstKnownRoots) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-100, 100), s(0.5, 20);
  for (int i = 0; i < 1000; ++i) {
    // The sign of a alternates, because dividing by a negative a would reverse the order of the
    // two roots; they must come out ascending either way.
    double r1 = u(gen), r2 = u(gen), a = s(gen) * (i % 2 ? 1 : -1);
    if (r1 > r2) std::swap(r1, r2);
    // a (x - r1)(x - r2)
    const TDVector3 c = {a, -a * (r1 + r2), a * r1 * r2};
    double out[2];
    ASSERT_EQ(QuadraticRoot(&c, out), 2);
    EXPECT_NEAR(out[0], r1, 1e-10 * (1 + fabs(r1)));
    EXPECT_NEAR(out[1], r2, 1e-10 * (1 + fabs(r2)));
  }
}

TEST(Roots, CubicCases) {
  // n and roots hold distinct real roots, nall and all repeat them by multiplicity: (x - 1)^3
  // gives one root in the first form and three in the second.
  struct Case { double c[4]; int n; std::vector<double> roots; int nall; std::vector<double> all; };
  const Case cases[] = {
      {{1, -6, 11, -6}, 3, {1, 2, 3}, 3, {1, 2, 3}},
      {{2, -12, 22, -12}, 3, {1, 2, 3}, 3, {1, 2, 3}},
      {{1, -2, 1, -2}, 1, {2}, 1, {2}},            // (x - 2)(x^2 + 1)
      {{1, 0, -3, 2}, 2, {-2, 1}, 3, {-2, 1, 1}},  // (x - 1)^2 (x + 2)
      {{1, 0, -3, -2}, 2, {-1, 2}, 3, {-1, -1, 2}},
      {{1, -3, 3, -1}, 1, {1}, 3, {1, 1, 1}},      // (x - 1)^3
      {{0, 1, -3, 2}, 2, {1, 2}, 2, {1, 2}},       // a vanishing: the quadratic
  };
  for (const Case& k : cases) {
    double out[3], all[3];
    ASSERT_EQ(CubicRoot(k.c, out), k.n) << k.c[0] << k.c[1] << k.c[2] << k.c[3];
    for (int i = 0; i < k.n; ++i) EXPECT_NEAR(out[i], k.roots[i], 1e-12);
    ASSERT_EQ(CubicRootAll(k.c, all), k.nall);
    for (int i = 0; i < k.nall; ++i) EXPECT_NEAR(all[i], k.all[i], 1e-12);
  }
}

TEST(Roots, CubicAgainstKnownRoots) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-10, 10), s(0.5, 5);
  int checked = 0;
  for (int i = 0; i < 1000; ++i) {
    double r[3] = {u(gen), u(gen), u(gen)}, a = s(gen);
    std::sort(r, r + 3);
    // Roots that nearly coincide are sensitive to rounding, so neither the count of 3 nor the 1e-9
    // tolerance could be relied on.
    if (r[1] - r[0] < 0.1 || r[2] - r[1] < 0.1) continue;  // well separated roots only
    // The expansion of a (x - r0)(x - r1)(x - r2).
    const double c[4] = {a, -a * (r[0] + r[1] + r[2]), a * (r[0] * r[1] + r[0] * r[2] + r[1] * r[2]),
                         -a * r[0] * r[1] * r[2]};
    double out[3];
    ASSERT_EQ(CubicRoot(c, out), 3);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(out[j], r[j], 1e-9);
    // one real root and a complex pair: a (x - r0)(x^2 + 1)
    const double d[4] = {a, -a * r[0], a, -a * r[0]};
    ASSERT_EQ(CubicRoot(d, out), 1);
    EXPECT_NEAR(out[0], r[0], 1e-9);
    ++checked;
  }
  EXPECT_GT(checked, 500);  // the separation rule skips only a few draws
}

TEST(Roots, Newton) {
  const double c[4] = {1, -6, 11, -6};
  EXPECT_NEAR(Newton(0.5, c), 1.0, 1e-9);
  EXPECT_NEAR(Newton(3.7, c), 3.0, 1e-9);
  const double flat[4] = {0, 1, 0, -1};  // derivative 0 at the start
  // The polynomial is x^2 - 1 with slope 2x, so the step at 0 would divide by zero; NaN reports
  // the failure.
  EXPECT_TRUE(std::isnan(Newton(0.0, flat)));
  const double cycle[4] = {1, 0, -2, 2};  // 0 -> 1 -> 0 -> ...
  // For x^3 - 2x + 2 the step from 0 is 2 / 2 = 1, and from 1 it is -1 / 1, back to 0. The
  // iteration must give up instead of looping forever.
  EXPECT_TRUE(std::isnan(Newton(0.0, cycle)));
}

TEST(SpecialFunctions, ErfcAgainstKnownValues) {
  struct Case { double x, erfc; };
  const Case cases[] = {{0, 1.0},
                        {0.5, 0.4795001221869535},
                        {1, 0.15729920705028513},
                        {2, 0.004677734981047266},
                        {-1, 1.8427007929497148},
                        {3, 2.209049699858544e-05},
                        {-0.5, 1.5204998778130465}};
  for (const Case& k : cases) {
    // The error of Erfc is measured relative to its value, so the tiny result at 3 is tested as
    // strictly as the one at 0. Erf gets an absolute bound.
    EXPECT_NEAR(Erfc(k.x), k.erfc, 1.2e-7 * k.erfc) << k.x;
    EXPECT_NEAR(Erf(k.x), 1 - k.erfc, 1.2e-7) << k.x;
  }
  for (double x = -6; x <= 6; x += 0.01) EXPECT_NEAR(Erfc(x), std::erfc(x), 1.2e-7 * std::erfc(x)) << x;
}

static bool IsPrime(int n) {
  if (n < 2) return false;
  // Trial division can stop at the square root, since a composite number has a factor no larger
  // than that.
  for (int d = 2; d * d <= n; ++d)
    if (n % d == 0) return false;
  return true;
}

TEST(Integers, Primes) {
  EXPECT_EQ(PrevPrime(4), 3);
  EXPECT_EQ(PrevPrime(20), 19);
  EXPECT_EQ(NextPrime(20), 23);
  // Below 2 both functions return 0, so NextPrime(1) does not move up to 2.
  EXPECT_EQ(NextPrime(1), 0);
  EXPECT_EQ(PrevPrime(1), 0);
  EXPECT_EQ(PrevPrime(-5), 0);
  EXPECT_EQ(NextPrime(INT_MAX), INT_MAX);  // 2^31 - 1 is prime
  EXPECT_EQ(PrevPrime(INT_MAX), INT_MAX);
  for (int n = 2; n < 3000; ++n) {
    // A prime n is its own answer in both directions. Starting at 2 ensures that the downward
    // search ends.
    int p = n, q = n;
    while (!IsPrime(p)) --p;
    while (!IsPrime(q)) ++q;
    ASSERT_EQ(PrevPrime(n), p) << n;
    ASSERT_EQ(NextPrime(n), q) << n;
  }
}

TEST(Integers, Gcd) {
  for (int a = 1; a < 200; ++a)
    for (int b = 1; b < 200; ++b) ASSERT_EQ(gcd(a, b), std::gcd(a, b)) << a << " " << b;
  // 2^30 and 3 * 2^20 share exactly 2^20.
  EXPECT_EQ(gcd(1 << 30, 3 << 20), 1 << 20);
  EXPECT_EQ(gcd(INT_MAX, INT_MAX - 1), 1);
  // A negative argument gives 1, unlike std::gcd, which would return 2 here. A zero argument
  // returns the other number.
  EXPECT_EQ(gcd(-4, 6), 1);
  EXPECT_EQ(gcd(4, -6), 1);
  EXPECT_EQ(gcd(0, 6), 6);
  EXPECT_EQ(gcd(6, 0), 6);
  EXPECT_EQ(gcd(0, 0), 0);
}

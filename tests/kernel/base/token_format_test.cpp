// Number texts of the token writers against the C library's own "%.*e"
// and "%d" under the "C" locale: the exact integer arithmetic on the
// values where it can go wrong (ties, carries into the next decade, the
// ends of its range) and the values it leaves to std::to_chars.
#include "kernel/base/token_format.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string CText(int precision, double v) {
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  locale_t previous = uselocale(c_locale);
  char buf[256];
  snprintf(buf, sizeof buf, "%.*e", precision, v);
  uselocale(previous);
  return buf;
}

std::string Ours(int precision, double v) {
  char buf[TOKEN_REAL_CHARS];
  return std::string(buf, TokenFormatReal(buf, v, precision));
}

// Ties in the last digit go to the even digit, and a carry out of the
// last nine moves the exponent; at precision 6 as the files have it.
TEST(TokenFormat, TiesAndCarriesAtPrecisionSix) {
  struct {
    double value;
    const char* text;
  } rows[] = {
      {1234567.5, "1.234568e+06"},   // a tie, up to the even digit
      {1234568.5, "1.234568e+06"},   // a tie, down to the even digit
      {-1234567.5, "-1.234568e+06"},
      {9999999.5, "1.000000e+07"},   // a tie that carries into the next decade
      {9999998.5, "9.999998e+06"},
      {999999.5, "9.999995e+05"},    // exact at this precision
      {0.5, "5.000000e-01"},
      {2.5, "2.500000e+00"},
      {12345.675, "1.234567e+04"},   // no tie: the double lies below ...675
      {0.0000012345675, "1.234568e-06"},  // and this one above
      {8.5e-7, "8.500000e-07"},
      {0.0, "0.000000e+00"},
      {-0.0, "-0.000000e+00"},
      {3.3356409519815204e-9, "3.335641e-09"},
      {1e100, "1.000000e+100"},
      {9.9999996e+99, "1.000000e+100"},
      {9.9999995e-99, "1.000000e-98"},
      {-1e-100, "-1.000000e-100"},
      // y + 1/2 past a power of two is rounded, onto the integer or beside it
      {0x1.fffffe0000001p+22, "8.388608e+06"},
      {0x1.fffffe0000003p+22, "8.388608e+06"},
      {0x1.fffffdfffffffp+22, "8.388607e+06"},
      {0x1.fffffc0000001p+21, "4.194304e+06"},
      {-0x1.fffff80000001p+20, "-2.097152e+06"},
  };
  for (auto& r : rows) {
    EXPECT_EQ(Ours(6, r.value), r.text) << std::hexfloat << r.value;
    EXPECT_EQ(Ours(6, r.value), CText(6, r.value)) << std::hexfloat << r.value;
  }
}

// Exactly representable halves (odd multiples of a power of two) at the
// place where every precision cuts them, their neighbours one unit in the
// last place away, powers of ten and of two, the edges of the exact
// arithmetic's range, subnormals and the non-finite values: every
// precision from 0 to 20 and a few above.
TEST(TokenFormat, AwkwardValuesAtEveryPrecision) {
  std::vector<double> values = {0.5, 1.5, 2.5, 9.5, 99.5, 0.125, 0.375, 1.25, 1e15 + 0.5, 1e-26, 1e-27,
                                9.9e-27, 1e33, 1e34, 9.99e33, 1e-300, 1e300, 2.2250738585072014e-308,
                                4.9406564584124654e-324, 2.2250738585072009e-308, 1.7976931348623157e308,
                                9007199254740993.0, 123456789012345678.0, 6.02214076e23, 1e22, 1e23,
                                0.30000000000000004, 1.0 / 3.0};
  for (int e = -90; e <= 110; e += 1) {
    values.push_back(std::ldexp(1.0, e));
    values.push_back(std::ldexp(3.0, e));
    values.push_back(std::pow(10.0, e / 3));
  }
  // d + 0.5 for numbers of every length: a tie at the precision that
  // keeps all digits of d
  for (double d = 1; d < 1e17; d = d * 10 + 7) values.push_back(d + 0.5);
  std::vector<double> all;
  for (double v : values)
    for (double w : {v, -v, std::nextafter(v, 0.0), std::nextafter(v, INFINITY)}) all.push_back(w);
  all.insert(all.end(), {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                         0.0, -0.0});
  std::vector<int> precisions;
  for (int p = 0; p <= 20; ++p) precisions.push_back(p);
  for (int p : {30, 60, 120}) precisions.push_back(p);
  for (int p : precisions)
    for (double v : all) ASSERT_EQ(Ours(p, v), CText(p, v)) << "precision " << p << ", value " << std::hexfloat << v;
}

// Every decimal exponent of the double range, at every precision the
// digit paths take and one above: powers of ten, their neighbours and the
// values that round up into the next decade there.  The two-digit exponents
// come from the digit paths, the three-digit ones from std::to_chars.
TEST(TokenFormat, EveryDecimalExponentMatchesTheCLibrary) {
  for (int e = -323; e <= 308; ++e) {
    const double ten = std::pow(10.0, e);
    const double below = 9.9999999999999995 * std::pow(10.0, e - 1);
    for (double v : {ten, std::nextafter(ten, 0.0), std::nextafter(ten, INFINITY), below, 5.5 * ten})
      for (int p = 0; p <= 18; ++p)
        ASSERT_EQ(Ours(p, v), CText(p, v)) << "precision " << p << ", value " << std::hexfloat << v;
  }
}

// Seeded random values: bit patterns over the whole range, and values of
// the magnitudes the result files hold, with ties planted at precision 6
// (an integer of seven digits and a half, scaled by a power of two) and
// near-ties (the same scaled by a power of ten, which no double holds
// exactly: the nearest doubles and their neighbours lie within a few
// units in the last place of the tie, where a product in doubles cannot
// tell the side).
TEST(TokenFormat, RandomValuesMatchTheCLibrary) {
  uint64_t state = 0x2545f4914f6cdd1dull;
  auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state ^ (state >> 31);
  };
  for (int i = 0; i < 200000; ++i) {
    const uint64_t bits = next();
    double v;
    memcpy(&v, &bits, 8);
    const int p = static_cast<int>(next() % 18);
    ASSERT_EQ(Ours(p, v), CText(p, v)) << "precision " << p << ", value " << std::hexfloat << v;
    const double scaled = std::ldexp(static_cast<double>(next() >> 11), static_cast<int>(next() % 120) - 113);
    ASSERT_EQ(Ours(6, scaled), CText(6, scaled)) << std::hexfloat << scaled;
    const double tie = std::ldexp(static_cast<double>(1000000 + next() % 9000000) + 0.5, static_cast<int>(next() % 60) - 30);
    ASSERT_EQ(Ours(6, tie), CText(6, tie)) << std::hexfloat << tie;
    const double near = (static_cast<double>(1000000 + next() % 9000000) + 0.5) / std::pow(10.0, double(next() % 40) - 10);
    for (double w : {near, std::nextafter(near, 0.0), std::nextafter(near, INFINITY)})
      ASSERT_EQ(Ours(6, w), CText(6, w)) << std::hexfloat << w;
  }
}

TEST(TokenFormat, IntegersMatchTheCLibrary) {
  for (int v : {0, 1, -1, 9, 10, 99, 100, -100, 12345, 999999999, 1000000000, INT_MAX, INT_MIN, INT_MIN + 1}) {
    char buf[16];
    char want[16];
    snprintf(want, sizeof want, "%d", v);
    EXPECT_EQ(std::string(buf, TokenFormatInt(buf, v)), want);
  }
}

}  // namespace

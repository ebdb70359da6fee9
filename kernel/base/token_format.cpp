// Number texts of the token writers.
//
// Design: result files are mostly reals at precision 6 with magnitudes
// from about 1e-12 to 1e6 (coordinates, field components, delays,
// angles); a 13 m Munich field run writes 1.5 million of them, so their
// text must cost little beside the search.  A finite double is m * 2^e
// exactly (m an integer below 2^53), and "%.*e" at precision P writes the
// integer nearest to m * 2^e * 10^(P-k), ties to even, where k is the
// decimal exponent of the value.  Three ways to it, each exact where it
// answers:
//   - one product (or quotient) in doubles by a power of ten up to 10^22,
//     which a double holds: answers all but ties and values within a
//     rounding of one, at precisions up to 14 (DigitsByDouble);
//   - the same in integers: since 10^s = 5^s * 2^s, m * 5^s shifted
//     right when s >= 0, m shifted and divided by 5^-s when s < 0, exact
//     while the operands fit in 128 bits, which at precision 6 holds for
//     every normal value from about 1e-26 to 1e33 (Digits);
//   - std::to_chars for the rest (subnormals, the far ends of the range,
//     precisions above 17, infinities and NaNs), exact, only slower.
// Precision 6 has a path of its own with its constants folded in and its
// digits written as one digit and three pairs from a table, each pair two
// multiplications from the integer rather than a chain of divisions (and
// zero, common in path records, from a constant text).
// Nothing here depends on the locale.
#include "kernel/base/token_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

using u128 = unsigned __int128;

constexpr int kFastPrecision = 17;  // P + 2 digits still fit in 64 bits
constexpr int kMaxUp = 32;          // m * 5^32 < 2^128
constexpr int kMaxDown = 27;        // 5^27 < 2^63

constexpr int kDoubleTens = 22;     // 10^22 is the last power of ten a double holds
constexpr int kDoublePrecision = 14;  // 10^(P + 1) <= 2^53

struct Powers {
  u128 five[kMaxUp + 1];
  uint64_t ten[20];
  double tens[kDoubleTens + 1];
  char pairs[200];  // "00" "01" ... "99"
  constexpr Powers() : five(), ten(), pairs() {
    five[0] = 1;
    for (int i = 1; i <= kMaxUp; ++i) five[i] = five[i - 1] * 5;
    ten[0] = 1;
    for (int i = 1; i < 20; ++i) ten[i] = ten[i - 1] * 10;
    // each product exact, as each power up to 10^22 is a double
    tens[0] = 1;
    for (int i = 1; i <= kDoubleTens; ++i) tens[i] = tens[i - 1] * 10;
    for (int i = 0; i < 100; ++i) {
      pairs[2 * i] = static_cast<char>('0' + i / 10);
      pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr Powers kPowers;
static_assert(kPowers.five[kMaxDown] < (uint64_t(1) << 63));
static_assert(kPowers.five[kMaxUp] < (u128(1) << 75));
static_assert(kPowers.tens[kDoubleTens] == 1e22 && kPowers.tens[kDoublePrecision + 1] <= 0x1p53);

// floor(e2 log10 2) for the value's binary exponent e2 (floor of its log2):
// its decimal exponent or one short.
inline int DecimalEstimate(int e2) { return (e2 * 78913) >> 18; }

// -1, 0 or 1 as the remainder rem of a division by den is below, at or
// above half of den.
int AgainstHalf(u128 rem, u128 den) {
  u128 rest = den - rem;
  return rem < rest ? -1 : rem > rest ? 1 : 0;
}

// The first try at the digits of a (> 0, normal) at precision p, given
// k, the estimate of its decimal exponent (the exponent or one short).
// One correctly rounded product or quotient by a power of ten that a
// double holds exactly (up to 10^22) gives y, the scaled value rounded to
// a double below 2^53.  Rounding keeps order and every integer, every
// integer and a half, 10^p and 10^(p+1) at that size are doubles; so y
// lies on the same side of each of them as the exact value, or on it.
// The decade and the rounding are then exact, except where y is an
// integer and a half (or y + 1/2 is rounded onto an integer, which may
// happen where the sum passes a power of two): a tie, or a value within a
// rounding of one, which is left to the integer arithmetic (false), as
// are scales beyond 10^22.
[[gnu::always_inline]] inline bool DigitsByDouble(double a, int k, int p, uint64_t* digits, int* exponent) {
  for (;;) {
    const int s = p - k;
    if (s > kDoubleTens || s < -kDoubleTens) return false;
    const double y = s >= 0 ? a * kPowers.tens[s] : a / kPowers.tens[-s];
    // too many digits: the estimate of k was one short
    if (y >= kPowers.tens[p + 1]) {
      ++k;
      continue;
    }
    // the nearest integer is the one below y + 1/2, unless the sum is an
    // integer (rounding the sum can meet an integer but never pass it)
    const double up = y + 0.5;
    const int64_t below = static_cast<int64_t>(up);
    if (static_cast<double>(below) == up) return false;
    uint64_t q = static_cast<uint64_t>(below);
    // 9.99...95 rounds up into the next decade
    if (q == kPowers.ten[p + 1]) {
      q = kPowers.ten[p];
      ++k;
    }
    *digits = q;
    *exponent = k;
    return true;
  }
}

// The P + 1 significant digits of m * 2^e (m > 0) at precision p, as one
// integer, and its decimal exponent; false where the exact arithmetic
// does not fit in 128 bits.
bool Digits(uint64_t m, int e, int p, uint64_t* digits, int* exponent) {
  const int e2 = 63 - __builtin_clzll(m) + e;  // floor(log2 of the value)
  int k = DecimalEstimate(e2);
  for (;;) {
    const int s = p - k;
    uint64_t q;  // floor of the scaled value, below 10^(p+2)
    int half;    // what is cut off against one half
    if (s >= 0) {
      if (s > kMaxUp) return false;
      const u128 num = u128(m) * kPowers.five[s];
      const int x = e + s;
      if (x >= 0) {
        q = static_cast<uint64_t>(num << x);
        half = -1;
      } else {
        const int sh = -x;
        if (sh >= 128) return false;
        const u128 whole = num >> sh;
        q = static_cast<uint64_t>(whole);
        half = AgainstHalf(num - (whole << sh), u128(1) << sh);
      }
    } else {
      const int t = -s;
      if (t > kMaxDown) return false;
      const uint64_t five = static_cast<uint64_t>(kPowers.five[t]);
      const int x = e - t;
      if (x >= 0) {
        if (x > 127 - 53) return false;
        const u128 num = u128(m) << x;
        const u128 whole = num / five;
        q = static_cast<uint64_t>(whole);
        half = AgainstHalf(num - whole * five, five);
      } else {
        // the divisor is at most m, as the quotient is at least 1
        if (-x > 63) return false;
        const u128 den = u128(five) << -x;
        if (den > m) return false;
        q = m / static_cast<uint64_t>(den);
        half = AgainstHalf(m % static_cast<uint64_t>(den), den);
      }
    }
    // too many digits: the estimate of k was one short
    if (q >= kPowers.ten[p + 1]) {
      ++k;
      continue;
    }
    if (half > 0 || (half == 0 && (q & 1))) ++q;
    // 9.99...95 rounds up into the next decade
    if (q == kPowers.ten[p + 1]) {
      q = kPowers.ten[p];
      ++k;
    }
    *digits = q;
    *exponent = k;
    return true;
  }
}

// Writes the n decimal digits of q (q < 10^n), leading zeros kept; in 32
// bits where q allows (at precision 8 and below).
template <class Word>
void PutDigitsOf(char* out, Word q, int n) {
  char* p = out + n;
  for (; n >= 2; n -= 2) {
    p -= 2;
    memcpy(p, kPowers.pairs + 2 * (q % 100), 2);
    q /= 100;
  }
  if (n) *--p = static_cast<char>('0' + q);
}

void PutDigits(char* out, uint64_t q, int n) {
  if (q <= UINT32_MAX) PutDigitsOf(out, static_cast<uint32_t>(q), n);
  else PutDigitsOf(out, q, n);
}

// The decimal exponents k that the two digit paths answer for, at a
// precision p from 0 to kFastPrecision.  Each answers only while the scale
// s = p - k lies within its bounds (DigitsByDouble: |s| <= kDoubleTens at
// p <= kDoublePrecision; Digits: -kMaxDown <= s <= kMaxUp), checked again
// after every step of k, and may then add one for 9.99...95 rounding into
// the next decade; every other value goes to std::to_chars.  So k stays
// within two digits, and the exponent text of these paths is always
// "e+dd" or "e-dd", as "%.*e" writes it below 100.
constexpr int kLeastExponent = -(kMaxUp > kDoubleTens ? kMaxUp : kDoubleTens);
constexpr int kMostExponent =
    (kFastPrecision + kMaxDown > kDoublePrecision + kDoubleTens ? kFastPrecision + kMaxDown
                                                                  : kDoublePrecision + kDoubleTens) +
    1;
static_assert(kLeastExponent > -100 && kMostExponent < 100);

// Writes "e+dd" or "e-dd" for an exponent of the digit paths (above);
// returns the end.
inline char* PutExponent(char* p, int k) {
  *p++ = 'e';
  if (k < 0) {
    *p++ = '-';
    k = -k;
  } else {
    *p++ = '+';
  }
  memcpy(p, kPowers.pairs + 2 * k, 2);
  return p + 2;
}

// TokenFormatReal at any precision, out of line.
[[gnu::noinline]] size_t FormatAny(char* out, double v, int precision) {
  uint64_t bits;
  memcpy(&bits, &v, 8);
  const int field = static_cast<int>(bits >> 52) & 0x7ff;
  const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
  uint64_t digits = 0;
  int k = 0;
  const bool zero = field == 0 && fraction == 0;
  const bool normal = field != 0 && field != 0x7ff;
  bool fast = precision <= kFastPrecision && zero;
  if (precision <= kFastPrecision && normal) {
    const uint64_t m = fraction | (uint64_t(1) << 52);
    const int e = field - 1075;
    const int estimate = DecimalEstimate(e + 52);
    fast = (precision <= kDoublePrecision && DigitsByDouble(std::fabs(v), estimate, precision, &digits, &k)) ||
           Digits(m, e, precision, &digits, &k);
  }
  if (!fast)
    return static_cast<size_t>(
        std::to_chars(out, out + precision + 8, v, std::chars_format::scientific, precision).ptr - out);
  char* p = out;
  if (bits >> 63) *p++ = '-';
  // the digits one place on, then the first moved before the point
  PutDigits(p + 1, digits, precision + 1);
  if (precision > 0) {
    p[0] = p[1];
    p[1] = '.';
    p += precision + 2;
  } else {
    p[0] = p[1];
    p += 1;
  }
  return static_cast<size_t>(PutExponent(p, k) - out);
}

}  // namespace

size_t TokenFormatReal(char* out, double v, int precision) {
  uint64_t bits;
  memcpy(&bits, &v, 8);
  const int field = static_cast<int>(bits >> 52) & 0x7ff;
  // the files' own precision on a path of its own: "d.dddddd"
  if (precision == 6 && field != 0 && field != 0x7ff) {
    const int estimate = DecimalEstimate(field - 1023);
    uint64_t digits;
    int k;
    if (DigitsByDouble(std::fabs(v), estimate, 6, &digits, &k)) {
      char* p = out;
      if (bits >> 63) *p++ = '-';
      // the first digit and three pairs, each two steps from q
      const uint32_t q = static_cast<uint32_t>(digits);
      const uint32_t high = q / 10000, low = q % 10000;
      const uint32_t a = high % 100, b = low / 100, c = low % 100;
      p[0] = static_cast<char>('0' + high / 100);
      p[1] = '.';
      memcpy(p + 2, kPowers.pairs + 2 * a, 2);
      memcpy(p + 4, kPowers.pairs + 2 * b, 2);
      memcpy(p + 6, kPowers.pairs + 2 * c, 2);
      return static_cast<size_t>(PutExponent(p + 8, k) - out);
    }
  } else if (precision == 6 && (bits << 1) == 0) {
    // zero, which a path record's length inside objects mostly is
    char* p = out;
    if (bits >> 63) *p++ = '-';
    memcpy(p, "0.000000e+00", 12);
    return static_cast<size_t>(p + 12 - out);
  }
  return FormatAny(out, v, precision);
}

size_t TokenFormatInt(char* out, int value) {
  char* p = out;
  uint32_t u = static_cast<uint32_t>(value);
  if (value < 0) {
    *p++ = '-';
    u = 0u - u;
  }
  int n = 1;
  for (uint32_t rest = u; rest >= 10; rest /= 10) ++n;
  PutDigits(p, u, n);
  return static_cast<size_t>(p + n - out);
}

// Number texts of the token writers.
//
// Design: result files are mostly reals at precision 6 with magnitudes
// from about 1e-12 to 1e6 (coordinates, field components, delays,
// angles); a 13 m Munich field run writes some four million of them, so
// their text must cost little beside the search.  A finite double is
// m * 2^e exactly (m an integer below 2^53), and "%.*e" at precision P
// writes the integer nearest to m * 2^e * 10^(P-k), ties to even, where k
// is the decimal exponent of the value.  Since 10^s = 5^s * 2^s, that is
// m * 5^s shifted right when s >= 0 (one multiplication, one shift), and m
// shifted and divided by 5^-s when s < 0; both are exact while the
// operands fit in 128 bits, which at precision 6 holds for every normal
// value from about 1e-26 to 1e33.  Everything else (zero aside:
// subnormals, the far ends of the range, precisions above 17, infinities
// and NaNs) goes to std::to_chars, which writes the same text exactly,
// only more slowly.  Nothing here depends on the locale.
#include "kernel/base/token_format.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

using u128 = unsigned __int128;

constexpr int kFastPrecision = 17;  // P + 2 digits still fit in 64 bits
constexpr int kMaxUp = 32;          // m * 5^32 < 2^128
constexpr int kMaxDown = 27;        // 5^27 < 2^63

struct Powers {
  u128 five[kMaxUp + 1];
  uint64_t ten[20];
  char pairs[200];  // "00" "01" ... "99"
  constexpr Powers() : five(), ten(), pairs() {
    five[0] = 1;
    for (int i = 1; i <= kMaxUp; ++i) five[i] = five[i - 1] * 5;
    ten[0] = 1;
    for (int i = 1; i < 20; ++i) ten[i] = ten[i - 1] * 10;
    for (int i = 0; i < 100; ++i) {
      pairs[2 * i] = static_cast<char>('0' + i / 10);
      pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr Powers kPowers;
static_assert(kPowers.five[kMaxDown] < (uint64_t(1) << 63));
static_assert(kPowers.five[kMaxUp] < (u128(1) << 75));

// -1, 0 or 1 as the remainder rem of a division by den is below, at or
// above half of den.
int AgainstHalf(u128 rem, u128 den) {
  u128 rest = den - rem;
  return rem < rest ? -1 : rem > rest ? 1 : 0;
}

// The P + 1 significant digits of m * 2^e (m > 0) at precision p, as one
// integer, and its decimal exponent; false where the exact arithmetic
// does not fit in 128 bits.
bool Digits(uint64_t m, int e, int p, uint64_t* digits, int* exponent) {
  const int e2 = 63 - __builtin_clzll(m) + e;  // floor(log2 of the value)
  int k = (e2 * 78913) >> 18;                  // floor(e2 log10 2): k or k - 1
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

// Writes the n decimal digits of q (q < 10^n), leading zeros kept.
void PutDigits(char* out, uint64_t q, int n) {
  char* p = out + n;
  for (; n >= 2; n -= 2) {
    p -= 2;
    memcpy(p, kPowers.pairs + 2 * (q % 100), 2);
    q /= 100;
  }
  if (n) *--p = static_cast<char>('0' + q);
}

}  // namespace

size_t TokenFormatReal(char* out, double v, int precision) {
  uint64_t bits;
  memcpy(&bits, &v, 8);
  const int field = static_cast<int>(bits >> 52) & 0x7ff;
  const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
  uint64_t digits = 0;
  int k = 0;
  const bool zero = field == 0 && fraction == 0;
  const bool normal = field != 0 && field != 0x7ff;
  const bool fast = precision <= kFastPrecision &&
                    (zero || (normal && Digits(fraction | (uint64_t(1) << 52), field - 1075, precision, &digits, &k)));
  if (!fast)
    return static_cast<size_t>(
        std::to_chars(out, out + TOKEN_REAL_CHARS - 1, v, std::chars_format::scientific, precision).ptr - out);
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
  *p++ = 'e';
  if (k < 0) {
    *p++ = '-';
    k = -k;
  } else {
    *p++ = '+';
  }
  if (k >= 100) {
    *p++ = static_cast<char>('0' + k / 100);
    k %= 100;
  }
  memcpy(p, kPowers.pairs + 2 * k, 2);
  return static_cast<size_t>(p + 2 - out);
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

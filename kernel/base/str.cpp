/*
 * Stateless text and memory helpers, apart from one C locale object that the floating-point reader
 * keeps. The integer readers share a single range-checked parser, and the copying case converters
 * copy first and then convert the copy in place. Callers supply every buffer, and no function here
 * checks its size.
 */
#include "kernel/base/str.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

int StrLen(const char* text) { return static_cast<int>(strlen(text)); }

// Ends are tested before differences, so "ab" against "abc" gives -2, not -1. Bytes from 0x80 up
// are negative as signed char and sort before the ASCII letters.
int StrCmp(const char* a, const char* b) {
  for (;; ++a, ++b) {
    signed char ca = static_cast<signed char>(*a);
    signed char cb = static_cast<signed char>(*b);
    if (ca == 0 && cb == 0) return 0;
    if (ca == 0) return -2;
    if (cb == 0) return 1;
    if (ca != cb) return ca < cb ? -1 : 1;
  }
}

void StrCopy(const char* source, char* destination) { strcpy(destination, source); }

// Does not stop at a terminator in source: count bytes must be readable there, and destination
// needs count + 1. A negative count yields an empty text.
void StrNCopy(int count, const char* source, char* destination) {
  if (count < 0) count = 0;
  memcpy(destination, source, static_cast<size_t>(count));
  destination[count] = '\0';
}

void ClearMem(void* buffer, size_t count) { memset(buffer, 0, count); }

// The two areas may overlap, since memmove handles that.
void CopyMem(const void* source, void* destination, size_t words) {
  memmove(destination, source, words * 4);
}

int Str2IntRange(const char* text, long long low, long long high, long long* value) {
  *value = 0;
  if (text == nullptr || *text == '\0') return 0;
  const char* p = text;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // The magnitude is bounded by the range before it can overflow, so any
  // number of digits is safe; leading zeros never grow it.
  unsigned long long limit = negative ? static_cast<unsigned long long>(-(low + 1)) + 1
                                      : static_cast<unsigned long long>(high);
  // Without this, a positive low would wrap to a huge limit; zero still lets "-0" reach the range
  // check below.
  if (negative && low >= 0) limit = 0;
  unsigned long long magnitude = 0;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    magnitude = magnitude * 10 + static_cast<unsigned long long>(*p - '0');
    // Through Str2Int, "-2147483648" just meets its limit, while "2147483648" exceeds 2147483647
    // at the last digit.
    if (magnitude > limit) return 0;
  }
  long long v = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  // the magnitude limit bounds only the far side of zero
  if (v < low || v > high) return 0;
  *value = v;
  return 1;
}

// The narrowing cast cannot lose bits, as v is 0 after a failure.
int Str2Int(const char* text, int* value) {
  long long v = 0;
  int ok = Str2IntRange(text, -2147483648LL, 2147483647LL, &v);
  *value = static_cast<int>(v);
  return ok;
}

int Str2Double(const char* text, double* value) {
  *value = 0.0;
  if (text == nullptr || *text == '\0') return 0;
  // files hold a decimal point whatever locale the program runs in
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  *value = strtod_l(text, nullptr, c_locale);
  return 1;
}

void ToLower1(char* text) {
  for (; *text; ++text)
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
}

void ToUpper1(char* text) {
  for (; *text; ++text)
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

// The texts must not overlap, because strcpy does the copying.
void ToLower2(const char* source, char* destination) {
  StrCopy(source, destination);
  ToLower1(destination);
}

void ToUpper2(const char* source, char* destination) {
  StrCopy(source, destination);
  ToUpper1(destination);
}

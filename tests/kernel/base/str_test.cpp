/*
 * Checks string comparison, number parsing, case changes and copying against fixed tables and
 * small buffers. The parsers report success through their return value and store the number
 * through a pointer, so the tests look at both. Integer parsing takes the whole text or refuses
 * it, while real parsing accepts a leading number and ignores the rest.
 */
#include "kernel/base/str.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(Str, ComparesWithBeginnings) {
  // A proper beginning of the second text gives -2 rather than -1, but the reverse case gives a
  // plain 1.
  struct { const char* a; const char* b; int result; } rows[] = {
      {"abc", "abd", -1}, {"abc", "abc", 0}, {"ab", "abc", -2}, {"abc", "ab", 1},
      {"b", "abc", 1},    {"", "", 0},       {"", "a", -2},     {"\xC3", "a", -1},  // signed chars
  };
  for (auto& r : rows) EXPECT_EQ(StrCmp(r.a, r.b), r.result) << r.a << " " << r.b;
}

TEST(Str, ConvertsIntegers) {
  struct { const char* text; int value; int ok; } rows[] = {
      {"0042", 42, 1},       {"-17", -17, 1},         {"4a2", 0, 0},
      {"", 0, 0},            {"+", 0, 1},             {"-", 0, 1},
      {"+5", 5, 1},          {"1.5", 0, 0},           {" 1", 0, 0},
      {"2147483647", INT_MAX, 1}, {"-2147483648", INT_MIN, 1},
      {"2147483648", 0, 0},  {"4294967297", 0, 0},    {"-2147483649", 0, 0},
      {"000000000000000000000000000007", 7, 1},
      {"99999999999999999999999999999", 0, 0},
  };
  for (auto& r : rows) {
    // Starting from -99 shows that refused text stores 0 instead of leaving the variable alone.
    // 4294967297 is 2^32 + 1 and would pass as 1 if it wrapped to 32 bits.
    int v = -99;
    EXPECT_EQ(Str2Int(r.text, &v), r.ok) << r.text;
    EXPECT_EQ(v, r.value) << r.text;
  }
  long long w;
  EXPECT_EQ(Str2IntRange("4294967295", INT_MIN, 4294967295LL, &w), 1);
  EXPECT_EQ(w, 4294967295LL);
  EXPECT_EQ(Str2IntRange("-1", 0, 10, &w), 0);
  EXPECT_EQ(Str2IntRange("-0", 0, 10, &w), 1);
  EXPECT_EQ(Str2IntRange("0", 1, 10, &w), 0);
  EXPECT_EQ(Str2IntRange("-0", 1, 10, &w), 0);
  EXPECT_EQ(w, 0);
}

TEST(Str, ConvertsReals) {
  double v = -1;
  EXPECT_EQ(Str2Double("2.5e3", &v), 1);
  EXPECT_EQ(v, 2500.0);
  EXPECT_EQ(Str2Double("7kg", &v), 1);
  EXPECT_EQ(v, 7.0);
  EXPECT_EQ(Str2Double("kg", &v), 1);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(Str2Double("", &v), 0);
}

TEST(Str, ChangesCaseAndCopies) {
  char t[] = "AbZ-9z";
  ToLower1(t);
  EXPECT_STREQ(t, "abz-9z");
  ToUpper1(t);
  EXPECT_STREQ(t, "ABZ-9Z");
  char d[8];
  ToLower2("QrS", d);
  EXPECT_STREQ(d, "qrs");
  ToUpper2("qrs", d);
  EXPECT_STREQ(d, "QRS");
  // The buffer still holds QRS, so without a terminator after two characters it would read heS.
  StrNCopy(2, "hello", d);
  EXPECT_STREQ(d, "he");
  StrCopy("abc", d);
  EXPECT_STREQ(d, "abc");
  EXPECT_EQ(StrLen(d), 3);
  EXPECT_EQ(StrLen(""), 0);
  int words[3] = {1, 2, 3}, copy[3] = {0, 0, 0};
  // The count is in elements here, whereas ClearMem below takes bytes.
  CopyMem(words, copy, 2);
  EXPECT_EQ(copy[0], 1);
  EXPECT_EQ(copy[1], 2);
  EXPECT_EQ(copy[2], 0);
  ClearMem(words, sizeof words);
  for (int w : words) EXPECT_EQ(w, 0);
}

}  // namespace

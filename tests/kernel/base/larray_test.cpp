/*
 * Checks an array of int values that also remembers which indices are defined, in the order of
 * their first definition. Values and definitions are separate: removing or clearing a definition
 * leaves the value readable, and an index defined again joins the end of the order. The tests walk
 * that order with LarrayFirstDefined and LarrayNextDefined, where -1 means there is no further
 * index.
 */
#include <gtest/gtest.h>
#include <vector>
#include "containers_testing.h"
#include "kernel/base/larray.h"

namespace {

using LarrayTest = ContainerTest;

// The loop can stop at any negative result because valid indices start at 0.
std::vector<int> Defined(const TDLarray* a) {
  std::vector<int> out;
  for (int i = LarrayFirstDefined(a); i >= 0; i = LarrayNextDefined(a, i)) out.push_back(i);
  return out;
}

std::vector<int> seen;
// The callback gets nothing but the value, so the list it fills has to live outside the test;
// clear it before each use.
void Record(int value) { seen.push_back(value); }

TEST_F(LarrayTest, DefinitionOrderIsFirstDefinition) {
  TDLarray* a = LarrayCreate(8);
  EXPECT_EQ(LarraySize(a), 0);
  EXPECT_EQ(LarrayFirstDefined(a), -1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(LarrayValue(a, i), 0);  // never defined: zero
  LarrayDefine(a, 5, 50);
  LarrayDefine(a, 2, 20);
  // A second definition replaces the value 50 by 55 but keeps index 5 ahead of 2.
  LarrayDefine(a, 5, 55);
  EXPECT_EQ(Defined(a), (std::vector<int>{5, 2}));
  EXPECT_EQ(LarrayNextDefined(a, 5), 2);
  EXPECT_EQ(LarrayNextDefined(a, 2), -1);
  EXPECT_EQ(LarrayNextDefined(a, 3), -1);  // not defined
  EXPECT_EQ(LarraySize(a), 2);
  EXPECT_EQ(LarrayValue(a, 5), 55);
  EXPECT_EQ(LarrayValue(a, 2), 20);

  LarrayDefine(a, 7, 70);
  // Index 2 is taken from the middle of 5, 2, 7; the repeated removal changes nothing.
  LarrayUnDefine(a, 2);
  LarrayUnDefine(a, 2);
  EXPECT_EQ(Defined(a), (std::vector<int>{5, 7}));
  EXPECT_EQ(LarrayValue(a, 2), 20);  // the value stays
  LarrayDefine(a, 2, 21);            // defined again: to the end
  EXPECT_EQ(Defined(a), (std::vector<int>{5, 7, 2}));
  EXPECT_EQ(LarraySize(a), 3);
  EXPECT_EQ(LarrayDestroy(a), nullptr);
  EXPECT_EQ(LarrayDestroy(nullptr), nullptr);
}

TEST_F(LarrayTest, ClearingKeepsTheValues) {
  TDLarray* a = LarrayCreate(4);
  LarrayDefine(a, 3, -3);
  LarrayDefine(a, 0, 10);
  LarrayDefine(a, 1, 11);
  seen.clear();
  // The callback receives the values, not the indices, in definition order: indices 3, 0, 1 give
  // -3, 10, 11.
  LarrayClear2(a, Record);
  EXPECT_EQ(seen, (std::vector<int>{-3, 10, 11}));
  EXPECT_EQ(LarraySize(a), 0);
  EXPECT_EQ(LarrayFirstDefined(a), -1);
  EXPECT_EQ(LarrayValue(a, 3), -3);
  LarrayDefine(a, 1, 12);
  LarrayDefine(a, 3, 13);
  EXPECT_EQ(Defined(a), (std::vector<int>{1, 3}));
  LarrayClear1(a);
  EXPECT_EQ(Defined(a), std::vector<int>{});
  EXPECT_EQ(LarrayValue(a, 1), 12);
  EXPECT_EQ(LarrayValue(a, 0), 10);
  LarrayDestroy(a);

  // Size 0 is accepted, unlike a negative size.
  TDLarray* none = LarrayCreate(0);
  EXPECT_EQ(LarraySize(none), 0);
  LarrayClear1(none);
  LarrayDestroy(none);
}

TEST_F(LarrayTest, OutOfRangeIndexIsFatal) {
  EXPECT_FATAL(LarrayCreate(-1), "in LarrayCreate(): size -1?");
  TDLarray* a = LarrayCreate(5);
  struct Case {
    void (*call)(TDLarray*);
    const char* message;
  };
  // For size 5 the valid indices are 0 to 4, so both -1 and 5 must fail.
  const Case cases[] = {
      {[](TDLarray* x) { LarrayDefine(x, -1, 0); }, "in LarrayDefine(): index -1?"},
      {[](TDLarray* x) { LarrayDefine(x, 5, 0); }, "in LarrayDefine(): index 5?"},
      {[](TDLarray* x) { LarrayValue(x, -2); }, "in LarrayValue(): index -2?"},
      {[](TDLarray* x) { LarrayValue(x, 9); }, "in LarrayValue(): index 9?"},
      {[](TDLarray* x) { LarrayUnDefine(x, -1); }, "in LarrayUnDefine(): index -1?"},
      {[](TDLarray* x) { LarrayUnDefine(x, 5); }, "in LarrayUnDefine(): index 5?"},
      {[](TDLarray* x) { LarrayNextDefined(x, -1); }, "in LarrayNextDefined(): index -1?"},
      {[](TDLarray* x) { LarrayNextDefined(x, 5); }, "in LarrayNextDefined(): index 5?"},
  };
  for (const Case& c : cases) EXPECT_FATAL(c.call(a), c.message);
  LarrayDestroy(a);
}

}  // namespace

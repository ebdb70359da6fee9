/*
 * Checks a bit array that packs its bits into 32-bit words, lowest bit first, and keeps a running
 * count of the set ones. The tests look at the words and at `nset` together, because each change
 * has to keep the two in step. Reading a bit outside the array answers 0, whereas setting or
 * clearing one there is fatal.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include "containers_testing.h"
#include "kernel/base/barray.h"

namespace {

using BarrayTest = ContainerTest;

TEST_F(BarrayTest, WordCountFollowsTheBitCount) {
  struct Case {
    int nbits, nwords;
  };
  // The sizes lie on both sides of the word limits: 32 bits fit one word, 33 need two.
  const Case cases[] = {{0, 0}, {1, 1}, {32, 1}, {33, 2}, {64, 2}, {65, 3}};
  for (const Case& c : cases) {
    TDBarray* b = BarrayCreate(c.nbits);
    EXPECT_EQ(b->nwords, c.nwords) << c.nbits;
    EXPECT_EQ(BarraySize(b), c.nbits);
    EXPECT_EQ(b->nset, 0);
    // An array of no bits has no word storage but is still an object to be destroyed.
    EXPECT_EQ(b->words == nullptr, c.nwords == 0);
    for (int w = 0; w < b->nwords; ++w) EXPECT_EQ(b->words[w], 0u);
    EXPECT_EQ(BarrayDestroy(b), nullptr);
  }
  EXPECT_EQ(BarraySize(nullptr), 0);
  EXPECT_EQ(BarrayDestroy(nullptr), nullptr);
  BarrayClear(nullptr);
  EXPECT_EQ(BarrayCopy(nullptr), nullptr);
}

TEST_F(BarrayTest, SetAndUnSetCountEachBitOnce) {
  TDBarray* b = BarrayCreate(70);
  BarraySet(b, 33);
  BarraySet(b, 33);
  EXPECT_EQ(b->nset, 1);
  EXPECT_EQ(b->words[0], 0u);
  EXPECT_EQ(b->words[1], 2u);  // bit 33 is bit 1 of word 1
  BarraySet(b, 0);
  BarraySet(b, 31);
  BarraySet(b, 69);
  // Bits 0 and 31 together: 0x1 + 0x80000000.
  EXPECT_EQ(b->words[0], 0x80000001u);
  // 69 = 2 * 32 + 5, so it is bit 5 of word 2.
  EXPECT_EQ(b->words[2], 0x20u);
  EXPECT_EQ(b->nset, 4);
  BarrayUnSet(b, 5);  // clear already
  EXPECT_EQ(b->nset, 4);
  BarrayUnSet(b, 31);
  BarrayUnSet(b, 31);
  EXPECT_EQ(b->nset, 3);
  EXPECT_EQ(b->words[0], 1u);

  TDBarray* copy = BarrayCopy(b);
  EXPECT_EQ(BarraySize(copy), 70);
  EXPECT_EQ(copy->nset, 3);
  EXPECT_NE(copy->words, b->words);
  const uint32_t bits[3] = {1u, 2u, 0x20u};  // bits 0, 33 and 69
  for (int w = 0; w < 3; ++w) {
    EXPECT_EQ(copy->words[w], bits[w]) << w;
    EXPECT_EQ(copy->words[w], b->words[w]);
  }
  // Clearing the original after the copy shows that they share no words.
  BarrayClear(b);
  EXPECT_EQ(b->nset, 0);
  for (int w = 0; w < 3; ++w) EXPECT_EQ(b->words[w], 0u);
  EXPECT_EQ(copy->words[1], 2u);  // the copy is independent
  BarrayDestroy(b);
  BarrayDestroy(copy);
}

// The query answers every bit as set, including those beside word ends, and
// 0 outside the array or without one (an absent mask marks nothing).
TEST_F(BarrayTest, GetAnswersEachBit) {
  TDBarray* b = BarrayCreate(70);
  const int set[] = {0, 31, 32, 33, 63, 64, 69};
  for (int i : set) BarraySet(b, i);
  for (int i = 0; i < 70; ++i) {
    bool want = false;
    for (int k : set) want = want || k == i;
    EXPECT_EQ(BarrayGet(b, i), want ? 1 : 0) << i;
  }
  // 70 still falls inside the third word's storage, but the limit is the bit count, not the 96
  // bits allocated.
  for (int i : {-1, 70, 96, 1 << 30}) EXPECT_EQ(BarrayGet(b, i), 0) << i;
  EXPECT_EQ(BarrayGet(nullptr, 0), 0);
  BarrayUnSet(b, 32);
  EXPECT_EQ(BarrayGet(b, 32), 0);
  EXPECT_EQ(BarrayGet(b, 33), 1);
  BarrayDestroy(b);
}

TEST_F(BarrayTest, OutOfRangeIsFatal) {
  TDBarray* b = BarrayCreate(32);
  EXPECT_FATAL(BarraySet(b, 32), "in BarraySet(): index 32?");
  EXPECT_FATAL(BarraySet(b, -1), "in BarraySet(): index -1?");
  EXPECT_FATAL(BarrayUnSet(b, 40), "in BarrayUnSet(): index 40?");
  EXPECT_FATAL(BarrayUnSet(b, -3), "in BarrayUnSet(): index -3?");
  EXPECT_FATAL(BarrayCreate(-1), "in BarrayCreate(): size -1?");
  // With no bits, even index 0 is out of range.
  TDBarray* empty = BarrayCreate(0);
  EXPECT_FATAL(BarraySet(empty, 0), "in BarraySet(): index 0?");
  BarrayDestroy(empty);
  BarrayDestroy(b);
}

}  // namespace

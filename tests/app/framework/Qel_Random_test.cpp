#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>

#include "app/framework/Qel_Random.h"

namespace {

TEST(Qel_Random, SeedingFillsTheStateByTheCongruentialSteps) {
  Qel_Random r;
  r.SetSeed(4357);
  EXPECT_EQ(r.Index(), 624);
  EXPECT_EQ(r.StateWord(0), 4591u);
  // Word i joins the upper halves of x and 69069 x + 1, where x advances by
  // both steps at once: x -> 475559465 x + 69070 (mod 2^32).
  uint64_t x = 4357;
  for (int i = 0; i < 624; ++i) {
    uint64_t next = (69069 * x + 1) & 0xffffffffu;
    uint32_t word = static_cast<uint32_t>((x & 0xffff0000u) | (next >> 16));
    ASSERT_EQ(r.StateWord(i), word) << i;
    x = (475559465 * x + 69070) & 0xffffffffu;
  }
}

TEST(Qel_Random, FirstDrawsOfSeed4357) {
  const uint32_t expected[] = {2867219139u, 1585203162u, 3113124129u, 2953900839u, 2463794868u};
  Qel_Random a, b;
  a.SetSeed(4357);
  b.SetSeed(0);  // 0 means 4357
  for (uint32_t e : expected) {
    EXPECT_EQ(a.GetUnsignedLong(), e);
    EXPECT_EQ(b.GetUnsignedLong(), e);
  }
  // An unseeded generator starts as seed 4357 too.
  Qel_Random fresh;
  EXPECT_EQ(fresh.GetUnsignedLong(), expected[0]);
}

// The twist and the tempering against the standard library's MT19937 (the
// same recurrence with its own seeding): load our seeded state into it and
// compare several regenerations' worth of draws.
TEST(Qel_Random, DrawsFollowTheReferenceRecurrence) {
  for (uint32_t seed : {1u, 4357u, 0xffffffffu, 19650218u}) {
    const Qel_Random r{};
    r.SetSeed(seed);
    std::stringstream state;
    for (int i = 0; i < 624; ++i) state << r.StateWord(i) << ' ';
    state << 624;
    std::mt19937 ref;
    state >> ref;
    ASSERT_FALSE(state.fail());
    for (int n = 0; n < 3000; ++n) ASSERT_EQ(r.GetUnsignedLong(), ref()) << "seed " << seed << " draw " << n;
    EXPECT_EQ(r.Index(), 3000 % 624);
  }
}

TEST(Qel_Random, SameSeedSameSequenceAndReseedingRestarts) {
  Qel_Random a, b;
  a.SetSeed(12345);
  b.SetSeed(12345);
  uint32_t first = a.GetUnsignedLong();
  EXPECT_EQ(b.GetUnsignedLong(), first);
  for (int i = 0; i < 700; ++i) EXPECT_EQ(a.GetUnsignedLong(), b.GetUnsignedLong());
  a.SetSeed(12345);
  EXPECT_EQ(a.GetUnsignedLong(), first);
  b.SetSeed(12346);
  EXPECT_NE(b.GetUnsignedLong(), first);
}

TEST(Qel_Random, ClockSeedStartsAFreshState) {
  Qel_Random r;
  r.GetUnsignedLong();
  r.SetRandomSeed();
  EXPECT_EQ(r.Index(), 624);
  // Whatever the clock gave, the state is a seeding's state: word 1 follows
  // from word 0's seed in the congruential fill, which we can find by
  // trying the 2^16 lower halves that word 0 does not show.
  uint32_t upper = r.StateWord(0) & 0xffff0000u;
  bool found = false;
  for (uint32_t low = 0; low < 65536 && !found; ++low) {
    Qel_Random probe;
    probe.SetSeed(upper | low);
    found = probe.StateWord(0) == r.StateWord(0) && probe.StateWord(1) == r.StateWord(1) &&
            probe.StateWord(623) == r.StateWord(623);
  }
  EXPECT_TRUE(found);
}

// The seed a clock seeding answers repeats its sequence exactly.
TEST(Qel_Random, ClockSeedRepeatsThroughSetSeed) {
  Qel_Random clock, again;
  const uint32_t seed = clock.SetRandomSeed();
  EXPECT_NE(seed, 0u);
  again.SetSeed(seed);
  for (int i = 0; i < 1300; ++i) ASSERT_EQ(clock.GetUnsignedLong(), again.GetUnsignedLong()) << i;
}

}  // namespace

// The random source of the application layers: the Mersenne Twister
// MT19937 with the 1998 seeding.  Seeding and drawing are const operations
// that change the (mutable) state all the same, so a const owner can draw.
#pragma once
#include <cstdint>

class Qel_Random {
 public:
  static constexpr int N = 624;

  // Lifecycle
  // Seeded with 4357 until the owner seeds it.
  Qel_Random() { SetSeed(0); }
  // Seeds the state; 0 means 4357.  The next draw regenerates all words.
  void SetSeed(uint32_t seed) const;
  // Seeds from the clock: seconds + microseconds of the time of day, added
  // as 32-bit integers (a sum of 0 means 4357).  Answers the seed taken,
  // with which SetSeed repeats the sequence.
  uint32_t SetRandomSeed() const;

  // Queries
  // The next 32-bit output.
  uint32_t GetUnsignedLong() const;
  // Word i (0..623) of the state and the index of the next word handed out
  // (624: the state is regenerated before the next draw).
  uint32_t StateWord(int i) const { return state[i]; }
  int Index() const { return index; }

 private:
  mutable uint32_t state[N];
  mutable int index = N;
};

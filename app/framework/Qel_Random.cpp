/*
 * Fills the state words from a seed, renews the whole block once it is used up, and hands out one
 * mixed word per draw. Seeding leaves the index at N, so the first draw after it renews the block
 * before anything is handed out.
 */
#include "app/framework/Qel_Random.h"

#include <sys/time.h>

namespace {

constexpr int M = 397;
constexpr uint32_t kMatrix = 0x9908b0dfu;
constexpr uint32_t kUpper = 0x80000000u;
constexpr uint32_t kLower = 0x7fffffffu;

uint32_t Twist(uint32_t a, uint32_t b, uint32_t far) {
  uint32_t y = (a & kUpper) | (b & kLower);
  return far ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
}

}  // namespace

// The linear congruential fill of the 1998 seeding: each word joins the
// upper halves of two successive steps of x -> 69069 x + 1.
void Qel_Random::SetSeed(uint32_t seed) const {
  uint32_t x = seed ? seed : 4357u;
  for (int i = 0; i < N; ++i) {
    uint32_t next = 69069u * x + 1u;
    state[i] = (x & 0xffff0000u) | (next >> 16);
    x = 69069u * next + 1u;
  }
  index = N;
}

uint32_t Qel_Random::SetRandomSeed() const {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  const uint32_t seed = static_cast<uint32_t>(tv.tv_sec) + static_cast<uint32_t>(tv.tv_usec);
  SetSeed(seed);
  return seed ? seed : 4357u;
}

uint32_t Qel_Random::GetUnsignedLong() const {
  if (index >= N) {
    int k = 0;
    for (; k < N - M; ++k) state[k] = Twist(state[k], state[k + 1], state[k + M]);
    // The far word now wraps round to words already renewed in this pass, so k must ascend: k =
    // 227 reads the new word 0.
    for (; k < N - 1; ++k) state[k] = Twist(state[k], state[k + 1], state[k + M - N]);
    state[N - 1] = Twist(state[N - 1], state[0], state[M - 1]);
    index = 0;
  }
  uint32_t y = state[index++];
  // The shifts and masks change only the word handed out; the stored word stays as the next
  // renewal needs it.
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}

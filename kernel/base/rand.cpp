/*
 * A 55-slot table of integers in [0, kBig) yields the uniform numbers, and the exponential and
 * normal deviates draw from it, so a call to one changes what the others return next. The two fast
 * generators keep one 32-bit state each, apart from the table. All state is shared by the process
 * without locks.
 */
#include "kernel/base/rand.h"
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
const int kBig = 1000000000;
const int kSeed = 161803398;

// Process-wide state of the subtractive generator (slot 0 of the table unused).
int table[56];
int next_index = 0;
int next_plus_31 = 0;
bool first_call = true;

float stored_normal = 0.0f;
bool normal_waiting = false;

uint32_t ri = 0;
uint32_t rf = 0;
float prepared = 0.0f;
}  // namespace

static void SubtractiveStart(int seed) {
  long long s = seed < 0 ? -(long long)seed : seed;
  // The remainder keeps the sign of the dividend; a seed beyond the seed
  // constant is brought back into [0, kBig) so that the table never holds
  // values the subtraction below could leave negative.
  long long r = (kSeed - s) % kBig;
  if (r < 0) r += kBig;
  int mj = int(r);
  table[55] = mj;
  int mk = 1;
  for (int i = 1; i <= 54; ++i) {
    // 21 and 55 share no factor, so i = 1 to 54 fills each of the slots 1 to 54 once: 21, 42, 8
    // and so on.
    int ii = (21 * i) % 55;
    table[ii] = mk;
    mk = mj - mk;
    if (mk < 0) mk += kBig;
    mj = table[ii];
  }
  for (int k = 0; k < 4; ++k)
    for (int i = 1; i <= 55; ++i) {
      table[i] -= table[1 + (i + 30) % 55];
      if (table[i] < 0) table[i] += kBig;
    }
  next_index = 0;
  next_plus_31 = 31;
}

double RandReal(int seed) {
  if (first_call || seed < 0) {
    first_call = false;
    SubtractiveStart(seed);
  }
  if (++next_index == 56) next_index = 1;
  if (++next_plus_31 == 56) next_plus_31 = 1;
  int mj = table[next_index] - table[next_plus_31];
  if (mj < 0) mj += kBig;
  table[next_index] = mj;
  return float(mj * 1e-9);
}

void RandRestart() {
  first_call = true;
  normal_waiting = false;
}

double ExpDeviate(int seed) {
  // Zero is redrawn because its logarithm is infinite; the redraw passes 1, as a negative seed
  // would restart the sequence and give the same zero forever.
  float u = float(RandReal(seed));
  while (u == 0.0f) u = float(RandReal(1));
  return float(-log(double(u)));
}

double NorDeviate(int seed) {
  if (normal_waiting) {
    normal_waiting = false;
    return stored_normal;
  }
  float g, h, r;
  int s = seed;
  do {
    g = 2.0f * float(RandReal(s)) - 1.0f;
    // A negative seed kept for the next draw would restart the sequence and make h equal g.
    s = 1;
    h = 2.0f * float(RandReal(s)) - 1.0f;
    r = g * g + h * h;
  } while (r >= 1.0f || r == 0.0f);
  float fac = sqrtf(-2.0f * logf(r) / r);
  stored_normal = g * fac;
  normal_waiting = true;
  return h * fac;
}

void FastRandIntInit(int flag, uint32_t v) {
  if (flag)
    ri = v;
  else
    ri += v;
}

uint32_t FastRandInt() {
  ri = ri * 1664525u + 1013904223u;
  return ri;
}

void FastRandRealInit(int flag, uint32_t v) {
  if (flag)
    rf = v;
  else
    rf += v;
}

double FastRandReal() {
  float value = prepared - 1.0f;
  rf = rf * 1664525u + 1013904223u;
  // 23 state bits under the exponent of 1.0 form a float in [1, 2): 0x400000 gives 1.5, which the
  // next call returns as 0.5.
  uint32_t bits = (rf & 0x7fffffu) | 0x3f800000u;
  memcpy(&prepared, &bits, sizeof prepared);
  return value;
}

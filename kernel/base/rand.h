// Random numbers of the kernel: a subtractive generator with exponential and
// normal deviates (one sequence shared by every user in the process), and
// two fast linear congruential generators.  The deviates are single-
// precision values handed out as doubles.
#pragma once
#include <cstdint>

// Subtractive generator
// The next uniform number of the shared sequence, rounded to single
// precision (so 0.999999999 comes back as 1).  The first call, and every
// call with a negative seed, (re)starts the sequence from |seed|; a
// positive seed after the first call is ignored.  Callers pass 1.
double RandReal(int seed);
// -ln u for the next non-zero uniform u.
double ExpDeviate(int seed);
// A standard normal deviate by the polar method; every other call returns
// the second deviate stored by the call before.
double NorDeviate(int seed);
// A negative seed restarts the sequence for the first uniform number drawn
// by ExpDeviate and NorDeviate; any further numbers they need continue it.
// Puts the shared sequence back where the process began it: the next call
// starts it from its seed as the first call does, and a normal deviate
// kept by NorDeviate is dropped.
void RandRestart();

// Fast generators (x = x * 1664525 + 1013904223 modulo 2^32)
// flag non-zero: the state becomes v; zero: v is added to the state.
void FastRandIntInit(int flag, uint32_t v);
uint32_t FastRandInt();  // steps the state and returns it
void FastRandRealInit(int flag, uint32_t v);
// Returns the value in [0, 1) prepared by the call before (the very first
// call returns -1), then steps the state and prepares the next from its bits.
double FastRandReal();

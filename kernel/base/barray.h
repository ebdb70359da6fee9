// Fixed-size bit array: which transmitters or receivers lie inside an object,
// which grid samples belong to a region.  Bit i is bit i % 32 (1u << (i % 32))
// of word i / 32; callers read bits through BarrayGet.
#pragma once
#include <cstdint>

struct TDBarray {
  uint32_t* words;  // null for 0 bits
  int nbits;
  int nset;    // bits currently set
  int nwords;  // smallest word count that holds nbits
};

// Lifecycle
// A new array of `nbits` clear bits.  A negative size is a fatal internal
// error.
TDBarray* BarrayCreate(int nbits);
// An independent copy with the same size, bits and count; null for null.
TDBarray* BarrayCopy(const TDBarray* array);
// Frees words and record.  Accepts null; returns null.
TDBarray* BarrayDestroy(TDBarray* array);

// Updates.  An index outside 0 .. nbits-1 is a fatal internal error.
// Sets the bit, counting it only when it was clear.
void BarraySet(TDBarray* array, int index);
// Clears the bit, uncounting it only when it was set.
void BarrayUnSet(TDBarray* array, int index);
// Clears every bit and the count.  Accepts null.
void BarrayClear(TDBarray* array);

// Queries
// The bit count; 0 for null.
int BarraySize(const TDBarray* array);
// Bit `index` as 0 or 1; 0 for null and for an index outside the array
// (an absent mask marks nothing).
int BarrayGet(const TDBarray* array, int index);

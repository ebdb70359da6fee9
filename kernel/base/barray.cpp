/*
 * Keeps flags in 32-bit words beside a running count of the ones. Creation zeroes the words,
 * setting and unsetting change a bit and the count together, and copying carries both over, so
 * nset matches the bits without a scan. The word count fixed at creation also sizes the later
 * clear, copy and free.
 */
#include "kernel/base/barray.h"
#include <cstring>
#include "kernel/base/err.h"
#include "kernel/base/zumem.h"

// Rounds up without adding 31 first, which could overflow for sizes near INT_MAX: 64 bits give 2
// words, 65 give 2 + 1 = 3, and 0 gives none.
static int WordCount(int nbits) { return nbits / 32 + (nbits % 32 != 0); }

TDBarray* BarrayCreate(int nbits) {
  if (nbits < 0) ZuErrorHandler(ERR_FATAL, "in BarrayCreate(): size %d?", nbits);
  TDBarray* array = ZuNew<TDBarray>();
  array->nbits = nbits;
  array->nset = 0;
  array->nwords = WordCount(nbits);
  array->words = nullptr;
  if (array->nwords > 0) {
    // an array whose words cannot be had goes again (kernel/base/command.h)
    try {
      array->words = static_cast<uint32_t*>(ZuMemAllocArray(array->nwords, sizeof(uint32_t)));
    } catch (...) {
      ZuDelete(array);
      throw;
    }
    memset(array->words, 0, array->nwords * sizeof(uint32_t));
  }
  return array;
}

TDBarray* BarrayCopy(const TDBarray* array) {
  if (!array) return nullptr;
  TDBarray* copy = BarrayCreate(array->nbits);
  if (copy->nwords > 0) memcpy(copy->words, array->words, copy->nwords * sizeof(uint32_t));
  // The words were copied whole, not through BarraySet, so the count is still 0 here and must be
  // taken over separately.
  copy->nset = array->nset;
  return copy;
}

TDBarray* BarrayDestroy(TDBarray* array) {
  if (!array) return nullptr;
  if (array->words) ZuMemFreeArray(array->words, array->nwords, sizeof(uint32_t));
  ZuDelete(array);
  return nullptr;
}

void BarraySet(TDBarray* array, int index) {
  if (index < 0 || index >= array->nbits)
    ZuErrorHandler(ERR_FATAL, "in BarraySet(): index %d?", index);
  // Index 37 selects bit 5 of word 1; the unsigned 1 keeps a shift by 31 well defined.
  uint32_t mask = uint32_t(1) << (index % 32);
  uint32_t& word = array->words[index / 32];
  if (!(word & mask)) {
    word |= mask;
    array->nset++;
  }
}

void BarrayUnSet(TDBarray* array, int index) {
  if (index < 0 || index >= array->nbits)
    ZuErrorHandler(ERR_FATAL, "in BarrayUnSet(): index %d?", index);
  uint32_t mask = uint32_t(1) << (index % 32);
  uint32_t& word = array->words[index / 32];
  if (word & mask) {
    word &= ~mask;
    array->nset--;
  }
}

void BarrayClear(TDBarray* array) {
  if (!array) return;
  if (array->nwords > 0) memset(array->words, 0, array->nwords * sizeof(uint32_t));
  array->nset = 0;
}

int BarraySize(const TDBarray* array) { return array ? array->nbits : 0; }

int BarrayGet(const TDBarray* array, int index) {
  if (!array || index < 0 || index >= array->nbits) return 0;
  return int((array->words[index / 32] >> (index % 32)) & 1u);
}

/*
 * Stores integer values by index and links the defined indices in a list, in the order they were
 * first defined. An entry's item pointer is both its defined mark and its place in that list, so
 * defining, undefining and stepping to the next index need no search. Clearing walks the list and
 * not the whole array.
 */
#include "kernel/base/larray.h"
#include <cstdint>
#include <cstring>
#include "kernel/base/err.h"
#include "kernel/base/zumem.h"

// Indices ride in the items' data pointers.
static void* IntData(int value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }
static int DataInt(const void* data) { return static_cast<int>(reinterpret_cast<intptr_t>(data)); }

// The entry of an index; an index outside the array would read or write
// beyond the entries.
static TDLarrayEntry* Entry(const TDLarray* array, int index, const char* function) {
  if (index < 0 || index >= array->nentries)
    ZuErrorHandler(ERR_FATAL, "in %s(): index %d?", function, index);
  return &array->entries[index];
}

TDLarray* LarrayCreate(int nentries) {
  if (nentries < 0) ZuErrorHandler(ERR_FATAL, "in LarrayCreate(): size %d?", nentries);
  TDLarray* array = ZuNew<TDLarray>();
  // Null pointers let LarrayDestroy take down a half-built array if one of the allocations below
  // throws.
  array->defined = nullptr;
  array->nentries = nentries;
  array->entries = nullptr;
  // an array that cannot be had whole goes again (kernel/base/command.h)
  try {
    array->defined = ListCreate();
    if (nentries > 0) {
      array->entries = static_cast<TDLarrayEntry*>(ZuMemAllocArray(nentries, sizeof(TDLarrayEntry)));
      memset(array->entries, 0, nentries * sizeof(TDLarrayEntry));
    }
  } catch (...) {
    LarrayDestroy(array);
    throw;
  }
  return array;
}

TDLarray* LarrayDestroy(TDLarray* array) {
  if (!array) return nullptr;
  array->defined = ListDestroy(array->defined);
  if (array->entries) ZuMemFreeArray(array->entries, array->nentries, sizeof(TDLarrayEntry));
  ZuDelete(array);
  return nullptr;
}

// Redefining changes the value but keeps the place: defining 5, 2 and 5 again leaves the order 5,
// 2.
void LarrayDefine(TDLarray* array, int index, int value) {
  TDLarrayEntry* entry = Entry(array, index, "LarrayDefine");
  entry->value = value;
  if (!entry->item) {
    entry->item = ItemCreate(IntData(index));
    ListAppend(array->defined, entry->item);
  }
}

void LarrayUnDefine(TDLarray* array, int index) {
  TDLarrayEntry* entry = Entry(array, index, "LarrayUnDefine");
  if (!entry->item) return;
  ListDestroyItem(array->defined, entry->item);
  // The value stays in the entry; only the null item marks the index undefined.
  entry->item = nullptr;
}

void LarrayClear1(TDLarray* array) { LarrayClear2(array, nullptr); }

void LarrayClear2(TDLarray* array, TDLarrayCallback callback) {
  for (TDItem* item = array->defined->first; item; item = item->succ) {
    TDLarrayEntry* entry = &array->entries[DataInt(item->data)];
    // The callback must not change this array's list, since the walk still needs item->succ.
    if (callback) callback(entry->value);
    entry->item = nullptr;
  }
  ListClear(array->defined);
}

// Does not check that the index is defined: a never-defined entry reads 0, an undefined one its
// last value.
int LarrayValue(const TDLarray* array, int index) { return Entry(array, index, "LarrayValue")->value; }

int LarraySize(const TDLarray* array) { return array->defined->count; }

int LarrayFirstDefined(const TDLarray* array) {
  const TDItem* first = array->defined->first;
  return first ? DataInt(first->data) : -1;
}

// Returns -1 after the last index and also for an undefined one, so a walk that removes the
// current index must fetch the next one first.
int LarrayNextDefined(const TDLarray* array, int index) {
  const TDItem* item = Entry(array, index, "LarrayNextDefined")->item;
  if (!item || !item->succ) return -1;
  return DataInt(item->succ->data);
}

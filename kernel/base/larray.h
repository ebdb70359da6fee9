// Integer array that remembers which of its entries are defined, in the order
// of their first definition, so that clearing and walking cost only the
// defined entries (indices of segments or corners already used in a search).
#pragma once
#include "kernel/base/list.h"

// An entry holds its value and its item in the list of defined indices, null
// while the index is undefined.
struct TDLarrayEntry {
  int value;
  TDItem* item;
};

struct TDLarray {
  TDList* defined;  // each item's data holds a defined index
  TDLarrayEntry* entries;
  int nentries;
};

typedef void (*TDLarrayCallback)(int value);

// Lifecycle
// An array of `nentries` undefined entries whose values are 0.  A negative
// count is a fatal internal error.
TDLarray* LarrayCreate(int nentries);
// Frees entries, list and record.  Accepts null; returns null.
TDLarray* LarrayDestroy(TDLarray* array);

// Updates.  Every index argument must lie in 0 .. nentries-1; any other is a
// fatal internal error.
// Stores the value; an index that was undefined joins the end of the list of
// defined indices.
void LarrayDefine(TDLarray* array, int index, int value);
// Marks the index undefined and takes it out of the list; its value stays.
void LarrayUnDefine(TDLarray* array, int index);
// Marks every defined index undefined; the values stay.
void LarrayClear1(TDLarray* array);
// As LarrayClear1, first calling `callback` with the value of every defined
// entry in the order of definition.
void LarrayClear2(TDLarray* array, TDLarrayCallback callback);

// Queries
// The value stored at the index, defined or not.
int LarrayValue(const TDLarray* array, int index);
// The number of defined indices.
int LarraySize(const TDLarray* array);

// Iteration, in the order of definition
// The first defined index, -1 when none.
int LarrayFirstDefined(const TDLarray* array);
// The defined index after `index`; -1 after the last or when `index` is not
// defined.
int LarrayNextDefined(const TDLarray* array, int index);

// Sequence of list items that can be sorted by a compare function and kept
// sorted by insertion: the event queue of the angular sweep.  The order is
// ascending by the compare function, the least item first.
#pragma once
#include "kernel/base/item.h"

// qsort convention on an array of data pointers: the function receives the
// addresses of two items' data pointers and returns -1, 0 or 1.
typedef int (*TDSortSeqCompare)(const void* a, const void* b);

struct TDSortSeq {
  int sorted;  // 1 after SortSeqSort
  int count;
  TDItem* first;
  TDItem* last;
  TDSortSeqCompare compare;
};

// Lifecycle
// An empty sequence, not marked sorted.
TDSortSeq* SortSeqCreate(TDSortSeqCompare compare);
// Puts every item on the free list of items (their data untouched) and frees
// the record.  Accepts null; returns null.
TDSortSeq* SortSeqDestroy(TDSortSeq* seq);

// Linking
// Links the item after the last.  Appending to an empty sequence clears the
// sorted mark; appending to a non-empty one leaves it as it is.
void SortSeqAppend(TDSortSeq* seq, TDItem* item);
// Links `fresh` after `item` (as the last when `item` was last); returns the
// former successor of `item`.
TDItem* SortSeqInsertAfter(TDSortSeq* seq, TDItem* item, TDItem* fresh);
// Links `fresh` before `item` (as the first when `item` was first); returns
// the former predecessor of `item`.
TDItem* SortSeqInsertBefore(TDSortSeq* seq, TDItem* item, TDItem* fresh);
// Links `fresh` at its place in the ascending order, walking from `start`
// (the first item when null): after equal items met walking towards the
// last, before equal items met walking towards the first.  `fresh` must not
// compare equal to the start item (fatal internal error).  Returns the number
// of items walked past.
int SortSeqInsertSorted(TDSortSeq* seq, TDItem* start, TDItem* fresh);

// Sorting
// Sorts the data pointers into ascending order (the items stay where they
// are, their data moves) and marks the sequence sorted.  Equal elements keep
// their relative order, so repeated runs give the same sequence.
void SortSeqSort(TDSortSeq* seq);

// Queries
// 1 when the sequence holds no item.
int SortSeqEmpty(const TDSortSeq* seq);
int SortSeqSize(const TDSortSeq* seq);
// The least (greatest) item when the sequence is marked sorted, else null.
TDItem* SortSeqMin(const TDSortSeq* seq);
TDItem* SortSeqMax(const TDSortSeq* seq);

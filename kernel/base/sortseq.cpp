/*
 * Keeps a doubly linked list of items with a count and a flag that says whether it has been
 * sorted. Items are either linked in at a given place or placed by the caller's compare function,
 * while SortSeqSort orders the whole list at once through a temporary array. Only that sort sets
 * the flag, and the queries for the smallest and largest item depend on it.
 */
#include "kernel/base/sortseq.h"
#include "kernel/base/err.h"
#include "kernel/base/zumem.h"

TDSortSeq* SortSeqCreate(TDSortSeqCompare compare) {
  TDSortSeq* seq = ZuNew<TDSortSeq>();
  seq->sorted = 0;
  seq->count = 0;
  seq->first = nullptr;
  seq->last = nullptr;
  seq->compare = compare;
  return seq;
}

TDSortSeq* SortSeqDestroy(TDSortSeq* seq) {
  if (!seq) return nullptr;
  ItemListDestroy2(seq->first, seq->last);
  ZuDelete(seq);
  return nullptr;
}

void SortSeqAppend(TDSortSeq* seq, TDItem* item) {
  item->pred = seq->last;
  item->succ = nullptr;
  if (seq->last) {
    seq->last->succ = item;
  } else {
    seq->first = item;
    seq->sorted = 0;
  }
  seq->last = item;
  seq->count++;
}

// Returns the item that followed before the insertion, null when item was the last. The order of
// the data is not checked.
TDItem* SortSeqInsertAfter(TDSortSeq* seq, TDItem* item, TDItem* fresh) {
  TDItem* succ = item->succ;
  fresh->pred = item;
  fresh->succ = succ;
  if (succ)
    succ->pred = fresh;
  else
    seq->last = fresh;
  item->succ = fresh;
  seq->count++;
  return succ;
}

TDItem* SortSeqInsertBefore(TDSortSeq* seq, TDItem* item, TDItem* fresh) {
  TDItem* pred = item->pred;
  fresh->succ = item;
  fresh->pred = pred;
  if (pred)
    pred->succ = fresh;
  else
    seq->first = fresh;
  item->pred = fresh;
  seq->count++;
  return pred;
}

// Searches from start, or from the first item when start is null, in the direction the first
// comparison gives. Returns how many items were passed, 0 for an empty sequence: 25 put into 10,
// 20, 30 from the front passes 10 and 20 and returns 2. For the starting item compare must return
// exactly -1 or 1; an equal one ends in the fatal error.
int SortSeqInsertSorted(TDSortSeq* seq, TDItem* start, TDItem* fresh) {
  if (!seq->first) {
    fresh->pred = nullptr;
    fresh->succ = nullptr;
    seq->first = fresh;
    seq->last = fresh;
    seq->count = 1;
    return 0;
  }
  TDItem* at = start ? start : seq->first;
  int order = seq->compare(&at->data, &fresh->data);
  int passed = 1;
  if (order == -1) {
    // walk towards the last past every item not greater than the new one
    while (at->succ && seq->compare(&at->succ->data, &fresh->data) <= 0) {
      at = at->succ;
      passed++;
    }
    SortSeqInsertAfter(seq, at, fresh);
  } else if (order == 1) {
    // walk towards the first past every item not less than the new one
    while (at->pred && seq->compare(&at->pred->data, &fresh->data) >= 0) {
      at = at->pred;
      passed++;
    }
    SortSeqInsertBefore(seq, at, fresh);
  } else {
    ZuErrorHandler(ERR_FATAL, "in SortSeqInsertSorted(): unexpected");
  }
  return passed;
}

// Stable bottom-up merge of runs of doubling width, alternating between the
// two buffers; returns the buffer that holds the sorted result.
static void** MergeSort(void** data, void** scratch, int n, TDSortSeqCompare compare) {
  void** from = data;
  void** to = scratch;
  for (int width = 1; width < n; width *= 2) {
    for (int lo = 0; lo < n; lo += 2 * width) {
      // Both bounds are cut at n, so a last run without a partner has mid = hi = n and is copied
      // unchanged.
      int mid = lo + width < n ? lo + width : n;
      int hi = lo + 2 * width < n ? lo + 2 * width : n;
      int i = lo, j = mid, k = lo;
      // take from the right run only when strictly less, which keeps equal
      // elements in their order
      while (i < mid && j < hi) to[k++] = compare(&from[j], &from[i]) < 0 ? from[j++] : from[i++];
      while (i < mid) to[k++] = from[i++];
      while (j < hi) to[k++] = from[j++];
    }
    // Each pass swaps the roles of the buffers: n = 5 takes the widths 1, 2 and 4, so the result
    // ends in scratch.
    void** swap = from;
    from = to;
    to = swap;
  }
  return from;
}

void SortSeqSort(TDSortSeq* seq) {
  int n = seq->count;
  if (n > 1) {
    void** data = static_cast<void**>(ZuMemAllocArray(2 * size_t(n), sizeof(void*)));
    int i = 0;
    for (TDItem* item = seq->first; item && i < n; item = item->succ) data[i++] = item->data;
    void** sorted = MergeSort(data, data + n, i, seq->compare);
    i = 0;
    // Only the data pointers are rearranged and the links stay, so an item pointer held across the
    // sort may afterwards lead to other data.
    for (TDItem* item = seq->first; item && i < n; item = item->succ) item->data = sorted[i++];
    // The block is freed through data, because sorted may point into its second half.
    ZuMemFreeArray(data, 2 * size_t(n), sizeof(void*));
  }
  seq->sorted = 1;
}

int SortSeqEmpty(const TDSortSeq* seq) { return seq->count == 0; }

int SortSeqSize(const TDSortSeq* seq) { return seq->count; }

// Null means either an empty sequence or one whose sorted flag is not set.
TDItem* SortSeqMin(const TDSortSeq* seq) { return seq->sorted ? seq->first : nullptr; }

TDItem* SortSeqMax(const TDSortSeq* seq) { return seq->sorted ? seq->last : nullptr; }

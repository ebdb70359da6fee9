/*
 * Keeps a doubly linked chain, its two end pointers and its count in step through linking,
 * unlinking and destroying. List records and items are allocated separately, so clearing a list
 * recycles the items while the record lives on. Single items leave through ListRemoveItem, except
 * in ListDestroyTailFast; the destroying forms wrap the callback and the recycling around it. An
 * item must belong to the list passed with it, because the end pointers and count of that list are
 * the ones adjusted.
 */
#include "kernel/base/list.h"
#include "kernel/base/zumem.h"

TDList* ListCreate() { return ListCreate1(nullptr); }

TDList* ListCreate1(TDItemCallback destroy) {
  TDList* list = ZuNew<TDList>();
  list->first = nullptr;
  list->last = nullptr;
  list->count = 0;
  list->destroy = destroy;
  return list;
}

TDList* ListClear(TDList* list) {
  if (!list) return nullptr;
  // The callback survives the clearing, so data appended later is owned on the same terms.
  if (list->first) ItemListDestroy3(list->first, list->last, list->destroy);
  list->first = nullptr;
  list->last = nullptr;
  list->count = 0;
  return list;
}

TDList* ListDestroy(TDList* list) {
  if (!list) return nullptr;
  ListClear(list);
  ZuDelete(list);
  return nullptr;
}

TDItem* ListAppendData(TDList* list, void* data) {
  TDItem* item;
  try {
    item = ItemCreate(data);
  } catch (...) {
    if (list->destroy) list->destroy(data);
    throw;
  }
  ListAppend(list, item);
  return item;
}

// Splices in constant time by joining the two chains at one point; counts 2 and 3 become 5 and 0.
// The callback of b does not move along: from here on a's callback decides what happens to the
// data. The lists must be distinct, since b is emptied at the end.
TDList* ListCat(TDList* a, TDList* b) {
  if (!b->first) return a;
  if (a->first) {
    a->last->succ = b->first;
    b->first->pred = a->last;
  } else {
    a->first = b->first;
  }
  a->last = b->last;
  a->count += b->count;
  b->first = nullptr;
  b->last = nullptr;
  b->count = 0;
  return a;
}

TDItem* ListAppend(TDList* list, TDItem* item) {
  TDItem* last = list->last;
  item->pred = last;
  item->succ = nullptr;
  if (last)
    last->succ = item;
  else
    list->first = item;
  list->last = item;
  list->count++;
  return last;
}

// Reads the last item without a test, and leaves the first pointer alone because an append to a
// non-empty list cannot change it.
TDList* ListAppendFast(TDList* list, TDItem* item) {
  item->pred = list->last;
  item->succ = nullptr;
  list->last->succ = item;
  list->last = item;
  list->count++;
  return list;
}

void ListPush(TDList* list, TDItem* item) {
  TDItem* first = list->first;
  item->pred = nullptr;
  item->succ = first;
  if (first)
    first->pred = item;
  else
    list->last = item;
  list->first = item;
  list->count++;
}

TDList* ListPushFast(TDList* list, TDItem* item) {
  item->pred = nullptr;
  item->succ = list->first;
  list->first->pred = item;
  list->first = item;
  list->count++;
  return list;
}

void ListInsertAsPred(TDList* list, TDItem* item, TDItem* fresh) {
  fresh->succ = item;
  fresh->pred = item->pred;
  if (item->pred)
    item->pred->succ = fresh;
  else
    list->first = fresh;
  // Must come after the old predecessor has been read for both the new item and its neighbour.
  item->pred = fresh;
  list->count++;
}

TDItem* ListInsertAsSucc(TDList* list, TDItem* item, TDItem* fresh) {
  fresh->pred = item;
  fresh->succ = item->succ;
  if (item->succ)
    item->succ->pred = fresh;
  else
    list->last = fresh;
  item->succ = fresh;
  list->count++;
  return fresh;
}

// For the only item of a list both end branches run, so first and last become null together.
TDItem* ListRemoveItem(TDList* list, TDItem* item) {
  if (item->pred)
    item->pred->succ = item->succ;
  else
    list->first = item->succ;
  if (item->succ)
    item->succ->pred = item->pred;
  else
    list->last = item->pred;
  item->pred = nullptr;
  item->succ = nullptr;
  list->count--;
  return item;
}

TDItem* ListDestroyItem(TDList* list, TDItem* item) {
  // Taken before the removal, which clears the item's links.
  TDItem* succ = item->succ;
  ListRemoveItem(list, item);
  if (list->destroy) list->destroy(item->data);
  ItemDestroy(item);
  return succ;
}

TDItem* ListRemoveHead(TDList* list) {
  if (!list->first) return nullptr;
  return ListRemoveItem(list, list->first);
}

TDItem* ListDestroyHead(TDList* list) {
  if (!list->first) return nullptr;
  return ListDestroyItem(list, list->first);
}

TDItem* ListRemoveTail(TDList* list) {
  if (!list->last) return nullptr;
  return ListRemoveItem(list, list->last);
}

TDItem* ListDestroyTail(TDList* list) {
  if (!list->last) return nullptr;
  ListDestroyItem(list, list->last);
  // The old tail had no successor to return, so the new tail is read from the list instead.
  return list->last;
}

void ListDestroyTailFast(TDList* list) {
  TDItem* item = list->last;
  list->last = item->pred;
  // The new tail is dereferenced here, which is why one item is not enough.
  list->last->succ = nullptr;
  list->count--;
  if (list->destroy) list->destroy(item->data);
  ItemDestroy(item);
}

void ListReverse(TDList* list) {
  if (!list) return;
  for (TDItem* item = list->first; item;) {
    // The next step is saved first because the swap overwrites it. Chain A, B, C ends as C, B, A
    // once the end pointers are exchanged below.
    TDItem* succ = item->succ;
    item->succ = item->pred;
    item->pred = succ;
    item = succ;
  }
  TDItem* first = list->first;
  list->first = list->last;
  list->last = first;
}

int ListConsistencyCheck(const TDList* list) {
  if (!list || list->count == 0) return 1;
  // Walks stop one past the count, so a cycle cannot keep them going.
  int n = 0;
  // With a count of 3 and a cycle, the walk stops at n = 4, which differs from 3 and fails the
  // check.
  for (const TDItem* item = list->first; item && n <= list->count; item = item->succ) n++;
  if (n != list->count) return 0;
  n = 0;
  for (const TDItem* item = list->last; item && n <= list->count; item = item->pred) n++;
  return n == list->count;
}

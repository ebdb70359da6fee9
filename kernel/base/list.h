// Doubly linked list of untyped items, the kernel's one general container.
// The list owns its items; it owns their data only through its destroy
// callback, which every destroying operation calls with each item's data.
// Callers iterate directly over the links: first, then successors.
#pragma once
#include "kernel/base/item.h"

// Invariants: an empty list has no first or last item and count 0; the first
// item has no predecessor, the last no successor; count equals the number of
// items walked in either direction.
struct TDList {
  TDItem* first;
  TDItem* last;
  int count;
  TDItemCallback destroy;  // or null: the data is not the list's
};

// Lifecycle
TDList* ListCreate();
TDList* ListCreate1(TDItemCallback destroy);
// Calls the callback (if any) with each item's data, first to last, puts the
// items on the free list and frees the record.  Accepts null; returns null.
TDList* ListDestroy(TDList* list);
// As ListDestroy but keeps the record, now empty and usable.  Accepts null;
// returns the list.
TDList* ListClear(TDList* list);

// Linking.  An item may be linked into one list at a time; the "Fast"
// variants require a list that is not empty.
// Moves every item of b to the end of a (b stays, empty); returns a.
TDList* ListCat(TDList* a, TDList* b);
// Links the item as the last; returns the previous last item (null when the
// list was empty).
TDItem* ListAppend(TDList* list, TDItem* item);
// Appends `data` in a new item and returns the item.  When no item can be
// had (the command failed, kernel/base/command.h) a list that owns its
// data (destroy callback) releases `data` before the failure passes on, so
// that a record made for the list is never lost on its way in.
TDItem* ListAppendData(TDList* list, void* data);
TDList* ListAppendFast(TDList* list, TDItem* item);
void ListPush(TDList* list, TDItem* item);
TDList* ListPushFast(TDList* list, TDItem* item);
// Links `fresh` before `item` (as the first when `item` was first).
void ListInsertAsPred(TDList* list, TDItem* item, TDItem* fresh);
// Links `fresh` after `item` (as the last when `item` was last); returns it.
TDItem* ListInsertAsSucc(TDList* list, TDItem* item, TDItem* fresh);

// Unlinking.  The Remove operations hand the unlinked item (links cleared,
// data untouched) to the caller, who recycles it with ItemDestroy; the
// Destroy operations pass its data to the callback and recycle it.
TDItem* ListRemoveItem(TDList* list, TDItem* item);
// Returns the former successor of the destroyed item.
TDItem* ListDestroyItem(TDList* list, TDItem* item);
// Null when the list is empty.
TDItem* ListRemoveHead(TDList* list);
// Returns the new first item; null when the list is (or becomes) empty.
TDItem* ListDestroyHead(TDList* list);
TDItem* ListRemoveTail(TDList* list);
// Returns the new last item; null when the list is (or becomes) empty.
TDItem* ListDestroyTail(TDList* list);
// ListDestroyTail for a list known to hold at least two items.
void ListDestroyTailFast(TDList* list);

// Reordering
// Reverses the order in place.  Accepts null.
void ListReverse(TDList* list);

// Queries
// 1 when the count matches the items found walking from the first along the
// successors and from the last along the predecessors (also for a null list
// or a count of 0), else 0.  A broken chain ends the walk, never hangs it.
int ListConsistencyCheck(const TDList* list);

// List items of the kernel's one general container.  Items are recycled
// through one global free list, so the many short-lived items of a ray search
// cost no allocator calls; the free list goes back to the allocator only at
// shut-down (ItemGarbageDestroy).
#pragma once

// One link of a TDList.  The item does not own its data; the sets keep small
// integers (indices, keys) in the data field.
struct TDItem {
  TDItem* pred;  // null for the first item
  TDItem* succ;  // null for the last item
  void* data;
};

// Called with the data of each item that a destroying operation releases.
typedef void (*TDItemCallback)(void* data);

// Lifecycle
// An unlinked item holding `data`: the most recently freed item when the free
// list has one, else a new block from the allocator.
TDItem* ItemCreate(void* data);
// Puts the item on the free list; its data is not touched.  The item must not
// be linked into a list any more.  A null item is ignored.
void ItemDestroy(TDItem* item);
// Puts the chain first..last (linked through the successors) on the free list
// in one splice.  Nothing when either end is null.
void ItemListDestroy2(TDItem* first, TDItem* last);
// As ItemListDestroy2, first calling `destroy` (when given) with the data of
// every item from first to last.
void ItemListDestroy3(TDItem* first, TDItem* last, TDItemCallback destroy);
// Returns every item on the free list to the allocator; the kernel shut-down
// calls it, and it must run before ZuMemoryDestroy, since the free list points
// into allocator memory.  ItemCreate allocates again afterwards.
void ItemGarbageDestroy();

#include "kernel/base/item.h"
#include "kernel/base/zumem.h"

// The free list, linked through the successor fields, last freed first.
static TDItem* garbage_items = nullptr;

TDItem* ItemCreate(void* data) {
  TDItem* item = garbage_items;
  if (item)
    garbage_items = item->succ;
  else
    item = ZuNew<TDItem>();
  item->pred = nullptr;
  item->succ = nullptr;
  item->data = data;
  return item;
}

void ItemDestroy(TDItem* item) {
  if (!item) return;
  item->succ = garbage_items;
  garbage_items = item;
}

void ItemListDestroy2(TDItem* first, TDItem* last) {
  if (!first || !last) return;
  last->succ = garbage_items;
  garbage_items = first;
}

void ItemListDestroy3(TDItem* first, TDItem* last, TDItemCallback destroy) {
  if (!first || !last) return;
  if (destroy) {
    // The callback sees data only, so the chain cannot change under the walk.
    for (TDItem* item = first;; item = item->succ) {
      destroy(item->data);
      if (item == last || !item->succ) break;
    }
  }
  ItemListDestroy2(first, last);
}

void ItemGarbageDestroy() {
  while (garbage_items) {
    TDItem* item = garbage_items;
    garbage_items = item->succ;
    ZuDelete(item);
  }
}

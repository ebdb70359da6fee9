/*
 * Keeps a set of integer keys in chained buckets, with a second list naming the buckets that hold
 * something. Defining a bucket's first key links it into that list, and removing its last key
 * unlinks it. Each bucket remembers its own link there, so unlinking needs no search, and clearing
 * visits only occupied buckets.
 */
#include "kernel/base/hbarray.h"
#include <cstdint>
#include <cstring>
#include "kernel/base/err.h"
#include "kernel/base/zumem.h"

// Keys and bucket indices ride in the items' data pointers.
static void* IntData(int value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }
static int DataInt(const void* data) { return static_cast<int>(reinterpret_cast<intptr_t>(data)); }

// The bucket of a key; a negative key would index before the bucket array.
static TDHbarrayBucket* Bucket(const TDHbarray* set, int key, const char* function) {
  if (key < 0) ZuErrorHandler(ERR_FATAL, "in %s(): key %d?", function, key);
  // With 8 buckets, keys 3 and 11 both land in bucket 3.
  return &set->buckets[key % set->nbuckets];
}

TDHbarray* HbarrayCreate(int nbuckets) {
  if (nbuckets <= 0) ZuErrorHandler(ERR_FATAL, "in HbarrayCreate(): size %d?", nbuckets);
  TDHbarray* set = ZuNew<TDHbarray>();
  set->used = ListCreate();
  set->nbuckets = nbuckets;
  set->buckets = static_cast<TDHbarrayBucket*>(ZuMemAllocArray(nbuckets, sizeof(TDHbarrayBucket)));
  // Null keys mark a bucket as empty, so the array must start zeroed.
  memset(set->buckets, 0, nbuckets * sizeof(TDHbarrayBucket));
  return set;
}

int HbarrayIsDefined(const TDHbarray* set, int key) {
  const TDHbarrayBucket* bucket = Bucket(set, key, "HbarrayIsDefined");
  if (!bucket->keys) return 0;
  for (const TDItem* item = bucket->keys->first; item; item = item->succ)
    if (DataInt(item->data) == key) return 1;
  return 0;
}

void HbarrayDefine(TDHbarray* set, int key) {
  TDHbarrayBucket* bucket = Bucket(set, key, "HbarrayDefine");
  if (!bucket->keys) {
    bucket->keys = ListCreate();
    bucket->item = ItemCreate(IntData(key % set->nbuckets));
    ListPush(set->used, bucket->item);
  }
  // No test for a key already present: one defined twice needs two HbarrayUnDefine calls to
  // disappear.
  ListPush(bucket->keys, ItemCreate(IntData(key)));
}

void HbarrayUnDefine(TDHbarray* set, int key) {
  TDHbarrayBucket* bucket = Bucket(set, key, "HbarrayUnDefine");
  if (!bucket->keys) return;
  for (TDItem* item = bucket->keys->first; item; item = item->succ) {
    if (DataInt(item->data) != key) continue;
    // The item is gone after this, so the loop must return rather than step to item->succ.
    ListDestroyItem(bucket->keys, item);
    if (bucket->keys->count == 0) {
      bucket->keys = ListDestroy(bucket->keys);
      ListDestroyItem(set->used, bucket->item);
      bucket->item = nullptr;
    }
    return;
  }
}

int HbarraySize(const TDHbarray* set) { return set->used->count; }

void HbarrayClear(TDHbarray* set) {
  for (TDItem* item = set->used->first; item; item = item->succ) {
    // The links in used stay intact during the walk and go together in ListClear; here the bucket
    // only forgets its pointer to one.
    TDHbarrayBucket* bucket = &set->buckets[DataInt(item->data)];
    bucket->keys = ListDestroy(bucket->keys);
    bucket->item = nullptr;
  }
  ListClear(set->used);
}

TDHbarray* HbarrayDestroy(TDHbarray* set) {
  if (!set) return nullptr;
  // The key lists can be reached only through the buckets, so they go before the bucket array.
  HbarrayClear(set);
  set->used = ListDestroy(set->used);
  ZuMemFreeArray(set->buckets, set->nbuckets, sizeof(TDHbarrayBucket));
  ZuDelete(set);
  return nullptr;
}

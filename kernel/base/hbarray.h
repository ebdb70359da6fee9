// Hashed set of non-negative integer keys with a fixed bucket count: which
// walls, or pairs of walls, a search has already met.  Clearing costs only
// the buckets in use, which are kept in a list of their own.
#pragma once
#include "kernel/base/list.h"

// A bucket holds its item in the list of buckets in use and the list of its
// keys (the key defined last first); both null while it is empty.
struct TDHbarrayBucket {
  TDItem* item;
  TDList* keys;
};

// Key k lives in bucket k % nbuckets.
struct TDHbarray {
  TDList* used;  // each item's data holds the index of a bucket in use
  TDHbarrayBucket* buckets;
  int nbuckets;
};

// Lifecycle
// An empty set of `nbuckets` buckets; a count of 0 or less is fatal.
TDHbarray* HbarrayCreate(int nbuckets);
// Clears the set and frees it.  Accepts null; returns null.
TDHbarray* HbarrayDestroy(TDHbarray* set);

// Updates.  A negative key is a fatal internal error.
// Puts the key at the head of its bucket (a key already there is added
// again); a bucket's first key puts the bucket at the head of the list of
// buckets in use.
void HbarrayDefine(TDHbarray* set, int key);
// Removes the first occurrence of the key; a bucket left empty leaves the
// list of buckets in use.  An absent key changes nothing.
void HbarrayUnDefine(TDHbarray* set, int key);
// Empties every bucket in use; the set stays usable.
void HbarrayClear(TDHbarray* set);

// Queries
// 1 when the key is in the set, else 0.  A negative key is fatal.
int HbarrayIsDefined(const TDHbarray* set, int key);
// The number of buckets in use, not the number of keys.
int HbarraySize(const TDHbarray* set);

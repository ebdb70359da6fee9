/*
 * Checks a set of non-negative integer keys hashed by remainder into a fixed number of buckets.
 * Each bucket in use holds a list of its keys and has an item in the set's list of used buckets,
 * so a clear can be checked through both. The size counts buckets in use, not keys. The tests also
 * read the buckets directly, because the public calls don't show the order of keys or whether an
 * emptied bucket was released.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "containers_testing.h"
#include "kernel/base/hbarray.h"

namespace {

using HbarrayTest = ContainerTest;

// With 10 buckets, 3 and 13 both land in bucket 3, so the size stays 1 until the second of them is
// removed. Key 23 maps there too but was not defined, so a lookup has to compare keys.
TEST_F(HbarrayTest, KeysShareTheirBucket) {
  TDHbarray* set = HbarrayCreate(10);
  EXPECT_EQ(HbarraySize(set), 0);
  HbarrayDefine(set, 3);
  HbarrayDefine(set, 13);
  EXPECT_EQ(HbarraySize(set), 1);
  EXPECT_EQ(set->buckets[3].keys->count, 2);
  EXPECT_EQ(HbarrayIsDefined(set, 3), 1);
  EXPECT_EQ(HbarrayIsDefined(set, 13), 1);
  EXPECT_EQ(HbarrayIsDefined(set, 23), 0);
  EXPECT_EQ(HbarrayIsDefined(set, 4), 0);
  HbarrayUnDefine(set, 3);
  EXPECT_EQ(HbarrayIsDefined(set, 3), 0);
  EXPECT_EQ(HbarraySize(set), 1);
  HbarrayUnDefine(set, 13);
  EXPECT_EQ(HbarraySize(set), 0);
  EXPECT_EQ(set->buckets[3].keys, nullptr);
  EXPECT_EQ(set->buckets[3].item, nullptr);
  HbarrayUnDefine(set, 13);  // absent: nothing happens
  EXPECT_EQ(HbarraySize(set), 0);
  EXPECT_EQ(HbarrayDestroy(set), nullptr);
}

TEST_F(HbarrayTest, BucketsInUseNewestFirstAndDuplicatesCount) {
  TDHbarray* set = HbarrayCreate(7);
  HbarrayDefine(set, 0);
  HbarrayDefine(set, 9);  // bucket 2
  HbarrayDefine(set, 4);
  HbarrayDefine(set, 2);  // bucket 2 again: no new bucket
  EXPECT_EQ(HbarraySize(set), 3);
  std::vector<int> order;
  // The items carry the bucket number itself in the data pointer, not an address.
  for (TDItem* item = set->used->first; item; item = item->succ)
    order.push_back(static_cast<int>(reinterpret_cast<intptr_t>(item->data)));
  EXPECT_EQ(order, (std::vector<int>{4, 2, 0}));
  // the key defined last heads its bucket
  EXPECT_EQ(reinterpret_cast<intptr_t>(set->buckets[2].keys->first->data), 2);
  // Key 4 is now held twice; each removal takes out one copy, and bucket 4 is given up with the
  // second.
  HbarrayDefine(set, 4);
  HbarrayUnDefine(set, 4);
  EXPECT_EQ(HbarrayIsDefined(set, 4), 1);
  HbarrayUnDefine(set, 4);
  EXPECT_EQ(HbarrayIsDefined(set, 4), 0);
  EXPECT_EQ(HbarraySize(set), 2);

  HbarrayClear(set);
  EXPECT_EQ(HbarraySize(set), 0);
  for (int key : {0, 2, 9}) EXPECT_EQ(HbarrayIsDefined(set, key), 0);
  for (int b = 0; b < 7; ++b) EXPECT_EQ(set->buckets[b].keys, nullptr);
  HbarrayDefine(set, 1000001);  // usable after a clear
  EXPECT_EQ(HbarrayIsDefined(set, 1000001), 1);
  EXPECT_EQ(HbarraySize(set), 1);
  HbarrayDestroy(set);
  EXPECT_EQ(HbarrayDestroy(nullptr), nullptr);
}

// The failing calls run in a child process, so the parent's set stays usable and must still be
// destroyed.
TEST_F(HbarrayTest, BadSizeOrNegativeKeyIsFatal) {
  EXPECT_FATAL(HbarrayCreate(0), "in HbarrayCreate(): size 0?");
  EXPECT_FATAL(HbarrayCreate(-4), "in HbarrayCreate(): size -4?");
  TDHbarray* set = HbarrayCreate(10);
  EXPECT_FATAL(HbarrayDefine(set, -1), "in HbarrayDefine(): key -1?");
  EXPECT_FATAL(HbarrayIsDefined(set, -13), "in HbarrayIsDefined(): key -13?");
  EXPECT_FATAL(HbarrayUnDefine(set, -7), "in HbarrayUnDefine(): key -7?");
  HbarrayDestroy(set);
}

}  // namespace

/*
 * Exercises the TDList routines and the free list that destroyed TDItem nodes go back to. Tests
 * usually build a list with Make, change it, and pass it to ListTest::Expect, which compares a
 * forward and a backward walk, the count and the consistency check with the expected values. The
 * callbacks log into the shared vector destroyed, emptied by SetUp before each test, so that both
 * the set and the order of destroyed data can be checked. Several tests compare item addresses,
 * which relies on ItemCreate reusing the item freed last.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "containers_testing.h"
#include "kernel/base/list.h"

namespace {

// The integer is stored in the pointer value itself, so a data pointer made here must not be
// dereferenced or freed. V turns it back, and D(0) is the null pointer.
void* D(int v) { return reinterpret_cast<void*>(static_cast<intptr_t>(v)); }
int V(const void* p) { return static_cast<int>(reinterpret_cast<intptr_t>(p)); }

// Data values walking forwards and, reversed back, walking backwards; both
// must agree for a sound list.
std::vector<int> Forward(const TDList* list) {
  std::vector<int> out;
  for (const TDItem* item = list->first; item; item = item->succ) out.push_back(V(item->data));
  return out;
}
std::vector<int> Backward(const TDList* list) {
  std::vector<int> out;
  for (const TDItem* item = list->last; item; item = item->pred) out.insert(out.begin(), V(item->data));
  return out;
}

TDList* Make(std::vector<int> values, TDItemCallback destroy = nullptr) {
  TDList* list = ListCreate1(destroy);
  for (int v : values) ListAppend(list, ItemCreate(D(v)));
  return list;
}

std::vector<int> destroyed;
void Record(void* data) { destroyed.push_back(V(data)); }

// A callback that takes an item itself: while it runs, none of the items
// being destroyed may be on the free list yet.
const TDList* dying = nullptr;
int recycled_too_early = 0;
// If an item still linked in dying were already on the free list, ItemCreate could hand it out as
// the probe, and the walk would then find and count it. The probe is given back at once. The test
// must set dying before it destroys the list.
void RecordAndCreate(void* data) {
  destroyed.push_back(V(data));
  TDItem* probe = ItemCreate(nullptr);
  for (const TDItem* item = dying->first; item; item = item->succ)
    if (item == probe) recycled_too_early++;
  ItemDestroy(probe);
}

class ListTest : public ContainerTest {
 protected:
  void SetUp() override {
    ContainerTest::SetUp();
    destroyed.clear();
  }
  void Expect(const TDList* list, const std::vector<int>& values) {
    EXPECT_EQ(Forward(list), values);
    EXPECT_EQ(Backward(list), values);
    EXPECT_EQ(list->count, static_cast<int>(values.size()));
    EXPECT_EQ(ListConsistencyCheck(list), 1);
    // An empty list has no end items to look at; otherwise the chain must stop at both ends.
    if (list->first) {
      EXPECT_EQ(list->first->pred, nullptr);
      EXPECT_EQ(list->last->succ, nullptr);
    }
  }
};

TEST_F(ListTest, ItemsAreRecycledLastFreedFirst) {
  TDItem* a = ItemCreate(D(1));
  EXPECT_EQ(a->pred, nullptr);
  EXPECT_EQ(a->succ, nullptr);
  EXPECT_EQ(V(a->data), 1);
  TDItem* b = ItemCreate(D(2));
  ItemDestroy(a);
  ItemDestroy(b);
  // The free list now holds b on top of a, so the next two creates must return b and then a.
  TDItem* c = ItemCreate(D(3));
  EXPECT_EQ(c, b);
  EXPECT_EQ(c->succ, nullptr);
  EXPECT_EQ(V(c->data), 3);
  EXPECT_EQ(ItemCreate(D(4)), a);
  ItemDestroy(a);
  ItemDestroy(c);
  // Destroying a null item must be harmless.
  ItemDestroy(nullptr);
}

TEST_F(ListTest, ChainsGoToTheFreeListInOneSplice) {
  TDList* list = Make({1, 2, 3});
  TDItem* first = list->first;
  TDItem* middle = first->succ;
  TDItem* last = list->last;
  // The chain is cut out of the list by hand, because the items are destroyed directly below and
  // ListDestroy must not find them again at the end.
  list->first = list->last = nullptr;
  list->count = 0;
  ItemListDestroy3(first, last, Record);
  EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 3}));
  // reused in chain order, first item first
  EXPECT_EQ(ItemCreate(nullptr), first);
  EXPECT_EQ(ItemCreate(nullptr), middle);
  EXPECT_EQ(ItemCreate(nullptr), last);
  // With either end null nothing may happen: no item is freed and the callback is not called, so
  // destroyed stays at three entries.
  ItemListDestroy2(nullptr, last);
  ItemListDestroy2(first, nullptr);
  ItemListDestroy3(nullptr, last, Record);
  EXPECT_EQ(destroyed.size(), 3u);
  // without a callback the data is left alone
  ItemDestroy(first);
  ItemDestroy(middle);
  // A chain of one item, where first and last are the same.
  ItemListDestroy3(last, last, nullptr);
  EXPECT_EQ(ItemCreate(nullptr), last);
  ItemDestroy(last);
  ListDestroy(list);
}

TEST_F(ListTest, GarbageDestroyEmptiesTheFreeList) {
  TDItem* a = ItemCreate(D(1));
  ItemDestroy(a);
  ItemGarbageDestroy();
  // The second call meets a free list that is already empty.
  ItemGarbageDestroy();
  TDItem* b = ItemCreate(D(2));  // a fresh block; the old one is gone
  EXPECT_EQ(V(b->data), 2);
  ItemDestroy(b);
}

TEST_F(ListTest, AppendReturnsThePreviousLast) {
  TDList* list = ListCreate();
  Expect(list, {});
  TDItem* a = ItemCreate(D(1));
  EXPECT_EQ(ListAppend(list, a), nullptr);
  EXPECT_EQ(list->first, a);
  EXPECT_EQ(list->last, a);
  TDItem* b = ItemCreate(D(2));
  EXPECT_EQ(ListAppend(list, b), a);
  // The Fast forms are expected to return the list itself, where ListAppend returns the previous
  // last item.
  EXPECT_EQ(ListAppendFast(list, ItemCreate(D(3))), list);
  Expect(list, {1, 2, 3});
  ListPush(list, ItemCreate(D(0)));
  EXPECT_EQ(ListPushFast(list, ItemCreate(D(-1))), list);
  Expect(list, {-1, 0, 1, 2, 3});
  TDList* other = ListCreate();
  ListPush(other, ItemCreate(D(7)));
  Expect(other, {7});
  ListDestroy(other);
  EXPECT_EQ(ListDestroy(list), nullptr);
}

TEST_F(ListTest, DestroyAndClearCallTheCallbackFirstToLast) {
  TDList* list = Make({4, 5, 6}, RecordAndCreate);
  TDItem* first = list->first;
  // RecordAndCreate walks this list from inside ListClear, so it has to be set first.
  dying = list;
  recycled_too_early = 0;
  EXPECT_EQ(ListClear(list), list);
  EXPECT_EQ(destroyed, (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(recycled_too_early, 0);
  Expect(list, {});
  // afterwards the items are recycled, first item on top
  EXPECT_EQ(ItemCreate(D(8)), first);
  // The ItemCreate above handed out first again, now carrying 8, so appending it makes 8 the head.
  ListAppend(list, first);
  ListAppend(list, ItemCreate(D(9)));
  Expect(list, {8, 9});
  EXPECT_EQ(ListDestroy(list), nullptr);
  EXPECT_EQ(destroyed, (std::vector<int>{4, 5, 6, 8, 9}));
  EXPECT_EQ(recycled_too_early, 0);
  EXPECT_EQ(ListDestroy(nullptr), nullptr);
  EXPECT_EQ(ListClear(nullptr), nullptr);
  TDList* plain = Make({1});
  ListDestroy(plain);
  // The plain list has no callback, so the log keeps its five entries: three from ListClear and
  // two from ListDestroy.
  EXPECT_EQ(destroyed.size(), 5u);
}

TEST_F(ListTest, Cat) {
  struct Case {
    std::vector<int> a, b, joined;
  };
  const Case cases[] = {
      {{1, 2}, {}, {1, 2}}, {{}, {3, 4}, {3, 4}}, {{1, 2}, {3}, {1, 2, 3}}, {{}, {}, {}}};
  for (const Case& c : cases) {
    TDList* a = Make(c.a);
    TDList* b = Make(c.b);
    EXPECT_EQ(ListCat(a, b), a);
    Expect(a, c.joined);
    // ListCat moves the items and leaves b as a valid empty list, which still needs its own
    // ListDestroy.
    Expect(b, {});
    EXPECT_EQ(b->first, nullptr);
    EXPECT_EQ(b->last, nullptr);
    ListDestroy(a);
    ListDestroy(b);
  }
}

TEST_F(ListTest, InsertNextToAnItem) {
  TDList* list = Make({2});
  TDItem* two = list->first;
  ListInsertAsPred(list, two, ItemCreate(D(1)));
  Expect(list, {1, 2});
  TDItem* four = ItemCreate(D(4));
  EXPECT_EQ(ListInsertAsSucc(list, two, four), four);
  Expect(list, {1, 2, 4});
  ListInsertAsPred(list, four, ItemCreate(D(3)));
  EXPECT_NE(ListInsertAsSucc(list, two, ItemCreate(D(25))), nullptr);
  // 25 lands directly behind 2 and pushes 3 back, since the insertion goes next to the given item
  // and not by value.
  Expect(list, {1, 2, 25, 3, 4});
  ListDestroy(list);
}

TEST_F(ListTest, RemoveHandsTheItemBack) {
  TDList* list = Make({1, 2, 3, 4, 5}, Record);
  TDItem* middle = list->first->succ->succ;
  EXPECT_EQ(ListRemoveItem(list, middle), middle);
  EXPECT_EQ(middle->pred, nullptr);
  EXPECT_EQ(middle->succ, nullptr);
  EXPECT_EQ(V(middle->data), 3);
  Expect(list, {1, 2, 4, 5});
  TDItem* head = ListRemoveHead(list);
  EXPECT_EQ(V(head->data), 1);
  EXPECT_EQ(head->succ, nullptr);
  TDItem* tail = ListRemoveTail(list);
  EXPECT_EQ(V(tail->data), 5);
  EXPECT_EQ(tail->pred, nullptr);
  Expect(list, {2, 4});
  // Removing an item passes it to the caller without running the callback, so the caller has to
  // destroy or reuse it.
  EXPECT_TRUE(destroyed.empty());
  ItemDestroy(middle);
  ItemDestroy(head);
  ItemDestroy(tail);
  head = ListRemoveHead(list);
  // Only 4 is left here, so this removes an item that is first and last at once.
  tail = ListRemoveTail(list);
  EXPECT_EQ(V(head->data), 2);
  EXPECT_EQ(V(tail->data), 4);
  ItemDestroy(head);
  ItemDestroy(tail);
  Expect(list, {});
  EXPECT_EQ(ListRemoveHead(list), nullptr);
  EXPECT_EQ(ListRemoveTail(list), nullptr);
  ListDestroy(list);
}

TEST_F(ListTest, DestroyRecyclesAndReportsTheNeighbour) {
  TDList* list = Make({1, 2, 3, 4, 5, 6}, Record);
  TDItem* second = list->first->succ;
  TDItem* third = second->succ;
  EXPECT_EQ(ListDestroyItem(list, second), third);
  // Getting second back proves that it went to the top of the free list; the next line returns it.
  EXPECT_EQ(ItemCreate(nullptr), second);
  ItemDestroy(second);
  EXPECT_EQ(ListDestroyItem(list, list->last), nullptr);
  Expect(list, {1, 3, 4, 5});
  // The result is the new neighbour: destroying head 1 reports 3, and destroying tail 5 reports 4.
  EXPECT_EQ(V(ListDestroyHead(list)->data), 3);
  EXPECT_EQ(V(ListDestroyTail(list)->data), 4);
  Expect(list, {3, 4});
  ListDestroyTailFast(list);
  Expect(list, {3});
  // In order: 2 by item, 6 as last, 1 as head, 5 as tail, and 4 through the Fast form.
  EXPECT_EQ(destroyed, (std::vector<int>{2, 6, 1, 5, 4}));
  // Destroying the only item returns null, just as a call on an empty list does.
  EXPECT_EQ(ListDestroyHead(list), nullptr);
  Expect(list, {});
  EXPECT_EQ(ListDestroyHead(list), nullptr);
  EXPECT_EQ(ListDestroyTail(list), nullptr);
  ListAppend(list, ItemCreate(D(9)));
  EXPECT_EQ(ListDestroyTail(list), nullptr);
  Expect(list, {});
  EXPECT_EQ(destroyed, (std::vector<int>{2, 6, 1, 5, 4, 3, 9}));
  ListDestroy(list);
}

TEST_F(ListTest, Reverse) {
  for (const std::vector<int>& values : {std::vector<int>{}, {1}, {1, 2, 3}}) {
    TDList* list = Make(values);
    ListReverse(list);
    Expect(list, std::vector<int>(values.rbegin(), values.rend()));
    ListDestroy(list);
  }
  ListReverse(nullptr);
}

TEST_F(ListTest, ConsistencyCheckCatchesAWrongCount) {
  EXPECT_EQ(ListConsistencyCheck(nullptr), 1);
  TDList* list = Make({1, 2, 3});
  list->count = 2;
  EXPECT_EQ(ListConsistencyCheck(list), 0);
  list->count = 4;
  EXPECT_EQ(ListConsistencyCheck(list), 0);
  list->count = 3;
  list->last->pred = list->first;  // backward walk finds only two
  EXPECT_EQ(ListConsistencyCheck(list), 0);
  // The backward link is repaired first, so that the cycle is the only fault the next check can
  // find.
  list->last->pred = list->first->succ;
  list->last->succ = list->first;  // a cycle ends the walk instead of hanging it
  EXPECT_EQ(ListConsistencyCheck(list), 0);
  // With the chain ended again the check passes, and ListDestroy receives a sound list.
  list->last->succ = nullptr;
  EXPECT_EQ(ListConsistencyCheck(list), 1);
  ListDestroy(list);
}

}  // namespace

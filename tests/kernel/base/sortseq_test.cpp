/*
 * Checks sorted insertion, appending, sorting and neighbour insertion on a doubly linked sequence
 * of items whose data point to keyed records. The fixture owns the records, the sequence links
 * items that refer to them, and CompareRec supplies the order. Tests build a sequence with Make or
 * by hand, change it, then read it back through the links in both directions or by key and tag.
 * The sorted mark matters throughout: SortSeqMin and SortSeqMax give null while it is clear, so
 * SortSeqSort has to come before them.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <vector>
#include "containers_testing.h"
#include "kernel/base/sortseq.h"

namespace {

// Keyed records; the tag tells equal keys apart.
struct Rec {
  int key;
  int tag;
};

// The arguments point to the data pointers, not to the records, hence the double indirection. Tags
// are left out, so records with the same key compare equal and their order shows what the sequence
// did with them. Comparing instead of subtracting cannot overflow.
int CompareRec(const void* a, const void* b) {
  const Rec* x = *static_cast<Rec* const*>(a);
  const Rec* y = *static_cast<Rec* const*>(b);
  return x->key < y->key ? -1 : x->key > y->key ? 1 : 0;
}

class SortSeqTest : public ContainerTest {
 protected:
  // Growing the vector moves the unique_ptrs but not the records, so pointers already stored in
  // items stay valid until the fixture goes.
  Rec* R(int key, int tag = 0) {
    recs.push_back(std::make_unique<Rec>(Rec{key, tag}));
    return recs.back().get();
  }
  TDSortSeq* Make(std::vector<int> keys) {
    TDSortSeq* seq = SortSeqCreate(CompareRec);
    for (int k : keys) SortSeqAppend(seq, ItemCreate(R(k)));
    return seq;
  }
  // Keys walking forwards; the backward walk and the count must agree.
  std::vector<int> Keys(const TDSortSeq* seq) {
    std::vector<int> out, back;
    for (const TDItem* i = seq->first; i; i = i->succ) out.push_back(static_cast<Rec*>(i->data)->key);
    // Inserting at the front reverses the backward walk, so a wrong pred link shows as a
    // difference between the two vectors.
    for (const TDItem* i = seq->last; i; i = i->pred) back.insert(back.begin(), static_cast<Rec*>(i->data)->key);
    EXPECT_EQ(out, back);
    EXPECT_EQ(SortSeqSize(seq), static_cast<int>(out.size()));
    return out;
  }
  std::vector<std::unique_ptr<Rec>> recs;
};

TEST_F(SortSeqTest, InsertSortedFindsItsPlaceFromEitherEnd) {
  TDSortSeq* seq = Make({1, 3, 5});
  SortSeqSort(seq);
  struct Case {
    int key;
    bool from_last;
    int passed;
    std::vector<int> after;
  };
  // The rows build on each other, so their order matters. The count includes the start item: 4
  // passes 1 and 3, giving 2, while 0 starts at 1 and passes it towards the front, giving 1. From
  // the last item, 2 passes 6, 5, 4 and 3, giving 4.
  const Case cases[] = {
      {4, false, 2, {1, 3, 4, 5}},
      {0, false, 1, {0, 1, 3, 4, 5}},
      {6, false, 5, {0, 1, 3, 4, 5, 6}},
      {2, true, 4, {0, 1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SortSeqInsertSorted(seq, c.from_last ? seq->last : nullptr, ItemCreate(R(c.key))), c.passed) << c.key;
    EXPECT_EQ(Keys(seq), c.after) << c.key;
  }
  EXPECT_EQ(SortSeqMin(seq), seq->first);
  EXPECT_EQ(SortSeqMax(seq), seq->last);
  EXPECT_EQ(SortSeqDestroy(seq), nullptr);
}

TEST_F(SortSeqTest, InsertSortedPlacesEqualKeysBeyondTheWalk) {
  TDSortSeq* seq = SortSeqCreate(CompareRec);
  EXPECT_EQ(SortSeqInsertSorted(seq, nullptr, ItemCreate(R(2, 1))), 0);  // empty: the only item
  EXPECT_EQ(seq->first, seq->last);
  SortSeqAppend(seq, ItemCreate(R(2, 2)));
  SortSeqInsertSorted(seq, nullptr, ItemCreate(R(3, 0)));
  SortSeqInsertSorted(seq, nullptr, ItemCreate(R(1, 0)));
  // towards the last: after the equal keys; towards the first: before them
  SortSeqInsertSorted(seq, seq->first, ItemCreate(R(2, 3)));
  // The walk from 3 passes all three items with key 2 and stops at 1, so tag 4 lands in front of
  // tag 1.
  SortSeqInsertSorted(seq, seq->last, ItemCreate(R(2, 4)));
  std::vector<std::pair<int, int>> order;
  for (TDItem* i = seq->first; i; i = i->succ) order.push_back({static_cast<Rec*>(i->data)->key, static_cast<Rec*>(i->data)->tag});
  const std::vector<std::pair<int, int>> expected = {{1, 0}, {2, 4}, {2, 1}, {2, 2}, {2, 3}, {3, 0}};
  EXPECT_EQ(order, expected);
  // a new item equal to the start item is fatal
  TDItem* start = seq->first->succ;
  EXPECT_FATAL(SortSeqInsertSorted(seq, start, ItemCreate(R(2))), "in SortSeqInsertSorted(): unexpected");
  SortSeqDestroy(seq);
}

TEST_F(SortSeqTest, SortMovesDataAndKeepsEqualKeysInOrder) {
  TDSortSeq* seq = SortSeqCreate(CompareRec);
  EXPECT_EQ(SortSeqEmpty(seq), 1);
  SortSeqSort(seq);  // empty: only marked
  EXPECT_EQ(SortSeqMin(seq), nullptr);
  std::vector<Rec> reference;
  unsigned state = 12345;
  for (int n = 0; n < 1000; ++n) {
    state = state * 1103515245u + 12345u;
    // A thousand records share at most 50 keys, so equal keys are certain. The tag holds the
    // append order, which lets the comparison with std::stable_sort detect any swap among them.
    Rec* r = R(static_cast<int>((state >> 16) % 50), n);
    reference.push_back(*r);
    SortSeqAppend(seq, ItemCreate(r));
  }
  EXPECT_EQ(SortSeqEmpty(seq), 0);
  EXPECT_EQ(seq->sorted, 0);  // appending to an empty sequence cleared the mark
  EXPECT_EQ(SortSeqMin(seq), nullptr);
  EXPECT_EQ(SortSeqMax(seq), nullptr);
  std::vector<TDItem*> items;
  for (TDItem* i = seq->first; i; i = i->succ) items.push_back(i);
  SortSeqSort(seq);
  std::stable_sort(reference.begin(), reference.end(), [](const Rec& a, const Rec& b) { return a.key < b.key; });
  size_t k = 0;
  for (TDItem* i = seq->first; i; i = i->succ, ++k) {
    EXPECT_EQ(i, items[k]);  // the items stay, their data moves
    EXPECT_EQ(static_cast<Rec*>(i->data)->key, reference[k].key);
    EXPECT_EQ(static_cast<Rec*>(i->data)->tag, reference[k].tag);
  }
  EXPECT_EQ(k, 1000u);
  EXPECT_EQ(SortSeqMin(seq), seq->first);
  EXPECT_EQ(SortSeqMax(seq), seq->last);
  SortSeqDestroy(seq);
}

TEST_F(SortSeqTest, AppendKeepsTheMarkOfANonEmptySequence) {
  TDSortSeq* seq = Make({2});
  SortSeqSort(seq);
  SortSeqAppend(seq, ItemCreate(R(1)));
  // The mark stays set although the keys now run 2, 1. The next sort still reorders them, so it
  // cannot skip work on the strength of the mark.
  EXPECT_EQ(seq->sorted, 1);
  EXPECT_EQ(Keys(seq), (std::vector<int>{2, 1}));
  SortSeqSort(seq);
  EXPECT_EQ(Keys(seq), (std::vector<int>{1, 2}));
  SortSeqDestroy(seq);

  seq = Make({});
  SortSeqSort(seq);
  EXPECT_EQ(seq->sorted, 1);
  SortSeqAppend(seq, ItemCreate(R(5)));
  EXPECT_EQ(seq->sorted, 0);
  SortSeqSort(seq);  // one item: nothing to move
  EXPECT_EQ(SortSeqMin(seq), SortSeqMax(seq));
  SortSeqDestroy(seq);
}

TEST_F(SortSeqTest, InsertAfterAndBeforeReturnTheFormerNeighbour) {
  TDSortSeq* seq = Make({10, 30});
  TDItem* ten = seq->first;
  TDItem* thirty = seq->last;
  EXPECT_EQ(SortSeqInsertAfter(seq, ten, ItemCreate(R(20))), thirty);
  EXPECT_EQ(SortSeqInsertAfter(seq, thirty, ItemCreate(R(40))), nullptr);
  EXPECT_EQ(SortSeqInsertBefore(seq, ten, ItemCreate(R(0))), nullptr);
  // 25 goes between 20 and 30, so ten->succ is the item 20 both before and after the call,
  // whichever argument is evaluated first.
  EXPECT_EQ(SortSeqInsertBefore(seq, thirty, ItemCreate(R(25))), ten->succ);
  EXPECT_EQ(Keys(seq), (std::vector<int>{0, 10, 20, 25, 30, 40}));
  EXPECT_EQ(seq->first->pred, nullptr);
  EXPECT_EQ(seq->last->succ, nullptr);
  TDItem* first = seq->first;
  // destroying puts the items on the free list, first item on top
  EXPECT_EQ(SortSeqDestroy(seq), nullptr);
  // The next item created takes the top of the free list, so creating another one before this line
  // would break the address comparison.
  TDItem* again = ItemCreate(nullptr);
  EXPECT_EQ(again, first);
  ItemDestroy(again);
  EXPECT_EQ(SortSeqDestroy(nullptr), nullptr);
}

}  // namespace

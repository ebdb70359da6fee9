/*
 * Checks the containers, strings, geometry types and file queries of platform/leda through their
 * public interface, one group of googletest cases per class. List contents are compared by copying
 * them into a std::vector, once through the forward links and once through the backward ones,
 * because either chain can be wrong while the other looks right. Misuse is expected to end the
 * process with exit code 255 and a message on standard error, so those statements run under
 * EXPECT_EXIT in a child process and leave the test's own objects unchanged.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/leda/array.h"
#include "platform/leda/color.h"
#include "platform/leda/file.h"
#include "platform/leda/list.h"
#include "platform/leda/point.h"
#include "platform/leda/stack.h"
#include "platform/leda/string.h"
#include "testsupport/temp_dir.h"

namespace {

template <class T>
std::vector<T> Elements(const leda::list<T>& L) {
  std::vector<T> v;
  for (const T& x : L) v.push_back(x);
  return v;
}

// The elements walked backwards through the predecessor links, so a
// broken back link shows even when the forward walk looks right.
template <class T>
std::vector<T> Backwards(const leda::list<T>& L) {
  std::vector<T> v;
  // Inserting at the front undoes the backward walk, so the result is in list order and can be
  // compared directly with Elements().
  for (leda::list_item it = L.last(); it; it = L.pred(it)) v.insert(v.begin(), L[it]);
  return v;
}

TEST(LedaString, ConstructionFormattingAndConcatenation) {
  EXPECT_EQ(leda::string("%d files in %s", 3, "dir").std(), "3 files in dir");
  EXPECT_EQ(leda::string("100%").std(), "100%");  // one argument is not a format
  // Each number is right-aligned in eight columns, which gives seven spaces before each digit.
  EXPECT_EQ(leda::string("%8d%8d", 2, 1).std(), "       2       1");
  leda::string s = leda::string("a") + "b" + leda::string('c') + 'd';
  s += "e";
  s += leda::string("f");
  EXPECT_EQ(s.std(), "abcdef");
  EXPECT_EQ(("x" + s).std(), "xabcdef");
  EXPECT_STREQ(static_cast<const char*>(s), "abcdef");
  EXPECT_EQ(s.length(), 6);
  EXPECT_TRUE(leda::string().empty());
  // The cast picks the const char* constructor; a null pointer gives a string of length 0.
  EXPECT_EQ(leda::string(static_cast<const char*>(nullptr)).length(), 0);
  // A long formatted text is not cut.
  std::string big(5000, 'q');
  // 5000 letters plus the two angle brackets make 5002.
  EXPECT_EQ(leda::string("<%s>", big.c_str()).length(), 5002);
}

// The pair 0x7f and 0x80 is the sharpest case: as signed bytes they are 127 and -128 and would
// sort the other way round, as unsigned bytes 127 comes before 128. The results are compared with
// exactly -1, 0 and 1, so compare() must return those values and not just the right sign.
TEST(LedaString, ComparesBytesAsUnsigned) {
  // "\xc3\xa9" (UTF-8 e acute) sorts after every ASCII letter.
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"a", "b", -1}, {"b", "a", 1},      {"abc", "abc", 0},          {"ab", "abc", -1},
      {"", "a", -1},  {"B", "a", -1},     {"z", "\xc3\xa9", -1},      {"\x7f", "\x80", -1},
      {"a\xff", "a", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(leda::compare(leda::string(c.a), leda::string(c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(leda::string(c.a) < leda::string(c.b), c.expected < 0);
    EXPECT_EQ(leda::string(c.a) == c.b, c.expected == 0);
    // With the C string on the left, the mixed comparison is covered in both operand orders.
    EXPECT_EQ(c.a != leda::string(c.b), c.expected != 0);
  }
}

TEST(LedaString, SearchAndSubstrings) {
  leda::string s("arch.tar.gz");
  EXPECT_EQ(s.pos("."), 4);
  EXPECT_EQ(s.pos(".", 5), 8);
  EXPECT_EQ(s.pos("zip"), -1);
  // A start position past the end finds nothing and is not an error.
  EXPECT_EQ(s.pos("a", 99), -1);
  EXPECT_EQ(s.last_pos("."), 8);
  EXPECT_TRUE(s.contains("tar"));
  // Both bounds are inclusive: positions 5, 6 and 7 hold "tar", between the dots at 4 and 8.
  EXPECT_EQ(s(5, 7).std(), "tar");
  EXPECT_EQ(s(9, 100).std(), "gz");  // clipped
  EXPECT_EQ(s(3, 2).std(), "");
  EXPECT_EQ(s.head(4).std(), "arch");
  EXPECT_EQ(s.tail(3).std(), ".gz");
  EXPECT_EQ(s.head(0).std(), "");
  EXPECT_EQ(s.tail(99).std(), "arch.tar.gz");
  EXPECT_EQ(s[0], 'a');
  EXPECT_EQ(leda::string("a.b.c").replace_all(".", "::").std(), "a::b::c");
  std::ostringstream out;
  out << s;
  EXPECT_EQ(out.str(), "arch.tar.gz");
}

TEST(LedaStringDeathTest, IndexOutsideIsFatal) {
  leda::string s("ab");
  // Index 2 equals the length, so even the position just past the last character is refused.
  EXPECT_EXIT((void)s[2], testing::ExitedWithCode(255), "string::operator\\[\\]");
  EXPECT_EXIT((void)s[-1], testing::ExitedWithCode(255), "index out of range");
}

TEST(LedaList, AppendPushInsertAndLinks) {
  leda::list<int> L;
  EXPECT_TRUE(L.empty());
  EXPECT_EQ(L.first(), nullptr);
  leda::list_item two = L.append(2);
  L.append(4);
  L.push(1);
  L.insert(3, two);                 // after 2
  // The list grows as 2; 2 4; 1 2 4; 1 2 3 4; 0 1 2 3 4. The item held in `two` stays valid
  // through all these insertions.
  L.insert(0, L.first(), leda::before);
  EXPECT_EQ(Elements(L), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Backwards(L), Elements(L));
  EXPECT_EQ(L.size(), 5);
  EXPECT_EQ(L.head(), 0);
  EXPECT_EQ(L.tail(), 4);
  EXPECT_EQ(L[L.pred(two)], 1);
  EXPECT_EQ(L[L.succ(two)], 3);
  EXPECT_EQ(L.pred(L.first()), nullptr);
  EXPECT_EQ(L.succ(L.last()), nullptr);
  EXPECT_EQ(L.get_item(2), two);
  EXPECT_EQ(L.get_item(5), nullptr);
  EXPECT_EQ(L.search(3), L.succ(two));
  EXPECT_EQ(L.search(9), nullptr);
  EXPECT_EQ(L.pop(), 0);
  EXPECT_EQ(L.pop_back(), 4);
  EXPECT_EQ(Elements(L), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Backwards(L), Elements(L));
}

TEST(LedaList, DeleteDuringAScan) {
  // Every pattern of deletions over five items (first, last, neighbours,
  // all) leaves the kept items in order with consistent links both ways.
  for (unsigned mask = 0; mask < 32; ++mask) {
    leda::list<int> L;
    for (int i = 0; i < 5; ++i) L.append(i);
    std::vector<int> kept;
    for (leda::list_item it = L.first(), next; it; it = next) {
      // The successor is fetched first because del_item() may remove `it`, after which its link
      // can't be followed.
      next = L.succ(it);
      int x = L[it];
      // Each element's value equals its original position, so bit x of the mask decides the fate
      // of element x: mask 10 (binary 01010) deletes 1 and 3 and keeps 0, 2, 4.
      if (mask & (1u << x)) {
        EXPECT_EQ(L.del_item(it), x);
      } else {
        kept.push_back(x);
      }
    }
    EXPECT_EQ(Elements(L), kept) << mask;
    EXPECT_EQ(Backwards(L), kept) << mask;
    EXPECT_EQ(L.size(), static_cast<int>(kept.size()));
  }
}

// The tag records the order of insertion, which makes the order of elements with equal keys
// visible after a sort.
struct Keyed {
  int key;
  int tag;
};
// It has to stay in the namespace of Keyed, where the list's sort can find it by argument type. It
// ignores the tag, so equal keys compare as 0 and only a stable sort keeps their tags ascending.
int compare(const Keyed& a, const Keyed& b) { return a.key < b.key ? -1 : a.key > b.key ? 1 : 0; }

TEST(LedaList, SortIsStableAndKeepsHandles) {
  leda::list<Keyed> L;
  const int keys[] = {3, 1, 2, 1, 3, 0, 2, 1};
  std::vector<leda::list_item> items;
  for (int i = 0; i < 8; ++i) items.push_back(L.append({keys[i], i}));
  L.sort();  // through compare(Keyed, Keyed)
  std::vector<std::pair<int, int>> got;
  for (const Keyed& k : L) got.push_back({k.key, k.tag});
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 5}, {1, 1}, {1, 3}, {1, 7}, {2, 2}, {2, 6}, {3, 0}, {3, 4}}));
  // A sort that swapped values between items would pass the order check above but fail here.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(L[items[static_cast<size_t>(i)]].tag, i);  // handles still name their elements
  // Keyed has no equality operator, so the tags are collected by hand to check the backward links.
  std::vector<int> back;
  for (leda::list_item it = L.last(); it; it = L.pred(it)) back.push_back(L[it].tag);
  EXPECT_EQ(back, (std::vector<int>{4, 0, 6, 2, 7, 3, 1, 5}));

  leda::list<leda::string> labels{"b", "a", "B", "a"};
  labels.sort();
  EXPECT_EQ(Elements(labels), (std::vector<leda::string>{"B", "a", "a", "b"}));
  leda::list<int> desc{1, 3, 2};
  // A positive result puts the first argument later: for 1 and 3 it is 2, so 3 comes first and the
  // order is descending.
  desc.sort([](int a, int b) { return b - a; });
  EXPECT_EQ(Elements(desc), (std::vector<int>{3, 2, 1}));
}

TEST(LedaList, CopiesAreIndependentAndMovesCarryItems) {
  leda::list<leda::string> a{"x", "y"};
  leda::list<leda::string> b(a);
  b.append("z");
  b[b.first()] = "w";
  EXPECT_EQ(Elements(a), (std::vector<leda::string>{"x", "y"}));
  EXPECT_EQ(Elements(b), (std::vector<leda::string>{"w", "y", "z"}));
  a = b;
  EXPECT_EQ(Elements(a), Elements(b));
  // The handle is taken before the move, to show that the move passes on the items themselves and
  // not copies of them.
  leda::list_item y = b.succ(b.first());
  leda::list<leda::string> c(std::move(b));
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(c[y], "y");  // the moved list owns the items now
  c.del_item(y);
  leda::list<leda::string> d{"1"};
  // conc() empties its argument, so c, which held w and z after the deletion, ends up with
  // nothing.
  d.conc(c);
  EXPECT_EQ(Elements(d), (std::vector<leda::string>{"1", "w", "z"}));
  EXPECT_TRUE(c.empty());
  d.reverse();
  EXPECT_EQ(Elements(d), (std::vector<leda::string>{"z", "w", "1"}));
  EXPECT_EQ(Backwards(d), Elements(d));
  d.remove("w");
  EXPECT_EQ(Elements(d), (std::vector<leda::string>{"z", "1"}));
  d.clear();
  EXPECT_EQ(d.first(), nullptr);
}

TEST(LedaListDeathTest, ForeignOrNullItemsAndEmptyPopsAreFatal) {
  leda::list<int> a{1}, b{2};
  // The item is valid but belongs to b; the list checks ownership before it unlinks anything.
  EXPECT_EXIT(a.del_item(b.first()), testing::ExitedWithCode(255), "item of another list");
  EXPECT_EXIT(a.succ(nullptr), testing::ExitedWithCode(255), "list::succ");
  leda::list<int> e;
  EXPECT_EXIT(e.pop(), testing::ExitedWithCode(255), "empty list");
  EXPECT_EXIT((void)e.head(), testing::ExitedWithCode(255), "empty list");
}

TEST(LedaArray, RangesResizeAndBounds) {
  leda::array<int> a(3);
  EXPECT_EQ(a.low(), 0);
  EXPECT_EQ(a.high(), 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a[i], 0);
    a[i] = 10 + i;
  }
  // Growing keeps the old elements, so a[2] is still 10 + 2 = 12, and the new ones start at 0.
  a.resize(5);
  EXPECT_EQ(a.size(), 5);
  EXPECT_EQ(a[2], 12);
  EXPECT_EQ(a[4], 0);
  leda::array<double> b(-2, 2);
  b.init(1.5);
  EXPECT_EQ(b.size(), 5);
  EXPECT_EQ(b[-2], 1.5);
  b.resize(0, 0);
  EXPECT_EQ(b[0], 1.5);
  EXPECT_EXIT(a[5], testing::ExitedWithCode(255), "array::operator\\[\\]\\(\\): index out of range");
  // Index -1 was legal in the range -2..2 and is refused once the range is 0..0.
  EXPECT_EXIT(b[-1], testing::ExitedWithCode(255), "index out of range");
  leda::array<int> empty;
  EXPECT_EQ(empty.size(), 0);
  EXPECT_EXIT(empty[0], testing::ExitedWithCode(255), "index out of range");
}

TEST(LedaStack, LastInFirstOut) {
  leda::stack<int> s;
  EXPECT_TRUE(s.empty());
  s.push(150);
  s.push(2);
  EXPECT_EQ(s.top(), 2);
  EXPECT_EQ(s.size(), 2);
  EXPECT_EQ(s.pop(), 2);
  EXPECT_EQ(s.pop(), 150);
  EXPECT_TRUE(s.empty());
  EXPECT_EXIT(s.pop(), testing::ExitedWithCode(255), "stack::pop\\(\\): empty stack");
}

TEST(LedaGeometry, PointsAndVectors) {
  leda::point p(1, 2), q(4, 6);
  EXPECT_DOUBLE_EQ(p.distance(q), 5.0);
  EXPECT_EQ(q - p, leda::vector(3, 4));
  EXPECT_EQ(p + leda::vector(3, 4), q);
  EXPECT_EQ(leda::compare(p, q), -1);
  // With equal x the y coordinates decide: 3 is greater than 2.
  EXPECT_EQ(leda::compare(leda::point(1, 3), p), 1);
  // A single integer argument is the dimension, not a coordinate. The component left unassigned,
  // v[1], must be 0 for the product below to be 1 + 0 + 2 = 3.
  leda::vector v(3);
  EXPECT_EQ(v.dim(), 3);
  v[0] = 1;
  v[2] = 2;
  leda::vector w(1.0, 1.0, 1.0);
  EXPECT_DOUBLE_EQ(v * w, 3.0);
  // The sum is (2, 1, 3), hence the squares 4, 1 and 9.
  EXPECT_DOUBLE_EQ((v + w).length(), std::sqrt(4.0 + 1.0 + 9.0));
  EXPECT_EQ(2.0 * w - w, w);
  EXPECT_EQ(-w, leda::vector(-1.0, -1.0, -1.0));
  std::ostringstream out;
  out << p << ' ' << leda::vector(1.0, 2.5);
  EXPECT_EQ(out.str(), "(1,2) (1,2.5)");
  EXPECT_EXIT(v[3], testing::ExitedWithCode(255), "vector::operator\\[\\]");
  EXPECT_EXIT(v + leda::vector(1, 2), testing::ExitedWithCode(255), "different dimension");
}

TEST(LedaColor, NumbersKeptAsGiven) {
  leda::color c;
  EXPECT_EQ(c, leda::black);
  leda::color inv = leda::invisible;
  EXPECT_EQ(int(inv), -1);
  leda::color ivory = 16;
  EXPECT_EQ(ivory.get_index(), leda::ivory);
}

TEST(LedaFile, DirectoryAndFileTests) {
  const TempDir temp("leda_file");
  const char* dir = temp.path.c_str();
  std::string file = std::string(dir) + "/f.txt";
  FILE* f = fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  std::string link = std::string(dir) + "/to_dir";
  // The link points back to the directory that contains it, so no second directory is needed.
  ASSERT_EQ(symlink(dir, link.c_str()), 0);
  EXPECT_TRUE(leda::is_directory(dir));
  EXPECT_TRUE(leda::is_directory(link.c_str()));  // links are followed
  EXPECT_TRUE(leda::is_directory("."));
  EXPECT_FALSE(leda::is_directory(file.c_str()));
  EXPECT_FALSE(leda::is_directory(""));
  // A path that does not exist gives false and does not end the process.
  EXPECT_FALSE(leda::is_directory((std::string(dir) + "/missing").c_str()));
  EXPECT_TRUE(leda::is_file(file.c_str()));
  EXPECT_FALSE(leda::is_file(dir));
}

}  // namespace

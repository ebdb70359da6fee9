// The toolkit's doubly linked list with item handles.  An item stays valid
// until it is deleted, whatever else is appended, deleted or sorted, so a
// scan may delete the item it stands on once it has fetched the successor:
//
//   for (leda::list_item it = L.first(), next; it; it = next) {
//     next = L.succ(it);
//     if (drop(L[it])) L.del_item(it);
//   }
//
// Items carry their list, so an item of another list (or a null item) is
// refused as a fatal error instead of corrupting both lists.  Sorting is
// stable and relinks the items (their handles stay valid).
#pragma once
#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/leda/error.h"

namespace leda {

struct list_node {
  list_node* pred_ = nullptr;
  list_node* succ_ = nullptr;
  const void* owner_ = nullptr;
};
using list_item = list_node*;

// Where `insert` puts the new item relative to the given one.
enum list_direction { after = 0, before = 1 };

// Element order used by `list::sort()`: -1, 0 or 1.  Element types of
// their own provide a `compare` found by argument-dependent lookup.
inline int compare(int a, int b) { return a < b ? -1 : a > b ? 1 : 0; }
inline int compare(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

template <class T>
class list {
  struct node : list_node {
    T value;
    template <class U>
    explicit node(U&& v) : value(std::forward<U>(v)) {}
  };

 public:
  // Lifecycle
  list() = default;
  list(std::initializer_list<T> values) {
    for (const T& v : values) append(v);
  }
  list(const list& other) {
    for (list_item it = other.first(); it; it = other.succ(it)) append(other[it]);
  }
  list(list&& other) noexcept { take(other); }
  list& operator=(const list& other) {
    if (this != &other) {
      list copy(other);
      clear();
      take(copy);
    }
    return *this;
  }
  list& operator=(list&& other) noexcept {
    if (this != &other) {
      clear();
      take(other);
    }
    return *this;
  }
  ~list() { clear(); }

  // Queries
  int size() const { return count_; }
  int length() const { return count_; }
  bool empty() const { return count_ == 0; }
  list_item first() const { return first_; }
  list_item last() const { return last_; }
  list_item succ(list_item it) const { return own(it, "list::succ()")->succ_; }
  list_item pred(list_item it) const { return own(it, "list::pred()")->pred_; }
  const T& inf(list_item it) const { return value(it, "list::inf()"); }
  const T& contents(list_item it) const { return value(it, "list::contents()"); }
  T& operator[](list_item it) { return value(it, "list::operator[]()"); }
  const T& operator[](list_item it) const { return value(it, "list::operator[]()"); }
  const T& head() const { return value(nonempty("list::head()"), "list::head()"); }
  const T& tail() const { return value(last_ ? last_ : nonempty("list::tail()"), "list::tail()"); }
  // The item at position i (0 = first), null outside the list.
  list_item get_item(int i) const {
    if (i < 0 || i >= count_) return nullptr;
    list_item it = first_;
    while (i-- > 0) it = it->succ_;
    return it;
  }
  // The first item whose element equals x, null when none does.
  list_item search(const T& x) const {
    for (list_item it = first_; it; it = it->succ_)
      if (static_cast<node*>(it)->value == x) return it;
    return nullptr;
  }

  // Changes
  list_item append(const T& x) { return link(make(x), last_, nullptr); }
  list_item append(T&& x) { return link(make(std::move(x)), last_, nullptr); }
  list_item push_back(const T& x) { return append(x); }
  // Adds x in front.
  list_item push(const T& x) { return link(make(x), nullptr, first_); }
  list_item push_front(const T& x) { return push(x); }
  // Adds x after (or before) the item `it`.
  list_item insert(const T& x, list_item it, list_direction dir = after) {
    own(it, "list::insert()");
    return dir == after ? link(make(x), it, it->succ_) : link(make(x), it->pred_, it);
  }
  // Removes the first, respectively last, element and returns it.
  T pop() { return del_item(nonempty("list::pop()")); }
  T pop_front() { return pop(); }
  T pop_back() {
    nonempty("list::pop_back()");
    return del_item(last_);
  }
  // Removes the item and returns its element; the handle is dead after.
  T del_item(list_item it) {
    own(it, "list::del_item()");
    unlink(it);
    node* n = static_cast<node*>(it);
    T x = std::move(n->value);
    delete n;
    return x;
  }
  // Removes every item equal to x.
  void remove(const T& x) {
    for (list_item it = first_, next; it; it = next) {
      next = it->succ_;
      if (static_cast<node*>(it)->value == x) del_item(it);
    }
  }
  void clear() {
    for (list_item it = first_; it;) {
      list_item next = it->succ_;
      delete static_cast<node*>(it);
      it = next;
    }
    first_ = last_ = nullptr;
    count_ = 0;
  }
  // Moves every item of `other` to the end of this list (handles stay valid).
  void conc(list& other) {
    if (&other == this) return;
    while (list_item it = other.first_) {
      other.unlink(it);
      link(it, last_, nullptr);
    }
  }
  void reverse() {
    for (list_item it = first_; it; it = it->pred_) std::swap(it->pred_, it->succ_);
    std::swap(first_, last_);
  }
  // Stable sort by `compare(a, b)` of the element type.
  void sort() {
    sort([](const T& a, const T& b) { return compare(a, b); });
  }
  // Stable sort by cmp(a, b) < 0 meaning a before b (cmp answers an int).
  template <class Cmp>
  void sort(Cmp cmp) {
    std::vector<list_item> items;
    items.reserve(static_cast<size_t>(count_));
    for (list_item it = first_; it; it = it->succ_) items.push_back(it);
    std::stable_sort(items.begin(), items.end(), [&cmp](list_item a, list_item b) {
      return cmp(static_cast<const node*>(a)->value, static_cast<const node*>(b)->value) < 0;
    });
    first_ = last_ = nullptr;
    count_ = 0;
    for (list_item it : items) link(it, last_, nullptr);
  }

  // Iteration over the elements in list order (range for).
  template <class V>
  class iter {
   public:
    explicit iter(list_item it) : it_(it) {}
    V& operator*() const { return static_cast<node*>(it_)->value; }
    iter& operator++() {
      it_ = it_->succ_;
      return *this;
    }
    bool operator!=(const iter& o) const { return it_ != o.it_; }
    bool operator==(const iter& o) const { return it_ == o.it_; }

   private:
    list_item it_;
  };
  iter<T> begin() { return iter<T>(first_); }
  iter<T> end() { return iter<T>(nullptr); }
  iter<const T> begin() const { return iter<const T>(first_); }
  iter<const T> end() const { return iter<const T>(nullptr); }

 private:
  template <class U>
  node* make(U&& x) {
    node* n = new node(std::forward<U>(x));
    n->owner_ = this;
    return n;
  }
  list_item link(list_item n, list_item p, list_item s) {
    n->owner_ = this;
    n->pred_ = p;
    n->succ_ = s;
    (p ? p->succ_ : first_) = n;
    (s ? s->pred_ : last_) = n;
    ++count_;
    return n;
  }
  void unlink(list_item it) {
    (it->pred_ ? it->pred_->succ_ : first_) = it->succ_;
    (it->succ_ ? it->succ_->pred_ : last_) = it->pred_;
    it->pred_ = it->succ_ = nullptr;
    --count_;
  }
  void take(list& other) {
    first_ = other.first_;
    last_ = other.last_;
    count_ = other.count_;
    for (list_item it = first_; it; it = it->succ_) it->owner_ = this;
    other.first_ = other.last_ = nullptr;
    other.count_ = 0;
  }
  list_item own(list_item it, const char* where) const {
    if (!it || it->owner_ != this) fatal_error(where, "item of another list?");
    return it;
  }
  list_item nonempty(const char* where) const {
    if (!first_) fatal_error(where, "empty list?");
    return first_;
  }
  T& value(list_item it, const char* where) const {
    return static_cast<node*>(own(it, where))->value;
  }

  list_item first_ = nullptr;
  list_item last_ = nullptr;
  int count_ = 0;
};

}  // namespace leda

// The toolkit's stack.  Popping or reading the top of an empty stack is a
// fatal error.
#pragma once
#include <vector>

#include "platform/leda/error.h"

namespace leda {

template <class T>
class stack {
 public:
  // Queries
  bool empty() const { return v_.empty(); }
  int size() const { return static_cast<int>(v_.size()); }
  const T& top() const {
    if (v_.empty()) fatal_error("stack::top()", "empty stack?");
    return v_.back();
  }

  // Changes
  void push(const T& x) { v_.push_back(x); }
  T pop() {
    if (v_.empty()) fatal_error("stack::pop()", "empty stack?");
    T x = v_.back();
    v_.pop_back();
    return x;
  }
  void clear() { v_.clear(); }

 private:
  std::vector<T> v_;
};

}  // namespace leda

// The toolkit's array with an index range low..high chosen at creation
// (0..n-1 by default).  An index outside the range is a fatal error, never
// a write past the end.  Copies are independent values.
#pragma once
#include <vector>

#include "platform/leda/error.h"

namespace leda {

template <class T>
class array {
 public:
  // Lifecycle
  array() = default;
  explicit array(int n) { resize(0, n - 1); }
  array(int low, int high) { resize(low, high); }
  // New range; elements at indices in both ranges keep their values, new
  // ones are value-initialised.  high < low makes the array empty.
  void resize(int low, int high) {
    std::vector<T> v(high >= low ? static_cast<size_t>(static_cast<long long>(high) - low + 1) : 0);
    for (int i = low; i <= high; ++i)
      if (i >= low_ && i <= high_) v[static_cast<size_t>(i - low)] = data_[static_cast<size_t>(i - low_)];
    data_.swap(v);
    low_ = low;
    high_ = high >= low ? high : low - 1;
  }
  void resize(int n) { resize(low_, low_ + n - 1); }
  void init(const T& x) {
    for (T& e : data_) e = x;
  }

  // Queries
  int low() const { return low_; }
  int high() const { return high_; }
  int size() const { return static_cast<int>(data_.size()); }
  T& operator[](int i) { return data_[at(i)]; }
  const T& operator[](int i) const { return data_[at(i)]; }

 private:
  size_t at(int i) const {
    if (i < low_ || i > high_) fatal_error("array::operator[]()", "index out of range");
    return static_cast<size_t>(i - low_);
  }

  std::vector<T> data_;
  int low_ = 0;
  int high_ = -1;
};

}  // namespace leda

// Dense matrices of the domain classes: the heights of a terrain height
// field and the value raster of the grid's image drawing.  Elements lie row
// after row (row r, column c at r * columns + c).  The element-wise
// operations and reductions run from the last element down to the first
// through the virtual operator[], so the extended matrix sees every write.
//
// Sizes are computed in 64 bits: a matrix of more than INT_MAX elements is
// refused (left 0 x 0).  Operations on two matrices of different sizes
// change nothing.
#pragma once
#include <climits>
#include <cstdint>
#include <cstdio>

template <class T, class S>
class Qel_MatrixT {
 public:
  // Lifecycle
  // rows x columns elements, each `value` when `initialise` is set.
  Qel_MatrixT(unsigned r = 0, unsigned c = 0, bool initialise = true, S value = S(0)) {
    Allocate(r, c);
    if (initialise)
      for (unsigned i = 0; i < count; ++i) data[i] = value;
  }
  Qel_MatrixT(const Qel_MatrixT& a) {
    Allocate(a.rows, a.columns);
    for (unsigned i = 0; i < count; ++i) data[i] = a.data[i];
  }
  virtual ~Qel_MatrixT() { delete[] data; }

  // Value semantics: this matrix takes A's size and elements.
  virtual Qel_MatrixT& operator=(const Qel_MatrixT& a) {
    if (this == &a) return *this;
    if (a.rows != rows || a.columns != columns) Resize(a.rows, a.columns, false);
    for (unsigned i = count; i-- > 0;) (*this)[i] = a[i];
    return *this;
  }
  virtual int operator==(const Qel_MatrixT& a) const {
    if (!SameSize(a)) return 0;
    for (unsigned i = count; i-- > 0;)
      if ((*this)[i] != a[i]) return 0;
    return 1;
  }
  virtual int operator!=(const Qel_MatrixT& a) const { return !(*this == a); }
  virtual int Equal(const Qel_MatrixT& a, double tolerance) const {
    if (!SameSize(a)) return 0;
    for (unsigned i = count; i-- > 0;) {
      const T d = (*this)[i] - a[i];
      if (!((d < 0 ? -d : d) <= tolerance)) return 0;
    }
    return 1;
  }

  // Element-wise arithmetic
  virtual void Neg() {
    for (unsigned i = count; i-- > 0;) (*this)[i] = -(*this)[i];
  }
  virtual void Neg(const Qel_MatrixT& a) {
    if (SameSize(a))
      for (unsigned i = count; i-- > 0;) (*this)[i] = -a[i];
  }
  virtual void Add(const Qel_MatrixT& a) {
    if (SameSize(a))
      for (unsigned i = count; i-- > 0;) (*this)[i] += a[i];
  }
  virtual void Add(const Qel_MatrixT& a, const Qel_MatrixT& b) {
    if (SameSize(a) && SameSize(b))
      for (unsigned i = count; i-- > 0;) (*this)[i] = a[i] + b[i];
  }
  virtual void Sub(const Qel_MatrixT& a) {
    if (SameSize(a))
      for (unsigned i = count; i-- > 0;) (*this)[i] -= a[i];
  }
  virtual void Sub(const Qel_MatrixT& a, const Qel_MatrixT& b) {
    if (SameSize(a) && SameSize(b))
      for (unsigned i = count; i-- > 0;) (*this)[i] = a[i] - b[i];
  }
  virtual void Mul(const S& s) {
    for (unsigned i = count; i-- > 0;) (*this)[i] *= s;
  }
  virtual void Mul(const S& s, const Qel_MatrixT& a) {
    if (SameSize(a))
      for (unsigned i = count; i-- > 0;) (*this)[i] = s * a[i];
  }
  virtual void Mul(const Qel_MatrixT& a, const S& s) {
    if (SameSize(a))
      for (unsigned i = count; i-- > 0;) (*this)[i] = a[i] * s;
  }
  // The matrix product is not provided: says so and changes nothing.
  virtual void Mul(const Qel_MatrixT&, const Qel_MatrixT&) {
    std::fputs("oops, ... not implemented\n", stdout);
  }
  virtual void Div(const S& s) {
    for (unsigned i = count; i-- > 0;) (*this)[i] /= s;
  }
  virtual void Div(const Qel_MatrixT& a, const S& s) {
    if (SameSize(a))
      for (unsigned i = count; i-- > 0;) (*this)[i] = a[i] / s;
  }
  virtual Qel_MatrixT& operator+=(const Qel_MatrixT& a) { Add(a); return *this; }
  virtual Qel_MatrixT& operator-=(const Qel_MatrixT& a) { Sub(a); return *this; }
  virtual Qel_MatrixT& operator*=(const S& s) { Mul(s); return *this; }
  virtual Qel_MatrixT& operator/=(const S& s) { Div(s); return *this; }
  virtual Qel_MatrixT operator+() const { return *this; }
  virtual Qel_MatrixT operator+(const Qel_MatrixT& a) const { Qel_MatrixT m(*this); m.Add(a); return m; }
  virtual Qel_MatrixT operator-() const { Qel_MatrixT m(*this); m.Neg(); return m; }
  virtual Qel_MatrixT operator-(const Qel_MatrixT& a) const { Qel_MatrixT m(*this); m.Sub(a); return m; }
  virtual Qel_MatrixT operator*(const S& s) const { Qel_MatrixT m(*this); m.Mul(s); return m; }
  virtual Qel_MatrixT operator/(const S& s) const { Qel_MatrixT m(*this); m.Div(s); return m; }

  // Element (r, c) = 1 on the diagonal, 0 elsewhere, also when not square.
  virtual void Identity() {
    for (unsigned i = count; i-- > 0;) (*this)[i] = (i / columns == i % columns) ? T(1) : T(0);
  }
  // Nearest-lower resampling of M onto this matrix's size.
  virtual void MapBySampling(const Qel_MatrixT& m) {
    const double rr = rows ? double(m.rows) / rows : 0, cr = columns ? double(m.columns) / columns : 0;
    for (unsigned r = 0; r < rows; ++r)
      for (unsigned c = 0; c < columns; ++c)
        (*this)[r * columns + c] = m[unsigned(r * rr) * m.columns + unsigned(c * cr)];
  }
  // Columns c0 .. c1 - 1 and rows r0 .. r1 - 1 of M, zeros where the block
  // reaches past M.  This matrix becomes (r1 - r0) x (c1 - c0) first when it
  // has another size; an empty or oversized block leaves it 0 x 0.
  virtual void MapBlock(const Qel_MatrixT& m, unsigned c0, unsigned r0, unsigned c1, unsigned r1) {
    const unsigned w = c1 > c0 ? c1 - c0 : 0, h = r1 > r0 ? r1 - r0 : 0;
    if (rows != h || columns != w) Resize(h, w, false);
    if (count == 0) return;
    unsigned i = 0;
    for (unsigned r = r0; r < r1; ++r)
      for (unsigned c = c0; c < c1; ++c)
        (*this)[i++] = (r < m.rows && c < m.columns) ? m[r * m.columns + c] : T(0);
  }

  // Reductions (0 for an empty matrix)
  virtual T Maximum() const {
    if (!count) return T(0);
    T v = (*this)[count - 1];
    for (unsigned i = count; i-- > 0;)
      if (!((*this)[i] <= v)) v = (*this)[i];
    return v;
  }
  virtual T Minimum() const {
    if (!count) return T(0);
    T v = (*this)[count - 1];
    for (unsigned i = count; i-- > 0;)
      if ((*this)[i] < v) v = (*this)[i];
    return v;
  }
  // The smallest element above 0; 0 when there is none.
  virtual T MinimumStrictlyPositive() const {
    T v = T(0);
    bool found = false;
    for (unsigned i = count; i-- > 0;) {
      const T e = (*this)[i];
      if (e > T(0) && (!found || e < v)) {
        v = e;
        found = true;
      }
    }
    return v;
  }
  virtual void MinMax(T& minimum, T& maximum) const {
    if (!count) {
      minimum = maximum = T(0);
      return;
    }
    minimum = maximum = (*this)[count - 1];
    for (unsigned i = count; i-- > 0;) {
      const T e = (*this)[i];
      if (e < minimum) minimum = e;
      if (!(e <= maximum)) maximum = e;
    }
  }
  // New storage of r x c elements (zeros with `zero`); the old values are
  // lost.  False (and 0 x 0) for more than INT_MAX elements.
  virtual bool Resize(unsigned r, unsigned c, bool zero) {
    delete[] data;
    const bool ok = Allocate(r, c);
    if (zero)
      for (unsigned i = 0; i < count; ++i) data[i] = T(0);
    return ok;
  }
  virtual T Sum() const {
    if (!count) return T(0);
    T s = (*this)[count - 1];
    for (unsigned i = count - 1; i-- > 0;) s += (*this)[i];
    return s;
  }
  virtual void Zero() {
    for (unsigned i = count; i-- > 0;) (*this)[i] = T(0);
  }

  // Elements: (x, y) is column x of row y.  Unchecked.
  virtual T& operator()(unsigned x, unsigned y) { return (*this)[x + y * columns]; }
  virtual T operator()(unsigned x, unsigned y) const { return (*this)[x + y * columns]; }
  virtual T& operator[](unsigned i) { return data[i]; }
  virtual T operator[](unsigned i) const { return data[i]; }

  unsigned Rows() const { return rows; }
  unsigned Columns() const { return columns; }
  unsigned Count() const { return count; }

 protected:
  bool SameSize(const Qel_MatrixT& a) const { return a.rows == rows && a.columns == columns; }

  T* data = nullptr;
  unsigned rows = 0;
  unsigned columns = 0;
  unsigned count = 0;

 private:
  bool Allocate(unsigned r, unsigned c) {
    const uint64_t n = uint64_t(r) * c;
    if (n > uint64_t(INT_MAX)) {
      data = nullptr;
      rows = columns = count = 0;
      return false;
    }
    rows = r;
    columns = c;
    count = unsigned(n);
    data = count ? new T[count] : nullptr;
    return true;
  }
};

// With its extremes and sum kept after the first query; any write access
// to an element drops them.
template <class T, class S>
class Qel_ExtMatrixT : public Qel_MatrixT<T, S> {
  using Base = Qel_MatrixT<T, S>;

 public:
  Qel_ExtMatrixT(unsigned r = 0, unsigned c = 0, bool initialise = true)
      : Base(r, c, initialise, S(0)) {}
  Qel_ExtMatrixT(const Qel_ExtMatrixT&) = default;
  Qel_ExtMatrixT& operator=(const Qel_ExtMatrixT& a) {
    Base::operator=(a);
    return *this;
  }
  Qel_ExtMatrixT& operator=(const Base& a) override {
    Base::operator=(a);
    return *this;
  }

  T Maximum() const override {
    Extremes();
    return maximum;
  }
  T Minimum() const override {
    Extremes();
    return minimum;
  }
  T Sum() const override {
    if (!sum_valid) {
      sum = Base::Sum();
      sum_valid = true;
    }
    return sum;
  }
  bool Resize(unsigned r, unsigned c, bool zero) override {
    Drop();
    return Base::Resize(r, c, zero);
  }
  T& operator()(unsigned x, unsigned y) override { return (*this)[x + y * this->columns]; }
  T operator()(unsigned x, unsigned y) const override { return Base::operator()(x, y); }
  T& operator[](unsigned i) override {
    Drop();
    return this->data[i];
  }
  T operator[](unsigned i) const override { return this->data[i]; }

 private:
  void Drop() { extremes_valid = sum_valid = false; }
  void Extremes() const {
    if (extremes_valid) return;
    Base::MinMax(minimum, maximum);
    extremes_valid = true;
  }

  mutable bool extremes_valid = false;
  mutable bool sum_valid = false;
  mutable T maximum = T(0);
  mutable T minimum = T(0);
  mutable T sum = T(0);
};

using Qel_Matrix = Qel_MatrixT<double, double>;
using Qel_ExtMatrix = Qel_ExtMatrixT<double, double>;

// A zero-filled extended matrix kept in a file-static pointer, set element
// by element (x the column, y the row) and deleted again; no caller yet.
void matrix_hack_create(int rows, int columns);
void matrix_hack_set(int x, int y, double value);
int matrix_hack_finish(char* name);

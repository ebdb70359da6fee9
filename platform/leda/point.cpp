/*
 * Arithmetic on vectors, distances and ordering of points, and their text output. The operators
 * that combine two vectors call same_dim before looping, since the loops index both component
 * arrays by the size of the left one. Results are built in a copy, so the operands keep their
 * values. The length goes through sqr_length, which is the scalar product of the vector with
 * itself.
 */
#include "platform/leda/point.h"

#include <cmath>
#include <ostream>

#include "platform/leda/color.h"
#include "platform/leda/error.h"

namespace leda {

// A negative d counts as 0; converted to size_t directly it would ask for an enormous array.
vector::vector(int d) : v_(d > 0 ? static_cast<size_t>(d) : 0, 0.0) {}

double vector::operator[](int i) const {
  if (i < 0 || i >= dim()) fatal_error("vector::operator[]()", "index out of range");
  return v_[static_cast<size_t>(i)];
}

double& vector::operator[](int i) {
  if (i < 0 || i >= dim()) fatal_error("vector::operator[]()", "index out of range");
  return v_[static_cast<size_t>(i)];
}

void vector::same_dim(const vector& o, const char* where) const {
  if (dim() != o.dim()) fatal_error(where, "vectors of different dimension");
}

double vector::sqr_length() const { return *this * *this; }

// For (3, 4) the scalar product is 25 and the length 5.
double vector::length() const { return std::sqrt(sqr_length()); }

vector vector::operator+(const vector& o) const {
  same_dim(o, "vector::operator+()");
  vector r(*this);
  for (size_t i = 0; i < v_.size(); ++i) r.v_[i] += o.v_[i];
  return r;
}

vector vector::operator-(const vector& o) const {
  same_dim(o, "vector::operator-()");
  vector r(*this);
  for (size_t i = 0; i < v_.size(); ++i) r.v_[i] -= o.v_[i];
  return r;
}

vector vector::operator-() const { return *this * -1.0; }

vector vector::operator*(double f) const {
  vector r(*this);
  for (double& x : r.v_) x *= f;
  return r;
}

vector vector::operator/(double f) const {
  vector r(*this);
  for (double& x : r.v_) x /= f;
  return r;
}

double vector::operator*(const vector& o) const {
  same_dim(o, "vector::operator*()");
  double s = 0.0;
  for (size_t i = 0; i < v_.size(); ++i) s += v_[i] * o.v_[i];
  return s;
}

double point::sqr_dist(const point& q) const {
  double dx = x_ - q.x_, dy = y_ - q.y_;
  return dx * dx + dy * dy;
}

double point::distance(const point& q) const { return std::sqrt(sqr_dist(q)); }

// Coordinates are compared exactly, with no tolerance, and y decides only between equal x: (1, 9)
// comes before (2, 0).
int compare(const point& a, const point& b) {
  if (a.xcoord() != b.xcoord()) return a.xcoord() < b.xcoord() ? -1 : 1;
  if (a.ycoord() != b.ycoord()) return a.ycoord() < b.ycoord() ? -1 : 1;
  return 0;
}

std::ostream& operator<<(std::ostream& out, const point& p) {
  return out << '(' << p.xcoord() << ',' << p.ycoord() << ')';
}

std::ostream& operator<<(std::ostream& out, const vector& v) {
  out << '(';
  // No comma precedes component 0, and a vector of dimension 0 prints as ().
  for (int i = 0; i < v.dim(); ++i) out << (i ? "," : "") << v[i];
  return out << ')';
}

std::ostream& operator<<(std::ostream& out, const color& c) { return out << c.get_index(); }

}  // namespace leda

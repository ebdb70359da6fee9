// Plane points and real vectors of the toolkit.  `point` is a position
// (x, y); `vector` has any dimension (2 for plane directions, n for the
// optimisers' parameter vectors).  A component index outside the dimension,
// and arithmetic on vectors of different dimensions, are fatal errors.
#pragma once
#include <initializer_list>
#include <iosfwd>
#include <vector>

namespace leda {

class vector {
 public:
  // Lifecycle
  vector() = default;
  explicit vector(int d);  // d zeros
  vector(double x, double y) : v_{x, y} {}
  vector(double x, double y, double z) : v_{x, y, z} {}

  // Queries
  int dim() const { return static_cast<int>(v_.size()); }
  double operator[](int i) const;
  double& operator[](int i);
  double xcoord() const { return (*this)[0]; }
  double ycoord() const { return (*this)[1]; }
  double sqr_length() const;
  double length() const;

  vector operator+(const vector& o) const;
  vector operator-(const vector& o) const;
  vector operator-() const;
  vector operator*(double f) const;
  vector operator/(double f) const;
  // Scalar product.
  double operator*(const vector& o) const;
  vector& operator+=(const vector& o) { return *this = *this + o; }
  vector& operator-=(const vector& o) { return *this = *this - o; }
  vector& operator*=(double f) { return *this = *this * f; }
  bool operator==(const vector& o) const { return v_ == o.v_; }
  bool operator!=(const vector& o) const { return v_ != o.v_; }

 private:
  void same_dim(const vector& o, const char* where) const;
  std::vector<double> v_;
};

inline vector operator*(double f, const vector& v) { return v * f; }

class point {
 public:
  point() = default;
  point(double x, double y) : x_(x), y_(y) {}
  explicit point(const vector& v) : x_(v.xcoord()), y_(v.ycoord()) {}

  // Queries
  double xcoord() const { return x_; }
  double ycoord() const { return y_; }
  vector to_vector() const { return vector(x_, y_); }
  double sqr_dist(const point& q) const;
  double distance(const point& q) const;
  point translate(double dx, double dy) const { return point(x_ + dx, y_ + dy); }

  point operator+(const vector& v) const { return point(x_ + v.xcoord(), y_ + v.ycoord()); }
  point operator-(const vector& v) const { return point(x_ - v.xcoord(), y_ - v.ycoord()); }
  vector operator-(const point& q) const { return vector(x_ - q.x_, y_ - q.y_); }
  bool operator==(const point& q) const { return x_ == q.x_ && y_ == q.y_; }
  bool operator!=(const point& q) const { return !(*this == q); }

 private:
  double x_ = 0.0;
  double y_ = 0.0;
};

// Lexicographic order (x, then y): -1, 0 or 1.
int compare(const point& a, const point& b);

// "(x,y)" and "(x1,...,xn)".
std::ostream& operator<<(std::ostream& out, const point& p);
std::ostream& operator<<(std::ostream& out, const vector& v);

}  // namespace leda

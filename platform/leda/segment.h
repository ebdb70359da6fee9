// Plane line segments of the toolkit: the closed segment between two
// points, the orientation of three points and the intersection of two
// segments.  All tests are plain double arithmetic without tolerance: a
// point is on a line when the cross product is exactly 0.
#pragma once
#include "platform/leda/point.h"

namespace leda {

// Sign of the cross product (b - a) x (c - a): 1 when c lies left of the
// directed line a -> b, -1 right of it, 0 on it.
int orientation(const point& a, const point& b, const point& c);

class segment {
 public:
  // Lifecycle
  segment() = default;
  segment(const point& p, const point& q) : p_(p), q_(q) {}

  // Queries
  const point& source() const { return p_; }
  const point& target() const { return q_; }
  double xcoord1() const { return p_.xcoord(); }
  double ycoord1() const { return p_.ycoord(); }
  double xcoord2() const { return q_.xcoord(); }
  double ycoord2() const { return q_.ycoord(); }
  double length() const { return p_.distance(q_); }
  bool is_trivial() const { return p_ == q_; }
  // Whether p lies on the closed segment.
  bool contains(const point& p) const;
  // Whether the two closed segments share at least one point.
  bool intersection(const segment& s) const;
  // As above; the shared point goes to `p`.  Segments that overlap along a
  // piece of line answer the end point of either that lies on the other
  // (the first found of this one's source and target, then the other's).
  bool intersection(const segment& s, point& p) const;

 private:
  point p_, q_;
};

}  // namespace leda

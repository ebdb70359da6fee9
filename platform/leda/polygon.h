// Plane polygons of the toolkit: a closed outline through its vertices in
// order, with its simplicity test, signed area, inside test and the
// crossings of a segment with its edges.  Like the segments, all tests are
// exact double arithmetic: a point on an edge counts as on the boundary,
// neither inside nor outside.
#pragma once
#include <vector>

#include "platform/leda/list.h"
#include "platform/leda/point.h"
#include "platform/leda/segment.h"

namespace leda {

class polygon {
 public:
  // Lifecycle
  polygon() = default;
  explicit polygon(const std::vector<point>& vertices) : v_(vertices) {}
  explicit polygon(const list<point>& vertices);

  // Queries
  const std::vector<point>& vertices() const { return v_; }
  int size() const { return int(v_.size()); }
  bool empty() const { return v_.empty(); }
  // Edge i runs from vertex i to vertex i + 1 (the last back to the first).
  segment edge(int i) const;
  list<segment> edges() const;
  // At least three vertices, no edge of length 0, no two edges meeting
  // except neighbours at their shared vertex (and those not folding back
  // onto each other).
  bool is_simple() const;
  // Signed area: positive for counter-clockwise vertex order.
  double area() const;
  // The same vertices in reverse order.
  polygon reversed() const;
  // 1 strictly inside, 0 on an edge or vertex, -1 outside.  Inside means an
  // odd number of edge crossings to the right of p (even-odd rule), which
  // for a simple polygon is its interior whatever its vertex order.
  int side_of(const point& p) const;
  bool inside(const point& p) const { return side_of(p) > 0; }
  bool on_boundary(const point& p) const;
  // The points where the segment meets the edges, edge by edge (an edge
  // met along a piece of line gives one end point of that piece).
  list<point> intersection(const segment& s) const;

  // Lattice test: inside[ix + nx iy] = 1 when the point (x0 + ix dx,
  // y0 + iy dy) lies strictly inside, else 0, with exactly the answers of
  // side_of, in O(ny (edges + nx) + crossings log crossings) instead of
  // O(nx ny edges).  `inside` is resized to nx ny.
  void inside_lattice(double x0, double dx, int nx, double y0, double dy, int ny,
                      std::vector<unsigned char>& inside) const;

 private:
  std::vector<point> v_;
};

}  // namespace leda

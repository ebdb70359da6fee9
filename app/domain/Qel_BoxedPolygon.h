// One building footprint of the environment checker: its corners as a
// polygon and the box around them.
#pragma once
#include <iosfwd>

#include "platform/leda/polygon.h"

class Qel_BoxedPolygon {
 public:
  double xmin, xmax, ymin, ymax;
  double height;
  leda::polygon polygon;

  // Lifecycle
  Qel_BoxedPolygon();
  Qel_BoxedPolygon(double x0, double x1, double y0, double y1, double h, const leda::polygon& p)
      : xmin(x0), xmax(x1), ymin(y0), ymax(y1), height(h), polygon(p) {}

  // Updates
  // Widens the box to cover every corner of the polygon.
  void BuildBox();

  // Queries
  // 1 when the two footprints overlap: a wall of one crosses a wall of the
  // other, both share a wall in the same direction, or next to a point
  // where they meet the interior of one reaches into the other (also when
  // they are the same outline; the inside of a clockwise outline, the
  // outer walls of a floor, is free space).  Footprints that only touch, at a corner or
  // along a wall with their interiors on either side, answer 0.  The answer
  // does not depend on which of the two is this one.  Findings go to the
  // error log at level 3.
  int cross(const Qel_BoxedPolygon& other) const;
};

// The order by x minimum alone: -1, 0 or 1.
int compare(const Qel_BoxedPolygon& a, const Qel_BoxedPolygon& b);

// Writes the corners of the polygon.
std::ostream& operator<<(std::ostream& out, const Qel_BoxedPolygon& b);
// Reads a polygon into a temporary copy; the argument stays as it was.
std::istream& operator>>(std::istream& in, Qel_BoxedPolygon& b);

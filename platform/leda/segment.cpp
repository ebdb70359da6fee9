#include "platform/leda/segment.h"

#include <algorithm>

namespace leda {

int orientation(const point& a, const point& b, const point& c) {
  const double d = (b.xcoord() - a.xcoord()) * (c.ycoord() - a.ycoord()) -
                   (b.ycoord() - a.ycoord()) * (c.xcoord() - a.xcoord());
  return d > 0 ? 1 : d < 0 ? -1 : 0;
}

namespace {
// p within the bounding box of a and b (p is known to lie on their line).
bool InBox(const point& a, const point& b, const point& p) {
  return std::min(a.xcoord(), b.xcoord()) <= p.xcoord() &&
         p.xcoord() <= std::max(a.xcoord(), b.xcoord()) &&
         std::min(a.ycoord(), b.ycoord()) <= p.ycoord() &&
         p.ycoord() <= std::max(a.ycoord(), b.ycoord());
}
}  // namespace

bool segment::contains(const point& p) const {
  return orientation(p_, q_, p) == 0 && InBox(p_, q_, p);
}

bool segment::intersection(const segment& s) const {
  point unused;
  return intersection(s, unused);
}

bool segment::intersection(const segment& s, point& at) const {
  const point &a = p_, &b = q_, &c = s.p_, &d = s.q_;
  const int o1 = orientation(a, b, c), o2 = orientation(a, b, d);
  const int o3 = orientation(c, d, a), o4 = orientation(c, d, b);
  // an end point on the other segment (covers touching and overlapping)
  if (s.contains(a)) { at = a; return true; }
  if (s.contains(b)) { at = b; return true; }
  if (contains(c)) { at = c; return true; }
  if (contains(d)) { at = d; return true; }
  // a proper crossing: each segment's ends strictly on both sides of the other
  if (o1 * o2 >= 0 || o3 * o4 >= 0) return false;
  const double rx = b.xcoord() - a.xcoord(), ry = b.ycoord() - a.ycoord();
  const double sx = d.xcoord() - c.xcoord(), sy = d.ycoord() - c.ycoord();
  const double t = ((c.xcoord() - a.xcoord()) * sy - (c.ycoord() - a.ycoord()) * sx) /
                   (rx * sy - ry * sx);
  at = point(a.xcoord() + t * rx, a.ycoord() + t * ry);
  return true;
}

}  // namespace leda

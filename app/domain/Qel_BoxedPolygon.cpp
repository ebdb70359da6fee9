// Building footprints and the overlap test of one pair.
//
// Two footprints that meet decide by where they meet: a wall crossing a
// wall is an overlap; otherwise every point they share is a corner of one
// of them, and next to those points each wall of one is cut at the
// other's corners into pieces that lie wholly on the other's outline,
// wholly inside it or wholly outside.  A piece inside means the interiors
// overlap; pieces only on and outside the outline mean the two lie side
// by side.  Buildings are stored counter-clockwise; a clockwise outline is
// the outer walls of a floor, whose inside is the free space of the rooms,
// so walls and furniture may stand inside it against its walls.  The test looks at both footprints' walls, so its answer is the
// same whichever of the two comes first.
#include "app/domain/Qel_BoxedPolygon.h"

#include <algorithm>
#include <istream>
#include <limits>
#include <ostream>
#include <vector>

#include "kernel/base/err.h"
#include "platform/leda/segment.h"

namespace {
using leda::point;
using leda::segment;

// Whether s and t cross at a point inside both, not along a line.
bool Crosses(const segment& s, const segment& t) {
  return leda::orientation(t.source(), t.target(), s.source()) *
                 leda::orientation(t.source(), t.target(), s.target()) <
             0 &&
         leda::orientation(s.source(), s.target(), t.source()) *
                 leda::orientation(s.source(), s.target(), t.target()) <
             0;
}

void ReportCross(const segment& s) {
  ZuErrorHandler(ERR_WARNING, "segment cross at (%15g,%15g)", s.xcoord1(), s.ycoord1());
  ZuErrorHandler(ERR_WARNING, "                 (%15g,%15g)", s.xcoord2(), s.ycoord2());
}

// Cuts every wall of p at the corners of q that lie on it and looks at the
// pieces (p and q meet nowhere but at such corners and at p's own corners).
// 1 when a piece runs inside q and q is solid, or when every piece lies on
// q's outline (the same outline twice); reports the finding.
int Enters(const leda::polygon& p, const leda::polygon& q, bool solid) {
  const std::vector<point>& qv = q.vertices();
  const int nq = q.size();
  bool all_on = true;
  std::vector<point> cuts;
  for (int i = 0; i < p.size(); ++i) {
    const segment s = p.edge(i);
    const double dx = s.xcoord2() - s.xcoord1(), dy = s.ycoord2() - s.ycoord1();
    auto along = [&](const point& a) { return (a.xcoord() - s.xcoord1()) * dx + (a.ycoord() - s.ycoord1()) * dy; };
    cuts.assign({s.source(), s.target()});
    for (const point& v : qv)
      if (s.contains(v) && !(v == s.source()) && !(v == s.target())) cuts.push_back(v);
    std::sort(cuts.begin(), cuts.end(),
              [&](const point& a, const point& b) { return along(a) < along(b); });
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      const point& a = cuts[k];
      const point& b = cuts[k + 1];
      if (a == b) continue;
      bool on = false;
      for (int j = 0; j < nq && !on; ++j) {
        const segment t = q.edge(j);
        on = t.contains(a) && t.contains(b);
      }
      if (on) continue;
      all_on = false;
      const point mid((a.xcoord() + b.xcoord()) / 2.0, (a.ycoord() + b.ycoord()) / 2.0);
      if (solid && q.side_of(mid) > 0) {
        ReportCross(s);
        return 1;
      }
    }
  }
  if (all_on && p.size() > 0) {
    ZuErrorHandler(ERR_WARNING, "two similar segments at (%15g,%15g)", p.vertices()[0].xcoord(),
                   p.vertices()[0].ycoord());
    return 1;
  }
  return 0;
}
}  // namespace

Qel_BoxedPolygon::Qel_BoxedPolygon()
    : xmin(std::numeric_limits<double>::max()),
      xmax(-std::numeric_limits<double>::max()),
      ymin(std::numeric_limits<double>::max()),
      ymax(-std::numeric_limits<double>::max()),
      height(0.0) {}

void Qel_BoxedPolygon::BuildBox() {
  for (const point& v : polygon.vertices()) {
    if (v.xcoord() < xmin) xmin = v.xcoord();
    if (v.xcoord() > xmax) xmax = v.xcoord();
    if (v.ycoord() < ymin) ymin = v.ycoord();
    if (v.ycoord() > ymax) ymax = v.ycoord();
  }
}

int Qel_BoxedPolygon::cross(const Qel_BoxedPolygon& other) const {
  if (other.ymin > ymax || other.ymax < ymin || other.xmin > xmax || other.xmax < xmin) return 0;
  const leda::polygon& a = polygon;
  const leda::polygon& b = other.polygon;
  // crossing and touching walls
  bool contact = false;
  for (int i = 0; i < b.size(); ++i) {
    const segment s = b.edge(i);
    for (int j = 0; j < a.size(); ++j) {
      const segment t = a.edge(j);
      point p;
      if (!s.intersection(t, p)) continue;
      contact = true;
      if (Crosses(s, t)) {
        ReportCross(s);
        return 1;
      }
      ZuErrorHandler(ERR_WARNING, "touching building found at (%15g,%15g)", p.xcoord(),
                     p.ycoord());
    }
  }
  if (!contact) return 0;
  // similar segments
  for (int i = 0; i < b.size(); ++i) {
    const segment s = b.edge(i);
    for (int j = 0; j < a.size(); ++j) {
      const segment t = a.edge(j);
      if (s.source() == t.source() && s.target() == t.target()) {
        ZuErrorHandler(ERR_WARNING, "two similar segments at (%15g,%15g)", s.xcoord1(),
                       s.ycoord1());
        return 1;
      }
    }
  }
  // interiors next to the points where they meet; the outer walls of a
  // floor (stored clockwise) enclose free space, not a solid
  return Enters(b, a, a.area() > 0.0) || Enters(a, b, b.area() > 0.0) ? 1 : 0;
}

int compare(const Qel_BoxedPolygon& a, const Qel_BoxedPolygon& b) {
  if (a.xmin < b.xmin) return -1;
  if (a.xmin > b.xmin) return 1;
  return 0;
}

std::ostream& operator<<(std::ostream& out, const Qel_BoxedPolygon& b) {
  for (const point& v : b.polygon.vertices()) out << v << ' ';
  return out;
}

std::istream& operator>>(std::istream& in, Qel_BoxedPolygon& b) {
  // read into a copy: the footprint itself stays as it was
  std::vector<point> corners;
  double x, y;
  while (in >> x >> y) corners.emplace_back(x, y);
  if (in.eof()) in.clear(std::ios::eofbit);
  Qel_BoxedPolygon copy(b);
  copy.polygon = leda::polygon(corners);
  return in;
}

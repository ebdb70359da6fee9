/*
 * Supplies the plan geometry of corners and walls along with their allocation. Orientation tests
 * share one cross product and one tolerance, while polygon orientation adds up signed triangle
 * areas. Segments only borrow their entity and end points, so destroying a segment leaves those
 * alive.
 */
#include "kernel/scene/point.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kernel/base/err.h"
#include "kernel/base/list.h"
#include "kernel/base/zumem.h"

namespace {

constexpr double kEps = 1e-7;

// The tolerance applies to a cross product, an area, so the distance it allows shrinks as the edge
// grows. A point 1e-8 off an edge of length 1 counts as straight; off an edge of length 1000 the
// product is 1e-5 and it counts as a turn.
int Sign(double v) {
  if (v > kEps) return 1;
  if (v < -kEps) return -1;
  return 0;
}

double Cross(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

double TriArea(double ax, double ay, double bx, double by, double cx, double cy) {
  return ((bx - ax) * (cy - ay) - (cx - ax) * (by - ay)) / 2.0;
}

}  // namespace

TDPoint* PointCreate() { return ZuNew<TDPoint>(); }

TDPoint* PointDestroy(TDPoint* p) {
  ZuDelete(p);
  return nullptr;
}

void PointDestroyData(void* p) { PointDestroy(static_cast<TDPoint*>(p)); }

TDVector2* Vector2Create() { return ZuNew<TDVector2>(); }

TDVector2* Vector2Destroy(TDVector2* v) {
  ZuDelete(v);
  return nullptr;
}

TDVector3* Vector3Create() { return ZuNew<TDVector3>(); }

TDVector3* Vector3Destroy(TDVector3* v) {
  ZuDelete(v);
  return nullptr;
}

TDSegment* SegmentCreate(TDEntity* entity, TDPoint* start, TDPoint* end, int index, int reserved) {
  TDSegment* s = ZuNew<TDSegment>();
  *s = TDSegment{};
  s->entity = entity;
  s->start = start;
  s->end = end;
  s->index = index;
  s->reserved = reserved;
  return s;
}

TDSegment* SegmentDestroy(TDSegment* s) {
  ZuDelete(s);
  return nullptr;
}

int Orientation3(const TDVector2* a, const TDVector2* b, const TDVector2* c) {
  return Sign(Cross(a->x, a->y, b->x, b->y, c->x, c->y));
}

int Orientation3(const TDPoint* a, const TDPoint* b, const TDPoint* c) {
  return Sign(Cross(a->x, a->y, b->x, b->y, c->x, c->y));
}

int OrientationPoint(const TDPoint* prev, const TDPoint* next, const TDPoint* p) {
  return Sign(Cross(prev->x, prev->y, next->x, next->y, p->x, p->y));
}

double Area(const TDVector2* a, const TDVector2* b, const TDVector2* c) {
  return TriArea(a->x, a->y, b->x, b->y, c->x, c->y);
}

double Area(const TDPoint* a, const TDPoint* b, const TDPoint* c) {
  return TriArea(a->x, a->y, b->x, b->y, c->x, c->y);
}

// Sums a fan of triangles from the first corner, so concave polygons work too, as their reversed
// triangles subtract. The unit square gives 0.5 + 0.5 and returns 1. Fewer than three corners sum
// to 0 and also return 1.
int OrientationList(const TDList* list) {
  const TDItem* first = list->first;
  if (!first) return 1;  // nothing to turn
  const TDPoint* p0 = static_cast<const TDPoint*>(first->data);
  double sum = 0.0;
  for (const TDItem* k = first->succ; k && k->succ; k = k->succ)
    sum += Area(p0, static_cast<const TDPoint*>(k->data), static_cast<const TDPoint*>(k->succ->data));
  return sum >= 0.0 ? 1 : 0;
}

// Adds the unit vectors that run from each neighbour to p. With prev (1,0), next (0,1) and p at
// the origin, the bisector points to (-0.707,-0.707), alpha is pi/2, wedge 1.5 and hvangle -3
// pi/4.
void PointHalfvectorAlpha(const TDPoint* prev, const TDPoint* next, TDPoint* p) {
  TDVector2 u1{p->x - prev->x, p->y - prev->y};
  TDVector2 u2{p->x - next->x, p->y - next->y};
  v2l2norm1(&u1);
  v2l2norm1(&u2);
  TDVector2 h{u1.x + u2.x, u1.y + u2.y};
  v2l2norm1(&h);
  p->halfvector.x = h.x;
  p->halfvector.y = h.y;
  p->halfvector.z = 0.0;
  // Rounding can push the cosine of nearly straight or folded corners just
  // beyond 1, where the square root would give NaN.
  double c = std::clamp(u1.x * u2.x + u1.y * u2.y, -1.0, 1.0);
  p->alpha = std::atan2(std::sqrt(1.0 - c * c), c);
  p->wedge = 2.0 - p->alpha / std::numbers::pi;
  p->hvangle = std::atan2(h.y, h.x);
}

int PointFindClosest(const TDPoint* p, TDPoint* const* points, int n) {
  int best = -1;
  double bestd = 0.0;
  for (int i = 0; i < n; ++i) {
    double d = std::fabs(points[i]->x - p->x) + std::fabs(points[i]->y - p->y);
    // The negative index lets the first point in whatever its distance; the strict comparison then
    // keeps the earlier of two equals.
    if (best < 0 || d < bestd) {
      best = i;
      bestd = d;
    }
  }
  return best;
}

// Direction counts: the same wall with start and end exchanged is not equal.
int SegmentCompare(const TDSegment* a, const TDSegment* b) {
  auto same = [](const TDPoint* u, const TDPoint* v) {
    return std::fabs(u->x - v->x) < kEps && std::fabs(u->y - v->y) < kEps;
  };
  return same(a->start, b->start) && same(a->end, b->end) ? 1 : 0;
}

// Compares each pair once, so the work grows with the square of n.
int SegmentArrayCheck(TDSegment* const* segments, int n) {
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (SegmentCompare(segments[i], segments[j])) {
        const TDSegment* s = segments[i];
        // The warning goes out first because the fatal message after it carries the coordinates
        // and ends the check.
        ZuErrorHandler(ERR_WARNING, "in SegmentArrayCheck(): equal segments?");
        ZuErrorHandler(ERR_FATAL, "   (%.15g,%.15g) (%.15g,%.15g)", s->start->x, s->start->y, s->end->x,
                       s->end->y);
      }
  return n;
}

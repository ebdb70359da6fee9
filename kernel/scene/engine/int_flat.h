// The obstruction tests of the flat kinds (triangle, parallelogram,
// polygon: the walls and roofs of a city) and the rules every kind's test
// shares: the kind table calls them, and the hierarchy's walk calls the
// parallelogram's (a city's walls, inline) and the polygon's (roofs)
// without the table.
// Each accepts a hit for 1e-7 <= t < the ray's current length (ties to the
// lower object number) and writes the hit point and normal only then.
#pragma once
#include <cmath>

#include "kernel/scene/engine/his.h"
#include "kernel/scene/engine/int.h"

static inline bool Excluded(const TDObject* o) { return o->raymark >= ray_number; }

static inline void Accept(TDHNode* h, TDRNode* r, TDObject* o, double t) {
  r->length = t;
  r->hit = 1;
  h->hitobj = o;
  if (r->mode != RMODE_ANY) h->point = RoAdd(r->o, RoScale(t, r->d));
}

// Nearer than the ray's current hit: below its length, or at that very
// distance with a lower object number than the object hit there.  One rule
// for every traversal, so the nearest hit does not depend on the order in
// which objects are tested.
static inline bool Nearer(double t, const TDHNode* h, const TDRNode* r, const TDObject* o) {
  return t < r->length || (t == r->length && r->hit && h->hitobj && o->number < h->hitobj->number);
}

static inline bool InRange(double t, const TDHNode* h, const TDRNode* r, const TDObject* o) {
  return t >= 1e-7 && Nearer(t, h, r, o);
}

// Distance to the plane n.x = c, or -1 when the ray is parallel.
static inline double PlaneT(const TDVector3& n, double c, const TDRNode* r) {
  double dn = RoDot(n, r->d);
  if (std::fabs(dn) <= 1e-7) return -1;
  return (c - RoDot(n, r->o)) / dn;
}

// Edge coordinates of point p in a triangle-layout record.
static inline void EdgeCoords(int k, const double pp0[2], const double e1[2], const double e2[2],
                              const TDVector3& p, double* a, double* b) {
  double q[2];
  RoProject(k, p, q);
  q[0] -= pp0[0];
  q[1] -= pp0[1];
  *a = q[0] * e2[1] - q[1] * e2[0];
  *b = q[1] * e1[0] - q[0] * e1[1];
}

// Triangles and parallelograms share one record layout; they differ in the
// second edge bound (a + b <= 1 against b <= 1) and in a triangle giving
// its edge coordinates in every mode.
__attribute__((always_inline)) static inline int IntFlat(TDHNode* h, TDRNode* r, TDObject* o, bool parallelo) {
  if (Excluded(o) || o == h->start) return 0;
  const TDTriangle* tr = static_cast<const TDTriangle*>(o->record);
  double t = PlaneT(tr->n, tr->d, r);
  if (!InRange(t, h, r, o)) return 0;
  TDVector3 p = RoAdd(r->o, RoScale(t, r->d));
  double a, b;
  EdgeCoords(tr->k, tr->pp0, tr->pe1, tr->pe2, p, &a, &b);
  if (a < 0 || a > 1 || b < 0 || (parallelo ? b : a + b) > 1) return 0;
  Accept(h, r, o, t);
  if (!parallelo || r->mode != RMODE_ANY) {
    h->a = a;
    h->b = b;
  }
  if (r->mode != RMODE_ANY) h->normal = tr->n;
  return 1;
}

static inline int IntTriangle(TDHNode* h, TDRNode* r, TDObject* o) { return IntFlat(h, r, o, false); }

static inline int IntParallelo(TDHNode* h, TDRNode* r, TDObject* o) { return IntFlat(h, r, o, true); }

static inline int Quadrant(double u, double v, const double q[2]) {
  if (u >= q[0]) return v >= q[1] ? 0 : 3;
  return v >= q[1] ? 1 : 2;
}

// Kept out of line: the winding loop inlined into the hierarchy's walk
// measured slower; the walk tests the plane inline and calls this only
// for a roof met in range.
__attribute__((noinline)) static int IntPolygon(TDHNode* h, TDRNode* r, TDObject* o) {
  if (Excluded(o) || o == h->start) return 0;
  const TDPolygon* pg = static_cast<const TDPolygon*>(o->record);
  double t = PlaneT(pg->n, pg->d, r);
  if (!InRange(t, h, r, o)) return 0;
  double q[2], pv[2], cv[2];
  RoProject(pg->k, RoAdd(r->o, RoScale(t, r->d)), q);
  RoProject(pg->k, pg->v[pg->nv - 1], pv);
  int pq = Quadrant(pv[0], pv[1], q), w = 0;
  // winding number of the projected polygon around q
  for (int i = 0; i < pg->nv; ++i) {
    RoProject(pg->k, pg->v[i], cv);
    int cq = Quadrant(cv[0], cv[1], q);
    if (cq != pq) {
      if (cq == ((pq + 1) & 3)) ++w;
      else if (pq == ((cq + 1) & 3)) --w;
      else if ((pv[0] - cv[0]) * (q[1] - pv[1]) - (pv[1] - cv[1]) * (q[0] - pv[0]) >= 0) w -= 2;
      else w += 2;
    }
    pv[0] = cv[0];
    pv[1] = cv[1];
    pq = cq;
  }
  if (w == 0) return 0;
  Accept(h, r, o, t);
  if (r->mode != RMODE_ANY) h->normal = pg->n;
  return 1;
}

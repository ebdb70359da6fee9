/*
 * Normalises, projects and sorts space vectors, builds perpendicular axes and converts points to
 * other axes. The projecting functions compute in three dimensions and then hand over to v3pcpy3,
 * which drops one component. The v3btrans functions all end in v3btrans5, which does the solving;
 * the others shift the origin first, drop the third result, or both.
 */
#include "kernel/base/v3.h"
#include <cmath>
#include "kernel/base/cprint.h"

static const double kZero = 1e-7;

static double Dot(const TDVector3& a, const TDVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

static TDVector3 Cross(const TDVector3& a, const TDVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A length of exactly 1e-7 already counts as zero here. The 0.0 return leaves v unscaled, and
// v3vsys3 uses it to detect a failed candidate.
double v3l2norm1(TDVector3* v) {
  double len = sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
  if (len <= kZero) return 0.0;
  double f = 1.0 / len;
  v->x *= f;
  v->y *= f;
  v->z *= f;
  return len;
}

double v3l2norm1fast(TDVector3* v) {
  // No zero test: v must have a nonzero length, or the division yields NaN components.
  double len = sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
  double f = 1.0 / len;
  v->x *= f;
  v->y *= f;
  v->z *= f;
  return len;
}

double v3l2norm2(const TDVector3* v, TDVector3* out) {
  double len = sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
  if (len <= kZero) return 0.0;
  double f = 1.0 / len;
  out->x = v->x * f;
  out->y = v->y * f;
  out->z = v->z * f;
  return len;
}

double v3l2norm2fast(const TDVector3* v, TDVector3* out) {
  double len = sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
  double f = 1.0 / len;
  out->x = v->x * f;
  out->y = v->y * f;
  out->z = v->z * f;
  return len;
}

void v3dir3(const TDVector3* a, const TDVector3* b, TDVector3* out) {
  TDVector3 d = {b->x - a->x, b->y - a->y, b->z - a->z};
  v3l2norm1(&d);
  *out = d;
}

// Completes n to a right-handed set u, w, n of perpendicular directions. n need not have unit
// length, but when it is too short the function returns 0 and leaves u and w unwritten.
int v3vsys3(const TDVector3* n, TDVector3* u, TDVector3* w) {
  // Both candidates are exactly perpendicular to n; the second serves when
  // n lies (nearly) along z, where the first has no length.
  TDVector3 a = {-n->y, n->x, 0.0};
  // For n = (0, 0, 1) this candidate is (0, 0, 0), so the second one gives u = (1, 0, 0) and the
  // cross product w = (0, 1, 0).
  if (v3l2norm1(&a) == 0.0) {
    a = {n->z, 0.0, -n->x};
    if (v3l2norm1(&a) == 0.0) return 0;
  }
  TDVector3 b = Cross(*n, a);
  // a has unit length and is perpendicular to n, so b is as long as n and needs scaling too.
  v3l2norm1(&b);
  *u = a;
  *w = b;
  return 1;
}

int v3null1(const TDVector3* v) {
  // Tested per component, not by length: (1e-7, 1e-7, 1e-7) is null here although v3l2norm1 would
  // still normalise it.
  return fabs(v->x) <= kZero && fabs(v->y) <= kZero && fabs(v->z) <= kZero;
}

int v3domin1(const TDVector3* v) {
  double ax = fabs(v->x), ay = fabs(v->y), az = fabs(v->z);
  // Strict comparisons send ties to the later axis: (1, 1, 0) gives 1 and (0, 0, 0) gives 2. The
  // numbering matches the axis argument of v3pcpy3.
  if (ax > ay) return ax > az ? 0 : 2;
  return ay > az ? 1 : 2;
}

double v3det3robust(const TDVector3* a, const TDVector3* b, const TDVector3* c) {
  const double terms[6] = {a->x * b->y * c->z, -(a->x * b->z * c->y), a->y * b->z * c->x,
                           -(a->y * b->x * c->z), a->z * b->x * c->y, -(a->z * b->y * c->x)};
  // Positive and negative products are summed apart, so opposite signs cancel in one final
  // addition instead of at every step.
  double pos = 0.0, neg = 0.0;
  for (double t : terms) {
    if (t >= 0.0)
      pos += t;
    else
      neg += t;
  }
  return pos + neg;
}

void v3sort1(TDVector3* v) {
  double a = v->x, b = v->y, c = v->z, t;
  if (b < a) { t = a; a = b; b = t; }
  if (c < b) { t = b; b = c; c = t; }
  // The second exchange can bring a smaller value into b, so the first pair is compared again: (3,
  // 2, 1) becomes (2, 3, 1), (2, 1, 3), then (1, 2, 3).
  if (b < a) { t = a; a = b; b = t; }
  v->x = a;
  v->y = b;
  v->z = c;
}

// Drops the component named by axis and keeps the others in x, y, z order. For axis 1 the pair is
// (x, z), so turning sense is mirrored compared with axes 0 and 2. Another axis value leaves out
// untouched.
void v3pcpy3(int axis, const TDVector3* v, TDVector2* out) {
  switch (axis) {
    case 0: *out = {v->y, v->z}; break;
    case 1: *out = {v->x, v->z}; break;
    case 2: *out = {v->x, v->y}; break;
    default: break;
  }
}

void v3psmul4(int axis, double s, const TDVector3* v, TDVector2* out) {
  TDVector3 sv = {s * v->x, s * v->y, s * v->z};
  v3pcpy3(axis, &sv, out);
}

void v3ptriad5(int axis, double s, const TDVector3* a, const TDVector3* b, TDVector2* out) {
  TDVector3 t = {s * a->x + b->x, s * a->y + b->y, s * a->z + b->z};
  v3pcpy3(axis, &t, out);
}

void v3btrans5(const TDVector3* p, const TDVector3* e1, const TDVector3* e2,
               const TDVector3* e3, TDVector3* out) {
  // Each component below puts p in place of one axis in this triple product and divides by d, so
  // e1, e2 and e3 must be linearly independent.
  double d = -Dot(*e1, Cross(*e2, *e3));
  TDVector3 r = {Dot(*p, Cross(*e2, *e3)) / d, Dot(*e1, Cross(*p, *e3)) / d,
                 Dot(*e1, Cross(*e2, *p)) / d};
  *out = r;
}

void v3btrans6(const TDVector3* o, const TDVector3* p, const TDVector3* e1,
               const TDVector3* e2, const TDVector3* e3, TDVector3* out) {
  TDVector3 q = {p->x - o->x, p->y - o->y, p->z - o->z};
  v3btrans5(&q, e1, e2, e3, out);
}

void v3btrans2D5(const TDVector3* p, const TDVector3* e1, const TDVector3* e2,
                 const TDVector3* e3, TDVector2* out) {
  // e3 still matters although its component is dropped, because it enters the first two as well.
  TDVector3 r;
  v3btrans5(p, e1, e2, e3, &r);
  *out = {r.x, r.y};
}

void v3btrans2D6(const TDVector3* o, const TDVector3* p, const TDVector3* e1,
                 const TDVector3* e2, const TDVector3* e3, TDVector2* out) {
  TDVector3 r;
  v3btrans6(o, p, e1, e2, e3, &r);
  *out = {r.x, r.y};
}

void v3print1(const TDVector3* v) { ZuPrintC("%10.6f %10.6f %10.6f\n", v->x, v->y, v->z); }

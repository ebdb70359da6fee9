/*
 * Normalises plane vectors and finds where lines, segments and rays cross. The crossing functions
 * share one scheme: points are written as p1 + t * d and q1 + s * e, a cross product c screens out
 * near-parallel pairs, and InUnit tests the numerators before any division. When they return 0,
 * out has not been written.
 */
#include "kernel/base/v2.h"
#include <cmath>
#include "kernel/base/cprint.h"

static const double kZero = 1e-7;

static double Cross(const TDVector2& u, const TDVector2& v) { return u.x * v.y - u.y * v.x; }

// s (or t) = num / c lies in [0, 1], compared without dividing so that
// both ends count exactly.
static bool InUnit(double num, double c) {
  // Callers reject a near-zero c first. A negative c reverses the inequalities, so -2 over -8
  // passes as 0.25.
  return c > 0.0 ? (0.0 <= num && num <= c) : (c <= num && num <= 0.0);
}

double v2l2norm1(TDVector2* v) {
  double len = sqrt(v->x * v->x + v->y * v->y);
  if (len < kZero) return 0.0;
  double f = 1.0 / len;
  v->x *= f;
  v->y *= f;
  return len;
}

double v2l2norm1fast(TDVector2* v) {
  double len = sqrt(v->x * v->x + v->y * v->y);
  // A zero length would make f infinite and the components NaN, so the caller must exclude it.
  double f = 1.0 / len;
  v->x *= f;
  v->y *= f;
  return len;
}

double v2l2norm2(const TDVector2* v, TDVector2* out) {
  double len = sqrt(v->x * v->x + v->y * v->y);
  if (len < kZero) return 0.0;
  double f = 1.0 / len;
  out->x = v->x * f;
  out->y = v->y * f;
  return len;
}

double v2l2norm2fast(const TDVector2* v, TDVector2* out) {
  double len = sqrt(v->x * v->x + v->y * v->y);
  double f = 1.0 / len;
  out->x = v->x * f;
  out->y = v->y * f;
  return len;
}

void v2dir3(const TDVector2* a, const TDVector2* b, TDVector2* out) {
  TDVector2 d = {b->x - a->x, b->y - a->y};
  // The result is ignored on purpose of the copy below: a difference too short to normalise goes
  // out as it is, and equal points give (0, 0).
  v2l2norm1(&d);
  *out = d;
}

int v2lineXseg5(const TDVector2* p1, const TDVector2* p2, const TDVector2* q1,
                const TDVector2* q2, TDVector2* out) {
  TDVector2 d = {p2->x - p1->x, p2->y - p1->y};
  TDVector2 e = {q2->x - q1->x, q2->y - q1->y};
  TDVector2 w = {q1->x - p1->x, q1->y - p1->y};
  double c = Cross(e, d);
  if (fabs(c) <= kZero) return 0;
  // Crossing p1 + t * d = q1 + s * e with d removes t and leaves s * c = sn. Line (0,0)-(2,0) and
  // segment (1,-1)-(1,3) give c = -8, sn = -2, s = 0.25 and the point (1, 0).
  double sn = Cross(d, w);
  if (!InUnit(sn, c)) return 0;
  double s = sn / c;
  out->x = q1->x + s * e.x;
  out->y = q1->y + s * e.y;
  return 1;
}

int v2segXseg5(const TDVector2* p1, const TDVector2* p2, const TDVector2* q1,
               const TDVector2* q2, TDVector2* out) {
  TDVector2 d = {p2->x - p1->x, p2->y - p1->y};
  TDVector2 e = {q2->x - q1->x, q2->y - q1->y};
  TDVector2 w = {q1->x - p1->x, q1->y - p1->y};
  double c = Cross(e, d);
  if (fabs(c) <= kZero) return 0;
  double sn = Cross(d, w);
  // Crossing with e instead removes s, so tn / c is the position along p1-p2.
  double tn = Cross(e, w);
  if (!InUnit(sn, c) || !InUnit(tn, c)) return 0;
  double s = sn / c;
  out->x = q1->x + s * e.x;
  out->y = q1->y + s * e.y;
  return 1;
}

int v2zrayXseg4(const TDVector2* d, const TDVector2* q1, const TDVector2* q2, TDVector2* out) {
  TDVector2 e = {q2->x - q1->x, q2->y - q1->y};
  double c = Cross(e, *d);
  if (fabs(c) <= kZero) return 0;
  double sn = Cross(*d, *q1);
  if (!InUnit(sn, c)) return 0;
  // Only the sign of t matters, as the ray has no far end; t = 0, a segment through the origin,
  // counts.
  double t = Cross(e, *q1) / c;
  if (t < 0.0) return 0;
  out->x = t * d->x;
  out->y = t * d->y;
  return 1;
}

int v2null1(const TDVector2* v) { return v->x == 0.0 && v->y == 0.0; }

void v2sort1(TDVector2* v) {
  if (v->y < v->x) {
    double t = v->x;
    v->x = v->y;
    v->y = t;
  }
}

void v2print1(const TDVector2* v) { ZuPrintC("%10.6f %10.6f\n", v->x, v->y); }

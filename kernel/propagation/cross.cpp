// Two-dimensional intersections.
#include "kernel/propagation/cross.h"

#include <cmath>
#include <limits>

#include "kernel/base/err.h"
#include "kernel/propagation/cone.h"
#include "kernel/propagation/facette.h"
#include "kernel/propagation/sweep.h"
#include "kernel/scene/point.h"

namespace {

// Tests are written as !(x > kEps) in many places, so a NaN takes the degenerate branch as well as
// a value near zero.
constexpr double kEps = 1e-7;

int Same(double ax, double ay, double bx, double by) {
  return std::fabs(ax - bx) <= kEps && std::fabs(ay - by) <= kEps;
}

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

double Cross(const TDVector2& a, const TDVector2& b) { return a.x * b.y - a.y * b.x; }

TDVector3 Sub(const TDVector3* a, const TDVector3* b) { return {a->x - b->x, a->y - b->y, a->z - b->z}; }

double Dot(const TDVector3& a, const TDVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

TDVector3 CrossV(const TDVector3& a, const TDVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Unit vector of v; 0 when it is shorter than 1e-7.
int Unit(const TDVector3& v, TDVector3* out) {
  // The root is taken before the comparison, so the limit applies to the length itself. On failure
  // out keeps its old contents.
  double l = std::sqrt(Dot(v, v));
  if (!(l > kEps)) return 0;
  *out = {v.x / l, v.y / l, v.z / l};
  return 1;
}

// Shared body of the line-through-the-origin family.
int LineCore(double dx, double dy, double px, double py, double qx, double qy, double* ox,
             double* oy) {
  // d is compared as a point, not only as a direction. A segment end equal to d is answered first,
  // even when the segment runs along d and would otherwise count as parallel.
  if (Same(dx, dy, px, py)) {
    *ox = px, *oy = py;
    return LINE_AT_END;
  }
  if (Same(dx, dy, qx, qy)) {
    *ox = qx, *oy = qy;
    return LINE_AT_END;
  }
  double x, y;
  const double sx = qx - px, sy = qy - py;
  if (std::fabs(sx) > kEps && std::fabs(sy) > kEps) {
    // The crossing is (num / den) * d. For d = (1, 1), p = (2, 0), q = (0, 2), both den and num
    // are -4, which gives (1, 1).
    double den = sx * dy - sy * dx;
    // This test precedes the one on num, so a slanted segment lying on the line along d is
    // parallel, not through the origin.
    if (!(std::fabs(den) > kEps)) return LINE_PARALLEL;
    double num = qx * py - px * qy;
    if (std::fabs(num) <= kEps) {
      *ox = 0.0, *oy = 0.0;
      return LINE_THROUGH_ORIGIN;
    }
    x = num / den * dx;
    y = num / den * dy;
  } else if (std::fabs(sx) > kEps) {  // horizontal
    if (!(std::fabs(dy) > kEps)) return LINE_PARALLEL;
    // The two y values differ by at most 1e-7 here, so their mean stands for the whole segment.
    // With d = (1, 2) and y = 4 the crossing is (2, 4).
    y = (py + qy) / 2.0;
    x = y * dx / dy;
  } else {  // vertical (or a point)
    if (!(std::fabs(dx) > kEps)) return LINE_PARALLEL;
    x = (px + qx) / 2.0;
    y = x * dy / dx;
  }
  *ox = x, *oy = y;
  if (Same(x, y, px, py) || Same(x, y, qx, qy)) return LINE_AT_END;
  // The tolerance matters for axis-parallel segments: their range in one coordinate is almost a
  // single value, and rounding alone could put v beyond it.
  auto outside = [](double v, double a, double b) {
    return std::fabs(v - a) > kEps && std::fabs(v - b) > kEps &&
           (v < std::fmin(a, b) || v > std::fmax(a, b));
  };
  if (outside(x, px, qx) || outside(y, py, qy)) return LINE_OUTSIDE;
  return LINE_ON_SEGMENT;
}

}  // namespace

int IntersectLine4(const TDVector2* d, const TDVector2* p, const TDVector2* q, TDVector2* out) {
  return LineCore(d->x, d->y, p->x, p->y, q->x, q->y, &out->x, &out->y);
}

int IntersectLine5(const TDVector2* d, const TDVector2* p, const TDVector2* q, double* ox,
                   double* oy) {
  return LineCore(d->x, d->y, p->x, p->y, q->x, q->y, ox, oy);
}

int IntersectLine8(double dx, double dy, double px, double py, double qx, double qy, double* ox,
                   double* oy) {
  return LineCore(dx, dy, px, py, qx, qy, ox, oy);
}

int IntersectRay(double dx, double dy, const TDVector2* p, const TDVector2* q, TDVector2* out) {
  return LineCore(dx, dy, p->x, p->y, q->x, q->y, &out->x, &out->y);
}

// Each wall top and the apex span a plane, and (X, Y, Z) is the cross product of the two plane
// normals, hence the line the planes share. Plan coordinates must already be relative to the apex,
// because only the heights have the cone's position subtracted.
int CrossLine(const TDSweepWall* v, const TDSweepWall* w, const TDCone* cone, TDVector2* out) {
  const double dv = v->h - cone->z, dw = w->h - cone->z;
  // With both tops at apex height the two planes are the same horizontal one and share no single
  // line.
  if (std::fabs(dv) <= kEps && std::fabs(dw) <= kEps) return 0;
  const TDSweepPoint *p1 = v->start, *p2 = v->end, *q1 = w->start, *q2 = w->end;
  const double dvx = p2->x - p1->x, dvy = p2->y - p1->y;
  const double dwx = q2->x - q1->x, dwy = q2->y - q1->y;
  const double cv = Cross(p1->x, p1->y, p2->x, p2->y);
  const double cw = Cross(q1->x, q1->y, q2->x, q2->y);
  const double X = dv * cw * dvx - dw * cv * dwx;
  const double Y = dv * cw * dvy - dw * cv * dwy;
  const double Z = dv * dw * Cross(dvx, dvy, dwx, dwy);
  if (!(X * X + Y * Y + Z * Z > kEps)) return 0;
  // Only the line is determined, the sense along it depends on the order of the wall ends. Walls
  // (10, 0) to (10, 10) and (0, 10) to (10, 10), both 1 above the apex, give X = Y = -1000 before
  // scaling.
  out->x = 1000.0 * X;
  out->y = 1000.0 * Y;
  return 1;
}

// t may have either sign, so a crossing behind p counts too. A caller that needs a forward ray
// must check that itself.
int IntersectFacet(const TDFacet* f, const TDVector2* p, const TDVector2* d, TDVector2* out) {
  const double Dx = f->x2 - f->x1, Dy = f->y2 - f->y1;
  const double den = d->y * Dx - d->x * Dy;
  if (!(std::fabs(den) > kEps)) return 0;
  const double t = ((f->y1 - p->y) * Dx - (f->x1 - p->x) * Dy) / den;
  out->x = p->x + t * d->x;
  out->y = p->y + t * d->y;
  // s runs from 1 at the facet's first end to 0 at its second. Dividing by the larger extent
  // avoids a zero divisor, since a facet without length has already left with den = 0.
  const double s = std::fabs(Dx) >= std::fabs(Dy) ? (f->x2 - out->x) / Dx : (f->y2 - out->y) / Dy;
  return s >= 0.0 && s <= 1.0;
}

// Linear interpolation to r = 0: a = (3, 0) and b = (-1, 4) give 12 / 4 = 3. Range tests on a NaN
// result are false, so callers that test the range drop it.
double ZeroCrossing(const TDVector2* a, const TDVector2* b) {
  const double den = a->x - b->x;
  if (den == 0.0) return std::numeric_limits<double>::quiet_NaN();
  return (a->x * b->y - b->x * a->y) / den;
}

// Here the far point is replaced by a slope: w is the change in s per unit of r, subtracted over
// the distance |r|.
double ZeroCrossingAngle(double w, const TDVector2* a) { return a->y - std::fabs(a->x) * w; }

// The planes from the edge to a and to b are unfolded into one, with the edge at r = 0, so the
// diffraction point is where a straight line crosses r = 0. With a at r = 5, s = 0 and b at r =
// -5, s = 10 it lies at s = 5.
int IntersectHDiffEdge(int mode, const TDSegment* seg, const TDVector3* a, const TDVector3* b,
                       TDHDiffEdge* out) {
  const TDPoint *o = seg->start, *e = seg->end;
  const double h = seg->top;
  const double L = std::hypot(e->x - o->x, e->y - o->y);
  if (!(L > kEps)) return 0;
  const double ex = (e->x - o->x) / L, ey = (e->y - o->y) / L;
  // edge coordinates: s along the edge, u signed distance from its line
  auto edge = [&](const TDVector3* p, double* u, double* s) {
    *u = ey * (p->x - o->x) - ex * (p->y - o->y);
    *s = ex * (p->x - o->x) + ey * (p->y - o->y);
  };
  double ua, sa;
  edge(a, &ua, &sa);
  const TDVector2 A = {std::sqrt((h - a->z) * (h - a->z) + ua * ua), sa};
  // The ground image of a lies at height -z, which makes its vertical distance to the edge h + z.
  const TDVector2 Ai = {std::sqrt((h + a->z) * (h + a->z) + ua * ua), sa};
  // Flags 1 and 4 need a position more than 1e-7 away from both corners, while flags 8 and 2
  // accept anything strictly between them.
  auto inner = [&](double c) { return c > kEps && c < L - kEps; };
  auto open = [&](double c) { return c > 0.0 && c < L; };
  int flags = 0;
  double c1, c2 = 0, c4, c8 = 0;
  if (mode == 0) {
    double ub, sb;
    edge(b, &ub, &sb);
    // The negative r puts b on the opposite side of the edge from a, whatever the sign of ub.
    const TDVector2 B = {-std::sqrt((h - b->z) * (h - b->z) + ub * ub), sb};
    const TDVector2 Bi = {-std::sqrt((h + b->z) * (h + b->z) + ub * ub), sb};
    c1 = ZeroCrossing(&A, &B);
    c4 = ZeroCrossing(&Ai, &B);
    c8 = ZeroCrossing(&Ai, &Bi);
    c2 = ZeroCrossing(&A, &Bi);
    if (open(c8)) flags |= 8;
    if (open(c2)) flags |= 2;
  } else {
    const double v = ex * b->x + ey * b->y;
    // A direction parallel to the edge never crosses it, and the root below would be zero.
    if (std::fabs(std::fabs(v) - 1.0) <= kEps) return 0;
    // For v = 0.6, w is -0.75, so a point at r = 4, s = 2 yields 2 + 3 = 5.
    const double w = -v / std::sqrt(1.0 - v * v);
    c1 = ZeroCrossingAngle(w, &A);
    c4 = ZeroCrossingAngle(w, &Ai);
  }
  if (inner(c1)) flags |= 1;
  if (inner(c4)) flags |= 4;
  if (flags) {
    out->ox = o->x;
    out->oy = o->y;
    out->ex = ex;
    out->ey = ey;
    // Only positions whose bit is set are written; the other fields keep what they held, so read
    // them by flag.
    if (flags & 1) out->dd = c1;
    if (flags & 4) out->id = c4;
    if (flags & 8) out->ii = c8;
    if (flags & 2) out->di = c2;
  }
  return flags;
}

// The position along the axis and the distance from it are kept, so distances to points on the
// axis do not change. With the axis along x, n = (0, 1, 0) and p = (2, 3, 4), s is 2, r is 5 and
// out is (2, 0, 5).
int RotatePointIntoPlane(const TDVector3* p, const TDVector3* n, const TDVector3* a,
                         const TDVector3* b, TDVector3* out) {
  TDVector3 e, k;
  if (!Unit(Sub(b, a), &e)) return 0;
  const TDVector3 v = Sub(p, a);
  const double s = Dot(v, e);
  double r;
  TDVector3 foot = *a;
  if (std::fabs(s) > kEps) {
    const double r2 = Dot(v, v) - s * s;
    if (std::fabs(r2) <= kEps) return 0;
    r = std::sqrt(r2);
    foot = {a->x + s * e.x, a->y + s * e.y, a->z + s * e.z};
  } else {
    r = std::sqrt(Dot(v, v));
  }
  if (!Unit(CrossV(e, *n), &k)) return 0;
  *out = {foot.x + r * k.x, foot.y + r * k.y, foot.z + r * k.z};
  return 1;
}

// d is treated as the point a + d, turned like a point, and a is subtracted again. It must have
// unit length, because r comes from 1 - s * s.
int RotateDirectionIntoPlane(const TDVector3* d, const TDVector3* n, const TDVector3* a,
                             const TDVector3* b, TDVector3* out) {
  TDVector3 e, k;
  if (!Unit(Sub(b, a), &e)) return 0;
  const double s = Dot(*d, e);
  double r;
  TDVector3 foot = *a;
  if (std::fabs(s) > kEps) {
    const double r2 = 1.0 - s * s;
    if (std::fabs(r2) <= kEps) return 0;
    r = std::sqrt(r2);
    foot = {a->x + s * e.x, a->y + s * e.y, a->z + s * e.z};
  } else {
    r = 1.0;
  }
  if (!Unit(CrossV(e, *n), &k)) return 0;
  const TDVector3 t = {foot.x + r * k.x - a->x, foot.y + r * k.y - a->y, foot.z + r * k.z - a->z};
  return Unit(t, out);
}

// den is the cross product of both directions, so collinear overlapping segments return 0. For (0,
// 0) to (4, 4) and (0, 4) to (4, 0), t = -16 / -32 = 0.5 gives (2, 2).
int IntersectSegments(const TDVector2* a, const TDVector2* b, const TDVector2* c,
                      const TDVector2* d, TDVector2* out) {
  const TDVector2 d1 = {b->x - a->x, b->y - a->y}, d2 = {d->x - c->x, d->y - c->y};
  const TDVector2 ca = {c->x - a->x, c->y - a->y};
  const double den = Cross(d1, d2);
  if (!(std::fabs(den) > kEps)) return 0;
  const double t = Cross(ca, d2) / den, u = Cross(ca, d1) / den;
  // The strict bounds leave out segments that merely touch at an end.
  if (!(t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0)) return 0;
  out->x = a->x + t * d1.x;
  out->y = a->y + t * d1.y;
  return 1;
}

int IntersectSegmentRay(const TDVector2* a, const TDVector2* b, const TDVector2* p,
                        const TDVector2* d, TDVector2* out) {
  const TDVector2 D = {b->x - a->x, b->y - a->y}, pa = {p->x - a->x, p->y - a->y};
  const double den = Cross(D, *d);
  if (!(std::fabs(den) > kEps)) return 0;
  // t runs along the segment and u along d. u has no upper bound, so the length of d does not
  // limit the ray.
  const double t = Cross(pa, *d) / den, u = Cross(pa, D) / den;
  if (!(t > 0.0 && t < 1.0 && u > 0.0)) return 0;
  out->x = a->x + t * D.x;
  out->y = a->y + t * D.y;
  return 1;
}

// The point is taken on a -> b. Whether c -> d has the same coordinate along the dropped axis is
// not tested.
int IntersectSegmentsDom(int axis, const TDVector3* a, const TDVector3* b, const TDVector3* c,
                         const TDVector3* d, TDVector3* out) {
  auto proj = [axis](const TDVector3* v) -> TDVector2 {
    if (axis == 0) return {v->y, v->z};
    if (axis == 1) return {v->x, v->z};
    return {v->x, v->y};
  };
  if (axis < 0 || axis > 2) {
    ZuErrorHandler(ERR_WARNING, "in IntersectSegmentsDom(): dominant axis?");
    return 0;
  }
  const TDVector2 pa = proj(a), pb = proj(b), pc = proj(c), pd = proj(d);
  TDVector2 x;
  if (!IntersectSegments(&pa, &pb, &pc, &pd, &x)) return 0;
  // the parameter along a -> b, from the projected crossing
  const TDVector2 d1 = {pb.x - pa.x, pb.y - pa.y};
  // The larger component is the divisor. It cannot be zero, since a projection of a -> b to a
  // point was already rejected.
  const double t = std::fabs(d1.x) >= std::fabs(d1.y) ? (x.x - pa.x) / d1.x : (x.y - pa.y) / d1.y;
  *out = {a->x + t * (b->x - a->x), a->y + t * (b->y - a->y), a->z + t * (b->z - a->z)};
  return 1;
}

// Set-up of ray-engine objects from plain geometry.
#include "kernel/scene/engine/robj.h"

#include <cmath>

#include "kernel/base/err.h"
#include "kernel/base/zumem.h"

// Dominant axis of c: 2 unless max(|cx|, |cy|) > |cz|, then 1 when |cy| >= |cx|.
static int Dominant(const TDVector3& c) {
  double ax = std::fabs(c.x), ay = std::fabs(c.y), az = std::fabs(c.z);
  if (std::fmax(ax, ay) > az) return ay >= ax ? 1 : 0;
  return 2;
}

// Fills normal, constant, axis and projections from p0, e1, e2; 0 when the
// edges span no plane.
static int FillTriangle(TDTriangle* t) {
  // The length of c is the area of the parallelogram on e1 and e2, so the 1e-7 limit below bounds
  // an area: long but nearly parallel edges fail too.
  TDVector3 c = RoCross(t->e1, t->e2);
  double l = std::sqrt(RoDot(c, c));
  // NaN or infinite coordinates span no plane either
  if (!(l > 1e-7) || !std::isfinite(l)) return 0;
  t->n = RoScale(1 / l, c);
  t->d = RoDot(t->n, t->p0);
  if (!std::isfinite(t->d)) return 0;
  t->k = Dominant(c);
  // Not a division by zero: k picks the largest component of c, at least l / sqrt(3). The sign
  // turns for k = 1 because the y component of a cross product is z*x - x*z, the reverse of an (x,
  // z) determinant.
  double s = 1 / RoComp(c, t->k);
  if (t->k == 1) s = -s;
  RoProject(t->k, t->p0, t->pp0);
  RoProject(t->k, t->e1, t->pe1);
  RoProject(t->k, t->e2, t->pe2);
  for (int i = 0; i < 2; ++i) {
    // With 1/c[k] folded into the edges, 2D cross products with them yield coordinates along e1
    // and e2 without a further division.
    t->pe1[i] *= s;
    t->pe2[i] *= s;
  }
  return 1;
}

int SetupTriangle(TDTriangle* t) {
  // Turns vertices into edges in place, so a second call on the same record would subtract p0
  // again.
  t->e1 = RoSub(t->e1, t->p0);
  t->e2 = RoSub(t->e2, t->p0);
  if (!FillTriangle(t)) {
    ZuErrorHandler(ERR_WARNING, "no plane?");
    ZuDelete(t);
    return 0;
  }
  return 1;
}

static int RdTriangleKind(TDObject* obj, const TDVector3* p0, const TDVector3* e1, const TDVector3* e2,
                          unsigned char kind) {
  TDTriangle* t = ZuNew<TDTriangle>();
  *t = TDTriangle{};
  t->p0 = *p0;
  t->e1 = *e1;
  t->e2 = *e2;
  if (!FillTriangle(t)) {
    ZuErrorHandler(ERR_WARNING, "no plane?");
    ZuDelete(t);
    return 0;
  }
  // The object is written only after the record is complete; a refused triangle leaves it
  // untouched.
  obj->record = t;
  obj->kind = kind;
  obj->flags = OBJ_SURFACE;
  return 1;
}

int RdTriangle(TDObject* obj, const TDVector3* p0, const TDVector3* e1, const TDVector3* e2) {
  return RdTriangleKind(obj, p0, e1, e2, KIND_TRIANGLE);
}

int RdParallelo(TDObject* obj, const TDVector3* p0, const TDVector3* e1, const TDVector3* e2) {
  return RdTriangleKind(obj, p0, e1, e2, KIND_PARALLELO);
}

int NormalVector(int n, const TDVector3* v, TDVector3* out) {
  TDVector3 s = {0, 0, 0};
  // The modulo closes the outline. The sum is twice the area vector: the unit square in z = 0,
  // counter-clockwise, gives (0, 0, 2).
  for (int i = 0; i < n; ++i) s = RoAdd(s, RoCross(v[i], v[(i + 1) % n]));
  *out = s;
  // A NaN component makes this return 1; RdPolygon then refuses it by its own length test.
  return !(std::fabs(s.x) <= 1e-7 && std::fabs(s.y) <= 1e-7 && std::fabs(s.z) <= 1e-7);
}

int RdPolygon(TDObject* obj, int n, TDVector3* v) {
  if (n < 3) {
    ZuErrorHandler(ERR_WARNING, "not a polygon?");
    return 0;
  }
  TDVector3 N;
  double l = 0;
  // l stays 0 when NormalVector refuses, so one test covers both cases.
  if (NormalVector(n, v, &N)) l = std::sqrt(RoDot(N, N));
  if (!(l > 1e-7) || !std::isfinite(l)) {
    ZuErrorHandler(ERR_WARNING, "no plane?");
    ZuMemFreeArray(v, n, sizeof(TDVector3));
    return 0;
  }
  TDPolygon* p = ZuNew<TDPolygon>();
  p->n = RoScale(1 / l, N);
  p->v = v;
  p->d = RoDot(p->n, v[0]);
  p->nv = n;
  p->k = Dominant(N);
  obj->record = p;
  obj->kind = KIND_POLYGON;
  obj->flags = OBJ_SURFACE;
  return 1;
}

int RdSphere(TDObject* obj, const TDVector3* c, double r) {
  // a NaN or infinite radius or centre is no sphere either
  if (!(std::fabs(r) > 1e-7) || !std::isfinite(r) || !std::isfinite(RoDot(*c, *c))) {
    ZuErrorHandler(ERR_WARNING, "no sphere?");
    return 0;
  }
  TDSphere* s = ZuNew<TDSphere>();
  s->c = *c;
  s->r = r;
  s->r2 = r * r;
  s->rinv = 1 / r;
  // Constant term of the sphere equation: centre (3, 0, 0) and radius 2 give 9 - 4 = 5.
  s->c2r2 = RoDot(*c, *c) - r * r;
  obj->record = s;
  obj->kind = KIND_SPHERE;
  obj->flags = OBJ_VOLUME;
  return 1;
}

int RdCylinder(TDObject* obj, const TDVector3* p0, const TDVector3* p1, double r) {
  TDVector3 a = RoSub(*p1, *p0);
  double al = std::sqrt(RoDot(a, a));
  if (!(r >= 1e-7) || !(al >= 1e-7) || !std::isfinite(r) || !std::isfinite(al) ||
      !std::isfinite(RoDot(*p0, *p0))) {
    ZuErrorHandler(ERR_WARNING, "no volume?");
    return 0;
  }
  TDVector3 h = {r, r, 0};
  if (r * a.x + r * a.y > 0.9999999) h = {r, 0, r};
  TDVector3 hx = RoCross(h, a);
  double hl = std::sqrt(RoDot(hx, hx));
  // Relative to r and the axis length, so scale does not matter. With r = 1 and a = (0.3, 0.3, 0),
  // h = (1, 1, 0) is parallel to a and the cross product vanishes; h becomes (0, 0, 1).
  if (hl <= 1e-7 * r * al) {
    // the auxiliary vector lies along the axis: take one that does not
    h = std::fabs(a.z) < std::fabs(a.x) ? TDVector3{0, 0, r} : TDVector3{r, 0, 0};
    hx = RoCross(h, a);
    hl = std::sqrt(RoDot(hx, hx));
  }
  TDECylinder* c = ZuNew<TDECylinder>();
  c->p0 = *p0;
  c->u = RoScale(r / hl, hx);
  TDVector3 au = RoCross(a, c->u);
  c->v = RoScale(r / std::sqrt(RoDot(au, au)), au);
  // The axis keeps its full length here; for a Fresnel scene BuildPlanes later makes it a unit
  // vector and stores the length in len.
  c->a = a;
  c->len = 0;
  obj->record = c;
  obj->kind = KIND_ECYLINDER;
  obj->flags = OBJ_VOLUME;
  return 1;
}

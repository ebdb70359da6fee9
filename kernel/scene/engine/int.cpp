// Obstruction tests per object kind.
//
// Design note: these run for every box a ray enters (millions per run), so
// each test rejects early (exclusion mark, start object, parallel ray) and
// writes the hit point and normal only on acceptance.  A hit is accepted
// for 1e-7 <= t < the ray's current length, so the traversal's limit falls
// with every hit and later boxes are skipped.
#include "kernel/scene/engine/int.h"

#include <cmath>

#include "kernel/base/err.h"
#include "kernel/scene/engine/ctrl.h"
#include "kernel/scene/engine/int_flat.h"
#include "kernel/scene/engine/plane.h"
#include "kernel/scene/engine/uni.h"

uint64_t ray_number = 0;
static uint64_t ray_counter = 0;

void InitIntersect() {}

uint64_t RayNumberNext() {
  if (++ray_counter == 0) ++ray_counter;
  return ray_counter;
}

static inline bool MaskedOut(const TDObject* o, int mode) {
  return (mode == RMODE_ANY && (o->flags & OBJ_HIDE_MODE4)) || (mode == RMODE_2 && (o->flags & OBJ_HIDE_MODE2)) ||
         (mode == RMODE_NORMAL && (o->flags & OBJ_HIDE_MODE1));
}

static int IntPlane(TDHNode* h, TDRNode* r, TDObject* o) {
  if (Excluded(o) || o == h->start) return 0;
  const TDPlane* p = static_cast<const TDPlane*>(o->record);
  double t = PlaneT(p->n, p->d, r);
  if (!InRange(t, h, r, o)) return 0;
  Accept(h, r, o, t);
  if (r->mode != RMODE_ANY) h->normal = p->n;
  return 1;
}

static TDVector3 Slerp(const TDVector3& x, const TDVector3& y, double s) {
  double c = RoDot(x, y);
  double th = std::atan2(std::sqrt(std::fmax(0.0, 1 - c * c)), c);
  double sn = std::sin(th);
  if (std::fabs(sn) <= 1e-12) return x;
  return RoScale(1 / sn, RoAdd(RoScale(std::sin((1 - s) * th), x), RoScale(std::sin(s * th), y)));
}

static TDVector3 Normalised(TDVector3 v) {
  double l = std::sqrt(RoDot(v, v));
  return l > 0 ? RoScale(1 / l, v) : v;
}

static TDVector3 PatchNormal(const TDPatch3* p, double a, double b) {
  if (control_rayo && control_rayo->patchnormals) {
    TDVector3 m = Normalised(Slerp(p->n0, p->n1, a));
    return Normalised(Slerp(m, p->n2, b));
  }
  return Normalised(RoAdd(RoAdd(RoScale(1 - a - b, p->n0), RoScale(a, p->n1)), RoScale(b, p->n2)));
}

// The patch is the one kind tested regardless of the ray's number.
static int IntPatch3(TDHNode* h, TDRNode* r, TDObject* o) {
  if (o == h->start || MaskedOut(o, r->mode)) return 0;
  const TDPatch3* pt = static_cast<const TDPatch3*>(o->record);
  double dn = RoDot(pt->n, r->d);
  if (std::fabs(dn) <= 1e-7) return 0;
  if (r->mode == RMODE_ANY && (o->flags & OBJ_VOLUME) && dn > 0) return 0;
  double t = (pt->d - RoDot(pt->n, r->o)) / dn;
  if (!InRange(t, h, r, o)) return 0;
  TDVector3 p = RoAdd(r->o, RoScale(t, r->d));
  double a, b;
  EdgeCoords(pt->k, pt->pp0, pt->pe1, pt->pe2, p, &a, &b);
  if (a < 0 || a > 1 || b < 0 || a + b > 1) return 0;
  Accept(h, r, o, t);
  h->a = a;
  h->b = b;
  if (r->mode != RMODE_ANY) h->normal = PatchNormal(pt, a, b);
  return 1;
}

static int IntCircle(TDHNode* h, TDRNode* r, TDObject* o) {
  if (Excluded(o) || o == h->start) return 0;
  const TDCircle* c = static_cast<const TDCircle*>(o->record);
  double t = PlaneT(c->n, c->d, r);
  if (!InRange(t, h, r, o)) return 0;
  TDVector3 w = RoSub(RoAdd(r->o, RoScale(t, r->d)), c->c);
  if (RoDot(w, w) > c->r2) return 0;
  Accept(h, r, o, t);
  if (r->mode != RMODE_ANY) h->normal = c->n;
  return 1;
}

static int IntSphere(TDHNode* h, TDRNode* r, TDObject* o) {
  if (Excluded(o) || (o == h->start && r->mode != RMODE_INSIDE) || MaskedOut(o, r->mode)) return 0;
  const TDSphere* s = static_cast<const TDSphere*>(o->record);
  TDVector3 w = RoSub(s->c, r->o);
  double cc = RoDot(w, w) - s->r2;
  double b = RoDot(w, r->d);
  double t;
  if (o == h->start) {
    // The segment starts where it entered this crown, so it meets the crown
    // again only at the far side.  The start lies on the surface only to
    // rounding, which on a large crown is far above any tolerance: the near
    // root would be a tiny step taken for a second entry, and the walk would
    // count the crown twice and creep on in such steps.
    double disc = b * b - cc;
    t = b + std::sqrt(disc > 0 ? disc : 0.0);
  } else if (std::fabs(cc) > 1e-7) {
    if (b < 0 && cc > 0) return 0;
    double disc = b * b - cc;
    if (disc < 0) return 0;
    double sq = std::sqrt(disc);
    // q is the root nearer to 0 (b - s for b >= 0, b + s below), q2 the
    // other; both from the root without cancellation, q by cc = q q2
    double q, q2;
    if (b >= 0) {
      q2 = b + sq;
      q = cc / q2;
    } else {
      q2 = b - sq;
      q = cc / q2;
    }
    if (q2 < 0) t = q;
    else if (q <= 0) t = q2;
    else t = q < q2 ? q : q2;
  } else {
    if (b < 0) return 0;
    t = 2 * b;
  }
  if (!InRange(t, h, r, o)) return 0;
  Accept(h, r, o, t);
  if (r->mode != RMODE_ANY) h->normal = RoScale(s->rinv, RoSub(h->point, s->c));
  return 1;
}

// Coordinates of v in the basis (e1, e2, e3) by Cramer's rule.
static TDVector3 InBasis(const TDVector3& v, const TDVector3& e1, const TDVector3& e2, const TDVector3& e3) {
  double det = RoDot(e1, RoCross(e2, e3));
  return {RoDot(v, RoCross(e2, e3)) / det, RoDot(e1, RoCross(v, e3)) / det, RoDot(e1, RoCross(e2, v)) / det};
}

static int IntESphere(TDHNode* h, TDRNode* r, TDObject* o) {
  if (Excluded(o) || (o == h->start && r->mode != RMODE_INSIDE) || MaskedOut(o, r->mode)) return 0;
  const TDESphere* e = static_cast<const TDESphere*>(o->record);
  TDVector3 L = InBasis(RoSub(r->o, e->c), e->a1, e->a2, e->a3);
  TDVector3 D = InBasis(r->d, e->a1, e->a2, e->a3);
  double A = RoDot(D, D);
  double b = RoDot(L, D) / A;
  double disc = b * b - (RoDot(L, L) - 1) / A;
  if (disc < 0) return 0;
  double s = std::sqrt(disc);
  double t1 = s - b, t2 = -s - b;
  double t = (t2 > 1e-7 && (t1 < 1e-7 || t2 < t1)) ? t2 : t1;
  if (!(t > 1e-7 && (t < r->length || !r->hit))) return 0;
  Accept(h, r, o, t);
  if (r->mode != RMODE_ANY) {
    TDVector3 f = RoAdd(L, RoScale(t, D));
    h->normal = Normalised({f.x, f.z, -f.y});
  }
  return 1;
}

static int IntECylinder(TDHNode* h, TDRNode* r, TDObject* o) {
  if (Excluded(o) || o == h->start || MaskedOut(o, r->mode)) return 0;
  const TDECylinder* c = static_cast<const TDECylinder*>(o->record);
  TDVector3 ax = c->len > 0 ? RoScale(c->len, c->a) : c->a;
  double uu = RoDot(c->u, c->u), vv = RoDot(c->v, c->v), aa = RoDot(ax, ax);
  TDVector3 w = RoSub(r->o, c->p0);
  double Lx = RoDot(w, c->u) / uu, Ly = RoDot(w, ax) / aa, Lz = RoDot(w, c->v) / vv;
  double Dx = RoDot(r->d, c->u) / uu, Dy = RoDot(r->d, ax) / aa, Dz = RoDot(r->d, c->v) / vv;
  double A = Dx * Dx + Dz * Dz;
  if (A <= 1e-7) return 0;
  double b = (Lx * Dx + Lz * Dz) / A;
  double disc = b * b + (1 - Lx * Lx - Lz * Lz) / A;
  if (disc <= 1e-7) return 0;
  double s = std::sqrt(disc);
  double t1 = s - b, t2 = -s - b;
  double t = t2 > 1e-7 ? t2 : t1;
  if (!(t > 1e-7 && Nearer(t, h, r, o))) return 0;
  double y = Ly + t * Dy;
  if (y < 0 || y > 1) return 0;
  Accept(h, r, o, t);
  if (r->mode != RMODE_ANY) {
    TDVector3 pp = RoSub(h->point, c->p0);
    h->normal = Normalised(RoCross(ax, RoCross(pp, ax)));
  }
  return 1;
}

int InsideVolume(const TDObject* o, const TDRNode* r) {
  if (o->type != RAYO_PASS || Excluded(o) || MaskedOut(o, RMODE_NORMAL)) return 0;
  if (o->kind == KIND_SPHERE) {
    const TDSphere* s = static_cast<const TDSphere*>(o->record);
    TDVector3 w = RoSub(s->c, r->o);
    double cc = RoDot(w, w) - s->r2;
    // on the surface the test takes the far side when the ray heads in
    return cc < -1e-7 || (std::fabs(cc) <= 1e-7 && RoDot(w, r->d) > 0);
  }
  if (o->kind == KIND_ESPHERE) {
    const TDESphere* e = static_cast<const TDESphere*>(o->record);
    TDVector3 L = InBasis(RoSub(r->o, e->c), e->a1, e->a2, e->a3);
    return RoDot(L, L) < 1;
  }
  return 0;
}

static int IntMacro(TDHNode* h, TDRNode* r, TDObject* o) {
  if (Excluded(o)) return 0;
  PlaneTraversal(static_cast<TDMacro*>(o->record), h, r);
  return r->hit;
}

static int IntObjList(TDHNode* h, TDRNode* r, TDObject* o) {
  if (Excluded(o)) return 0;
  for (TDObjNode* n = static_cast<TDObjNode*>(o->record); n; n = n->next) InterSect[n->obj->kind](h, r, n->obj);
  return r->hit;
}

static int IntFreeform(TDHNode*, TDRNode* r, TDObject* o) {
  if (Excluded(o)) return 0;
  return r->hit;
}

static int IntROffset(TDHNode*, TDRNode*, TDObject*) { return 0; }

static int IntFatal(TDHNode*, TDRNode*, TDObject*) { return ZuErrorHandler(ERR_FATAL, "xxx"); }

constexpr KindEntry<IntFunc> kIntEntries[] = {
    {KIND_MACRO, IntMacro},
    {KIND_BOX, IntFatal},
    {KIND_PLANE, IntPlane},
    {KIND_TRIANGLE, IntTriangle},
    {KIND_PARALLELO, IntParallelo},
    {KIND_PATCH3, IntPatch3},
    {KIND_CIRCLE, IntCircle},
    {KIND_POLYGON, IntPolygon},
    {KIND_SPHERE, IntSphere},
    {KIND_ESPHERE, IntESphere},
    {KIND_CONE, IntFatal},
    {KIND_ECONE, IntFatal},
    {KIND_ECYLINDER12, IntECylinder},
    {KIND_ECYLINDER, IntECylinder},
    {KIND_FREEFORM, IntFreeform},
    {KIND_ROFFSET, IntROffset},
    {KIND_OBJLIST, IntObjList},
    {KIND_MESH3, IntFatal},
    {KIND_THEIGHT, IntFatal},
};
static_assert(KindTableComplete(kIntEntries), "one Int entry per kind");
const std::array<IntFunc, KIND_COUNT> InterSect = KindTable(kIntEntries);

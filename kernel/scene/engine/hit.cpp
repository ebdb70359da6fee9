// Normals of recorded hits.  The tracer does not call these: every
// obstruction test writes its normal itself.
#include "kernel/scene/engine/hit.h"

#include <cmath>

#include "kernel/base/err.h"
#include "kernel/scene/engine/ctrl.h"
#include "kernel/scene/engine/trans.h"

// Fills the normal of a history node from the kind record of the object it hit, through NorCalc, a
// table indexed by object kind. Flat kinds copy the stored normal, while curved ones derive it
// from the node's point or its a and b, so those must be set before the call. HitCalculate then
// carries the finished normal through the transforms of a ray chain.
void InitHitCalc() {}

// A zero vector comes back unchanged, which avoids dividing by a zero length.
static TDVector3 Unit(TDVector3 v) {
  double l = std::sqrt(RoDot(v, v));
  return l > 0 ? RoScale(1 / l, v) : v;
}

static void NorPlane(TDHNode* h, TDObject* o) { h->normal = static_cast<TDPlane*>(o->record)->n; }
static void NorTriangle(TDHNode* h, TDObject* o) { h->normal = static_cast<TDTriangle*>(o->record)->n; }
static void NorPolygon(TDHNode* h, TDObject* o) { h->normal = static_cast<TDPolygon*>(o->record)->n; }
static void NorCircle(TDHNode* h, TDObject* o) { h->normal = static_cast<TDCircle*>(o->record)->n; }

static void NorPatch3(TDHNode* h, TDObject* o) {
  const TDPatch3* p = static_cast<TDPatch3*>(o->record);
  double a = h->a, b = h->b;
  if (control_rayo && control_rayo->patchnormals) {
    auto slerp = [](const TDVector3& x, const TDVector3& y, double s) {
      double c = RoDot(x, y);
      // Rounding can push c slightly above 1; the clamp keeps the square root from giving NaN.
      double th = std::atan2(std::sqrt(std::fmax(0.0, 1 - c * c)), c), sn = std::sin(th);
      // For parallel or opposite normals the sine vanishes and the division below would blow up,
      // so x stands in.
      if (std::fabs(sn) <= 1e-12) return x;
      return RoScale(1 / sn, RoAdd(RoScale(std::sin((1 - s) * th), x), RoScale(std::sin(s * th), y)));
    };
    h->normal = Unit(slerp(Unit(slerp(p->n0, p->n1, a)), p->n2, b));
  } else {
    // The weights sum to 1: a = b = 0.25 gives half of n0 and a quarter each of n1 and n2.
    h->normal = Unit(RoAdd(RoAdd(RoScale(1 - a - b, p->n0), RoScale(a, p->n1)), RoScale(b, p->n2)));
  }
}

static void NorSphere(TDHNode* h, TDObject* o) {
  const TDSphere* s = static_cast<TDSphere*>(o->record);
  h->normal = RoScale(s->rinv, RoSub(h->point, s->c));
}

static void NorESphere(TDHNode* h, TDObject* o) {
  const TDESphere* e = static_cast<TDESphere*>(o->record);
  TDVector3 v = RoSub(h->point, e->c);
  double det = RoDot(e->a1, RoCross(e->a2, e->a3));
  // Cramer's rule for v in the basis a1, a2, a3, which must be independent or det is 0. With axes
  // (2,0,0), (0,1,0), (0,0,1) and v = (2,0,0), det is 2 and f is (1,0,0).
  TDVector3 f = {RoDot(v, RoCross(e->a2, e->a3)) / det, RoDot(e->a1, RoCross(v, e->a3)) / det,
                 RoDot(e->a1, RoCross(e->a2, v)) / det};
  h->normal = Unit({f.x, f.z, -f.y});
}

static void NorECylinder(TDHNode* h, TDObject* o) {
  const TDECylinder* c = static_cast<TDECylinder*>(o->record);
  TDVector3 pp = RoSub(h->point, c->p0);
  // The double cross product drops the part of pp along the axis: a = (0,0,1) and pp = (3,0,5)
  // leave (3,0,0).
  h->normal = Unit(RoCross(c->a, RoCross(pp, c->a)));
}

// Reads no record: the node must already hold a direction, which is only rescaled.
static void NorFreeform(TDHNode* h, TDObject*) { h->normal = Unit(h->normal); }
static void NorROffset(TDHNode*, TDObject*) {}

#define NOR_FATAL(name, text) \
  static void name(TDHNode*, TDObject*) { ZuErrorHandler(ERR_FATAL, text); }
NOR_FATAL(NorUnivers, "in NorUnivers()")
NOR_FATAL(NorBox, "in NorBox()")
NOR_FATAL(NorCone, "in NorCone()")
NOR_FATAL(NorECone, "In NorECone()")
NOR_FATAL(NorObjList, "in NorObjList()")
NOR_FATAL(NorMesh3, "in NorMesh3()")
NOR_FATAL(NorTHeight, "in NorTHeight()")
#undef NOR_FATAL

constexpr KindEntry<NorFunc> kNorEntries[] = {
    {KIND_MACRO, NorUnivers},
    {KIND_BOX, NorBox},
    {KIND_PLANE, NorPlane},
    {KIND_TRIANGLE, NorTriangle},
    {KIND_PARALLELO, NorTriangle},
    {KIND_PATCH3, NorPatch3},
    {KIND_CIRCLE, NorCircle},
    {KIND_POLYGON, NorPolygon},
    {KIND_SPHERE, NorSphere},
    {KIND_ESPHERE, NorESphere},
    {KIND_CONE, NorCone},
    {KIND_ECONE, NorECone},
    {KIND_ECYLINDER12, NorECylinder},
    {KIND_ECYLINDER, NorECylinder},
    {KIND_FREEFORM, NorFreeform},
    {KIND_ROFFSET, NorROffset},
    {KIND_OBJLIST, NorObjList},
    {KIND_MESH3, NorMesh3},
    {KIND_THEIGHT, NorTHeight},
};
static_assert(KindTableComplete(kNorEntries), "one Nor entry per kind");
const std::array<NorFunc, KIND_COUNT> NorCalc = KindTable(kNorEntries);

void HitCalculate(TDHNode* h) {
  if (!h->first || !h->first->next) return;
  // Stops before the last ray, whose own transform is not applied; a chain of three applies at
  // most two, first ray first.
  for (TDRNode* r = h->first; r && r->next; r = r->next)
    if (r->trans) TransformNor(r->trans, &h->normal);
}

// Fresnel-clearance tests.  With the link of length D along the ray, the
// squared radius of the Fresnel zone at distance s from its start is
// F(s)^2 = nlambda (s - s^2 / D); an obstacle at distance h from the link
// line gives the rate h / F(s) when that is below 1.  An obstacle on the
// link itself (h = 0) gives rate 0.
#include "kernel/scene/engine/pint.h"

#include <cmath>

#include "kernel/base/err.h"
#include "kernel/scene/engine/plane.h"
#include "kernel/scene/engine/uni.h"

double gl_nlambda = 0;
double gl_min_rate = 0;

void PInitIntersect() {}

void SetNLambda(double nlambda, double rate) {
  gl_nlambda = nlambda;
  gl_min_rate = rate;
}

static inline void Lower(double rate) {
  if (rate < gl_min_rate) gl_min_rate = rate;
}

// A corner point: the obstacle is the sphere's centre (the radius only
// sizes the box).
static int PIntSphere(TDHNode* h, TDRNode* r, TDObject* o) {
  if (o->raymark >= ray_number) return 0;
  const TDSphere* sp = static_cast<const TDSphere*>(o->record);
  const double D = h->seglen;
  TDVector3 w = RoSub(sp->c, r->o);
  double s = RoDot(w, r->d);
  if (s < 0 || s > D) return 0;
  double h2 = RoDot(w, w) - s * s;
  double f2 = gl_nlambda * (s - s * s / D);
  if (h2 <= 0) Lower(0);
  else if (h2 < f2) Lower(std::sqrt(h2 / f2));
  return 1;
}

// An edge from p0 along the unit axis a over the axis length.
static int PIntECylinder(TDHNode* h, TDRNode* r, TDObject* o) {
  if (o->raymark >= ray_number) return 0;
  const TDECylinder* c = static_cast<const TDECylinder*>(o->record);
  const double D = h->seglen;
  TDVector3 w = RoSub(r->o, c->p0);
  double cd = RoDot(r->d, c->a), e = RoDot(c->a, w);
  double den = 1 - cd * cd;
  if (den <= 0) return 0;  // edge parallel to the link: no closest point
  double s = (cd * e - RoDot(w, r->d)) / den;
  if (s <= 0 || s > D) return 0;
  double q = s * cd + e;
  if (q < 0 || q > c->len) return 0;
  TDVector3 m = RoCross(r->d, c->a);
  double ml = std::sqrt(RoDot(m, m));
  double hd = ml > 0 ? std::fabs(RoDot(m, w)) / ml : 0;
  double f = std::sqrt(gl_nlambda * (s - s * s / D));
  if (hd < f) Lower(hd / f);
  return 1;
}

static int PIntMacro(TDHNode* h, TDRNode* r, TDObject* o) {
  if (o->raymark >= ray_number) return 0;
  PPlaneTraversal(static_cast<TDMacro*>(o->record), h, r);
  return r->hit;
}

static int PIntFatal(TDHNode*, TDRNode*, TDObject*) { return ZuErrorHandler(ERR_FATAL, "xxx"); }

constexpr KindEntry<IntFunc> kPIntEntries[] = {
    {KIND_MACRO, PIntMacro},
    {KIND_BOX, PIntFatal},
    {KIND_PLANE, PIntFatal},
    {KIND_TRIANGLE, PIntFatal},
    {KIND_PARALLELO, PIntFatal},
    {KIND_PATCH3, PIntFatal},
    {KIND_CIRCLE, PIntFatal},
    {KIND_POLYGON, PIntFatal},
    {KIND_SPHERE, PIntSphere},
    {KIND_ESPHERE, PIntFatal},
    {KIND_CONE, PIntFatal},
    {KIND_ECONE, PIntFatal},
    {KIND_ECYLINDER12, PIntECylinder},
    {KIND_ECYLINDER, PIntECylinder},
    {KIND_FREEFORM, PIntFatal},
    {KIND_ROFFSET, PIntFatal},
    {KIND_OBJLIST, PIntFatal},
    {KIND_MESH3, PIntFatal},
    {KIND_THEIGHT, PIntFatal},
};
static_assert(KindTableComplete(kPIntEntries), "one PInt entry per kind");
const std::array<IntFunc, KIND_COUNT> PInterSect = KindTable(kPIntEntries);

// Bounding boxes per object kind.  Boxes are widened by 1e-7 so that the
// acceptance tolerance of the tests never reaches outside an object's box.
#include "kernel/scene/engine/bv.h"

#include <algorithm>

#include "kernel/base/err.h"
#include "kernel/scene/engine/uni.h"

using BvFunc = void (*)(TDObject*, void*, TDVector3*, TDVector3*);

// Needs n of at least 1: p[0] seeds both corners before the loop widens them.
static void BoxOf(const TDVector3* p, int n, TDVector3* mn, TDVector3* mx) {
  *mn = *mx = p[0];
  for (int i = 1; i < n; ++i) {
    mn->x = std::min(mn->x, p[i].x); mx->x = std::max(mx->x, p[i].x);
    mn->y = std::min(mn->y, p[i].y); mx->y = std::max(mx->y, p[i].y);
    mn->z = std::min(mn->z, p[i].z); mx->z = std::max(mx->z, p[i].z);
  }
}

static void BvMacro(TDObject*, void* rec, TDVector3* mn, TDVector3* mx) {
  TDMacro* m = static_cast<TDMacro*>(rec);
  TDUnivers* u = m->head;
  // The sub-scene's extent is read from its first and last planes, so they have to be made first
  // if the flag says they are missing.
  if (!(u->flags & UNI_PLANES)) MakePlanes(0, u);
  *mn = {u->xplanes[0].pos, u->yplanes[0].pos, u->zplanes[0].pos};
  *mx = {u->xlast->pos, u->ylast->pos, u->zlast->pos};
  if (!(m->flags & 1) || !m->transform) return;
  const TDTransform* t = m->transform;
  double lo[3] = {mn->x, mn->y, mn->z}, hi[3] = {mx->x, mx->y, mx->z};
  double tr[3] = {0, 0, 0};
  if (t->flags & TRANS_TRANSLATE) { tr[0] = t->trans[0]; tr[1] = t->trans[1]; tr[2] = t->trans[2]; }
  double nlo[3], nhi[3];
  if (t->flags & TRANS_MATRIX) {
    for (int j = 0; j < 3; ++j) {
      nlo[j] = nhi[j] = tr[j];
      for (int i = 0; i < 3; ++i) {
        // Output axis j gathers column j of the matrix. The smaller product goes to the low side
        // and the larger to the high side, which bounds all eight transformed corners without
        // forming them: a coefficient of -2 on the range 1 to 3 gives -2 and -6, so -6 is added
        // below and -2 above.
        double a = t->m[3 * i + j] * lo[i], b = t->m[3 * i + j] * hi[i];
        nlo[j] += std::min(a, b);
        nhi[j] += std::max(a, b);
      }
    }
  } else {
    for (int j = 0; j < 3; ++j) {
      double s = (t->flags & TRANS_SCALE) ? t->scale[j] : 1.0;
      double a = lo[j] * s + tr[j], b = hi[j] * s + tr[j];
      // A negative scale swaps the ends: 1 to 3 with scale -1 and shift 5 gives 4 and 2, stored as
      // 2 to 4.
      nlo[j] = std::min(a, b);
      nhi[j] = std::max(a, b);
    }
  }
  *mn = {nlo[0], nlo[1], nlo[2]};
  *mx = {nhi[0], nhi[1], nhi[2]};
}

static void BvTriangle(TDObject*, void* rec, TDVector3* mn, TDVector3* mx) {
  const TDTriangle* t = static_cast<const TDTriangle*>(rec);
  TDVector3 p[3] = {t->p0, RoAdd(t->p0, t->e1), RoAdd(t->p0, t->e2)};
  BoxOf(p, 3, mn, mx);
}

static void BvParallelo(TDObject*, void* rec, TDVector3* mn, TDVector3* mx) {
  const TDTriangle* t = static_cast<const TDTriangle*>(rec);
  TDVector3 p[4] = {t->p0, RoAdd(t->p0, t->e1), RoAdd(t->p0, t->e2), RoAdd(RoAdd(t->p0, t->e1), t->e2)};
  BoxOf(p, 4, mn, mx);
}

static void BvPatch3(TDObject*, void* rec, TDVector3* mn, TDVector3* mx) {
  const TDPatch3* t = static_cast<const TDPatch3*>(rec);
  TDVector3 p[3] = {t->p0, RoAdd(t->p0, t->e1), RoAdd(t->p0, t->e2)};
  BoxOf(p, 3, mn, mx);
}

static void BvPolygon(TDObject*, void* rec, TDVector3* mn, TDVector3* mx) {
  const TDPolygon* p = static_cast<const TDPolygon*>(rec);
  BoxOf(p->v, p->nv, mn, mx);
}

static void BvSphere(TDObject*, void* rec, TDVector3* mn, TDVector3* mx) {
  const TDSphere* s = static_cast<const TDSphere*>(rec);
  // A negative radius would put the low corner above the high one, so its sign is dropped.
  double r = s->r < 0 ? -s->r : s->r;
  *mn = {s->c.x - r, s->c.y - r, s->c.z - r};
  *mx = {s->c.x + r, s->c.y + r, s->c.z + r};
}

static void BvESphere(TDObject*, void* rec, TDVector3* mn, TDVector3* mx) {
  const TDESphere* e = static_cast<const TDESphere*>(rec);
  TDVector3 p[8];
  // The bits of i pick the signs of the three half axes: i = 5 gives c + a1 - a2 + a3. These are
  // the corners of a slanted box around the ellipsoid, so the result encloses it but can be larger
  // than the tightest box.
  for (int i = 0; i < 8; ++i) {
    TDVector3 q = e->c;
    q = RoAdd(q, RoScale((i & 1) ? 1 : -1, e->a1));
    q = RoAdd(q, RoScale((i & 2) ? 1 : -1, e->a2));
    p[i] = RoAdd(q, RoScale((i & 4) ? 1 : -1, e->a3));
  }
  BoxOf(p, 8, mn, mx);
}

static void BvECylinder(TDObject*, void* rec, TDVector3* mn, TDVector3* mx) {
  const TDECylinder* c = static_cast<const TDECylinder*>(rec);
  // after the Fresnel preparation a is the unit axis and len its length
  TDVector3 A = c->len > 0 ? RoScale(c->len, c->a) : c->a;
  // Bits 0 and 1 pick the signs of u and v, bit 2 the end of the axis: i = 6 gives p0 - u + v + A.
  // The kind table sends KIND_ECONE here too, so its record is read through TDECylinder.
  TDVector3 p[8];
  for (int i = 0; i < 8; ++i) {
    TDVector3 q = RoAdd(c->p0, RoScale((i & 1) ? 1 : -1, c->u));
    q = RoAdd(q, RoScale((i & 2) ? 1 : -1, c->v));
    p[i] = (i & 4) ? RoAdd(q, A) : q;
  }
  BoxOf(p, 8, mn, mx);
}

// Writes nothing: BoundingVolume then widens whatever box the caller passed in, so that box must
// be set beforehand.
static void BvFreeform(TDObject*, void*, TDVector3*, TDVector3*) {}

// Rational offset net: up to 9 x 9 homogeneous control points, two index
// limits and an offset distance; the box goes into its first six doubles.
struct TDROffset {
  double box[6];
  double net[9][9][4];
  int nu, nv;
  double offset;
};

static void BvROffset(TDObject*, void* rec, TDVector3* mn, TDVector3* mx) {
  TDROffset* r = static_cast<TDROffset*>(rec);
  bool first = true;
  for (int i = 0; i < r->nu && i < 9; ++i)
    for (int j = 0; j < r->nv && j < 9; ++j) {
      const double* q = r->net[i][j];
      // Dividing by the weight q[3] gives the point in space: (2, 4, 6, 2) becomes (1, 2, 3). The
      // weight must not be zero.
      TDVector3 p = {q[0] / q[3], q[1] / q[3], q[2] / q[3]};
      if (first) { *mn = *mx = p; first = false; continue; }
      mn->x = std::min(mn->x, p.x); mx->x = std::max(mx->x, p.x);
      mn->y = std::min(mn->y, p.y); mx->y = std::max(mx->y, p.y);
      mn->z = std::min(mn->z, p.z); mx->z = std::max(mx->z, p.z);
    }
  // The offset may point to either side of the net, so the box grows by its absolute value all
  // round.
  double o = r->offset < 0 ? -r->offset : r->offset;
  mn->x -= o; mn->y -= o; mn->z -= o;
  mx->x += o; mx->y += o; mx->z += o;
  // Kept in the record without the 1e-7 that BoundingVolume adds afterwards to the caller's box.
  r->box[0] = mn->x; r->box[1] = mn->y; r->box[2] = mn->z;
  r->box[3] = mx->x; r->box[4] = mx->y; r->box[5] = mx->z;
}

#define BV_FATAL(name, text) \
  static void name(TDObject*, void*, TDVector3*, TDVector3*) { ZuErrorHandler(ERR_FATAL, text); }
BV_FATAL(BvBox, "in BvBox(): not implemented")
BV_FATAL(BvPlane, "in BvPlane(): not implemented")
BV_FATAL(BvCircle, "in BvCircle(): not implemented")
BV_FATAL(BvCone, "in BvCone(): not implemented")
BV_FATAL(BvObjList, "in BvObjList(): not implemented")
BV_FATAL(BvMesh3, "in BvMesh3(): not implemented")
BV_FATAL(BvTHeight, "in BvTHeight(): not implemented")
#undef BV_FATAL

constexpr KindEntry<BvFunc> kBvEntries[] = {
    {KIND_MACRO, BvMacro},
    {KIND_BOX, BvBox},
    {KIND_PLANE, BvPlane},
    {KIND_TRIANGLE, BvTriangle},
    {KIND_PARALLELO, BvParallelo},
    {KIND_PATCH3, BvPatch3},
    {KIND_CIRCLE, BvCircle},
    {KIND_POLYGON, BvPolygon},
    {KIND_SPHERE, BvSphere},
    {KIND_ESPHERE, BvESphere},
    {KIND_CONE, BvCone},
    {KIND_ECONE, BvECylinder},  // an elliptic cone is bounded as its cylinder
    {KIND_ECYLINDER12, BvECylinder},
    {KIND_ECYLINDER, BvECylinder},
    {KIND_FREEFORM, BvFreeform},
    {KIND_ROFFSET, BvROffset},
    {KIND_OBJLIST, BvObjList},
    {KIND_MESH3, BvMesh3},
    {KIND_THEIGHT, BvTHeight},
};
static_assert(KindTableComplete(kBvEntries), "one Bv entry per kind");
// Indexed by kind and built at compile time, which leaves InitBv nothing to do. The assert above
// stops the build if a kind is left without a handler.
static constexpr std::array<BvFunc, KIND_COUNT> BvCalc = KindTable(kBvEntries);

void InitBv() {}

void BoundingVolume(int mode, TDObject* obj, TDVector3* mn, TDVector3* mx) {
  // every mode reads the one kind record (no object has a second or third)
  if (mode >= 0 && mode <= 2 && obj->kind < KIND_COUNT) BvCalc[obj->kind](obj, obj->record, mn, mx);
  // Applied also when the mode or kind skipped the handler, so the caller's own box then grows by
  // the margin.
  mn->x -= 1e-7; mn->y -= 1e-7; mn->z -= 1e-7;
  mx->x += 1e-7; mx->y += 1e-7; mx->z += 1e-7;
}

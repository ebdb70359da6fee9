// Affine transforms of rays and normals.
#include "kernel/scene/engine/trans.h"

#include <cfloat>
#include <cmath>

#include "kernel/base/m3.h"

// Carries a ray or a normal through an affine transform, renormalising the result and handing back
// the length factor, by which a distance along the transformed ray is divided to return to the
// original scale.
static TDVector3 RowTimes(const TDVector3& v, const double* m) {
  TDVector3 out;
  m3W_VtM3(m, &v, &out);
  return out;
}

double TransformRay(const TDTransform* t, const TDRNode* in, TDRNode* out) {
  double f = 1;
  const TDVector3 tr = {t->trans[0], t->trans[1], t->trans[2]};
  if (t->flags & TRANS_MATRIX) {
    out->o = RowTimes(in->o, t->m);
    TDVector3 d = RowTimes(in->d, t->m);
    double l = std::sqrt(RoDot(d, d));
    // A direction the matrix shrinks to 1e-7 or less stays unnormalised and f becomes 0, so a
    // finite length comes out as 0.
    if (l > 1e-7) {
      d = RoScale(1 / l, d);
      f = l;
    } else {
      f = 0;
    }
    out->d = d;
    if (t->flags & TRANS_TRANSLATE) out->o = RoAdd(out->o, tr);
  } else if ((t->flags & TRANS_TRANSLATE) && !(t->flags & TRANS_SCALE)) {
    out->d = in->d;
    out->o = RoAdd(in->o, tr);
  } else if (t->flags & TRANS_SCALE) {
    out->o = {in->o.x * t->scale[0], in->o.y * t->scale[1], in->o.z * t->scale[2]};
    if (t->flags & TRANS_TRANSLATE) out->o = RoAdd(out->o, tr);
    TDVector3 d = {in->d.x * t->scale[0], in->d.y * t->scale[1], in->d.z * t->scale[2]};
    f = std::sqrt(RoDot(d, d));
    out->d = f > 0 ? RoScale(1 / f, d) : d;
  }
  // DBL_MAX marks an unbounded ray and is tested by equality, so it is copied: a factor of 0.5
  // would turn it into an ordinary finite length.
  if (in->length != DBL_MAX && !std::isinf(in->length)) out->length = in->length * f;
  else out->length = in->length;
  return f;
}

void TransformNor(const TDTransform* t, TDVector3* n) {
  if (t->flags & TRANS_MATRIX) m3V_VtM2(t->m, n);
  else if (t->flags & TRANS_SCALE) *n = {n->x * t->scale[0], n->y * t->scale[1], n->z * t->scale[2]};
  else return;
  double l = std::sqrt(RoDot(*n, *n));
  if (l > 0) *n = RoScale(1 / l, *n);
}

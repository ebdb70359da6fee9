// Specular reflection of the field pair.
//
// In the plane-of-incidence frame the pair's first component lies along
// the part of the normal v across the incident ray and its second along
// v x s, which the reflection leaves unchanged (v x s' = v x s).  The new
// reference s' x (v x s') therefore keeps the second component where it
// was and puts the first where a perfect conductor (Rpar = +1) cancels the
// tangential field.  Head-on (v along s) the plane of incidence is not
// defined: the pair stays in its frame and the reference is reversed, so
// both components are multiplied by Rperp = -Rpar, the same coefficient,
// continuously with the rays just off the normal.
#include "kernel/propagation/field/em_refl.h"

#include <cmath>

#include "kernel/propagation/field/coef.h"
#include "kernel/propagation/field/em_rot.h"
#include "kernel/propagation/field/em_vec.h"
#include "kernel/propagation/field/field.h"

namespace {
constexpr double kEps = 1e-7;

void Reflect(TDFieldInfo* info, TDCVector2* pair) {
  const double b = EmDot(info->incoming, info->v);
  if (std::fabs(b) <= kEps) {
    cv2init5(0.0, 0.0, 0.0, 0.0, pair);
    return;
  }
  TDComplex rperp, rpar;
  if (std::fabs(info->epsr + 1.0) <= kEps) {
    cinit3(-1.0, 0.0, &rperp);
    cinit3(1.0, 0.0, &rpar);
  } else {
    TDComplex eps;
    cinit3(info->epsr, -info->epsi, &eps);
    ReflexCoef(info->s0, info->c0, info->roughness, &eps, &rperp, &rpar);
  }
  EmRotation(&info->incoming, info, &info->r, pair);
  cv2mul3(&rpar, &rperp, pair);
  const TDVector3 r = EmCross(info->outgoing, EmCross(info->v, info->outgoing));
  const double len = EmLength(r);
  info->r = len > kEps ? EmScale(1.0 / len, r) : EmNeg(info->r);
}
}  // namespace

void ComputeReflField(TDFieldInfo* info, TDCVector2* pair) { Reflect(info, pair); }

void ComputeGroundRefl(TDFieldInfo* info, TDCVector2* pair) { Reflect(info, pair); }

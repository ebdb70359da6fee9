// Transmission of the field pair through a wall.  The ray goes on in its
// direction, so the plane-of-incidence frame stays valid behind the wall:
// first component in the plane of the ray and the normal (parallel
// coefficient), second across it (perpendicular coefficient).  Head-on both
// coefficients agree and the frame is kept.
#include "kernel/propagation/field/em_trans.h"

#include <cmath>

#include "kernel/propagation/field/coef.h"
#include "kernel/propagation/field/em_rot.h"
#include "kernel/propagation/field/em_vec.h"
#include "kernel/propagation/field/field.h"

void ComputeTransmissionField(TDFieldInfo* info, TDCVector2* pair) {
  const double ci = std::fabs(EmDot(info->incoming, info->v));
  const double si = std::sqrt(std::fmax(0.0, 1.0 - ci * ci));
  TDComplex tperp, tpar;
  if (std::fabs(info->epsr + 1.0) <= 1e-7) {
    // a perfect conductor lets nothing through
    cinit2(0.0, &tperp);
    cinit2(0.0, &tpar);
  } else {
    TDComplex eps;
    cinit3(info->epsr, -info->epsi, &eps);
    TransCoef(si, ci, info->thickness, &eps, info->wavenumber, &tperp, &tpar);
  }
  EmRotation(&info->incoming, info, &info->r, pair);
  cv2mul3(&tpar, &tperp, pair);
}

// Wedge diffraction of the field pair.
//
// The pair is turned into the frame of the edge e and the incident ray:
// first component along the part of e across the ray (soft), second along
// e x s (hard).  The diffracted field keeps that split in the frame of e
// and the diffracted ray, whose reference is s x (e x s) normalised: with
// the coefficients' own sign (D = -beta0' beta0 Ds - phi' phi Dh in the
// usual edge-fixed unit vectors) both frames differ from the edge-fixed
// ones by the same sign, so the coefficients multiply the components as
// they are.  Either sense of e gives the same result.
#include "kernel/propagation/field/em_diffrac.h"

#include <cmath>

#include "kernel/propagation/field/em_rot.h"
#include "kernel/propagation/field/em_vec.h"
#include "kernel/propagation/field/field.h"
#include "kernel/propagation/field/wdc.h"

void ComputeDiffraction(TDFieldInfo* info, TDCVector2* pair) {
  // distance parameter in wavelengths, from the unfolded distances to the
  // last and to the next diffraction point (or the antennas)
  const double s = info->snext;
  const double sp = info->sprime;
  const double L = s * sp / (s + sp) * info->sin2beta / info->wavelength;
  TDComplex dsoft, dhard;
  wdc(L, info->phi, info->phip, info->sin2beta, info->n, info->wavelength, info->s0, info->c0,
      info->sn, info->cn, info->epsr, info->epsi, info->roughness, &dsoft, &dhard);
  if (info->phip < 1e-4) {
    crmul2(0.5, &dsoft);
    crmul2(0.5, &dhard);
  }
  EmRotation(&info->incoming, info, &info->r, pair);
  cv2mul3(&dsoft, &dhard, pair);
  TDVector3 p = EmCross(info->v, info->outgoing);
  const double len = EmLength(p);
  // the update refuses rays leaving along the edge, so len is not small
  if (len > 0.0) info->r = EmCross(info->outgoing, EmScale(1.0 / len, p));
}

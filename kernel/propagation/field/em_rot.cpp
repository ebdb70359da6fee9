// Frame rotations of the field pair.  The pair means E = first r +
// second (r x s) for the unit direction of travel s and a unit reference r
// across it; turning the reference by an angle a about s turns the pair by
// the opposite angle.  Angles come from atan2 of the two projections of r,
// which keeps full precision near 0 and pi.
#include "kernel/propagation/field/em_rot.h"

#include <cmath>

#include "kernel/propagation/field/em_vec.h"
#include "kernel/propagation/field/field.h"

namespace {
constexpr double kShort = 1e-7;

// Angle from r to the plane of s and v, and that plane's reference p (the
// part of v across s, unit).  0 when v lies along s.
int PlaneAngle(const TDVector3& s, const TDVector3& v, const TDVector3& r, TDVector3* p,
               double* angle) {
  const TDVector3 m = EmCross(v, s);
  TDVector3 q = EmCross(s, m);
  const double len = EmLength(q);
  if (!(len > kShort)) return 0;
  *p = EmScale(1.0 / len, q);
  *angle = std::atan2(EmDot(r, m), EmDot(r, q));
  return 1;
}
}  // namespace

void EmRotation(const TDVector3* s, const TDFieldInfo* info, TDVector3* r, TDCVector2* pair) {
  TDVector3 p;
  double a;
  if (!PlaneAngle(*s, info->v, *r, &p, &a)) return;
  cv2rotinv2(a, pair);
  *r = p;
}

void EmLastRotation(const TDVector3* s, const TDVector3* v, const TDVector3* r, TDCVector2* pair) {
  TDVector3 p;
  double a;
  if (!PlaneAngle(*s, *v, *r, &p, &a)) return;
  cv2rotinv2(-a, pair);
}

void EmRotateTo(const TDVector3* s, const TDVector3* to, TDVector3* from, TDCVector2* pair) {
  // to = cos a from + sin a (from x s): the new pair is the old one turned by a
  const double c = EmDot(*from, *to);
  const double d = EmDot(EmCross(*from, *s), *to);
  if (!EmHypotAbove(c, d, kShort)) return;
  cv2rot2(std::atan2(d, c), pair);
  *from = *to;
}

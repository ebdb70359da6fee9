// Small space-vector helpers of the field computation (dot and cross
// products, scaled sums), kept inline: the interactions call them a few
// dozen times per path point.
#pragma once
#include <cmath>

#include "kernel/base/v3.h"

inline double EmDot(const TDVector3& a, const TDVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline TDVector3 EmCross(const TDVector3& a, const TDVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline TDVector3 EmScale(double k, const TDVector3& a) { return {k * a.x, k * a.y, k * a.z}; }

inline TDVector3 EmNeg(const TDVector3& a) { return {-a.x, -a.y, -a.z}; }

// a - (a . e) e: the part of a across the unit vector e.
inline TDVector3 EmAcross(const TDVector3& a, const TDVector3& e) {
  const double d = EmDot(a, e);
  return {a.x - d * e.x, a.y - d * e.y, a.z - d * e.z};
}

inline double EmLength(const TDVector3& a) { return std::sqrt(EmDot(a, a)); }

// hypot(x, y) > e for an e above 1e-150, as hypot decides it, mostly
// without the call: the sum of squares is within a few rounding steps of
// the exact one, so only a sum within a factor 2 of e^2 needs hypot's own
// rounding.  NaN goes to hypot too (which takes an infinity over a NaN).
inline bool EmHypotAbove(double x, double y, double e) {
  const double q = x * x + y * y;
  if (q > 2.0 * e * e) return true;
  if (q < 0.5 * e * e) return false;
  return std::hypot(x, y) > e;
}

// The theta direction (cos t cos p, cos t sin p, -sin t) of a direction
// whose angles are given as sines and cosines.
inline TDVector3 EmThetaVector(double st, double ct, double sp, double cp) {
  return {ct * cp, ct * sp, -st};
}


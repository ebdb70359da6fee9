// Wedge diffraction coefficients.
//
// Design note: wdc runs once per diffraction point of every accepted ray
// path, so it allocates nothing and works on locals only: four cotangent
// terms, each with one transition-function evaluation (a closed form or a
// walk over an eight-entry table) that the two terms of one angle share
// when they share its argument.  The shadow and reflection boundaries,
// where a cotangent is infinite and F vanishes, take the finite limit of
// their product instead; the lit side's value, so the total field stays
// continuous with geometrical optics counted on the boundary.
#include "kernel/base/physics.h"
#include "kernel/propagation/field/wdc.h"

#include <cmath>

#include "kernel/propagation/field/coef.h"

namespace {
constexpr double kInv2Pi = 1.0 / (2.0 * kPi);

// The two cotangent terms of one angle beta (v = +1, then -1), before the
// common prefactor.  Half the time both round w to the same N and so share
// A; X and F(X) are then formed once.
void Terms(double beta, double L, double n, TDComplex* t) {
  double shared = 0.0, X = 0.0;
  TDComplex F{};
  for (int k = 0; k < 2; ++k) {
    const double v = k == 0 ? 1.0 : -1.0;
    const double w = (v / 2.0 + beta * kInv2Pi) / n;
    const double N = std::trunc(w + ssign(0.5, w));
    const double A = 2.0 * kPi * n * N - beta;
    const bool same = k == 1 && A == shared;  // cos(A / 2) is even: +0 and -0 agree
    if (!same) {
      const double ca = std::cos(A / 2.0);
      X = 4.0 * kPi * L * ca * ca;
    }
    shared = A;
    const double H = kPi + v * beta;
    if (std::fabs(X) >= 1e-10) {
      if (!same) ftf(X, &F);
      t[k] = F;
      crmul2(1.0 / std::tan(H / (2.0 * n)), &t[k]);
    } else if (std::fabs(std::cos(H / (2.0 * n))) >= 0.001) {
      // On a shadow or reflection boundary: the limit of cot x F.
      const double e = kPi - v * A;
      const double r = ssign(std::sqrt(2.0 * kPi * L), H) * n * 1.7725;
      cinit3(r, r - 2.0 * kPi * L * n * e, &t[k]);
    } else {
      cinit2(0.0, &t[k]);
    }
  }
}
}  // namespace

double ssign(double a, double b) { return b >= -0.001 ? a : -a; }

void ftf(double x, TDComplex* out) {
  const double a = std::fabs(x);
  if (a <= 0.3) {
    const double sa = 1.253 * std::sqrt(a);
    TDComplex f;
    cinit3(sa - 0.6667 * a * a, sa - 2.0 * a, &f);
    cexpmul2(a, &f);
    ccpy2(&f, out);
  } else if (a <= 5.5) {
    int i = 1;
    while (i < kWdcTableSize - 1 && !(a < kWdcX[i])) ++i;
    const double d = a - kWdcX[i];
    cinit3(kWdcV[i].re + d * kWdcS[i].re, kWdcV[i].im + d * kWdcS[i].im, out);
  } else {
    const double a2 = a * a;
    const double a3 = a2 * a;
    const double a4 = a2 * a2;
    cinit3(1.0 - 0.75 / a2 + 75.0 / (16.0 * a4), 1.0 / (2.0 * a) - 15.0 / (8.0 * a3), out);
  }
  if (x < 0.0) cconj1(out);
}

void wdc(double L, double phi, double phip, double sin2beta, double n, double lambda, double s0,
         double c0, double sn, double cn, double epsr, double epsi, double h, TDComplex* dsoft,
         TDComplex* dhard) {
  // A ray along the edge (sin2beta 0, or a hair below from rounding) has no
  // diffraction cone: the prefactor would be infinite and the terms NaN.
  if (std::fabs(n - 0.5) < 0.001 || !(sin2beta > 0.0)) {
    cinit2(0.0, dsoft);
    cinit2(0.0, dhard);
    return;
  }
  // C = -exp(-j pi/4) / (4 pi) sqrt(lambda / sin2beta) / n
  TDComplex C;
  cinit3(-0.05626977, 0.05626977, &C);
  crmul2(std::sqrt(lambda / sin2beta) / n, &C);
  TDComplex T[4];
  const double bm = phi - phip;
  const double bp = phi + phip;
  Terms(bm, L, n, &T[0]);
  Terms(bp, L, n, &T[2]);
  for (TDComplex& t : T) cmul2(&C, &t);

  TDComplex direct;
  cadd3(&T[0], &T[1], &direct);
  if (std::fabs(epsr + 1.0) > 1e-7) {
    TDComplex eps, r0perp, r0par, rnperp, rnpar, x;
    cinit3(epsr, -epsi, &eps);
    ReflexCoef(s0, c0, h, &eps, &r0perp, &r0par);
    ReflexCoef(sn, cn, h, &eps, &rnperp, &rnpar);
    ccpy2(&direct, dsoft);
    cmul3(&rnperp, &T[2], &x);
    cadd2(&x, dsoft);
    cmul3(&r0perp, &T[3], &x);
    cadd2(&x, dsoft);
    ccpy2(&direct, dhard);
    cmul3(&rnpar, &T[2], &x);
    cadd2(&x, dhard);
    cmul3(&r0par, &T[3], &x);
    cadd2(&x, dhard);
  } else {
    ccpy2(&direct, dsoft);
    csub2(&T[2], dsoft);
    csub2(&T[3], dsoft);
    ccpy2(&direct, dhard);
    cadd2(&T[2], dhard);
    cadd2(&T[3], dhard);
  }
}

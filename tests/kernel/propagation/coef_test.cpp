#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "kernel/base/physics.h"
#include "kernel/propagation/field/coef.h"

namespace {
using cd = std::complex<double>;

cd C(const TDComplex& c) { return {c.re, c.im}; }
TDComplex T(cd c) { return {c.real(), c.imag()}; }

// Fresnel coefficients through Snell's law, from the incidence angle ti
// measured from the normal: n cos(tt) = sqrt(eps - sin^2 ti).  The parallel
// coefficient is taken in the sign convention whose normal-incidence value
// equals minus the perpendicular one.
void Snell(double ti, cd eps, cd* rperp, cd* rpar) {
  const cd n = std::sqrt(eps);
  const cd ctt = std::sqrt(1.0 - std::sin(ti) * std::sin(ti) / eps);
  const double ci = std::cos(ti);
  *rperp = (ci - n * ctt) / (ci + n * ctt);
  *rpar = (n * ci - ctt) / (n * ci + ctt);
}
}  // namespace

TEST(ReflexCoef, AgainstSnellFresnel) {
  struct Case { cd eps; double psi_deg; };
  const Case cases[] = {{{5.0, -0.5}, 30.0}, {{5.0, -0.5}, 80.0}, {{15.0, -3.0}, 5.0},
                        {{2.5, 0.0}, 45.0},  {{81.0, -70.0}, 12.0}};
  for (const Case& c : cases) {
    const double psi = c.psi_deg * kPi / 180.0;
    TDComplex eps = T(c.eps), rperp, rpar;
    ReflexCoef(std::sin(psi), std::cos(psi), 0.0, &eps, &rperp, &rpar);
    cd eperp, epar;
    Snell(kPi / 2 - psi, c.eps, &eperp, &epar);
    SCOPED_TRACE(testing::Message() << c.eps << " at " << c.psi_deg);
    EXPECT_NEAR(std::abs(C(rperp) - eperp), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(C(rpar) - epar), 0.0, 1e-12);
  }
}

TEST(ReflexCoef, LimitsAndRoughness) {
  // Normal incidence on eps 4: (1 - 2) / (1 + 2) and (4 - 2) / (4 + 2).
  TDComplex eps = {4.0, 0.0}, rperp, rpar;
  ReflexCoef(1.0, 0.0, 0.0, &eps, &rperp, &rpar);
  EXPECT_NEAR(rperp.re, -1.0 / 3.0, 1e-15);
  EXPECT_NEAR(rpar.re, 1.0 / 3.0, 1e-15);
  EXPECT_NEAR(rperp.im, 0.0, 1e-15);
  // Grazing: -1 for both, roughness has no effect at s = 0.
  ReflexCoef(0.0, 1.0, 0.3, &eps, &rperp, &rpar);
  EXPECT_NEAR(rperp.re, -1.0, 1e-15);
  EXPECT_NEAR(rpar.re, -1.0, 1e-15);
  // A very good conductor approaches the perfect-conductor pair -1 / +1.
  TDComplex metal = {1.0, -1e12};
  ReflexCoef(std::sin(0.5), std::cos(0.5), 0.0, &metal, &rperp, &rpar);
  EXPECT_NEAR(std::abs(C(rperp) + 1.0), 0.0, 1e-5);
  EXPECT_NEAR(std::abs(C(rpar) - 1.0), 0.0, 1e-5);
  // Roughness factor exp(-(4 pi h s)^2 / 2), without a wavelength.
  TDComplex smooth_perp, smooth_par;
  TDComplex e = {5.0, -0.5};
  ReflexCoef(0.5, std::sqrt(0.75), 0.0, &e, &smooth_perp, &smooth_par);
  ReflexCoef(0.5, std::sqrt(0.75), 0.02, &e, &rperp, &rpar);
  const double rho = std::exp(-std::pow(4 * kPi * 0.02 * 0.5, 2) / 2);
  EXPECT_NEAR(std::abs(C(rperp) - rho * C(smooth_perp)), 0.0, 1e-15);
  EXPECT_NEAR(std::abs(C(rpar) - rho * C(smooth_par)), 0.0, 1e-15);
}

// The slab sums the multiple reflections inside it; checked against the
// transfer matrix of the two interfaces built independently here.
TEST(TransCoef, SlabAgainstTransferMatrix) {
  const double k = 2 * kPi / 0.3;  // 1 GHz
  struct Case { cd eps; double theta_deg, d; };
  const Case cases[] = {{{5.0, -0.5}, 0.0, 0.1}, {{5.0, -0.5}, 40.0, 0.2},
                        {{4.0, 0.0}, 25.0, 0.05}, {{7.0, -1.2}, 70.0, 0.3}};
  for (const Case& c : cases) {
    const double ti = c.theta_deg * kPi / 180.0;
    const double si = std::sin(ti), ci = std::cos(ti);
    TDComplex eps = T(c.eps), tperp, tpar;
    TransCoef(si, ci, c.d, &eps, k, &tperp, &tpar);
    // Perpendicular (TE) wave: tangential E and H continuous.  In layer j,
    // E = a exp(-j kz z) + b exp(+j kz z), admittance proportional to kz.
    const cd kz0 = k * ci;
    const cd kz1 = k * std::sqrt(c.eps - si * si);
    auto transmit = [&](cd y0, cd y1) {
      // Field and scaled H at z = 0 from the incident side (a = 1, b = r),
      // propagated through the slab, matched to a pure outgoing wave t.
      // Solve for r and t: unknowns via the 2x2 characteristic matrix.
      const cd cq = std::cos(kz1 * c.d), sq = std::sin(kz1 * c.d);
      // [E; H](d) = M [E; H](0), M = [[cos, -j sin / y1], [-j y1 sin, cos]]
      const cd m11 = cq, m12 = cd(0, -1) * sq / y1, m21 = cd(0, -1) * y1 * sq, m22 = cq;
      // E(0) = 1 + r, H(0) = y0 (1 - r); E(d) = t', H(d) = y0 t'.
      // m11 (1 + r) + m12 y0 (1 - r) = t', m21 (1 + r) + m22 y0 (1 - r) = y0 t'.
      const cd a1 = m11 - m12 * y0, b1 = m11 + m12 * y0;
      const cd a2 = m21 - m22 * y0, b2 = m21 + m22 * y0;
      // a1 r + b1 = t', a2 r + b2 = y0 t'  ->  r = (y0 b1 - b2) / (a2 - y0 a1)
      const cd r = (y0 * b1 - b2) / (a2 - y0 * a1);
      const cd tp = a1 * r + b1;
      return tp * std::exp(cd(0, 1) * kz0 * c.d);  // refer to the no-slab field
    };
    const cd te = transmit(kz0, kz1);
    // Parallel (TM) wave: the same with admittances eps / kz.
    const cd tm = transmit(1.0 / kz0, c.eps / kz1);
    SCOPED_TRACE(testing::Message() << c.eps << " " << c.theta_deg << " " << c.d);
    EXPECT_NEAR(std::abs(C(tperp) - te), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(C(tpar) - tm), 0.0, 1e-12);
  }
  // No slab, no change.
  TDComplex eps = {5.0, -0.5}, tperp, tpar;
  TransCoef(0.3, std::sqrt(0.91), 0.0, &eps, k, &tperp, &tpar);
  EXPECT_NEAR(std::abs(C(tperp) - 1.0), 0.0, 1e-15);
  EXPECT_NEAR(std::abs(C(tpar) - 1.0), 0.0, 1e-15);
  // Grazing incidence on a lossless slab passes nothing, even where the
  // multiple-reflection sum degenerates to 0 / 0.
  TDComplex lossless = {2.0, 0.0};
  TransCoef(1.0, 0.0, kPi / k, &lossless, k, &tperp, &tpar);  // q = pi exactly
  EXPECT_NEAR(std::abs(C(tperp)), 0.0, 1e-12);
  EXPECT_NEAR(std::abs(C(tpar)), 0.0, 1e-12);
}

// A permittivity of 1 is no interface: at grazing incidence both
// coefficients are 0 / 0, taken as nothing reflected (never a fatal
// division by zero); just off grazing they are 0 by the formula itself.
TEST(ReflexCoef, NoInterfaceReflectsNothing) {
  TDComplex air = {1.0, 0.0}, rperp, rpar;
  for (double s : {0.0, 0.3}) {
    ReflexCoef(s, std::sqrt(1.0 - s * s), 0.0, &air, &rperp, &rpar);
    EXPECT_NEAR(std::abs(C(rperp)), 0.0, 1e-15) << s;
    EXPECT_NEAR(std::abs(C(rpar)), 0.0, 1e-15) << s;
  }
}

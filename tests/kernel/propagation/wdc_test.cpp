#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "kernel/base/physics.h"
#include "kernel/propagation/field/coef.h"
#include "kernel/propagation/field/wdc.h"
#include "tests/kernel/propagation/field_reference_testing.h"

namespace {
using cd = std::complex<double>;

cd C(const TDComplex& c) { return {c.re, c.im}; }
cd F(double x) {
  TDComplex f;
  ftf(x, &f);
  return C(f);
}


// The Kouyoumjian-Pathak wedge coefficient written out from the textbook:
// D = -exp(-j pi/4) / (2 n sqrt(2 pi k) sin b0) sum of
//     cot((pi +- beta) / 2n) F(k L a+-(beta)),
// a+-(beta) = 2 cos^2((2 n pi N+- - beta) / 2), N+- the integer that most
// nearly satisfies 2 pi n N - beta = +-pi (searched, not rounded).
// rfar and rnear multiply the two terms in phi + phip (face n and face 0).
cd TextbookTerm(double pm, double beta, double kl, double n) {
  int best = 0;
  double bestd = 1e300;
  for (int N = -4; N <= 4; ++N) {
    const double d = std::fabs(2 * kPi * n * N - beta - pm * kPi);
    if (d < bestd) bestd = d, best = N;
  }
  const double a = 2 * std::pow(std::cos((2 * n * kPi * best - beta) / 2), 2);
  return std::cos((kPi + pm * beta) / (2 * n)) / std::sin((kPi + pm * beta) / (2 * n)) * F(kl * a);
}
cd Textbook(double Lw, double phi, double phip, double sinb, double n, double lambda, cd rfar,
            cd rnear) {
  const double k = 2 * kPi / lambda;
  const double kl = k * Lw * lambda;
  const cd pre = -std::exp(cd(0, -kPi / 4)) / (2 * n * std::sqrt(2 * kPi * k) * sinb);
  const double bm = phi - phip, bp = phi + phip;
  return pre * (TextbookTerm(+1, bm, kl, n) + TextbookTerm(-1, bm, kl, n) +
                rfar * TextbookTerm(+1, bp, kl, n) + rnear * TextbookTerm(-1, bp, kl, n));
}

void Wdc(double L, double phi, double phip, double sin2b, double n, double lambda, double epsr,
         double epsi, double s0, double c0, double sn, double cn, cd* ds, cd* dh) {
  TDComplex s, h;
  wdc(L, phi, phip, sin2b, n, lambda, s0, c0, sn, cn, epsr, epsi, 0.0, &s, &h);
  *ds = C(s);
  *dh = C(h);
}
}  // namespace

TEST(Ftf, TablePointsJoinsAndSymmetry) {
  // The table's own points reproduce its values.
  const double X[] = {0.5, 0.7, 1.0, 1.5, 2.3, 4.0, 5.5};
  const cd V[] = {{0.6768, 0.2682}, {0.7439, 0.2549}, {0.8095, 0.2322}, {0.873, 0.1982},
                  {0.924, 0.1577},  {0.9658, 0.1073}, {0.9797, 0.0828}};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(std::abs(F(X[i]) - V[i]), 0.0, 2e-4) << X[i];
  EXPECT_NEAR(std::abs(F(5.5) - cd(0.9797, 0.0828)), 0.0, 1e-12);
  // 0.31 interpolates from the upper point of its segment.
  EXPECT_NEAR(std::abs(F(0.31) - (cd(0.6768, 0.2682) + (0.31 - 0.5) * cd(0.5195, 0.0025))), 0.0,
              1e-15);
  // The small- and large-argument forms meet the table at its ends.
  const double a = 0.3;
  const cd small = cd(1.253 * std::sqrt(a) - 0.6667 * a * a, 1.253 * std::sqrt(a) - 2 * a) *
                   std::exp(cd(0, a));
  EXPECT_NEAR(std::abs(F(0.3) - small), 0.0, 1e-15);
  EXPECT_NEAR(std::abs(F(0.3) - F(0.3000001)), 0.0, 5e-4);
  const double b = 6.0;
  const cd large(1 - 0.75 / (b * b) + 75 / (16 * std::pow(b, 4)), 1 / (2 * b) - 15 / (8 * b * b * b));
  EXPECT_NEAR(std::abs(F(6.0) - large), 0.0, 1e-15);
  EXPECT_NEAR(std::abs(F(5.5) - F(5.5000001)), 0.0, 5e-3);
  // Negative arguments conjugate.
  EXPECT_NEAR(std::abs(F(-1.0) - std::conj(F(1.0))), 0.0, 1e-15);
  EXPECT_NEAR(std::abs(F(1.0) - cd(0.8095, 0.2322)), 0.0, 1e-12);
  // Against the Fresnel integral over the whole range.
  for (double x : {0.01, 0.1, 0.3, 0.6, 1.2, 2.0, 3.0, 5.0, 8.0, 20.0})
    EXPECT_NEAR(std::abs(F(x) - fieldref::TransitionF(x)), 0.0, 1e-2) << x;
}

TEST(Ssign, SlackBelowZero) {
  EXPECT_EQ(ssign(1.0, -0.0005), 1.0);
  EXPECT_EQ(ssign(1.0, -0.002), -1.0);
  EXPECT_EQ(ssign(2.0, 0.0), 2.0);
}

TEST(Wdc, HalfWedgeIndexGivesZero) {
  cd s, h;
  Wdc(3.0, 1.0, 0.5, 1.0, 0.5, 0.3, -1, 0, 0, 1, 0, 1, &s, &h);
  EXPECT_EQ(s, cd(0, 0));
  EXPECT_EQ(h, cd(0, 0));
}

// A ray along the edge (sin2beta 0, or slightly below from a rounded unit
// vector) has no diffraction cone: zeros, not an infinite prefactor times a
// vanishing term (NaN).
TEST(Wdc, RayAlongTheEdgeGivesZero) {
  for (double sin2b : {0.0, -1e-17}) {
    for (double epsr : {-1.0, 5.0}) {
      cd s, h;
      Wdc(0.0, 1.0, 0.5, sin2b, 1.5, 0.3, epsr, 0.1, 0.5, std::sqrt(0.75), 0.5, std::sqrt(0.75), &s,
          &h);
      EXPECT_EQ(s, cd(0, 0)) << sin2b << " " << epsr;
      EXPECT_EQ(h, cd(0, 0)) << sin2b << " " << epsr;
    }
  }
}

TEST(Wdc, PerfectConductorAgainstTextbook) {
  struct Case { double L, phi_deg, phip_deg, sinb, n, lambda; };
  const Case cases[] = {{5.0, 100, 30, 1.0, 1.5, 0.3},  {5.0, 200, 30, 1.0, 1.5, 0.3},
                        {0.7, 250, 45, 0.8, 1.5, 0.1},  {12.0, 300, 20, 1.0, 2.0, 1.0},
                        {2.0, 150, 60, 0.6, 1.8, 0.33}, {0.05, 30, 100, 1.0, 1.7, 0.2}};
  for (const Case& c : cases) {
    const double phi = c.phi_deg * kPi / 180, phip = c.phip_deg * kPi / 180;
    cd ds, dh;
    Wdc(c.L, phi, phip, c.sinb * c.sinb, c.n, c.lambda, -1, 0, 0, 1, 0, 1, &ds, &dh);
    const cd es = Textbook(c.L, phi, phip, c.sinb, c.n, c.lambda, -1, -1);
    const cd eh = Textbook(c.L, phi, phip, c.sinb, c.n, c.lambda, 1, 1);
    SCOPED_TRACE(testing::Message() << c.phi_deg << " " << c.phip_deg << " n " << c.n);
    EXPECT_NEAR(std::abs(ds - es) / std::abs(es), 0.0, 1e-7);
    EXPECT_NEAR(std::abs(dh - eh) / std::abs(eh), 0.0, 1e-7);
  }
}

TEST(Wdc, FiniteConductivityWeighsTheReflectedTerms) {
  const double phi = 200 * kPi / 180, phip = 35 * kPi / 180, n = 1.5;
  const double epsr = 5.0, epsi = 0.4;
  const double s0 = std::sin(phip), c0 = std::cos(phip);
  const double an = n * kPi - phi;  // grazing angle of the diffracted ray on face n
  const double sn = std::sin(an), cn = std::cos(an);
  cd ds, dh;
  Wdc(4.0, phi, phip, 1.0, n, 0.3, epsr, epsi, s0, c0, sn, cn, &ds, &dh);
  TDComplex eps = {epsr, -epsi}, r0s, r0h, rns, rnh;
  ReflexCoef(s0, c0, 0.0, &eps, &r0s, &r0h);
  ReflexCoef(sn, cn, 0.0, &eps, &rns, &rnh);
  const cd es = Textbook(4.0, phi, phip, 1.0, n, 0.3, C(rns), C(r0s));
  const cd eh = Textbook(4.0, phi, phip, 1.0, n, 0.3, C(rnh), C(r0h));
  EXPECT_NEAR(std::abs(ds - es) / std::abs(es), 0.0, 1e-7);
  EXPECT_NEAR(std::abs(dh - eh) / std::abs(eh), 0.0, 1e-7);
}

// A plane wave on a perfectly conducting half plane (n = 2): geometrical
// optics jumps by the whole incident (or reflected) field at the shadow
// boundaries; the diffracted field must jump back so that the total field
// stays continuous.
TEST(Wdc, TotalFieldContinuousAcrossShadowBoundaries) {
  const double lambda = 1.0, k = 2 * kPi, rho = 10.0, n = 2.0;
  const double phip = 60 * kPi / 180;
  // A boundary itself counts as lit: the limit form of the diffraction term
  // there takes the value of the lit side.
  auto go = [&](double phi, bool soft) {
    cd u = 0;
    if (phi <= kPi + phip) u += std::exp(cd(0, k * rho * std::cos(phi - phip)));
    if (phi <= kPi - phip) u += (soft ? -1.0 : 1.0) * std::exp(cd(0, k * rho * std::cos(phi + phip)));
    return u;
  };
  auto total = [&](double phi, bool soft) {
    cd ds, dh;
    Wdc(rho / lambda, phi, phip, 1.0, n, lambda, -1, 0, 0, 1, 0, 1, &ds, &dh);
    return go(phi, soft) + (soft ? ds : dh) * std::exp(cd(0, -k * rho)) / std::sqrt(rho);
  };
  for (double boundary : {kPi + phip, kPi - phip}) {
    for (bool soft : {true, false}) {
      // Close enough that the smooth fields barely change (k rho d ~ 1e-3).
      const double d = 1e-5;
      SCOPED_TRACE(testing::Message() << boundary << (soft ? " soft" : " hard"));
      EXPECT_NEAR(std::abs(go(boundary - d, soft) - go(boundary + d, soft)), 1.0, 1e-3);
      EXPECT_LT(std::abs(total(boundary - d, soft) - total(boundary + d, soft)), 0.01);
      // Exactly on the boundary the limit form of the term is used.
      const cd on = total(boundary, soft);
      const cd mid = (total(boundary - d, soft) + total(boundary + d, soft)) / 2.0;
      EXPECT_LT(std::abs(on - mid), 0.01);
    }
  }
}

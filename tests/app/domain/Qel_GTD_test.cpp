// UTD path coefficients: the transition function and the wedge and Fresnel
// coefficients against analytic values and the kernel's own field
// functions, a ground reflection in the dyadic, a ray along an edge, and the
// wall normal that the path driver hands to a wall reflection.
#include "app/domain/Qel_GTD.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "kernel/base/c.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/physics.h"
#include "kernel/propagation/field/coef.h"
#include "kernel/propagation/field/wdc.h"
#include "kernel/scene/antenna.h"
#include "kernel/scene/city.h"
#include "kernel/scene/loclist.h"
#include "kernel/scene/rpp.h"

namespace {
using complex = std::complex<double>;
using Vector = Qel_GTD::Vector;

constexpr double kDeg = kPi / 180.0;

// Wavelength 1 m: k = 2 pi, 299.79 MHz.
Qel_GTD Unit(const Vector& e = {0.0, 0.0, 1.0}) {
  return Qel_GTD(2.0 * kPi, 1.0, kSpeedOfLight, e);
}

void ExpectNear(complex got, complex want, double tol, const char* what) {
  EXPECT_NEAR(got.real(), want.real(), tol) << what;
  EXPECT_NEAR(got.imag(), want.imag(), tol) << what;
}

TEST(GtdTransition, TableValuesAndTheKernelAgree) {
  const struct {
    double x;
    complex want;
  } cases[] = {
      {1.0, {0.8095, 0.2322}},
      {-1.0, {0.8095, -0.2322}},
      {5.5, {0.9797, 0.0828}},  // the table's last abscissa itself
      {10.0, {0.99296875, 0.048125}},
      {-10.0, {0.99296875, -0.048125}},
  };
  const Qel_GTD g = Unit();
  for (const auto& c : cases) {
    ExpectNear(g.Ftf(c.x), c.want, 1e-12, "analytic");
  }
  // the kernel's tested function across all three forms and the table joints
  for (double x : {0.0, 1e-4, 0.1, 0.3, 0.31, 0.5, 0.7, 0.99, 1.5, 2.3, 3.0, 4.0, 5.0, 5.5, 5.51,
                   7.0, 100.0, -0.2, -2.0, -5.5, -40.0}) {
    TDComplex k;
    ftf(x, &k);
    const complex f = g.Ftf(x);
    EXPECT_NEAR(f.real(), k.re, 1e-12) << x;
    EXPECT_NEAR(f.imag(), k.im, 1e-12) << x;
  }
}

TEST(GtdFresnel, PerfectConductorAndDielectricSurfaces) {
  const Qel_GTD g = Unit();
  for (double a : {0.0, 0.3, 1.0}) {
    complex rp, rl;
    g.FRc(a, std::sqrt(1.0 - a * a), 0.2, complex(-1.0, 0.0), rp, rl);
    EXPECT_EQ(rp, complex(-1.0, 0.0));
    EXPECT_EQ(rl, complex(1.0, 0.0));
  }
  // smooth and rough lossy dielectrics: the kernel's coefficients at the
  // grazing sine a (with a wavelength of 1 m their roughness terms agree)
  for (double h : {0.0, 0.03}) {
    for (double a : {0.05, 0.4, 0.9}) {
      const complex eps(7.0, -1.5);
      complex rp, rl;
      g.FRc(a, std::sqrt(1.0 - a * a), h, eps, rp, rl);
      TDComplex ke{eps.real(), eps.imag()}, kp, kl;
      ReflexCoef(a, std::sqrt(1.0 - a * a), h, &ke, &kp, &kl);
      ExpectNear(rp, {kp.re, kp.im}, 1e-12, "perp");
      ExpectNear(rl, {kl.re, kl.im}, 1e-12, "par");
    }
  }
  EXPECT_EQ(g.logRRc(0.0, 0.7), 0.0);
}

// A ground reflection at 10 deg grazing on permittivity 15: the dyadic
// takes the Fresnel coefficients of the angle measured from the normal.
TEST(GtdReflection, GroundReflectionUsesTheIncidenceAngleFromTheNormal) {
  const double t = 10.0 * kDeg;
  const Vector di(std::cos(t), 0.0, -std::sin(t));
  const Vector dout(std::cos(t), 0.0, std::sin(t));
  const Vector basis(std::sin(t), 0.0, std::cos(t));  // unit d x (z x d)
  const struct {
    double h;
    double rho;  // exp(-(2 k h sin t)^2 / 2)
  } cases[] = {{0.0, 1.0},
               {0.1, std::exp(-0.5 * std::pow(2.0 * 2.0 * kPi * 0.1 * std::sin(t), 2))}};
  for (const auto& c : cases) {
    Qel_GTD g = Unit(basis);
    g.Reflection(di, dout, {0.0, 0.0, 1.0}, 15.0, 0.0, c.h);
    const auto& T = g.Dyadic();
    ExpectNear(T[0][0], complex(-0.9114, 0.0) * c.rho, 1e-4, "perp");
    ExpectNear(T[1][1], complex(-0.1797, 0.0) * c.rho, 1e-4, "par");
    // (the rotation's sine is a square root of a rounding-sized difference)
    EXPECT_NEAR(std::abs(T[0][1]), 0.0, 1e-7);
    EXPECT_NEAR(std::abs(T[1][0]), 0.0, 1e-7);
    EXPECT_NEAR(g.LastDirection().z, std::sin(t), 1e-15);
    // the new basis lies in the plane of incidence, normal to the new leg
    EXPECT_NEAR(g.Basis().Dot(dout), 0.0, 1e-12);
    EXPECT_NEAR(g.Basis().y, 0.0, 1e-12);
  }
}

TEST(GtdReflection, FreshObjectHoldsTheIdentity) {
  const Qel_GTD g = Unit();
  const auto& T = g.Dyadic();
  EXPECT_EQ(T[0][0], complex(1.0, 0.0));
  EXPECT_EQ(T[0][1], complex(0.0, 0.0));
  EXPECT_EQ(T[1][0], complex(0.0, 0.0));
  EXPECT_EQ(T[1][1], complex(1.0, 0.0));
  EXPECT_EQ(g.LastDirection().Length(), 0.0);
  EXPECT_EQ(g.Frequency(), kSpeedOfLight);
  EXPECT_NEAR(g.InversePermittivityScale() * kSpeedOfLight * 5.5632502802680915e-11, 1.0, 1e-15);
}

// Far from the shadow and reflection boundaries a half-plane's coefficients
// tend to the geometrical-theory values
//   -exp(-j pi/4) / (2 sqrt(2 pi k)) [sec((phi - phi')/2) -+ sec((phi + phi')/2)].
TEST(GtdWedge, HalfPlaneFarFromTheBoundariesAndTheKernelAgree) {
  const Qel_GTD g = Unit();
  const double phi = 250.0 * kDeg, phip = 30.0 * kDeg;
  complex ds, dh;
  g.Wdc(100.0, phi, phip, 2.0, 0.0, 0.5, std::sqrt(0.75), 0.5, std::sqrt(0.75), 1.0,
        complex(-1.0, 0.0), ds, dh);
  const complex soft(0.091067, -0.091067), hard(0.237977, -0.237977);
  EXPECT_LT(std::abs(ds - soft), 0.01 * std::abs(soft));
  EXPECT_LT(std::abs(dh - hard), 0.01 * std::abs(hard));

  // the kernel's wedge coefficients over wedges, angles and materials,
  // the boundary limits (phi = pi + phi') included
  const struct {
    double L, phi, phip, n, sin2beta, epsr, epsi, h;
  } cases[] = {
      {100.0, phi, phip, 2.0, 1.0, -1.0, 0.0, 0.0},
      {3.0, 200.0 * kDeg, 40.0 * kDeg, 1.5, 0.8, -1.0, 0.0, 0.0},
      {3.0, 220.0 * kDeg, 40.0 * kDeg, 1.5, 0.8, -1.0, 0.0, 0.0},  // shadow boundary
      {0.7, 100.0 * kDeg, 60.0 * kDeg, 1.8, 0.5, 5.0, 0.3, 0.0},
      {12.0, 250.0 * kDeg, 10.0 * kDeg, 1.5, 0.95, 15.0, 1.2, 0.02},
  };
  for (const auto& c : cases) {
    const double c0 = 0.3, s0 = std::sqrt(1.0 - c0 * c0), cn = 0.6, sn = 0.8;
    g.Wdc(c.L, c.phi, c.phip, c.n, c.h, c0, s0, cn, sn, c.sin2beta, complex(c.epsr, -c.epsi), ds,
          dh);
    TDComplex ks, kh;
    wdc(c.L, c.phi, c.phip, c.sin2beta, c.n, 1.0, c0, s0, cn, sn, c.epsr, c.epsi, c.h, &ks, &kh);
    ExpectNear(ds, {ks.re, ks.im}, 1e-12, "soft");
    ExpectNear(dh, {kh.re, kh.im}, 1e-12, "hard");
  }
}

// A ray along the edge has no diffraction cone: zero coefficients and a
// zero dyadic, never infinities or NaN.
TEST(GtdWedge, RayAlongTheEdgeDiffractsNothing) {
  const Qel_GTD g = Unit();
  complex ds(9.0), dh(9.0);
  g.Wdc(10.0, 3.0, 1.0, 1.5, 0.0, 0.5, 0.8, 0.5, 0.8, 0.0, complex(-1.0, 0.0), ds, dh);
  EXPECT_EQ(ds, complex(0.0, 0.0));
  EXPECT_EQ(dh, complex(0.0, 0.0));

  // a vertical edge between faces facing +x and +y, the ray straight down it
  Qel_GTD p = Unit({1.0, 0.0, 0.0});
  p.Diffraction({0.0, 0.0, -1.0}, {1.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, -1.0, 0.0,
                0.0, 10.0, 10.0);
  for (const auto& row : p.Dyadic())
    for (const complex& v : row) EXPECT_EQ(v, complex(0.0, 0.0));
}

// The path driver over transmitter -> wall -> receiver: a wall facing -x at
// x = 10, both antennas 10 m up.  With the wall's own normal the incidence
// angle from it has cos 10/sqrt(125) and the rotation into the plane of
// incidence turns the vertical basis by 90 deg; the vertical normal would
// give grazing coefficients on the diagonal instead.
TEST(GtdPath, WallReflectionUsesTheWallsNormal) {
  TDAntenna antenna{};
  antenna.frequency = kSpeedOfLight;
  antenna.wavelength = 1.0;
  antenna.wavenumber = 2.0 * kPi;
  TDAposition tx{};
  tx.antenna = &antenna;
  const double r = std::sqrt(125.0);
  TDRayPathPoint p0{}, p1{}, p2{};
  p0.type = RPP_TRANSMITTER;
  p0.aposition = &tx;
  p0.direction = {10.0 / r, 5.0 / r, 0.0};
  p0.seglength = r;
  p1.type = RPP_REFLECTION;
  p1.normal1 = {-1.0, 0.0, 0.0};
  p1.prevpos = {10.0, 20.0, 0.0};
  p1.nextpos = {10.0, -20.0, 0.0};
  p1.direction = {-10.0 / r, 5.0 / r, 0.0};
  p1.seglength = r;
  p2.type = RPP_RECEIVER;
  TDItem i2{nullptr, nullptr, &p2}, i1{nullptr, &i2, &p1}, i0{nullptr, &i1, &p0};
  i1.pred = &i0;
  i2.pred = &i1;
  TDList path{&i0, &i2, 3, nullptr};
  TDMaterial wall{};
  wall.epsilon = 15.0;
  TDCity city{};
  city.materials = &wall;
  city.nmaterials = 1;

  for (bool stored : {true, false}) {
    // without a stored normal the wall's two ends give it
    if (!stored) p1.normal1 = {0.0, 0.0, 0.0};
    const Qel_GTD g = Qel_GTDPath(&path, &city);
    const auto& T = g.Dyadic();
    const double a = 10.0 / r, b = 5.0 / r, s = std::sqrt(15.0 - b * b);
    EXPECT_NEAR(std::abs(T[0][0]), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(T[1][1]), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(T[1][0]), std::abs((a - s) / (a + s)), 1e-12);
    EXPECT_NEAR(std::abs(T[0][1]), std::abs((15.0 * a - s) / (15.0 * a + s)), 1e-12);
  }
  GTDCompute(&path, &city);  // builds and drops the same object
}

}  // namespace

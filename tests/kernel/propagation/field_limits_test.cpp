// Field of paths at the limits of their geometry: an across-roof path,
// whose second edge is met along the roof (grazing on face 0), against the
// edge's coefficient worked out here; and the direct path along the
// vertical, against the limit of the field along the antenna's axis.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/kernel/propagation/field_testing.h"

using namespace fieldtest;
using fieldref::kJ;

namespace {

// F(x) by Simpson alone in 2e5 steps (the error far below 1e-9 for x up
// to 100), not by the asymptotic series the coefficient uses there.
cd Transition(double x) { return fieldref::TransitionF(x, 200000, 1e300); }

// a+- (beta) = 2 cos^2 ((2 pi n N - beta) / 2) with N the integer that
// best meets 2 pi n N - beta = +-pi.
double A(double sign, double beta, double n) {
  const double N = std::round((beta + sign * kPi) / (2.0 * kPi * n));
  const double c = std::cos((2.0 * kPi * n * N - beta) / 2.0);
  return 2.0 * c * c;
}

}  // namespace

class FieldLimitsTest : public FieldFixture {};

// Over a 10 m wide perfectly conducting roof at 10 m, across both edges in
// the plane x = 5 (across the edges).  The wave reaches the second edge
// along the roof, so the soft coefficient vanishes there and the hard one
// is, with the grazing half and phi' = 0 (face 0 the roof, face n the
// wall, n = 3/2):
//   Dh = -exp(-j pi/4) / (2 n sqrt(2 pi k)) *
//        [cot((pi + phi) / 2n) F(k L a+(phi)) + cot((pi - phi) / 2n) F(k L a-(phi))]
// with L = s' s / (s' + s), s' the roof's width (from the first edge) and
// s the distance to the receiver.  The whole path's field is the field
// that arrives at the second edge (the path ending there) times Dh, the
// spreading sqrt((s1 + s') / (s (s1 + s' + s))) of the wave from the first
// edge and the phase of s.  Vertical polarisation makes it the hard part
// alone, E-phi = -Dh E-phi' in the edge-fixed unit vectors; the theta
// vector of the wave arriving at the edge is -phi' (down, phi' up) and
// that at the receiver is phi, so E-theta = Dh times the E-theta that
// arrives at the edge.
TEST_F(FieldLimitsTest, AcrossRoofSecondEdgeMatchesTheCoefficientByHand) {
  const R3 tx{5, -20, 30}, q1{5, 0, 10}, q2{5, 10, 10};
  const R3 wall1{0, -1, 0}, wall2{0, 1, 0}, roof{0, 0, 1};
  const Pt e1{RPP_ACROSSROOF, q1, wall1, roof, nullptr, 2};
  const Pt e2{RPP_ACROSSROOF, q2, wall2, roof, nullptr, 2};
  // receivers deep in the second edge's shadow: k L a above 50, where the
  // coefficient's transition function takes its asymptotic form (its
  // four-digit table near the shadow boundary would not agree to 1e-6)
  for (const R3 rx : {R3{5, 12, 0}, R3{5, 14, 2}, R3{5, 11, 4}}) {
    SCOPED_TRACE(testing::Message() << "receiver (" << rx.x << ", " << rx.y << ", " << rx.z << ")");
    bool has = false;
    txpos.antenna->polarisation = 0;
    const TDField whole = Compute({Tx(tx), e1, e2, Rx(rx)}, &has);
    ASSERT_TRUE(has) << "the across-roof path has its field";
    const TDField upto = Compute({Tx(tx), e1, Rx(q2)}, &has);
    ASSERT_TRUE(has);
    const double s1 = fieldref::Norm(q1 - tx), sp = fieldref::Norm(q2 - q1), s = fieldref::Norm(rx - q2);
    const double n = 1.5, kk = k();
    const double phi = kPi + std::atan2(q2.z - rx.z, rx.y - q2.y);
    const double kL = kk * sp * s / (sp + s);
    const cd dh = -std::exp(-kJ * (kPi / 4.0)) / (2.0 * n * std::sqrt(2.0 * kPi * kk)) *
                  (1.0 / std::tan((kPi + phi) / (2.0 * n)) * Transition(kL * A(1, phi, n)) +
                   1.0 / std::tan((kPi - phi) / (2.0 * n)) * Transition(kL * A(-1, phi, n)));
    const cd arriving(upto.field.first.re, upto.field.first.im);
    const cd want = arriving * dh * std::sqrt((s1 + sp) / (s * (s1 + sp + s))) * std::exp(-kJ * (kk * s));
    const cd got(whole.field.first.re, whole.field.first.im);
    EXPECT_LT(std::abs(got - want), 1e-6 * std::abs(want)) << "got " << got << " want " << want;
    EXPECT_LT(std::hypot(whole.field.second.re, whole.field.second.im), 1e-12 * std::abs(want));
    // horizontal polarisation: along the edge, soft, nothing
    txpos.antenna->polarisation = 1;
    const TDField soft = Compute({Tx(tx), e1, e2, Rx(rx)}, &has);
    ASSERT_TRUE(has);
    EXPECT_LT(std::hypot(soft.field.first.re, soft.field.first.im) + std::hypot(soft.field.second.re, soft.field.second.im),
              1e-12 * std::abs(want));
  }
}

// A receiver straight below (or above) the transmitter: the direct path
// has the limit of the field along the vertical, approached in azimuth 0
// (the frame of the record: transmitter phi 0, receiver phi pi).  The
// isotropic antenna's polarisations give their pair there, every wire
// antenna nothing.  Any other path leaving along the vertical still has
// no field (see PathsWithoutFieldReportAndReturnNone).
TEST_F(FieldLimitsTest, DirectPathAlongTheVerticalIsTheLimitAlongTheAxis) {
  struct Row {
    R3 tx, rx;
  };
  const Row rows[] = {{{3, 4, 30}, {3, 4, 1.5}}, {{3, 4, 1.5}, {3, 4, 30}}};
  for (const Row& r : rows) {
    // off the axis in azimuth 0 of the transmitter: by 1e-7 rad for the
    // reference, by 1e-3 rad for the kernel's own record beside the axis
    const double d = std::fabs(r.rx.z - r.tx.z);
    const R3 near = {r.rx.x + 1e-7 * d, r.rx.y, r.rx.z}, beside = {r.rx.x + 1e-3 * d, r.rx.y, r.rx.z};
    for (int pol = 0; pol < 4; ++pol) {
      SCOPED_TRACE(testing::Message() << "transmitter z " << r.tx.z << " polarisation " << pol);
      testing::internal::CaptureStderr();
      txpos.antenna->polarisation = pol;
      bool has = false;
      const TDField f = Compute({Tx(r.tx), Rx(r.rx)}, &has);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      ASSERT_TRUE(has);
      const TDField g = Compute({Tx(r.tx), Rx(beside)}, &has);
      ASSERT_TRUE(has);
      const cd e = std::exp(-kJ * (k() * d)) / d;
      const auto want = fieldref::Arrival(e * fieldref::Radiated(pol, 1.0, near - r.tx), r.tx - near);
      const cd f1(f.field.first.re, f.field.first.im), f2(f.field.second.re, f.field.second.im);
      EXPECT_LT(std::abs(f1 - want.first) + std::abs(f2 - want.second), 1e-6 * std::abs(e));
      // beside the axis the path is longer by d (1 - cos 1e-3): k d 5e-7 of phase
      EXPECT_LT(std::abs(f1 - cd(g.field.first.re, g.field.first.im)) +
                    std::abs(f2 - cd(g.field.second.re, g.field.second.im)),
                2e-3 * std::abs(e));
      EXPECT_DOUBLE_EQ(f.length, d);
      EXPECT_EQ(f.txsintheta, 0.0);
      EXPECT_EQ(f.txcostheta, r.rx.z < r.tx.z ? -1.0 : 1.0);
      EXPECT_EQ(f.txcosphi, 1.0);
      EXPECT_EQ(f.txsinphi, 0.0);
      EXPECT_EQ(f.rxsintheta, 0.0);
      EXPECT_EQ(f.rxcostheta, -f.txcostheta);
      EXPECT_EQ(f.rxcosphi, -1.0);
      EXPECT_EQ(f.rxsinphi, 0.0);
    }
    for (int type : {ANTENNA_DIPOLE, ANTENNA_SHORTDIPOLE, ANTENNA_MONOPOLE, ANTENNA_SHORTMONOPOLE}) {
      SCOPED_TRACE(testing::Message() << "transmitter z " << r.tx.z << " antenna " << type);
      TDAntenna* iso = txpos.antenna;
      TDAntenna wire = *iso;
      wire.type = type;
      wire.length = 0.5 * wire.wavelength;
      txpos.antenna = &wire;
      bool has = false;
      const TDField f = Compute({Tx(r.tx), Rx(r.rx)}, &has);
      txpos.antenna = iso;
      ASSERT_TRUE(has);
      EXPECT_TRUE(cv2null1(&f.field));
    }
  }
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kernel/base/err.h"
#include "kernel/base/physics.h"
#include "kernel/propagation/field/antenna.h"
#include "kernel/scene/ui.h"

namespace {

struct Pattern {
  int type, polarisation;
  double theta_deg;
  double et_re, et_im, ep_re, ep_im;  // expected (E-theta, E-phi)
};

// A half-wave wire (k L = pi), amplitude 2.
TDField PatternAt(const TDAntenna* a, double theta_deg) {
  TDField f;
  std::memset(&f, 0, sizeof f);
  const double t = theta_deg * kPi / 180.0;
  // The horizon exactly: cos(pi/2) in doubles is 6e-17, just above it.
  f.txsintheta = theta_deg == 90.0 ? 1.0 : std::sin(t);
  f.txcostheta = theta_deg == 90.0 ? 0.0 : std::cos(t);
  AntennaField(a, &f);
  return f;
}
}  // namespace

TEST(AntennaField, PatternsAgainstClosedForms) {
  const double A = 2.0;
  const double s60 = std::sin(kPi / 3), c60 = std::cos(kPi / 3);
  const double s30 = std::sin(kPi / 6), c30 = std::cos(kPi / 6);
  const double r = 0.7071067811865476 * A;
  // Dipole of length lambda/2: cos(pi/2 cos t) / sin t.  Monopole of the same
  // length (a quarter-wave on each side of the image plane would be kL=pi/2;
  // here kL = pi): (cos(pi cos t) + 1) / sin t above the horizon.
  const Pattern cases[] = {
      {1, 0, 37.0, A, 0, 0, 0},
      {1, 1, 37.0, 0, 0, A, 0},
      {1, 2, 37.0, r, 0, 0, -r},  // right-hand: E-phi lags by 90 degrees
      {1, 3, 37.0, r, 0, 0, r},
      {2, 0, 90.0, 0, A, 0, 0},
      {2, 0, 60.0, 0, A * std::cos(kPi / 2 * c60) / s60, 0, 0},
      {2, 0, 0.0, 0, 0, 0, 0},
      {2, 0, 180.0, 0, 0, 0, 0},
      {3, 0, 60.0, 0, A * s60, 0, 0},
      {4, 0, 60.0, 0, A * (std::cos(kPi * c60) + 1.0) / s60, 0, 0},
      {4, 0, 30.0, 0, A * (std::cos(kPi * c30) + 1.0) / s30, 0, 0},
      {4, 0, 90.0, 0, 0, 0, 0},
      {4, 0, 180.0, 0, 0, 0, 0},
      {4, 0, 120.0, 0, 0, 0, 0},
      {5, 0, 60.0, 0, A * s60, 0, 0},
      {5, 0, 90.0, 0, 0, 0, 0},
      {5, 0, 150.0, 0, 0, 0, 0},
  };
  TDAntenna* a = AntennaCreate(ANTENNA_TRANSMITTING);
  a->amplitude = A;
  a->wavelength = 1.0;
  a->wavenumber = 2 * kPi;
  a->length = 0.5;
  for (const Pattern& c : cases) {
    a->type = c.type;
    a->polarisation = c.polarisation;
    const TDField f = PatternAt(a, c.theta_deg);
    SCOPED_TRACE(testing::Message() << "type " << c.type << " pol " << c.polarisation << " theta "
                                    << c.theta_deg);
    EXPECT_NEAR(f.field.first.re, c.et_re, 1e-12);
    EXPECT_NEAR(f.field.first.im, c.et_im, 1e-12);
    EXPECT_NEAR(f.field.second.re, c.ep_re, 1e-12);
    EXPECT_NEAR(f.field.second.im, c.ep_im, 1e-12);
  }
  a = AntennaDestroy(a);
  EXPECT_EQ(a, nullptr);
}

// Line of sight: the field computation negates E-phi at the receiver (the
// arrival frame's phi points the other way round the wave), and the
// application's circular receive antennas weigh (E-theta, E-phi) with
// (1, -j) / sqrt 2 (right-hand) and (1, +j) / sqrt 2 (left-hand), without
// conjugation.  Same-hand links must then get full voltage, crossed ones none.
TEST(AntennaField, CircularLinksMatchTheReceiveAntennas) {
  const double r = 0.7071067811865476;
  struct Rx { double wt_re, wt_im, wp_re, wp_im; } rx[2] = {{r, 0, 0, -r}, {r, 0, 0, r}};
  TDAntenna* a = AntennaCreate(ANTENNA_TRANSMITTING);
  a->type = 1;
  a->amplitude = 1.0;
  for (int tx = 0; tx < 2; ++tx) {
    a->polarisation = 2 + tx;
    TDField f = PatternAt(a, 90.0);
    TDComplex et = f.field.first, ep = f.field.second;
    ep.re = -ep.re;
    ep.im = -ep.im;
    for (int k = 0; k < 2; ++k) {
      const double vre = rx[k].wt_re * et.re - rx[k].wt_im * et.im + rx[k].wp_re * ep.re -
                         rx[k].wp_im * ep.im;
      const double vim = rx[k].wt_re * et.im + rx[k].wt_im * et.re + rx[k].wp_re * ep.im +
                         rx[k].wp_im * ep.re;
      EXPECT_NEAR(std::hypot(vre, vim), tx == k ? 1.0 : 0.0, 1e-12) << "tx " << tx << " rx " << k;
    }
  }
  // The right-hand pair itself, amplitude 1.
  a->polarisation = 2;
  const TDField f = PatternAt(a, 90.0);
  EXPECT_DOUBLE_EQ(f.field.first.re, 0.7071067811865476);
  EXPECT_DOUBLE_EQ(f.field.second.im, -0.7071067811865476);
  AntennaDestroy(a);
}

namespace {
// A field record that arrives from (st, ct); the departure angles point
// elsewhere so that a pattern read from them would show.
TDField ArrivalAt(double st, double ct) {
  TDField f;
  std::memset(&f, 0, sizeof f);
  f.rxsintheta = st;
  f.rxcostheta = ct;
  f.txsintheta = 0.0;
  f.txcostheta = -1.0;
  return f;
}
}  // namespace

// Half-wave wires (k L = pi).  The dipole is cos(pi/2 cos t) / sin t; the
// monopole of that height is, by its image, the full-wave dipole
// (cos(pi cos t) + 1) / sin t above the ground plane.  Near the axis the
// dipole tends to a sin(a) sin(t) / 2 with a = k L / 2.
TEST(AntennaRx, SqrtDirectivityAgainstClosedForms) {
  const double s60 = std::sin(kPi / 3), c60 = std::cos(kPi / 3);
  const double s30 = std::sin(kPi / 6), c30 = std::cos(kPi / 6);
  struct Row { int type; double st, ct, expected, tol; } rows[] = {
      {1, s60, c60, 1.0, 0},
      {1, 0.0, -1.0, 1.0, 0},
      {2, 1.0, 0.0, 1.0, 1e-15},
      {2, s60, c60, std::cos(kPi / 2 * c60) / s60, 1e-12},
      {2, s30, -c30, std::cos(kPi / 2 * c30) / s30, 1e-12},
      {2, 1e-7, 1.0, 0.0, 0},  // on the axis by the 1e-7 rule
      {2, -1e-7, -1.0, 0.0, 0},
      {2, 1e-6, std::sqrt(1.0 - 1e-12), kPi / 2 * 1e-6 / 2, 1e-9},
      {3, s60, c60, s60, 0},
      {3, s30, -c30, s30, 0},
      {3, 0.0, 1.0, 0.0, 0},
      {4, s60, c60, (std::cos(kPi * c60) + 1.0) / s60, 1e-12},
      {4, s30, c30, (std::cos(kPi * c30) + 1.0) / s30, 1e-12},
      {4, 1.0, 1e-9, 2.0, 1e-12},  // just above the horizon
      {4, 1.0, 0.0, 0.0, 0},       // on it: nothing
      {4, s60, -c60, 0.0, 0},
      {4, 1e-7, 1.0, 0.0, 0},
      {5, s60, c60, s60, 0},
      {5, 1.0, 0.0, 1.0, 0},  // on the horizon it still receives
      {5, 1.0, -1e-9, 0.0, 0},
      {5, s30, -c30, 0.0, 0},
  };
  TDAntenna* a = AntennaCreate(ANTENNA_RECEIVING);
  a->amplitude = 3.0;  // the receive pattern carries no amplitude
  a->wavelength = 1.0;
  a->wavenumber = 2 * kPi;
  a->length = 0.5;
  for (const Row& r : rows) {
    a->type = r.type;
    const TDField f = ArrivalAt(r.st, r.ct);
    EXPECT_NEAR(AntennaRxSqrtDirectivity(a, &f), r.expected, r.tol)
        << "type " << r.type << " st " << r.st << " ct " << r.ct;
  }
  AntennaDestroy(a);
}

// Every isotropic polarisation sends over a line of sight (amplitude 1,
// E-phi negated on arrival) to every isotropic polarisation: the voltages
// are the plain projections, full for matched circular hands and none for
// crossed ones.
TEST(AntennaRx, IsotropicVoltagesOverALineOfSight) {
  const double r = 0.7071067811865476;
  struct V { double re, im; };
  // [transmit polarisation][receive polarisation]: V, H, RHCP, LHCP
  const V expected[4][4] = {
      {{1, 0}, {0, 0}, {r, 0}, {r, 0}},
      {{0, 0}, {-1, 0}, {0, r}, {0, -r}},
      {{r, 0}, {0, r}, {1, 0}, {0, 0}},
      {{r, 0}, {0, -r}, {0, 0}, {1, 0}},
  };
  TDAntenna* tx = AntennaCreate(ANTENNA_TRANSMITTING);
  TDAntenna* rx = AntennaCreate(ANTENNA_RECEIVING);
  tx->type = rx->type = ANTENNA_ISOTROPIC;
  tx->amplitude = 1.0;
  rx->amplitude = 5.0;
  for (int p = 0; p < 4; ++p) {
    tx->polarisation = p;
    TDField f = PatternAt(tx, 90.0);
    f.field.second.re = -f.field.second.re;
    f.field.second.im = -f.field.second.im;
    f.rxsintheta = 1.0;
    for (int q = 0; q < 4; ++q) {
      rx->polarisation = q;
      AntennaVoltage(rx, &f);
      EXPECT_NEAR(f.voltage.re, expected[p][q].re, 1e-15) << "tx " << p << " rx " << q;
      EXPECT_NEAR(f.voltage.im, expected[p][q].im, 1e-15) << "tx " << p << " rx " << q;
    }
  }
  AntennaDestroy(tx);
  AntennaDestroy(rx);
}

// Wire receivers take E-theta times the pattern and ignore E-phi.
TEST(AntennaRx, WireVoltageIsThetaFieldTimesPattern) {
  const double s60 = std::sin(kPi / 3), c60 = std::cos(kPi / 3);
  TDAntenna* a = AntennaCreate(ANTENNA_RECEIVING);
  a->type = ANTENNA_DIPOLE;
  a->wavenumber = 2 * kPi;
  a->length = 0.5;
  TDField f = ArrivalAt(s60, c60);
  cv2init5(1.0, 2.0, 7.0, -3.0, &f.field);
  AntennaVoltage(a, &f);
  const double g = std::cos(kPi / 2 * c60) / s60;
  EXPECT_NEAR(f.voltage.re, g, 1e-12);
  EXPECT_NEAR(f.voltage.im, 2.0 * g, 1e-12);
  a->type = ANTENNA_SHORTMONOPOLE;
  f.rxcostheta = -c60;
  AntennaVoltage(a, &f);
  EXPECT_EQ(f.voltage.re, 0.0);
  EXPECT_EQ(f.voltage.im, 0.0);
  AntennaDestroy(a);
}

TEST(AntennaSet, WireTypesForceVerticalAndAnglesInRadians) {
  std::memset(&uidata, 0, sizeof uidata);
  uidata.antennatype = 2;
  uidata.polarisation = 1;
  uidata.power = 3.5;
  uidata.orientation[0] = 90.0;
  uidata.orientation[1] = -45.0;
  uidata.length = 0.25;
  uidata.frequency = 9e8;
  uidata.wavevalues[0] = 0.333;
  uidata.wavevalues[1] = 18.9;
  uidata.wavevalues[2] = 7.0;
  TDAntenna* a = AntennaCreate(ANTENNA_RECEIVING);
  AntennaSet(a);
  EXPECT_EQ(a->kind, ANTENNA_RECEIVING);
  EXPECT_EQ(a->type, 2);
  EXPECT_EQ(a->polarisation, 0);
  EXPECT_DOUBLE_EQ(a->length, 0.25);
  EXPECT_DOUBLE_EQ(a->power, 3.5);
  EXPECT_DOUBLE_EQ(a->orientation[0], kPi / 2);
  EXPECT_DOUBLE_EQ(a->orientation[1], -kPi / 4);
  EXPECT_DOUBLE_EQ(a->frequency, 9e8);
  EXPECT_DOUBLE_EQ(a->wavelength, 0.333);
  EXPECT_DOUBLE_EQ(a->wavenumber, 18.9);
  EXPECT_DOUBLE_EQ(a->amplitude, 7.0);
  EXPECT_EQ(a->pattern, nullptr);
  uidata.antennatype = 1;
  uidata.polarisation = 3;
  AntennaSet(a);
  EXPECT_EQ(a->polarisation, 3);
  AntennaDestroy(a);
}

TEST(AntennaDeath, UnknownTypeOrPolarisationIsFatal) {
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  TDAntenna* a = AntennaCreate(ANTENNA_TRANSMITTING);
  TDField f;
  std::memset(&f, 0, sizeof f);
  a->type = 6;
  EXPECT_EXIT(AntennaField(a, &f), testing::ExitedWithCode(255), "in AntennaField\\(\\): type\\?");
  a->type = 1;
  a->polarisation = 4;
  EXPECT_EXIT(AntennaField(a, &f), testing::ExitedWithCode(255),
              "in AntennaField\\(ISO\\): not implemented");
  EXPECT_EXIT(AntennaVoltage(a, &f), testing::ExitedWithCode(255),
              "in AntennaVoltage\\(ISO\\): not implemented");
  a->type = 0;
  EXPECT_EXIT(AntennaVoltage(a, &f), testing::ExitedWithCode(255),
              "in AntennaVoltage\\(\\): type\\?");
  EXPECT_EXIT(AntennaRxSqrtDirectivity(a, &f), testing::ExitedWithCode(255),
              "in AntennaRxSqrtDirectivity\\(\\): type\\?");
  std::memset(&uidata, 0, sizeof uidata);
  uidata.antennatype = 7;
  EXPECT_EXIT(AntennaSet(a), testing::ExitedWithCode(255), "in AntennaSet\\(\\): antenna type\\?");
  AntennaDestroy(a);
}

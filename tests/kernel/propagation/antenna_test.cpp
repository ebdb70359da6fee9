#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kernel/base/err.h"
#include "kernel/propagation/antenna.h"
#include "kernel/scene/ui.h"

namespace {
constexpr double kPi = 3.141592653589793;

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
  std::memset(&uidata, 0, sizeof uidata);
  uidata.antennatype = 7;
  EXPECT_EXIT(AntennaSet(a), testing::ExitedWithCode(255), "in AntennaSet\\(\\): antenna type\\?");
  AntennaDestroy(a);
}

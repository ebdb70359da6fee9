// Physical and mathematical constants, in SI units.  Every module takes
// them from here, so that a value is typed once.  Tests take them from here
// too, except where a test types a value on purpose as an independent check
// of a result (Friis power with the textbook 4 pi, a free-space impedance of
// 119.9169832 pi): such a literal is the check, not a second source.
#pragma once

#include <numbers>

constexpr double kPi = std::numbers::pi;
// Speed of light in vacuum, m/s (exact).
constexpr double kSpeedOfLight = 299792458.0;
// Impedance of free space, ohm: mu0 c with mu0 = 4 pi 1e-7 H/m.
constexpr double kFreeSpaceImpedance = 4e-7 * kPi * kSpeedOfLight;
// 2 eta / 4 pi: an isotropic antenna radiating P watts has the amplitude
// sqrt(kIsotropicFactor P) (V, field times distance).
constexpr double kIsotropicFactor = 2.0 * kFreeSpaceImpedance / (4.0 * kPi);
static_assert(kIsotropicFactor > 59.95849 && kIsotropicFactor < 59.95850);
// 2 pi eps0 in F/m as the conductivity term sigma / (2 pi f eps0) of a
// material uses it; typed, not derived: the derived value differs in the
// last bit and the field files keep every bit.
constexpr double kTwoPiEps0 = 5.5632502802680915e-11;
// Angle units.
constexpr double kRadiansPerDegree = kPi / 180.0;
constexpr double kDegreesPerRadian = 180.0 / kPi;

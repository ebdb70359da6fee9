// Physical and mathematical constants, in SI units.  Every module and test
// takes them from here, so that a value is typed once.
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

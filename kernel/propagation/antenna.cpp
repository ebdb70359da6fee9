#include "kernel/propagation/antenna.h"

#include <cmath>

#include "kernel/base/err.h"

namespace {
constexpr double kInvSqrt2 = 0.7071067811865476;
constexpr double kEps = 1e-7;
}

void AntennaField(const TDAntenna* a, TDField* f) {
  const double st = f->txsintheta;
  const double ct = f->txcostheta;
  const double A = a->amplitude;
  const double kl = a->wavenumber * a->length;
  const bool st_nonzero = std::fabs(st) > kEps;
  double im = 0.0;  // the wire antennas radiate a purely imaginary E-theta
  switch (a->type) {
    case ANTENNA_ISOTROPIC:
      switch (a->polarisation) {
        case POLARISATION_VERTICAL:
          cv2init5(A, 0.0, 0.0, 0.0, &f->field);
          return;
        case POLARISATION_HORIZONTAL:
          cv2init5(0.0, 0.0, A, 0.0, &f->field);
          return;
        // With the exp(-j k r) propagation phase of the whole kernel,
        // E-phi lagging E-theta by 90 degrees turns the field from theta
        // towards phi, that is right-handed about the propagation direction
        // (the sense the application's RHCP receive antenna expects).
        case POLARISATION_RHCP:
          cv2init5(A * kInvSqrt2, 0.0, 0.0, -A * kInvSqrt2, &f->field);
          return;
        case POLARISATION_LHCP:
          cv2init5(A * kInvSqrt2, 0.0, 0.0, A * kInvSqrt2, &f->field);
          return;
        default:
          ZuErrorHandler(ERR_FATAL, "in AntennaField(ISO): not implemented");
          return;
      }
    case ANTENNA_DIPOLE:
      if (st_nonzero) im = A * (std::cos(kl / 2.0 * ct) - std::cos(kl / 2.0)) / st;
      break;
    case ANTENNA_SHORTDIPOLE:
      im = A * st;
      break;
    case ANTENNA_MONOPOLE:
      if (ct > 0.0 && st_nonzero) im = A * (std::cos(kl * ct) - std::cos(kl)) / st;
      break;
    case ANTENNA_SHORTMONOPOLE:
      if (ct > 0.0) im = A * st;
      break;
    default:
      ZuErrorHandler(ERR_FATAL, "in AntennaField(): type?");
      return;
  }
  cv2init5(0.0, im, 0.0, 0.0, &f->field);
}

#include "kernel/propagation/field/antenna.h"

#include <cmath>

#include "kernel/base/err.h"
#include "kernel/base/physics.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"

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

double AntennaRxSqrtDirectivity(const TDAntenna* a, const TDField* f) {
  const double st = f->rxsintheta;
  const double ct = f->rxcostheta;
  const double kl = a->wavenumber * a->length;
  const bool st_nonzero = std::fabs(st) > kEps;
  switch (a->type) {
    case ANTENNA_ISOTROPIC:
      return 1.0;
    case ANTENNA_DIPOLE:
      return st_nonzero ? (std::cos(kl / 2.0 * ct) - std::cos(kl / 2.0)) / st : 0.0;
    case ANTENNA_SHORTDIPOLE:
      return st;
    // The length of a monopole is its height above the ground plane, so by
    // its image it receives like a dipole of twice that length: k L, the
    // same shape as its transmit pattern (reciprocity).
    case ANTENNA_MONOPOLE:
      return ct > 0.0 && st_nonzero ? (std::cos(kl * ct) - std::cos(kl)) / st : 0.0;
    // A grazing ray (theta exactly 90 degrees) still reaches the wire.
    case ANTENNA_SHORTMONOPOLE:
      return ct >= 0.0 ? st : 0.0;
    default:
      ZuErrorHandler(ERR_FATAL, "in AntennaRxSqrtDirectivity(): type?");
      return 0.0;
  }
}

void AntennaVoltage(const TDAntenna* a, TDField* f) {
  const TDComplex et = f->field.first;
  const TDComplex ep = f->field.second;
  switch (a->type) {
    case ANTENNA_ISOTROPIC:
      switch (a->polarisation) {
        case POLARISATION_VERTICAL:
          f->voltage = et;
          return;
        case POLARISATION_HORIZONTAL:
          f->voltage = ep;
          return;
        // By reciprocity the receive weights are the antenna's own transmit
        // pair, applied without conjugation: right-hand (1, -j) / sqrt 2.
        // The arrival frame's phi runs the other way round the wave than
        // the departure frame's (the line-of-sight update negates E-phi),
        // so a right-hand wave arrives as (1, +j) / sqrt 2 and gives full
        // voltage here, a left-hand one (1, -j) / sqrt 2 gives none.  These
        // are also the application's circular receive weights.
        case POLARISATION_RHCP:
          cinit3(kInvSqrt2 * (et.re + ep.im), kInvSqrt2 * (et.im - ep.re), &f->voltage);
          return;
        case POLARISATION_LHCP:
          cinit3(kInvSqrt2 * (et.re - ep.im), kInvSqrt2 * (et.im + ep.re), &f->voltage);
          return;
        default:
          ZuErrorHandler(ERR_FATAL, "in AntennaVoltage(ISO): not implemented");
          return;
      }
    case ANTENNA_DIPOLE:
    case ANTENNA_SHORTDIPOLE:
    case ANTENNA_MONOPOLE:
    case ANTENNA_SHORTMONOPOLE:
      // Vertical wires: the phi component induces nothing.
      crmul3(AntennaRxSqrtDirectivity(a, f), &et, &f->voltage);
      return;
    default:
      ZuErrorHandler(ERR_FATAL, "in AntennaVoltage(): type?");
      return;
  }
}

void AntennaGet() {
  const TDAntenna* a = nullptr;
  TDAposition* pos = nullptr;
  switch (uidata.antennarole) {
    case ANTENNA_RECEIVING:
      if (!receiver) ZuErrorHandler(ERR_FATAL, "in AntennaGet(): no receivers?");
      a = receiver->antenna;
      break;
    case ANTENNA_TRANSMITTING:
      if (!emitter) ZuErrorHandler(ERR_FATAL, "in AntennaGet(): no transmitters?");
      // a copy that does not own the antenna: destroying it leaves the set whole
      pos = ApositionCreate();
      EmitterIndex(emitter, uidata.txindex, pos);
      a = pos->antenna;
      break;
    default:
      ZuErrorHandler(ERR_FATAL, "in AntennaGet(): kind?");
  }
  if (!a) ZuErrorHandler(ERR_FATAL, "in AntennaGet(): no antenna?");
  uidata.antennatype = a->type;
  uidata.polarisation = a->polarisation;
  uidata.patternrows = a->patternrows;
  uidata.patterncols = a->patterncols;
  uidata.antparams[0] = a->param1;
  uidata.antparams[1] = a->param2;
  uidata.antparams[2] = a->param3;
  uidata.antparams[3] = a->param4;
  uidata.antparams[4] = a->param5;
  uidata.radius = a->radius;
  uidata.power = a->power;
  uidata.frequency = a->frequency;
  uidata.orientation[0] = a->orientation[0] * kDegreesPerRadian;
  uidata.orientation[1] = a->orientation[1] * kDegreesPerRadian;
  if (a->type >= ANTENNA_DIPOLE && a->type <= ANTENNA_SHORTMONOPOLE) uidata.length = a->length;
  if (pos) ApositionDestroy(pos);
}

void FieldWriteValues(const TDField* f, TDFieldValues* out) {
  out->field = f->field;
  out->rxsintheta = f->rxsintheta;
  out->rxcostheta = f->rxcostheta;
  out->rxsinphi = f->rxsinphi;
  out->rxcosphi = f->rxcosphi;
  out->txsintheta = f->txsintheta;
  out->txcostheta = f->txcostheta;
  out->txsinphi = f->txsinphi;
  out->txcosphi = f->txcosphi;
  out->length = f->length;
  out->rxindex = f->rxindex;
  out->txindex = f->txindex;
}

void FileWriteHooksInstall() {
  filewritehooks.antennaget = AntennaGet;
  filewritehooks.fieldvalues = FieldWriteValues;
}

/*
 * Allocates, fills and frees one antenna record. The role is fixed at creation, and AntennaSet
 * then copies the values that the shared uidata holds at that moment, so the settings of this
 * antenna must be in place before the call.
 */
#include "kernel/scene/antenna.h"

#include <cstring>

#include "kernel/base/err.h"
#include "kernel/base/physics.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/ui.h"

namespace {
constexpr double kDegToRad = kRadiansPerDegree;
}

TDAntenna* AntennaCreate(int kind) {
  TDAntenna* a = ZuNew<TDAntenna>();
  std::memset(a, 0, sizeof *a);
  a->kind = kind;
  a->pattern = nullptr;
  return a;
}

void AntennaSet(TDAntenna* a) {
  a->power = uidata.power;
  // With 90 in the settings block the record holds about 1.5708.
  a->orientation[0] = uidata.orientation[0] * kDegToRad;
  a->orientation[1] = uidata.orientation[1] * kDegToRad;
  a->type = uidata.antennatype;
  a->frequency = uidata.frequency;
  a->wavelength = uidata.wavevalues[0];
  a->wavenumber = uidata.wavevalues[1];
  a->amplitude = uidata.wavevalues[2];
  switch (a->type) {
    case ANTENNA_DIPOLE:
    case ANTENNA_SHORTDIPOLE:
    case ANTENNA_MONOPOLE:
    case ANTENNA_SHORTMONOPOLE:
      // Wire antennas radiate along theta only, whatever the block says.
      a->length = uidata.length;
      a->polarisation = POLARISATION_VERTICAL;
      break;
    case ANTENNA_ISOTROPIC:
      // The length is not written for this type; in a fresh record it stays 0 from AntennaCreate.
      a->polarisation = uidata.polarisation;
      break;
    default:
      ZuErrorHandler(ERR_FATAL, "in AntennaSet(): antenna type?");
  }
}

TDAntenna* AntennaDestroy(TDAntenna* a) {
  if (!a) return nullptr;
  if (a->pattern)
    ZuMemFreeArray(a->pattern, size_t(a->patternrows) * size_t(a->patterncols), sizeof(double));
  ZuDelete(a);
  return nullptr;
}

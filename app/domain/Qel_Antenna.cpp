#include "app/domain/Qel_Antenna.h"

#include <cmath>

#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/scene/antenna.h"

namespace {

constexpr double kLightSpeed = 299792458.0;
constexpr int kPolarisationWords[] = {TK_VERTICAL, TK_HORIZONTAL, TK_RHCP, TK_LHCP};

}  // namespace

Qel_Antenna::Qel_Antenna(int r) : role(r) { SetFrequency(900e6); }

void Qel_Antenna::SetFrequency(double hz) {
  frequency = hz;
  wavelength = kLightSpeed / hz;
  wavenumber = 2 * M_PI / wavelength;
}

bool Qel_Antenna::ReadFrequencyPower() {
  SkipOptionalToken(TK_FREQUENCY);
  double mhz = GetFiniteDouble();
  if (TokenErrorPeek()) return false;
  if (mhz <= 0) {
    UnExpectedValue();
    return false;
  }
  SetFrequency(mhz * 1e6);
  if (role != ANTENNA_TRANSMITTING) return true;
  SkipOptionalToken(TK_POWER);
  double watts = GetFiniteDouble();
  if (TokenErrorPeek()) return false;
  if (watts < 0) {
    UnExpectedValue();
    return false;
  }
  SetPower(watts);
  return true;
}

void Qel_Antenna::WriteFrequencyPower() const {
  PutToken(0, TK_FREQUENCY);
  PutDouble(frequency * 1e-6);
  if (role == ANTENNA_TRANSMITTING) {
    PutToken(0, TK_POWER);
    PutDouble(power);
  }
  PutToken(1, TOKEN_END);
}

Qel_Antenna_Isotropic::Qel_Antenna_Isotropic(int r) : Qel_Antenna(r) {
  if (r == ANTENNA_TRANSMITTING) SetPower(1.0);
}

bool Qel_Antenna_Isotropic::Read() {
  SkipOptionalToken(TK_POLARISATION);
  int word = NextToken();
  int p = -1;
  for (int i = 0; i < 4; ++i)
    if (kPolarisationWords[i] == word) p = i;
  if (p < 0) {
    UnExpectedToken();
    return false;
  }
  SetPolarisation(p);
  return ReadFrequencyPower();
}

void Qel_Antenna_Isotropic::Write() const {
  if (polarisation < 0 || polarisation > 3)
    ZuErrorHandler(ERR_FATAL, "in Qel_Antenna_Isotropic::Write(): pol?");
  PutToken(1, TK_ANTENNA);
  PutToken(1, TK_ISOTROPIC);
  PutToken(0, TK_POLARISATION);
  PutToken(1, kPolarisationWords[polarisation]);
  WriteFrequencyPower();
}

Qel_Antenna_Genpole::Qel_Antenna_Genpole(int r, double fraction)
    : Qel_Antenna(r), length(fraction * kLightSpeed / 900e6) {
  if (r == ANTENNA_TRANSMITTING) SetPower(1.0);
}

void Qel_Antenna_Genpole::SetLengthFrequency(double metres, double hz) {
  length = metres;
  SetFrequency(hz);
}

void Qel_Antenna_Genpole::SetPolarisation(int) {
  ZuErrorHandler(ERR_WARNING, "change polarisation of genpole?");
}

bool Qel_Antenna_Genpole::Read() {
  SkipOptionalToken(TK_LENGTH);
  double metres = GetFiniteDouble();
  if (TokenErrorPeek()) return false;
  if (metres <= 0) {
    UnExpectedValue();
    return false;
  }
  length = metres;
  if (NextToken() == TK_POLARISATION) {
    if (NextToken() != TK_VERTICAL) {
      UnExpectedValue();
      return false;
    }
  } else {
    PopToken();
  }
  return ReadFrequencyPower();
}

void Qel_Antenna_Genpole::Write() const {
  PutToken(1, TK_ANTENNA);
  PutToken(1, Keyword());
  PutToken(0, TK_LENGTH);
  PutDouble(length);
  WriteFrequencyPower();
}

Qel_Antenna* AntennaRead(int role) {
  if (NextToken() != TK_ANTENNA) {
    PopToken();
    return new Qel_Antenna_Isotropic(role);
  }
  Qel_Antenna* a;
  switch (NextToken()) {
    case TK_SHORTMONOPOLE: a = new Qel_Antenna_Sh_Monopole(role); break;
    case TK_SHORTDIPOLE: a = new Qel_Antenna_Sh_Dipole(role); break;
    case TK_MONOPOLE: a = new Qel_Antenna_Monopole(role); break;
    case TK_ISOTROPIC: a = new Qel_Antenna_Isotropic(role); break;
    case TK_DIPOLE: a = new Qel_Antenna_Dipole(role); break;
    default: UnExpectedToken(); return nullptr;
  }
  bool ok = a->Read();
  if (ok && NextToken() != TOKEN_END) {
    UnExpectedToken();
    ok = false;
  }
  if (!ok) {
    delete a;
    return nullptr;
  }
  return a;
}

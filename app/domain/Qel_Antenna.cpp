/*
 * Computes the radiation pattern, transmitted field and received voltage of the isotropic and wire
 * antennas, and reads and writes their configuration section. Frequency drives the state:
 * SetFrequency derives wavelength and wave number, then calls the kind's SetRadiationParameters,
 * which for a wire integrates SqrtDirectivity into directivity, prad and umax. SetPower turns
 * watts into the amplitude that Field uses, dividing by prad for a wire, so it has to come after
 * length and frequency. AntennaRead builds an antenna from tokens, while ReplaceDefault swaps the
 * defaults held in uidata_cpp when a chooser names another kind.
 */
#include "app/domain/Qel_Antenna.h"

#include <cmath>
#include <cstring>
#include <ostream>

#include "kernel/base/err.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "kernel/base/physics.h"
#include "kernel/base/token.h"
#include "kernel/propagation/field/antenna.h"
#include "kernel/scene/antenna.h"
#include "kernel/scene/ui.h"

namespace {

constexpr double kFourPi = 4.0 * kPi;
constexpr double kDegree = kRadiansPerDegree;
// Sines up to this size count as the wire's axis, where the pattern quotient would become 0 / 0.
constexpr double kEps = 1e-7;
// The index is the polarisation code: Read searches the table for the word and Write indexes it,
// so the order must match the codes 0 to 3.
constexpr int kPolarisationWords[] = {TK_VERTICAL, TK_HORIZONTAL, TK_RHCP, TK_LHCP};

}  // namespace

// The pattern stays unset here: the concrete constructors compute it once
// their own pattern is reachable.
Qel_Antenna::Qel_Antenna(int r) : role(r) {
  // Assigned directly, not through SetFrequency, which would call the pure virtual
  // SetRadiationParameters while only the base part exists.
  frequency = 900e6;
  wavelength = kSpeedOfLight / frequency;
  wavenumber = 2 * kPi / wavelength;
}

// Needs a non-zero frequency. The amplitude is not refreshed, so a transmitting wire needs
// SetPower afterwards, because prad may have changed with the wave number.
void Qel_Antenna::SetFrequency(double hz) {
  frequency = hz;
  wavelength = kSpeedOfLight / hz;
  wavenumber = 2 * kPi / wavelength;
  SetRadiationParameters();
}

void Qel_Antenna::SetEfficiency(double e) {
  efficiency = e;
  gain = directivity * efficiency;
}

double Qel_Antenna::Gain(double theta, double phi) const {
  return Directivity(theta, phi) * efficiency;
}

double Qel_Antenna::WaveFactor(double lambda) const {
  return lambda * lambda * directivity * 0.00021123193091288878;  // 1 / (4 pi eta)
}

void Qel_Antenna::RadiationParameters(double d, double p) {
  directivity = d;
  prad = p;
  // D = 4 pi Umax / Prad solved for Umax; the isotropic pair D = 1, Prad = 4 pi gives 1.
  umax = d * p / kFourPi;
  gain = directivity * efficiency;
}

// Trapezoid rule over whole degrees in theta (both ends at half weight)
// and right end points in phi, which is periodic.  The integrand is the
// field pattern squared: for the dipoles that is U, whose ends vanish, so
// the sum is the plain one; the monopoles' U drops the horizon row, where
// F stays finite, and leaving it out would overstate D (3.04 for 3 for a
// short monopole).  Only a pattern that is zero everywhere falls back to
// the isotropic values: a short wire at a low frequency has a tiny but
// proper pattern.
void Qel_Antenna::RadiationParameters(double theta0, double theta1, double phi0, double phi1) {
  const int t0 = int(theta0), t1 = int(theta1), p0 = int(phi0), p1 = int(phi1);
  double sum = 0, u_max = 0;
  // Starting one degree after phi0 counts the seam once: 0 to 360 gives 360 columns, not 361.
  for (int p = p0 + 1; p <= p1; ++p) {
    const double ph = p * kDegree;
    for (int t = t0; t <= t1; ++t) {
      const double th = t * kDegree;
      const double f = SqrtDirectivity(th, ph);
      const double u = f * f;
      const double w = t == t0 || t == t1 ? 0.5 : 1.0;
      sum += w * u * std::sin(th);
      if (u > u_max) u_max = u;
    }
  }
  // Turns the sum over degree cells into steradians. For a short dipole, F = sin(theta), the
  // result is close to 8 pi / 3 = 8.378, and with u_max = 1 the directivity comes out near 1.5.
  const double p_rad = sum * 0.00030461741978670857;  // (pi / 180)^2
  // Written as a negation so that a NaN integral also takes the isotropic fallback.
  if (!(p_rad > 0)) {
    ZuErrorHandler(ERR_WARNING, "in Dire(): Prad==0.0?");
    RadiationParameters(1.0, kFourPi);
  } else if (!(u_max > 0)) {
    ZuErrorHandler(ERR_WARNING, "in Dire(): Umax==0.0?");
    RadiationParameters(1.0, kFourPi);
  } else {
    RadiationParameters(u_max * kFourPi / p_rad, p_rad);
    // Keeps the sampled maximum itself instead of the value the call above derived back from D and
    // Prad, which can differ by rounding.
    umax = u_max;
  }
}

// Overwrites the single antenna block in uidata, so the values there belong to whichever antenna
// called last. The wave values go in as wavelength, wave number, amplitude.
void Qel_Antenna::SetUidata() const {
  uidata.antennarole = role == ANTENNA_TRANSMITTING ? ANTENNA_TRANSMITTING : ANTENNA_RECEIVING;
  uidata.antennatype = Type();
  uidata.polarisation = polarisation;
  uidata.orientation[0] = orientation[0];
  uidata.orientation[1] = orientation[1];
  uidata.power = power;
  uidata.frequency = frequency;
  uidata.wavevalues[0] = wavelength;
  uidata.wavevalues[1] = wavenumber;
  uidata.wavevalues[2] = amplitude;
}

// Infinite values are refused with the others: no file could hold them.
bool Qel_Antenna::DialogValid(double mhz, double watts, double e) const {
  // The checks are negated ranges, so NaN fails them too. The first bad item is reported and the
  // later ones are not looked at.
  if (!(std::isfinite(mhz) && mhz > 0)) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Invalid frequency value specified.");
    return false;
  }
  if (role == ANTENNA_TRANSMITTING && !(std::isfinite(watts) && watts > 0)) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Invalid power value specified.");
    return false;
  }
  if (!(e > 0 && e <= 1)) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Invalid efficiency value specified.");
    return false;
  }
  return true;
}

bool Qel_Antenna::ReadFrequencyPower() {
  SkipOptionalToken(TK_FREQUENCY);
  double mhz = GetFiniteDouble();
  if (TokenErrorPeek()) return false;
  if (mhz <= 0) {
    UnExpectedValue();
    return false;
  }
  // Must precede SetPower below, which needs the prad of this frequency. If the power then fails
  // to read, the new frequency stays in the object; AntennaRead discards such an antenna.
  SetFrequency(mhz * 1e6);
  if (role != ANTENNA_TRANSMITTING) return true;
  SkipOptionalToken(TK_POWER);
  double watts = GetFiniteDouble();
  if (TokenErrorPeek()) return false;
  // Zero watts is accepted and gives a zero amplitude.
  if (watts < 0) {
    UnExpectedValue();
    return false;
  }
  SetPower(watts);
  return true;
}

// Mirrors ReadFrequencyPower, with the frequency in MHz and power only for a transmitter, but also
// closes the section with the end token, which the reader leaves to AntennaRead.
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
  // The value is unchanged; the call is made for its virtual SetRadiationParameters, which now
  // reaches this class.
  SetFrequency(frequency);
  if (r == ANTENNA_TRANSMITTING) SetPower(1.0);
}

Qel_Antenna_Isotropic::Qel_Antenna_Isotropic(const Qel_Antenna_Isotropic& other)
    : Qel_Antenna(other) {
  // Recomputes the amplitude, so a copy picks up an efficiency changed since the original's last
  // SetPower.
  if (role == ANTENNA_TRANSMITTING) SetPower(power);
}

void Qel_Antenna_Isotropic::SetRadiationParameters() { RadiationParameters(1.0, kFourPi); }

void Qel_Antenna_Isotropic::SetPower(double watts) {
  power = watts;
  amplitude = std::sqrt(watts * efficiency * kIsotropicFactor);
}

void Qel_Antenna_Isotropic::Field(double, double, double* e_theta, double* e_phi) const {
  // Cleared first, since only one real part is set below. Only the linear polarisations 0 and 1
  // have a field here; other codes raise the fatal error.
  e_theta[0] = e_theta[1] = e_phi[0] = e_phi[1] = 0;
  switch (polarisation) {
    case 0: e_theta[0] = amplitude; break;
    case 1: e_phi[0] = amplitude; break;
    default: ZuErrorHandler(ERR_FATAL, "in Qel_Antenna_Isotropic::Field(): polarisation?");
  }
}

// The kernel's receive weights (right-hand circular (1, -j) / sqrt 2, no
// conjugation) are the ones of this antenna.
void Qel_Antenna_Isotropic::Voltage(double, double, const double incident[2][2],
                                    double* voltage) const {
  if (polarisation < 0 || polarisation > 3)
    ZuErrorHandler(ERR_FATAL, "in Qel_Antenna_Isotropic::Voltage(): polarisation?");
  // A temporary kernel antenna, zeroed and given just type and polarisation, lets the kernel
  // routine do the weighting. E-theta goes in as the first field component and E-phi as the
  // second.
  TDAntenna a;
  std::memset(&a, 0, sizeof a);
  a.type = ANTENNA_ISOTROPIC;
  a.polarisation = polarisation;
  TDField f;
  std::memset(&f, 0, sizeof f);
  f.field.first = {incident[0][0], incident[0][1]};
  f.field.second = {incident[1][0], incident[1][1]};
  AntennaVoltage(&a, &f);
  voltage[0] = f.voltage.re;
  voltage[1] = f.voltage.im;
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

// The fraction is of the wavelength at 900 MHz: 0.5 gives about 0.167 m. The length then stays
// fixed in metres when the frequency changes. Init cannot run here because Type() is still pure
// virtual.
Qel_Antenna_Genpole::Qel_Antenna_Genpole(int r, double fraction)
    : Qel_Antenna(r), length(fraction * kSpeedOfLight / 900e6) {}

Qel_Antenna_Genpole::Qel_Antenna_Genpole(const Qel_Antenna_Genpole& other)
    : Qel_Antenna(other), length(other.length) {
  // Works before the concrete class exists because it needs only the copied prad and efficiency,
  // not Type() or the pattern.
  if (role == ANTENNA_TRANSMITTING) Qel_Antenna_Genpole::SetPower(power);
}

void Qel_Antenna_Genpole::Init() {
  // Has to come first: prad is 0 until the integral has run, and SetPower divides by it.
  SetLengthFrequency(length, frequency);
  if (role == ANTENNA_TRANSMITTING) SetPower(1.0);
}

// Patterns by kind; t = |theta| for the monopoles, which radiate into the
// upper half space only.
double Qel_Antenna_Genpole::SqrtDirectivity(double theta, double) const {
  switch (Type()) {
    case 2: {
      // Half the electrical length: a half-wave dipole has a = pi / 2, so cos(a) is 0 and F is 1
      // at broadside.
      const double a = wavenumber * length / 2, s = std::sin(theta);
      return std::fabs(s) <= kEps ? 0.0 : (std::cos(a * std::cos(theta)) - std::cos(a)) / s;
    }
    case 3:
      return std::sin(theta);
    case 4: {
      // The length is the single arm above ground, hence no halving. At half a wavelength a = pi,
      // and the horizon gives F = 1 - (-1) = 2.
      const double t = std::fabs(theta), a = wavenumber * length, s = std::sin(t);
      if ((t > kPi / 2 && t < kPi) || std::fabs(s) <= kEps) return 0.0;
      return (std::cos(a * std::cos(t)) - std::cos(a)) / s;
    }
    default: {
      const double t = std::fabs(theta);
      return t > kPi / 2 && t < kPi ? 0.0 : std::sin(t);
    }
  }
}

// U = F^2, but the monopoles' power pattern is zero from the horizon down.
double Qel_Antenna_Genpole::Directivity(double theta, double phi) const {
  const int type = Type();
  if ((type == 4 || type == 5) && std::fabs(theta) >= kPi / 2) return 0.0;
  const double f = SqrtDirectivity(theta, phi);
  return f * f;
}

void Qel_Antenna_Genpole::SetRadiationParameters() {
  const int type = Type();
  // The integral samples the pattern, so length and wavenumber must already be current.
  RadiationParameters(0, type == 4 || type == 5 ? 90 : 180, 0, 360);
}

void Qel_Antenna_Genpole::SetPower(double watts) {
  power = watts;
  amplitude = std::sqrt(watts * efficiency * (2.0 * kFreeSpaceImpedance) / prad);
}

void Qel_Antenna_Genpole::Field(double theta, double phi, double* e_theta,
                                double* e_phi) const {
  e_theta[0] = 0;
  // The value goes into the imaginary part for the factor j of the far field; distance is not
  // applied here. F keeps its sign, so lobes of opposite phase stay distinct.
  e_theta[1] = amplitude * SqrtDirectivity(theta, phi);
  e_phi[0] = e_phi[1] = 0;
}

// F / sqrt(Umax): WaveFactor already carries the maximum directivity.
void Qel_Antenna_Genpole::Voltage(double theta, double phi, const double incident[2][2],
                                  double* voltage) const {
  // Peak response is 1: the half-wave monopole above has umax 4, so its horizon gives 2 / 2. Only
  // E-theta induces a voltage; E-phi is ignored.
  const double g = SqrtDirectivity(theta, phi) / std::sqrt(umax);
  voltage[0] = g * incident[0][0];
  voltage[1] = g * incident[0][1];
}

void Qel_Antenna_Genpole::SetUidata() const {
  Qel_Antenna::SetUidata();
  uidata.length = length;
}

void Qel_Antenna_Genpole::SetLengthFrequency(double metres, double hz) {
  // Stored before SetFrequency, whose integral reads it.
  length = metres;
  SetFrequency(hz);
}

// The request is dropped with a warning and the wire stays vertical.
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
  // The polarisation clause is optional and may only say vertical; any other token is pushed back
  // for ReadFrequencyPower. Write leaves the clause out.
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
  // Read stops before the end token, so it is consumed and checked here; a section with trailing
  // words is rejected and the filled antenna deleted.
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

// The order is binding: NameRank returns the position, and ReplaceDefault uses it as the kind
// number, so "Short Dipole" must stay third.
void AntennaNameList(leda::list<leda::string>& names) {
  for (const char* n : {"Isotropic", "Dipole", "Short Dipole", "Monopole", "Short Monopole"})
    names.append(n);
}

namespace {

// 1-based position of `name` in the name list, -1 when absent.
int NameRank(const leda::string& name) {
  leda::list<leda::string> names;
  AntennaNameList(names);
  int rank = 1;
  for (const leda::string& n : names) {
    if (n == name) return rank;
    ++rank;
  }
  return -1;
}

// Replaces the store's default antenna of the role by a new one of the
// kind named, unless it has that kind already.
void ReplaceDefault(Qel_Antenna*& slot, int role, const char* name, const char* fatal) {
  // An empty slot and an unknown or null name both rank -1, so that pair returns quietly; an
  // unknown name with a filled slot reaches the fatal error.
  const int current = slot ? NameRank(slot->Name()) : -1;
  const int chosen = NameRank(name ? name : "");
  if (chosen == current) return;
  Qel_Antenna* a = nullptr;
  switch (chosen) {
    case 1: a = new Qel_Antenna_Isotropic(role); break;
    case 2: a = new Qel_Antenna_Dipole(role); break;
    case 3: a = new Qel_Antenna_Sh_Dipole(role); break;
    case 4: a = new Qel_Antenna_Monopole(role); break;
    case 5: a = new Qel_Antenna_Sh_Monopole(role); break;
    default: ZuErrorHandler(ERR_FATAL, "%s", fatal); return;
  }
  // The values are taken over before the old antenna is deleted, frequency ahead of power because
  // the amplitude depends on prad. Efficiency and wire length come from the constructor instead.
  // Pointers to the old antenna are dead afterwards.
  if (slot) {
    if (chosen == 1) a->SetPolarisation(slot->Polarisation());
    a->SetFrequency(slot->Frequency());
    if (role == ANTENNA_TRANSMITTING) a->SetPower(slot->Power());
    delete slot;
  }
  slot = a;
}

}  // namespace

void AntennaRxCreate(const char* name) {
  ReplaceDefault(uidata_cpp.rx_antenna, ANTENNA_RECEIVING, name, "in AntennaRxCreate(): rank?");
}

void AntennaTxCreate(const char* name) {
  ReplaceDefault(uidata_cpp.tx_antenna, ANTENNA_TRANSMITTING, name, "in AntennaTxCreate(): rank?");
}

void AntennaRxChoose(const char* name) {
  // Filters first because ReplaceDefault treats an unknown name as fatal when an antenna is
  // present.
  if (name && NameRank(name) > 0) AntennaRxCreate(name);
}

void AntennaTxChoose(const char* name) {
  if (name && NameRank(name) > 0) AntennaTxCreate(name);
}

std::ostream& operator<<(std::ostream& out, const Qel_Antenna& a) {
  static const char* const kPolarisations[] = {"vertical", "horizontal", "rhcp", "lhcp"};
  static const char* const kWires[] = {"dipole", "shortdipole", "monopole", "shortmonopole"};
  const int type = a.Type();
  // Wire kinds start at type 2, so type 2 picks entry 0, "dipole".
  if (type != 1) return out << "antenna " << kWires[type - 2] << " " << std::endl;
  const int p = a.Polarisation();
  out << "antenna isotropic " << (p >= 0 && p <= 3 ? kPolarisations[p] : "?") << " frequency "
      << a.Frequency() << " power " << a.Power() << std::endl;
  return out;
}

std::istream& operator>>(std::istream& in, Qel_Antenna& a) {
  static const char* const kFatal[] = {
      "in Qel_Antenna_Dipole::operator>>(): not implemented",
      "in Qel_Antenna_Sh_Dipole::operator>>(): not implemented",
      "in Qel_Antenna_Monopole::operator>>(): not implemented",
      "in Qel_Antenna_Sh_Monopole::operator>>(): not implemented"};
  // An isotropic antenna passes through with nothing extracted and its values unchanged.
  if (a.Type() != 1) ZuErrorHandler(ERR_FATAL, "%s", kFatal[a.Type() - 2]);
  return in;
}

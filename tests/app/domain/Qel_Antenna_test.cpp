// Antennas: radiation integrals, received power and polarisation against
// analytic values and the kernel's own line-of-sight field, the hand-over
// to the kernel, the kind chooser and the inspection texts.
#include "app/domain/Qel_Antenna.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "app/domain/Qel_Env.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/physics.h"
#include "kernel/propagation/field/field.h"
#include "kernel/scene/antenna.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/rpp.h"
#include "kernel/scene/ui.h"
#include "tests/app/framework/app_testing.h"
#include "testsupport/restore.h"

namespace {

constexpr double kDeg = kPi / 180;

using Antenna = std::unique_ptr<Qel_Antenna>;

Antenna Make(int type, int role) {
  switch (type) {
    case 1: return Antenna(new Qel_Antenna_Isotropic(role));
    case 2: return Antenna(new Qel_Antenna_Dipole(role));
    case 3: return Antenna(new Qel_Antenna_Sh_Dipole(role));
    case 4: return Antenna(new Qel_Antenna_Monopole(role));
    default: return Antenna(new Qel_Antenna_Sh_Monopole(role));
  }
}

// The field pattern of a vertical wire written out from the textbook: a
// centre-fed dipole of length L, a monopole of height L over its image
// plane (upper half space), short wires as sin theta.
double RefPattern(int type, double k, double L, double th) {
  switch (type) {
    case 1: return 1;
    case 2: return (std::cos(k * L / 2 * std::cos(th)) - std::cos(k * L / 2)) / std::sin(th);
    case 4: return (std::cos(k * L * std::cos(th)) - std::cos(k * L)) / std::sin(th);
    default: return std::sin(th);
  }
}

struct Reference {
  double prad, umax, d;
};

// Fine midpoint integration of F^2 over the sphere (the upper half for the
// monopoles); Umax over the same points and the horizon.
Reference Integrate(int type, double k, double L) {
  if (type == 1) return {4 * kPi, 1, 1};
  const double top = type >= 4 ? kPi / 2 : kPi;
  const int n = 200000;
  const double h = top / n;
  double sum = 0, umax = 0;
  for (int i = 0; i < n; ++i) {
    const double th = (i + 0.5) * h;
    const double f = RefPattern(type, k, L, th);
    sum += f * f * std::sin(th) * h;
    umax = std::max(umax, f * f);
  }
  const double f90 = RefPattern(type, k, L, kPi / 2);
  umax = std::max(umax, f90 * f90);
  const double prad = 2 * kPi * sum;
  return {prad, umax, 4 * kPi * umax / prad};
}

class Antennas : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    // the program's start-up hands the store its aggregate and antennas
    if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
  }
};

// A wire antenna of the kind with its length and frequency set.
Antenna Wire(int type, double length, double hz) {
  Antenna a = Make(type, 2);
  static_cast<Qel_Antenna_Genpole*>(a.get())->SetLengthFrequency(length, hz);
  return a;
}

TEST_F(Antennas, RadiationIntegralMatchesAFineIntegrationForEveryKind) {
  const double half = kSpeedOfLight / 900e6 / 2;
  struct Case {
    const char* what;
    int type;
    double length, hz;
    double d, prad;  // the exact values to six places (0: not stated)
    double tol = 1e-6;
  } cases[] = {
      {"half-wave dipole", 2, half, 900e6, 1.640922, 7.658114},
      {"short dipole", 3, 0.01 * 2 * half, 900e6, 1.5, 8.377580},
      {"default monopole", 4, half, 900e6, 4.821995, 10.424208},
      {"short monopole", 5, 0.01 * 2 * half, 900e6, 3.0, 4.188790},
      {"quarter-wave monopole", 4, half / 2, 900e6, 3.281845, 0},
      {"one-wavelength dipole", 2, 2 * half, 900e6, 0, 0},
      // electrically short: the short dipole's 1.5 (1.500015)
      {"dipole of default length at 10 MHz", 2, half, 10e6, 1.5, 0, 2e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Antenna a = Wire(c.type, c.length, c.hz);
    const Reference r = Integrate(c.type, 2 * kPi * c.hz / kSpeedOfLight, c.length);
    EXPECT_NEAR(a->MaxDirectivity(), r.d, 2e-6 * r.d);
    EXPECT_NEAR(a->Prad(), r.prad, 2e-6 * r.prad);
    EXPECT_NEAR(a->Umax(), r.umax, 1e-9 * r.umax);
    EXPECT_DOUBLE_EQ(a->MaxGain(), a->MaxDirectivity());
    if (c.d) { EXPECT_NEAR(a->MaxDirectivity(), c.d, c.tol); }
    if (c.prad) { EXPECT_NEAR(a->Prad(), c.prad, c.tol); }
  }
  Antenna monopole = Make(4, 1);
  EXPECT_NEAR(monopole->Umax(), 4.0, 1e-12);
  Antenna iso = Make(1, 1);
  EXPECT_EQ(iso->MaxDirectivity(), 1.0);
  EXPECT_EQ(iso->Prad(), 12.566370614359172);
}

// A tiny but proper pattern keeps its own parameters; only a pattern that
// is zero everywhere falls back to the isotropic ones.
TEST_F(Antennas, OnlyAZeroPatternFallsBackToIsotropicParameters) {
  testing::internal::CaptureStderr();
  Antenna low = Wire(2, kSpeedOfLight / 900e6 / 2, 10e6);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_LT(low->Umax(), 1e-7);
  EXPECT_LT(low->Prad(), 1e-6);
  // its amplitude radiates its power: A^2 / (2 eta) times the integral of F^2
  low->SetPower(2.0);
  const Reference r = Integrate(2, 2 * kPi * 10e6 / kSpeedOfLight, kSpeedOfLight / 900e6 / 2);
  EXPECT_NEAR(low->Amplitude() * low->Amplitude() * r.prad / (2 * kFreeSpaceImpedance), 2.0, 1e-5);

  testing::internal::CaptureStderr();
  Antenna zero = Wire(2, 1e-12, 900e6);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("in Dire(): Prad==0.0?"),
            std::string::npos);
  EXPECT_EQ(zero->MaxDirectivity(), 1.0);
  EXPECT_EQ(zero->Prad(), 12.566370614359172);
  double e[2][2] = {{1, 0}, {0, 0}}, v[2];
  zero->Voltage(kPi / 2, 0, e, v);
  EXPECT_EQ(v[0], 0.0);  // no division by a zero maximum
}

// Every kind's amplitude radiates its power times its efficiency, and the
// isotropic 1 W antenna has the stated amplitude.
TEST_F(Antennas, AmplitudeRadiatesThePower) {
  EXPECT_DOUBLE_EQ(Make(1, 2)->Amplitude(), 7.743286873156644);
  EXPECT_EQ(Make(1, 1)->Amplitude(), 0.0);
  for (int type = 1; type <= 5; ++type) {
    SCOPED_TRACE(type);
    Antenna a = Make(type, 2);
    a->SetEfficiency(0.8);
    a->SetPower(3.0);
    const double L = type == 1 ? 0 : static_cast<Qel_Antenna_Genpole*>(a.get())->Length();
    const Reference r = Integrate(type, a->WaveNumber(), L);
    EXPECT_NEAR(a->Amplitude() * a->Amplitude() * r.prad / (2 * kFreeSpaceImpedance), 2.4, 2.4 * 2e-6);
    // the transmitted field is j A F for the wires, (A, 0) for vertical isotropic
    double et[2], ep[2];
    a->Field(60 * kDeg, 0, et, ep);
    const double f = type == 1 ? 1 : RefPattern(type, a->WaveNumber(), L, 60 * kDeg);
    EXPECT_NEAR(std::hypot(et[0], et[1]), a->Amplitude() * f, 1e-12);
    EXPECT_EQ(ep[0], 0.0);
    EXPECT_EQ(ep[1], 0.0);
  }
}

// Received power 1/2 |V|^2 WaveFactor e of a 1 V/m wave from theta, against
// S lambda^2 / (4 pi) G(theta) with S = E^2 / (2 eta).
TEST_F(Antennas, ReceivedPowerIsPowerDensityTimesEffectiveArea) {
  const double lambda = kSpeedOfLight / 900e6;
  for (int type = 1; type <= 5; ++type) {
    Antenna a = Make(type, 1);
    const double L = type == 1 ? 0 : static_cast<Qel_Antenna_Genpole*>(a.get())->Length();
    const Reference r = Integrate(type, a->WaveNumber(), L);
    for (double deg : {30.0, 60.0, 90.0}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " at " << deg);
      const double th = deg * kDeg;
      const double e[2][2] = {{0.6, -0.8}, {0.3, 0.4}};  // |E-theta| = 1 V/m
      double v[2];
      a->Voltage(th, 0.2, e, v);
      const double got = 0.5 * (v[0] * v[0] + v[1] * v[1]) * a->WaveFactor(lambda);
      const double f = RefPattern(type, a->WaveNumber(), L, th);
      const double want = lambda * lambda / (4 * kPi) * 4 * kPi * f * f / r.prad / (2 * kFreeSpaceImpedance);
      EXPECT_NEAR(got, want, 2e-6 * want);
    }
  }
  auto power = [&](int type, double deg) {
    Antenna a = Make(type, 1);
    const double e[2][2] = {{1, 0}, {0, 0}};
    double v[2];
    a->Voltage(deg * kDeg, 0, e, v);
    return 0.5 * (v[0] * v[0] + v[1] * v[1]) * a->WaveFactor(lambda);
  };
  EXPECT_NEAR(power(4, 90), 5.650836e-05, 1e-11);
  EXPECT_NEAR(power(4, 60), 1.883612e-05, 1e-11);
  EXPECT_NEAR(power(2, 90), 1.922977e-05, 1e-11);
  EXPECT_NEAR(Make(1, 1)->WaveFactor(lambda), 2.3437752076856354e-05, 1e-19);
  // efficiency scales the gain, not the pattern
  Antenna half = Make(2, 1);
  half->SetEfficiency(0.5);
  EXPECT_DOUBLE_EQ(half->MaxGain(), 0.5 * half->MaxDirectivity());
  EXPECT_DOUBLE_EQ(half->Gain(kPi / 2, 0), 0.5 * half->Directivity(kPi / 2, 0));
}

// The monopoles' power pattern is zero from the horizon down while their
// field pattern still receives a grazing ray.
TEST_F(Antennas, MonopolePatternsAtTheHorizon) {
  for (int type : {4, 5}) {
    Antenna a = Make(type, 1);
    EXPECT_EQ(a->Directivity(kPi / 2, 0), 0.0);
    EXPECT_GT(a->SqrtDirectivity(kPi / 2, 0), 0.9);
    EXPECT_EQ(a->SqrtDirectivity(2.0, 0), 0.0);
    EXPECT_EQ(a->Directivity(2.0, 0), 0.0);
  }
  Antenna d = Make(2, 1);
  EXPECT_EQ(d->SqrtDirectivity(0, 0), 0.0);
  EXPECT_NEAR(d->Directivity(kPi / 2, 0), 1.0, 1e-15);
}

// ---- through the kernel

// The kernel's line-of-sight field from transmitter 0 of `emitter` to a
// receiver at (x, y, z), as the search hands a path to the field code.
TDField LosField(double x, double y, double z) {
  TDAposition* tx = EmitterAposition(emitter, 0);
  TDAposition rx;
  std::memset(&rx, 0, sizeof rx);
  rx.x = x, rx.y = y, rx.z = z;
  TDRayPathPoint* a = RayPathPointCreate();
  TDRayPathPoint* b = RayPathPointCreate();
  a->type = RPP_TRANSMITTER;
  b->type = RPP_RECEIVER;
  a->aposition = tx;
  b->aposition = &rx;
  a->x = tx->x, a->y = tx->y, a->z = tx->z;
  b->x = x, b->y = y, b->z = z;
  a->pathpos = {tx->x, tx->y, tx->z};
  b->pathpos = {x, y, z};
  const double dx = x - tx->x, dy = y - tx->y, dz = z - tx->z;
  a->seglength = std::sqrt(dx * dx + dy * dy + dz * dz);
  a->distance = std::hypot(dx, dy);
  a->direction = {dx / a->seglength, dy / a->seglength, dz / a->seglength};
  TDList* list = ListCreate();
  ListAppend(list, ItemCreate(a));
  ListAppend(list, ItemCreate(b));
  TDField* f = nullptr;
  {
    Restore<int> txfirst(tracecontrol.txfirst);
    tracecontrol.txfirst = 1;
    f = FieldCompute(list);
  }
  RayPathListDestroy(list);
  TDField out;
  std::memset(&out, 0, sizeof out);
  EXPECT_NE(f, nullptr);
  if (f) out = *f;
  FieldDestroy(f);
  return out;
}

// Hands a transmitter with antenna `a` at (0, 0, 20) to the kernel.
void EmitOne(Qel_Antenna* a) {
  Qel_Transmitter_Point t(0, 0, 0, 20);
  t.SetAntenna(a);
  t.SetUidata();
  if (emitter) emitter = EmitterDestroy(emitter);
  EmitterSet(0);
}

double ReceivedWatts(const Qel_Antenna& rx, const TDField& f, double tx_lambda, double* field2) {
  const double e[2][2] = {{f.field.first.re, f.field.first.im},
                          {f.field.second.re, f.field.second.im}};
  double v[2];
  rx.Voltage(std::atan2(f.rxsintheta, f.rxcostheta), std::atan2(f.rxsinphi, f.rxcosphi), e, v);
  if (field2) *field2 = e[0][0] * e[0][0] + e[0][1] * e[0][1] + e[1][0] * e[1][0] + e[1][1] * e[1][1];
  return 0.5 * (v[0] * v[0] + v[1] * v[1]) * rx.WaveFactor(tx_lambda) * rx.Efficiency();
}

double Dbm(double watts) { return 10 * std::log10(watts / 1e-3); }

TEST_F(Antennas, FreeSpaceLinkMatchesFriis) {
  const double lambda = kSpeedOfLight / 900e6, r = 100;
  const double friis = std::pow(lambda / (4 * kPi * r), 2);
  EmitOne(new Qel_Antenna_Isotropic(ANTENNA_TRANSMITTING));
  const TDField f = LosField(100, 0, 20);
  const double iso = ReceivedWatts(Qel_Antenna_Isotropic(ANTENNA_RECEIVING), f, lambda, nullptr);
  EXPECT_NEAR(iso, friis, 1e-12 * friis);
  EXPECT_NEAR(iso, 7.026461e-08, 1e-13);
  EXPECT_NEAR(Dbm(iso), -41.5326, 5e-5);

  EmitOne(new Qel_Antenna_Dipole(ANTENNA_TRANSMITTING));
  const double g = Integrate(2, 2 * kPi / lambda, lambda / 2).d;
  const double dip = ReceivedWatts(Qel_Antenna_Dipole(ANTENNA_RECEIVING), LosField(0, 100, 20), lambda, nullptr);
  EXPECT_NEAR(dip, friis * g * g, 1e-5 * friis * g * g);
  EXPECT_NEAR(Dbm(dip), -37.2309, 5e-5);
  emitter = EmitterDestroy(emitter);
}

// Every isotropic polarisation sent over a real line of sight to every
// isotropic polarisation: matched ones receive everything, crossed linear
// and opposite circular nothing, linear against circular half.
TEST_F(Antennas, PolarisationMatchingThroughTheKernelsField) {
  const double h = 0.5;
  const double want[4][4] = {{1, 0, h, h}, {0, 1, h, h}, {h, h, 1, 0}, {h, h, 0, 1}};
  const double lambda = kSpeedOfLight / 900e6;
  for (int p = 0; p < 4; ++p) {
    auto* tx = new Qel_Antenna_Isotropic(ANTENNA_TRANSMITTING);
    tx->SetPolarisation(p);
    EmitOne(tx);
    const TDField f = LosField(60, 80, 20);
    for (int q = 0; q < 4; ++q) {
      Qel_Antenna_Isotropic rx(1);
      rx.SetPolarisation(q);
      double e2 = 0;
      const double watts = ReceivedWatts(rx, f, lambda, &e2);
      const double ratio = watts / (0.5 * e2 * rx.WaveFactor(lambda));
      EXPECT_NEAR(ratio, want[p][q], 1e-12) << "tx " << p << " rx " << q;
    }
  }
  emitter = EmitterDestroy(emitter);
}

// ---- kind chooser

class Chooser : public Antennas {
 protected:
  void SetUp() override {
    Antennas::SetUp();
    rx_saved = uidata_cpp.rx_antenna;
    tx_saved = uidata_cpp.tx_antenna;
    uidata_cpp.rx_antenna = rx_saved->Clone();
    uidata_cpp.tx_antenna = tx_saved->Clone();
  }
  void TearDown() override {
    delete uidata_cpp.rx_antenna;
    delete uidata_cpp.tx_antenna;
    uidata_cpp.rx_antenna = rx_saved;
    uidata_cpp.tx_antenna = tx_saved;
  }
  Qel_Antenna* rx_saved = nullptr;
  Qel_Antenna* tx_saved = nullptr;
};

TEST_F(Chooser, NamesAreInTypeOrder) {
  leda::list<leda::string> names;
  names.append("first");
  AntennaNameList(names);
  ASSERT_EQ(names.size(), 6);
  int type = 0;
  for (const leda::string& n : names) {
    if (type > 0) { EXPECT_EQ(n, Make(type, 1)->Name()); }
    ++type;
  }
}

TEST_F(Chooser, SameKindKeepsAllAnotherKeepsFrequencyAndPower) {
  auto* dipole = new Qel_Antenna_Dipole(ANTENNA_TRANSMITTING);
  dipole->SetEfficiency(0.5);
  dipole->SetLengthFrequency(0.2, 1800e6);
  dipole->SetPower(3.0);
  delete uidata_cpp.tx_antenna;
  uidata_cpp.tx_antenna = dipole;

  AntennaTxCreate("Dipole");
  EXPECT_EQ(uidata_cpp.tx_antenna, dipole);
  EXPECT_EQ(dipole->Length(), 0.2);
  EXPECT_EQ(dipole->Efficiency(), 0.5);

  AntennaTxCreate("Monopole");
  Qel_Antenna* m = uidata_cpp.tx_antenna;
  ASSERT_EQ(m->Type(), 4);
  EXPECT_EQ(m->Role(), 2);
  EXPECT_EQ(m->Frequency(), 1800e6);
  EXPECT_EQ(m->Power(), 3.0);
  EXPECT_EQ(m->Efficiency(), 1.0);
  EXPECT_DOUBLE_EQ(static_cast<Qel_Antenna_Genpole*>(m)->Length(), 0.16655136555555556);
  // the amplitude follows the new pattern and the kept power
  Qel_Antenna_Monopole fresh(2);
  fresh.SetFrequency(1800e6);
  fresh.SetPower(3.0);
  EXPECT_DOUBLE_EQ(m->Amplitude(), fresh.Amplitude());

  // receive side: an isotropic antenna keeps its kind and polarisation;
  // a new one takes the old frequency and carries no power
  uidata_cpp.rx_antenna->SetPolarisation(2);
  uidata_cpp.rx_antenna->SetFrequency(2400e6);
  Qel_Antenna* iso = uidata_cpp.rx_antenna;
  AntennaRxCreate("Isotropic");
  EXPECT_EQ(uidata_cpp.rx_antenna, iso);
  EXPECT_EQ(iso->Polarisation(), 2);
  AntennaRxCreate("Short Dipole");
  EXPECT_EQ(uidata_cpp.rx_antenna->Type(), 3);
  EXPECT_EQ(uidata_cpp.rx_antenna->Role(), 1);
  EXPECT_EQ(uidata_cpp.rx_antenna->Frequency(), 2400e6);
  EXPECT_EQ(uidata_cpp.rx_antenna->Power(), 0.0);
  AntennaRxCreate("Isotropic");
  EXPECT_EQ(uidata_cpp.rx_antenna->Type(), 1);
  EXPECT_EQ(uidata_cpp.rx_antenna->Polarisation(), 0);
  EXPECT_EQ(uidata_cpp.rx_antenna->Frequency(), 2400e6);
}

TEST_F(Chooser, WithoutADefaultAntennaANewOneIsMade) {
  delete uidata_cpp.tx_antenna;
  uidata_cpp.tx_antenna = nullptr;
  AntennaTxCreate("Short Monopole");
  ASSERT_NE(uidata_cpp.tx_antenna, nullptr);
  EXPECT_EQ(uidata_cpp.tx_antenna->Type(), 5);
  EXPECT_EQ(uidata_cpp.tx_antenna->Power(), 1.0);
}

// The choosers of editable items: text that names no kind (typed half,
// mistyped, empty, none) keeps the default antenna, the same object; a
// whole name replaces it as the Create callbacks do.
TEST_F(Chooser, ChooseTakesOnlyWholeKindNames) {
  struct Case {
    void (*choose)(const char*);
    Qel_Antenna** slot;
  } sides[] = {{AntennaRxChoose, &uidata_cpp.rx_antenna},
                {AntennaTxChoose, &uidata_cpp.tx_antenna}};
  for (const Case& side : sides) {
    Qel_Antenna* before = *side.slot;
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(before->Type(), 1);
    for (const char* text : {"", "D", "Dip", "dipole", "Dipole ", "Short", "Yagi"}) {
      side.choose(text);
      EXPECT_EQ(*side.slot, before) << "'" << text << "'";
    }
    side.choose(nullptr);
    EXPECT_EQ(*side.slot, before);
    side.choose("Short Monopole");
    EXPECT_EQ((*side.slot)->Type(), 5);
    side.choose("Isotropic");
    EXPECT_EQ((*side.slot)->Type(), 1);
  }
}

// ---- hand-over, copies, texts

TEST_F(Antennas, SetUidataFillsTheKernelsAntennaBlock) {
  Qel_Antenna_Sh_Monopole a(1);
  a.SetLengthFrequency(0.05, 450e6);
  a.SetUidata();
  EXPECT_EQ(uidata.antennarole, 1);
  EXPECT_EQ(uidata.antennatype, 5);
  EXPECT_EQ(uidata.polarisation, 0);
  EXPECT_EQ(uidata.orientation[0], 0.0);
  EXPECT_EQ(uidata.orientation[1], 0.0);
  EXPECT_EQ(uidata.length, 0.05);
  EXPECT_EQ(uidata.frequency, 450e6);
  EXPECT_DOUBLE_EQ(uidata.wavevalues[0], kSpeedOfLight / 450e6);
  EXPECT_DOUBLE_EQ(uidata.wavevalues[1], 2 * kPi * 450e6 / kSpeedOfLight);
  EXPECT_EQ(uidata.wavevalues[2], 0.0);
  Qel_Antenna_Isotropic t(2);
  t.SetPolarisation(3);
  t.SetPower(4.0);
  t.SetUidata();
  EXPECT_EQ(uidata.antennarole, 2);
  EXPECT_EQ(uidata.antennatype, 1);
  EXPECT_EQ(uidata.polarisation, 3);
  EXPECT_EQ(uidata.power, 4.0);
  EXPECT_EQ(uidata.wavevalues[2], t.Amplitude());
}

// A copy owns its values; a transmitting copy's amplitude follows its
// pattern even when the source's was left behind by a frequency change.
TEST_F(Antennas, ClonesAreIndependentAndRecomputeTheAmplitude) {
  Qel_Antenna_Dipole a(2);
  a.SetFrequency(450e6);  // amplitude still the 900 MHz one
  Antenna c(a.Clone());
  Qel_Antenna_Dipole fresh(2);
  fresh.SetFrequency(450e6);
  fresh.SetPower(1.0);
  EXPECT_DOUBLE_EQ(c->Amplitude(), fresh.Amplitude());
  a.SetFrequency(900e6);
  EXPECT_EQ(c->Frequency(), 450e6);
  EXPECT_EQ(c->Type(), 2);
}

TEST_F(Antennas, InspectionTexts) {
  std::ostringstream iso, dip;
  Qel_Antenna_Isotropic a(2);
  a.SetPolarisation(2);
  iso << a;
  EXPECT_EQ(iso.str(), "antenna isotropic rhcp frequency 9e+08 power 1\n");
  dip << Qel_Antenna_Sh_Monopole(ANTENNA_RECEIVING);
  EXPECT_EQ(dip.str(), "antenna shortmonopole \n");
  std::istringstream in("anything");
  in >> a;  // nothing read
  EXPECT_EQ(in.tellg(), 0);
}

TEST(AntennaDeath, BrokenInvariantsAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  AppKernelUp();
  if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
  Qel_Antenna_Isotropic circular(2);
  circular.SetPolarisation(2);
  double et[2], ep[2];
  EXPECT_EXIT(circular.Field(0, 0, et, ep), testing::ExitedWithCode(255),
              "in Qel_Antenna_Isotropic::Field\\(\\): polarisation\\?");
  Qel_Antenna_Isotropic bad(1);
  bad.SetPolarisation(7);
  const double e[2][2] = {{1, 0}, {0, 0}};
  double v[2];
  EXPECT_EXIT(bad.Voltage(0, 0, e, v), testing::ExitedWithCode(255),
              "in Qel_Antenna_Isotropic::Voltage\\(\\): polarisation\\?");
  EXPECT_EXIT(AntennaTxCreate("Yagi"), testing::ExitedWithCode(255),
              "in AntennaTxCreate\\(\\): rank\\?");
  EXPECT_EXIT(AntennaRxCreate(""), testing::ExitedWithCode(255),
              "in AntennaRxCreate\\(\\): rank\\?");
  Qel_Antenna_Sh_Dipole wire(1);
  std::istringstream in("x");
  EXPECT_EXIT(in >> wire, testing::ExitedWithCode(255),
              "in Qel_Antenna_Sh_Dipole::operator>>\\(\\): not implemented");
}

}  // namespace

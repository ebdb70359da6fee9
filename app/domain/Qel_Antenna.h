// Antennas of transmitters and receiver set-ups: the five kinds with their
// radiation patterns, frequency, efficiency, polarisation and (transmitting)
// power; the received voltage and the factor that turns it into power; the
// hand-over to the kernel's antenna block; the set-up dialogs and the kind
// chooser; and the antenna section of the configuration, list and result
// files.
//
// Pattern convention: theta in radians from the zenith, no pattern depends
// on phi.  Directivity is the power pattern U, SqrtDirectivity the signed
// field pattern F, neither normalised; the radiation integral over whole
// degrees gives Prad, Umax and the maximum directivity D = 4 pi Umax / Prad.
// A transmitting antenna's amplitude A = sqrt(2 eta P e / Prad) makes the
// far field j A F / r radiate P e watts; a receiving antenna weights the
// incident E-theta by F / sqrt(Umax), so that with WaveFactor (which carries
// D) and the power result's factor 1/2 a path delivers S lambda^2 G / (4 pi).
#pragma once
#include <iosfwd>

#include "kernel/base/token.h"
#include "platform/leda/list.h"
#include "platform/leda/string.h"

namespace leda {
class window;
}

class Qel_Antenna {
 public:

  // Lifecycle
  // role ANTENNA_RECEIVING or ANTENNA_TRANSMITTING; 900 MHz, efficiency 1,
  // vertical.  The concrete constructors compute the radiation parameters
  // and give a transmitting antenna 1 W.
  explicit Qel_Antenna(int role);
  virtual ~Qel_Antenna() = default;
  virtual Qel_Antenna* Clone() const = 0;

  // Queries
  virtual int Type() const = 0;  // 1 isotropic .. 5 short monopole
  virtual leda::string Name() const = 0;
  int Role() const { return role; }
  int Polarisation() const { return polarisation; }
  double Frequency() const { return frequency; }  // Hz
  double Wavelength() const { return wavelength; }
  double WaveNumber() const { return wavenumber; }
  double Power() const { return power; }          // W
  double Amplitude() const { return amplitude; }
  double Efficiency() const { return efficiency; }
  double MaxDirectivity() const { return directivity; }
  double MaxGain() const { return gain; }
  double Prad() const { return prad; }
  double Umax() const { return umax; }

  // Pattern (theta, phi in radians)
  virtual double Directivity(double theta, double phi) const = 0;      // U
  virtual double SqrtDirectivity(double theta, double phi) const = 0;  // F
  virtual double Gain(double theta, double phi) const;  // U times efficiency
  // The transmitted far-field pair, each complex value as (re, im).
  virtual void Field(double theta, double phi, double* e_theta, double* e_phi) const = 0;
  // The open-circuit voltage (re, im) that the incident field, E-theta
  // then E-phi as complex values, induces for the arrival direction.
  virtual void Voltage(double theta, double phi, const double incident[2][2],
                       double* voltage) const = 0;
  // Squared voltage to power: wavelength^2 D / (4 pi eta), taken with the
  // transmitter's wavelength.
  double WaveFactor(double wavelength) const;

  // Changes
  // Wavelength, wave number and the radiation parameters follow.
  void SetFrequency(double hz);
  virtual void SetPolarisation(int p) = 0;
  // The power and the transmit amplitude that radiates it.
  virtual void SetPower(double watts) = 0;
  // The gain follows at once; the amplitude at the next SetPower.
  void SetEfficiency(double e);
  // Stores D and Prad (Umax with them) and sets the gain.
  void RadiationParameters(double directivity, double prad);
  // The radiation integral over theta0..theta1 and phi0..phi1 (whole
  // degrees); a pattern that is zero everywhere gets D 1 and Prad 4 pi.
  void RadiationParameters(double theta0, double theta1, double phi0, double phi1);
  virtual void SetRadiationParameters() = 0;

  // Kernel hand-over: the antenna block of uidata (role, type,
  // polarisation, orientation, power, frequency, wave values, amplitude;
  // the wire kinds also the length).
  virtual void SetUidata() const;

  // The modal set-up dialog of the kind over `parent` (the screen when
  // null): Ok stores the checked values, Cancel and the window manager's
  // close keep all.  Window code (Qel_Antenna_dialog.cpp).
  void UiDialog(leda::window* parent);

  // Antenna section (current token stream).  Read fills the values after
  // the kind keyword and stops before `end`; false after a reported error.
  virtual bool Read() = 0;
  // The whole section from `antenna` to `end`.
  virtual void Write() const = 0;

 protected:
  Qel_Antenna(const Qel_Antenna&) = default;
  Qel_Antenna& operator=(const Qel_Antenna&) = default;
  // The frequency, and for a transmitting antenna the power, of a section.
  bool ReadFrequencyPower();
  void WriteFrequencyPower() const;
  // The frequency, efficiency and (transmitting) power items of a dialog, and
  // their checks after Ok in the order of the items (true: all valid).
  void DialogItems(leda::window& panel, double& mhz, double& watts, double& e) const;
  bool DialogValid(double mhz, double watts, double e) const;

  int role;
  int polarisation = 0;  // 0 vertical, 1 horizontal, 2 rhcp, 3 lhcp
  double frequency = 0;
  double wavelength = 0;
  double wavenumber = 0;
  double gain = 1.0;
  double efficiency = 1.0;
  double orientation[2] = {0, 0};  // degrees
  double directivity = 1.0;
  double prad = 0;
  double umax = 0;
  double power = 0.0;
  double amplitude = 0.0;
};

class Qel_Antenna_Isotropic : public Qel_Antenna {
 public:
  explicit Qel_Antenna_Isotropic(int r);
  Qel_Antenna_Isotropic(const Qel_Antenna_Isotropic& other);
  Qel_Antenna_Isotropic& operator=(const Qel_Antenna_Isotropic&) = default;
  Qel_Antenna* Clone() const override { return new Qel_Antenna_Isotropic(*this); }
  int Type() const override { return 1; }
  leda::string Name() const override { return "Isotropic"; }
  double Directivity(double, double) const override { return 1.0; }
  double SqrtDirectivity(double, double) const override { return 1.0; }
  void Field(double theta, double phi, double* e_theta, double* e_phi) const override;
  void Voltage(double theta, double phi, const double incident[2][2],
               double* voltage) const override;
  void SetPolarisation(int p) override { polarisation = p; }
  void SetPower(double watts) override;
  void SetRadiationParameters() override;
  void UiDialog(leda::window* parent);
  bool Read() override;
  void Write() const override;
};

// The wire antennas: a vertical wire of a length (a monopole's above its
// ground plane), vertical polarisation only.  The pattern of each kind is
// chosen by its Type().
class Qel_Antenna_Genpole : public Qel_Antenna {
 public:
  double Length() const { return length; }
  void SetLengthFrequency(double metres, double hz);
  double Directivity(double theta, double phi) const override;
  double SqrtDirectivity(double theta, double phi) const override;
  void Field(double theta, double phi, double* e_theta, double* e_phi) const override;
  void Voltage(double theta, double phi, const double incident[2][2],
               double* voltage) const override;
  void SetPolarisation(int p) override;
  void SetPower(double watts) override;
  void SetRadiationParameters() override;
  void SetUidata() const override;
  void UiDialog(leda::window* parent) { UiDialog(parent, Name()); }
  // The dialog shared by the wire kinds, titled with their display name.
  void UiDialog(leda::window* parent, const leda::string& name);
  bool Read() override;
  void Write() const override;

 protected:
  Qel_Antenna_Genpole(int role, double fraction);
  Qel_Antenna_Genpole(const Qel_Antenna_Genpole& other);
  Qel_Antenna_Genpole& operator=(const Qel_Antenna_Genpole&) = default;
  // Run by the concrete constructors, once the kind is known: the radiation
  // parameters and, transmitting, 1 W.
  void Init();
  virtual int Keyword() const = 0;
  double length;
};

#define QEL_WIRE_ANTENNA(Class, type, name, keyword, fraction)                        \
  class Class : public Qel_Antenna_Genpole {                                          \
   public:                                                                            \
    explicit Class(int r) : Qel_Antenna_Genpole(r, fraction) { Init(); }             \
    Qel_Antenna* Clone() const override { return new Class(*this); }                 \
    int Type() const override { return type; }                                        \
    leda::string Name() const override { return name; }                               \
                                                                                      \
   protected:                                                                         \
    int Keyword() const override { return keyword; }                                  \
  };

QEL_WIRE_ANTENNA(Qel_Antenna_Dipole, 2, "Dipole", TK_DIPOLE, 0.5)
QEL_WIRE_ANTENNA(Qel_Antenna_Sh_Dipole, 3, "Short Dipole", TK_SHORTDIPOLE, 0.01)
QEL_WIRE_ANTENNA(Qel_Antenna_Monopole, 4, "Monopole", TK_MONOPOLE, 0.5)
QEL_WIRE_ANTENNA(Qel_Antenna_Sh_Monopole, 5, "Short Monopole", TK_SHORTMONOPOLE, 0.01)
#undef QEL_WIRE_ANTENNA

// An antenna section from the current token input: a new antenna of the
// role (the caller owns it), or null after a reported error.  When the next
// word is not `antenna` it is left unread and a new isotropic antenna of
// the role is returned.
Qel_Antenna* AntennaRead(int role);

// Display names of the five kinds in Type() order, appended to `names`.
void AntennaNameList(leda::list<leda::string>& names);
// The antenna-kind choosers' callbacks: `name` is a display name.  The
// store's default receive (transmit) antenna is replaced by a new one of
// that kind, which keeps the old frequency (and power; an isotropic one
// also the polarisation); choosing the kind it has already changes nothing.
void AntennaRxCreate(const char* name);
void AntennaTxCreate(const char* name);
// The same for a chooser that is also a text field, which reports every
// keystroke: only a whole kind name reaches the Create callback, any other
// text (a name half typed, a typing error) changes nothing.
void AntennaRxChoose(const char* name);
void AntennaTxChoose(const char* name);

// A one-line text for inspection; reading one is not supported (fatal for
// the wire kinds).
std::ostream& operator<<(std::ostream& out, const Qel_Antenna& a);
std::istream& operator>>(std::istream& in, Qel_Antenna& a);

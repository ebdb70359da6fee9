// Antennas of transmitters and receiver set-ups: the five kinds with their
// frequency, polarisation and (transmitting) power, and the antenna
// section of the configuration, list and result files.  This is the part
// the settings store and the file sections need; the radiation patterns,
// voltages, hand-over to the kernel and the set-up dialogs come with the
// rest of the domain classes.
#pragma once
#include "kernel/base/token.h"
#include "platform/leda/string.h"

class Qel_Antenna {
 public:
  // Lifecycle
  // role ANTENNA_RECEIVING or ANTENNA_TRANSMITTING; 900 MHz, efficiency 1,
  // vertical.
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
  double Power() const { return power; }          // W
  double Efficiency() const { return efficiency; }

  // Changes
  void SetFrequency(double hz);
  virtual void SetPolarisation(int p) = 0;
  void SetPower(double watts) { power = watts; }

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

  int role;
  int polarisation = 0;  // 0 vertical, 1 horizontal, 2 rhcp, 3 lhcp
  double frequency = 0;
  double wavelength = 0;
  double wavenumber = 0;
  double efficiency = 1.0;
  double power = 0.0;
};

class Qel_Antenna_Isotropic : public Qel_Antenna {
 public:
  explicit Qel_Antenna_Isotropic(int role);
  Qel_Antenna* Clone() const override { return new Qel_Antenna_Isotropic(*this); }
  int Type() const override { return 1; }
  leda::string Name() const override { return "Isotropic"; }
  void SetPolarisation(int p) override { polarisation = p; }
  bool Read() override;
  void Write() const override;
};

// The wire antennas: a length and vertical polarisation only.
class Qel_Antenna_Genpole : public Qel_Antenna {
 public:
  double Length() const { return length; }
  void SetLengthFrequency(double metres, double hz);
  void SetPolarisation(int p) override;
  bool Read() override;
  void Write() const override;

 protected:
  Qel_Antenna_Genpole(int role, double fraction);
  virtual int Keyword() const = 0;
  double length;
};

#define QEL_WIRE_ANTENNA(Class, type, name, keyword, fraction)                        \
  class Class : public Qel_Antenna_Genpole {                                          \
   public:                                                                            \
    explicit Class(int r) : Qel_Antenna_Genpole(r, fraction) {}                       \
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

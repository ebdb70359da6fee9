// Kernel antenna record.  The transmitter and receiver sets own these
// records, so the record and its lifecycle live in the scene layer; the
// transmit pattern that the field computation evaluates lives beside the
// field code (kernel/propagation/field/antenna.h).
#pragma once

enum AntennaType : int {
  ANTENNA_ISOTROPIC = 1,
  ANTENNA_DIPOLE = 2,
  ANTENNA_SHORTDIPOLE = 3,
  ANTENNA_MONOPOLE = 4,
  ANTENNA_SHORTMONOPOLE = 5,
};

enum AntennaRole : int {
  ANTENNA_RECEIVING = 1,
  ANTENNA_TRANSMITTING = 2,
};

enum AntennaPolarisation : int {
  POLARISATION_VERTICAL = 0,
  POLARISATION_HORIZONTAL = 1,
  POLARISATION_RHCP = 2,
  POLARISATION_LHCP = 3,
};

// Field order mirrors the antenna block of the settings record.  The
// "carried" fields are never set by the kernel; they only travel between
// the settings block and result files.
struct TDAntenna {
  double param4, param5;  // carried
  double power;           // W
  double length;          // m, wire types
  double radius;          // carried
  double orientation[2];  // rad; stored and copied back only
  double param1, param2, param3;  // carried
  double frequency;   // Hz
  double wavelength;  // m
  double wavenumber;  // 1/m
  double amplitude;   // far-field amplitude factor from the application's model
  int type;           // AntennaType
  int kind;           // AntennaRole
  int polarisation;   // AntennaPolarisation; 0 for the wire types
  int patternrows, patterncols;  // carried
  double* pattern;    // rows x cols doubles, none in this system
};

// Lifecycle
// A zeroed record of the given role without a pattern table; the caller
// fills it with AntennaSet and owns it.
TDAntenna* AntennaCreate(int kind);
// Fills the record from the antenna block of uidata (angles to radians).
// An unknown type is fatal: the application never writes one.
void AntennaSet(TDAntenna* antenna);
// Frees the pattern table, if any, and the record; returns null.
TDAntenna* AntennaDestroy(TDAntenna* antenna);

// The power result: for every sample of one receiver set-up and one
// transmitter, the coherent sum of the path amplitudes and the sum of the
// path powers, stored in the voltage file (kind 12, ASCII).  Filled either
// by the kernel's power hooks while a power run computes, or by reading a
// field file (the field-to-power conversion).
//
// Units: the receive antenna's wave factor lambda^2 D / (4 pi eta) (taken
// with the transmitter's wavelength) times its efficiency times 1/2 is the
// square of `Scale`, so that the squared magnitude of a scaled path
// amplitude is the power in watts the path delivers; a sample's coherent
// power is |Voltage(i)|^2, its incoherent power Power(i) (-1 marks a
// sample inside an object).
//
// Sample indices come from outside (the kernel's receiver set, a field
// file) and are checked against the set-up's count before anything is
// stored: a file record outside the range fails the read ("Unexpected
// value"), a hook call outside it is a fatal internal error.
#pragma once
#include <complex>
#include <iosfwd>

#include "app/domain/Qel_Field.h"
#include "app/framework/Qel_File.h"
#include "app/framework/message.h"
#include "kernel/base/c.h"

class Qel_Receiver;
class Qel_Transmitter;
struct TDField;

class Qel_Voltage {
 public:
  // The target of the kernel hooks during a power run, else null.
  static Qel_Voltage* vol_hack;

  // Lifecycle
  // Both files empty, no sets, no samples, interactive.
  Qel_Voltage();
  // A power run's result, written to `voltage_name`: takes ownership of
  // `rx` (a clone of the aggregate's set-up), borrows `tx` (the selected
  // transmitter); both must exist and the set-up must carry an antenna
  // (else the fatal "in Qel_Voltage::Qel_Voltage(): ...?").  All sums 0;
  // becomes the hook target.  Throws std::bad_alloc (with `rx` deleted)
  // when the sums of a set that large cannot be had.
  Qel_Voltage(const leda::string& voltage_name, Qel_Receiver* rx, Qel_Transmitter* tx,
              unsigned crc);
  // A conversion of `field_name` into `voltage_name`; set `crc` to the
  // loaded environment's stamp before Read.
  Qel_Voltage(const leda::string& field_name, const leda::string& voltage_name);
  // Deletes the owned sets, frees the sums; no longer the hook target.
  virtual ~Qel_Voltage();
  Qel_Voltage(const Qel_Voltage&) = delete;
  // Copies the files, the numbers, the sums and its own copies of the
  // other's receiver set-up and transmitter.
  Qel_Voltage& operator=(const Qel_Voltage& other);

  // Accumulation
  void Clear();  // every sum 0
  // Adds one path at its receiver sample.
  void Voltage(const Qel_Field& f);
  // The same from the kernel's record (the power hook): the arrival angles
  // are formed only for a receiving antenna with a direction, not for an
  // isotropic one, which takes none.
  void Voltage(const TDField& f);
  void MarkInside(int i);  // power -1

  // Files
  // The conversion: keeps `index` (the transmitter whose paths count) and
  // `mode` (RUN_INTERACTIVE: the receive antenna is asked; RUN_SCRIPT), reads
  // the field file and writes the voltage file.  True only when both
  // succeeded; a failed read writes nothing.
  bool Read(int index, int mode);
  // The field-file body reader (through Qel_Voltage_Read).
  bool Read();
  // Writes the voltage file; the file handle's result (1 only when the
  // file was written whole and replaced the old one).
  int Write(int mode);
  // The voltage-file body writer (through Qel_Voltage_Write).
  void Write() const;

  // Queries
  int Number() const { return n; }
  std::complex<double> VoltageAt(int i) const { return {voltages[i].re, voltages[i].im}; }
  double PowerAt(int i) const { return powers[i]; }
  double WaveFactor() const { return wavefactor; }
  double Scale() const { return scale; }
  int TransmitterIndex() const { return txindex; }
  const Qel_Receiver* Receiver() const { return receiver; }
  const Qel_Transmitter* Transmitter() const { return transmitter; }

  unsigned crc = 0;  // the environment stamp the result belongs to

 private:
  // Wave factor and scale from the receive antenna and the transmitter's
  // wavelength, n from the set-up, both sums allocated and cleared; false
  // (no sums, n 0) when the memory for them cannot be had.
  bool Setup();
  void FreeSums();
  void DropSets();
  bool ReadTransmitter();
  bool ReadReceiver();

  Qel_File field_file;
  Qel_File voltage_file;
  Qel_Receiver* receiver = nullptr;
  Qel_Transmitter* transmitter = nullptr;
  TDComplex* voltages = nullptr;
  double* powers = nullptr;
  double wavefactor = 0;
  double scale = 0;
  int n = 0;
  int txindex = 0;
  int mode = RUN_INTERACTIVE;
  bool owns_receiver = false;
  bool owns_transmitter = false;
};

// The file handle's callbacks: the object being read or written.
int Qel_Voltage_Read();
void Qel_Voltage_Write();

// Neither reads nor writes anything.
std::istream& operator>>(std::istream& in, Qel_Voltage& v);
std::ostream& operator<<(std::ostream& out, const Qel_Voltage& v);

// The kernel's power hooks (registered in its hook table when this module
// is linked; Qel_VoltageInstallHooks registers them again).  Both act on
// vol_hack and do nothing without one.
extern "C" void ComputePower(TDField* f);
extern "C" void MarkInsidePower(int i);
void Qel_VoltageInstallHooks();

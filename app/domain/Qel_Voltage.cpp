#include "app/domain/Qel_Voltage.h"

#include <cmath>
#include <new>

#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/domain/domain_window.h"
#include "app/framework/message.h"
#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/base/zumem.h"
#include "kernel/propagation/field/field.h"
#include "kernel/scene/antenna.h"
#include "kernel/scene/control.h"
#include "kernel/scene/qz_token.h"

Qel_Voltage* Qel_Voltage::vol_hack = nullptr;

namespace {

// The object whose file is being read or written.
Qel_Voltage* rp = nullptr;

// Sets rp for the scope of one file operation.
class FileTarget {
 public:
  explicit FileTarget(Qel_Voltage* v) { rp = v; }
  ~FileTarget() { rp = nullptr; }
  FileTarget(const FileTarget&) = delete;
  FileTarget& operator=(const FileTarget&) = delete;
};

}  // namespace

// ---- lifecycle

Qel_Voltage::Qel_Voltage() : field_file(), voltage_file() {}

Qel_Voltage::Qel_Voltage(const leda::string& voltage_name, Qel_Receiver* rx,
                         Qel_Transmitter* tx, unsigned stamp)
    : crc(stamp),
      voltage_file(voltage_name, KIND_VOLTAGE, HEADER_ASCII, Qel_Voltage_Write),
      receiver(rx),
      transmitter(tx),
      owns_receiver(true) {
  // the run command refuses a run without them; reaching here is a bug
  if (!tx) ZuErrorHandler(ERR_FATAL, "in Qel_Voltage::Qel_Voltage(): no transmitter?");
  if (!rx || !rx->Antenna())
    ZuErrorHandler(ERR_FATAL, "in Qel_Voltage::Qel_Voltage(): no receive antenna?");
  txindex = tx->index;
  // a set too large for the memory ends the run that asked for it
  if (!Setup()) {
    DropSets();
    throw std::bad_alloc();
  }
  Qel_VoltageInstallHooks();
  vol_hack = this;
}

Qel_Voltage::Qel_Voltage(const leda::string& field_name, const leda::string& voltage_name)
    : field_file(field_name, KIND_FIELD, Qel_Voltage_Read, nullptr),
      voltage_file(voltage_name, KIND_VOLTAGE, HEADER_ASCII, Qel_Voltage_Write) {}

Qel_Voltage::~Qel_Voltage() {
  DropSets();
  if (rp == this) rp = nullptr;
  if (vol_hack == this) vol_hack = nullptr;
}

Qel_Voltage& Qel_Voltage::operator=(const Qel_Voltage& other) {
  if (this == &other) return *this;
  DropSets();
  field_file = other.field_file;
  voltage_file = other.voltage_file;
  if (other.receiver) {
    receiver = other.receiver->Clone();
    owns_receiver = true;
  }
  if (other.transmitter) {
    transmitter = other.transmitter->Clone();
    owns_transmitter = true;
  }
  wavefactor = other.wavefactor;
  scale = other.scale;
  txindex = other.txindex;
  crc = other.crc;
  mode = other.mode;
  n = receiver && other.voltages ? other.n : 0;
  if (n > 0) {
    voltages = static_cast<TDComplex*>(ZuMemAllocArray(size_t(n), sizeof(TDComplex)));
    powers = static_cast<double*>(ZuMemAllocArray(size_t(n), sizeof(double)));
    for (int i = 0; i < n; ++i) {
      voltages[i] = other.voltages[i];
      powers[i] = other.powers[i];
    }
  }
  return *this;
}

bool Qel_Voltage::Setup() {
  FreeSums();
  const Qel_Antenna* a = receiver->Antenna();
  wavefactor = a->WaveFactor(transmitter->antenna->Wavelength());
  scale = std::sqrt(wavefactor * a->Efficiency() * 0.5);
  n = receiver->Number();
  if (n > 0) {
    // one sum per receiver: a set too large for the memory is the run's
    // failure, not the program's end
    voltages = static_cast<TDComplex*>(ZuMemTryAllocArray(size_t(n), sizeof(TDComplex)));
    powers = static_cast<double*>(ZuMemTryAllocArray(size_t(n), sizeof(double)));
    if (!voltages || !powers) {
      if (voltages) ZuMemFreeArray(voltages, size_t(n), sizeof(TDComplex));
      if (powers) ZuMemFreeArray(powers, size_t(n), sizeof(double));
      voltages = nullptr;
      powers = nullptr;
      n = 0;
      return false;
    }
  }
  Clear();
  return true;
}

// Global objects may outlive the kernel's allocator, whose blocks are
// gone then.
void Qel_Voltage::FreeSums() {
  if (voltages && ZuHaveMemory()) {
    ZuMemFreeArray(voltages, size_t(n), sizeof(TDComplex));
    ZuMemFreeArray(powers, size_t(n), sizeof(double));
  }
  voltages = nullptr;
  powers = nullptr;
  n = 0;
}

void Qel_Voltage::DropSets() {
  FreeSums();
  if (owns_receiver) delete receiver;
  if (owns_transmitter) delete transmitter;
  receiver = nullptr;
  transmitter = nullptr;
  owns_receiver = owns_transmitter = false;
}

// ---- accumulation

void Qel_Voltage::Clear() {
  for (int i = 0; i < n; ++i) {
    voltages[i] = TDComplex{0, 0};
    powers[i] = 0;
  }
}

void Qel_Voltage::Voltage(const Qel_Field& f) {
  const int r = f.rxindex;
  if (r < 0 || r >= n) ZuErrorHandler(ERR_FATAL, "in Qel_Voltage::Voltage(): receiver index?");
  const double incident[2][2] = {{f.field.first.re, f.field.first.im},
                                 {f.field.second.re, f.field.second.im}};
  double v[2];
  receiver->Antenna()->Voltage(f.rxtheta, f.rxphi, incident, v);
  v[0] *= scale;
  v[1] *= scale;
  voltages[r].re += v[0];
  voltages[r].im += v[1];
  powers[r] += v[0] * v[0] + v[1] * v[1];
}

void Qel_Voltage::Voltage(const TDField& f) {
  Voltage(Qel_Field::Arrival(f, receiver->Antenna()->Type() != ANTENNA_ISOTROPIC));
}

void Qel_Voltage::MarkInside(int i) {
  if (i < 0 || i >= n) ZuErrorHandler(ERR_FATAL, "in Qel_Voltage::MarkInside(): receiver index?");
  powers[i] = -1;
}

// ---- field file (the conversion)

bool Qel_Voltage::Read(int index, int m) {
  txindex = index;
  mode = m;
  FileTarget target(this);
  if (!field_file.OpenAndRead()) return false;
  return voltage_file.OpenAndWrite() == 1;
}

bool Qel_Voltage::ReadTransmitter() {
  if (NextToken() != TK_TRANSMITTER) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "No transmitter found in field file.");
    return false;
  }
  transmitter = TxReadIndex(txindex);
  owns_transmitter = transmitter != nullptr;
  if (!transmitter) return false;
  SkipOptionalToken(TOKEN_END);
  return true;
}

bool Qel_Voltage::ReadReceiver() {
  if (NextToken() != TK_RECEIVER) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "No receiver found in field file.");
    return false;
  }
  const int kind = NextToken();
  switch (kind) {
    case TK_TRAJECTORY: receiver = new Qel_Receiver_Tra; break;
    case TK_REGION: receiver = new Qel_Receiver_Region; break;
    case TK_LIST:
      PopToken();
      receiver = new Qel_Receiver_List;
      break;
    case TK_GRID: receiver = new Qel_Receiver_Grid; break;
    default:
      ErrorMessage(MESSAGE_ACKNOWLEDGE, "Receiver must not be of type point.");
      return false;
  }
  owns_receiver = true;
  if (!receiver->Read() || TokenErrorPeek()) return false;
  SkipOptionalToken(TOKEN_END);
  return true;
}

// Header, stamp, the two sets, the antenna question, then the records
// until `end` (left for the token library).  Any failure leaves the sets
// read so far with this object, which frees them.
bool Qel_Voltage::Read() {
  DropSets();
  const int form = ReadHeader(KIND_FIELD);
  if (form == 0) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Field file has unknown format.");
    return false;
  }
  if (form == HEADER_BINARY) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Binary format for field file not supported.");
    return false;
  }
  field_file.format = form;
  if (NextToken() == TK_ENVIRONMENT) {
    const unsigned stamp = GetUInt32();
    if (TokenErrorPeek()) return false;
    if (stamp != crc) {
      if (!ErrorMessage(MESSAGE_QUESTION,
                        "Field file seems not to be computed with current environment."
                        "Do you want to continue?"))
        return false;
      crc = stamp;
    }
  } else {
    PopToken();
  }
  if (!ReadTransmitter() || !ReadReceiver()) return false;
  // the received-power dialog is window code: an interactive run runs in a
  // program with the window half
  if (mode == RUN_INTERACTIVE && !Qel_DomainWindowGet("Qel_Voltage::Read")
                        .calculate_power(receiver, transmitter->antenna->Frequency()))
    return false;
  if (!Setup()) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE,
                 leda::string("Not enough memory for a run over %d receivers.", receiver->Number()));
    return false;
  }
  for (;;) {
    const int code = NextToken();
    PopToken();
    if (code == TOKEN_END) return true;
    Qel_Field f;
    if (!f.Read()) return false;
    // a field file's indices refer to the receiver set of its own header
    if (f.rxindex < 0 || f.rxindex >= n) {
      UnExpectedValue();
      return false;
    }
    if (f.txindex == txindex) Voltage(f);
  }
}

// ---- voltage file

int Qel_Voltage::Write(int m) {
  mode = m;
  FileTarget target(this);
  return voltage_file.OpenAndWrite();
}

// The power-coverage window takes only a grid; a region's samples are the
// nodes of its grid, so the region goes out as that grid, as the kernel
// writes it in every result-file header.
void Qel_Voltage::Write() const {
  PutToken(1, TK_TRANSMITTER);
  PutToken(1, TK_SIMPLE);
  PutToken(0, TK_INDEX);
  PutInt(txindex);
  if (transmitter) transmitter->Write();
  if (const auto* region = dynamic_cast<const Qel_Receiver_Region*>(receiver)) {
    Qel_Receiver_Grid g;
    g.grid = region->grid;
    g.relative = region->relative;
    g.SetAntenna(region->Antenna() ? region->Antenna()->Clone() : nullptr);
    g.Write();
  } else if (receiver) {
    receiver->Write();
  }
  for (int i = 0; i < n; ++i) {
    PutReal(voltages[i].re);
    PutReal(voltages[i].im);
    PutReal(powers[i]);
    PutToken(0, TOKEN_NEWLINE);
  }
}

int Qel_Voltage_Read() { return rp && rp->Read() ? 1 : 0; }

void Qel_Voltage_Write() {
  if (rp) rp->Write();
}

std::istream& operator>>(std::istream& in, Qel_Voltage&) { return in; }
std::ostream& operator<<(std::ostream& out, const Qel_Voltage&) { return out; }

// ---- kernel hooks

extern "C" void ComputePower(TDField* f) {
  if (!Qel_Voltage::vol_hack || !f) return;
  Qel_Voltage::vol_hack->Voltage(*f);
}

extern "C" void MarkInsidePower(int i) {
  if (Qel_Voltage::vol_hack) Qel_Voltage::vol_hack->MarkInside(i);
}

void Qel_VoltageInstallHooks() {
  controlhooks.power = ComputePower;
  controlhooks.insidepower = MarkInsidePower;
}

namespace {
// Before main, so that a power run finds the hooks whoever starts it.
struct Installer {
  Installer() { Qel_VoltageInstallHooks(); }
} installer;
}  // namespace

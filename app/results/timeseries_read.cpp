/*
 * Reads a voltage file's complex voltages and power sums, turns them into dB samples with running
 * extremes, and writes them out as columns. For the batch export, Qel_StoreTimeseries hands
 * ResultExport two callbacks: the first opens the file through Qel_File, which calls back into
 * ReadSamples, and the second sorts and prints what was kept. The sample object owns the
 * transmitter and receiver built during the read, and each new read starts by clearing them.
 */
#include "app/results/timeseries_read.h"

#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>

#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/framework/Qel_File.h"
#include "app/framework/message.h"
#include "app/framework/version.h"
#include "app/results/result_export.h"
#include "app/results/result_read.h"
#include "kernel/base/token.h"
#include "kernel/scene/control.h"
#include "kernel/scene/qz_token.h"

namespace {

// 1 W gives 30 dBm and 0.001 W gives 0 dBm. Callers test for a positive value first, since zero
// would give minus infinity.
double Dbm(double watts) { return 10 * std::log10(watts) + 30; }

int Order(double a, double b) { return a < b ? -1 : b < a ? 1 : 0; }

// Start values beyond any real sample, so that the first one replaces them through fmin and fmax.
const Qel_Timeseries_item kMinimumStart(DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX);
const Qel_Timeseries_item kMaximumStart(-DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX);

}  // namespace

int compare(const Qel_Timeseries_item& a, const Qel_Timeseries_item& b) {
  if (int c = Order(a.distance, b.distance)) return c;
  if (int c = Order(a.power, b.power)) return c;
  if (int c = Order(a.sum, b.sum)) return c;
  if (int c = Order(a.fast, b.fast)) return c;
  return Order(a.phase, b.phase);
}

Qel_TimeseriesSamples::Qel_TimeseriesSamples(int selected)
    : transmitter_index(selected), minimum(kMinimumStart), maximum(kMaximumStart) {}

Qel_TimeseriesSamples::~Qel_TimeseriesSamples() {
  delete transmitter;
  delete receiver;
}

int Qel_TimeseriesSamples::TransmitterIndex() const {
  return transmitter ? transmitter->index : transmitter_index;
}

// The pointers are nulled after the delete, because a read that fails early leaves them unset and
// the destructor deletes them again.
void Qel_TimeseriesSamples::Clear() {
  samples.clear();
  delete transmitter;
  transmitter = nullptr;
  delete receiver;
  receiver = nullptr;
  minimum = kMinimumStart;
  maximum = kMaximumStart;
}

// The sections must come in file order: optional environment, transmitter, receiver. A failure
// midway keeps the samples appended so far until the next Clear, so callers must heed the result;
// `longest` is not set when a failure comes before the sample loop.
int Qel_TimeseriesSamples::ReadSamples(Qel_File& file, double& longest) {
  Clear();
  if (!ResultReadHeader(KIND_VOLTAGE, "Voltage file has unknown format.",
                        "Binary format for voltage file is not supported."))
    return 0;
  file.format = HEADER_ASCII;
  // the stamp of the environment the result was computed in: not compared
  if (NextToken() == TK_ENVIRONMENT) {
    GetUInt32();
    if (TokenErrorPeek()) return 0;
  } else {
    // The word belongs to the next section, so it is put back for the transmitter test to read
    // again.
    PopToken();
  }
  if (NextToken() != TK_TRANSMITTER) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "No transmitter found in voltage file.");
    return 0;
  }
  transmitter = ResultTransmitterRead("Transmitter in voltage file is not simple.");
  if (!transmitter || TokenErrorPeek()) return 0;
  SkipOptionalToken(TOKEN_END);
  if (NextToken() != TK_RECEIVER) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "No receiver found in voltage file.");
    return 0;
  }
  if (NextToken() != TK_TRAJECTORY) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Receiver is not of type trajectory in voltage file.");
    return 0;
  }
  PopToken();
  receiver = new Qel_Receiver_Tra;
  if (!receiver->Read() || TokenErrorPeek()) return 0;
  SkipOptionalToken(TOKEN_END);

  // three numbers per sample must stand in the file before any is kept
  const int n = receiver->Number();
  // Widened before multiplying, so a huge count cannot overflow int: 1000 samples need 3000
  // numbers, at least 6000 bytes.
  if (!ResultCountFits(3 * uint64_t(n), kResultAsciiNumber, 8)) return 0;
  // a route read from a file has two corners at least, so samples
  assert(n > 0);
  const double cut = tolerance.minpower;
  longest = -DBL_MAX;
  for (int i = 0; i < n; ++i) {
    const double re = GetFiniteDouble();
    const double im = GetFiniteDouble();
    const double s = GetFiniteDouble();
    if (TokenErrorPeek()) return 0;
    // Two finite parts can still overflow here: 1e200 squared is infinite, which the next check
    // refuses.
    const double p = re * re + im * im;
    if (!ResultFinite(p)) return 0;
    // The 0 for a value without logarithm is only a filler; the lines below test p and s again
    // before using dp or ds.
    const double dp = p > 0 ? Dbm(p) : 0, ds = s > 0 ? Dbm(s) : 0;
    Qel_Timeseries_item t;
    t.distance = receiver->trajectory.Length(i);
    t.power = p > 0 ? std::fmax(cut, dp) : cut;
    t.sum = s > 0 ? std::fmax(cut, ds) : cut;
    // With a cut of -100 dBm, p = 1e-6 W and s = 1e-7 W give -30 and -40 dBm, so fast is 10 dB.
    // With s = 1e-14 W (-110 dBm) sum is raised to -100 and fast becomes 0, not a ratio against
    // the cut.
    t.fast = p > 0 && s > 0 && dp >= cut && ds >= cut ? dp - ds : 0;
    // Rounding residue of nearly equal powers is flattened to an exact 0.
    if (std::fabs(t.fast) <= 1e-7) t.fast = 0;
    t.phase = std::atan2(im, re);
    minimum.power = std::fmin(minimum.power, t.power);
    minimum.sum = std::fmin(minimum.sum, t.sum);
    minimum.fast = std::fmin(minimum.fast, t.fast);
    minimum.phase = std::fmin(minimum.phase, t.phase);
    maximum.power = std::fmax(maximum.power, t.power);
    maximum.sum = std::fmax(maximum.sum, t.sum);
    maximum.fast = std::fmax(maximum.fast, t.fast);
    maximum.phase = std::fmax(maximum.phase, t.phase);
    longest = std::fmax(longest, t.distance);
    samples.append(t);
  }
  return 1;
}

// Distances with ten digits: on a long route "%g" would merge neighbours
// (10000.1 and 10000.15).
void Qel_TimeseriesSamples::WriteSampleColumns(FILE* out) {
  Qel_TimeseriesSamples& self = *this;
  // Sorts the stored list itself, so Samples() shows the new order afterwards.
  self.samples.sort();
  std::fprintf(out, "# %s\n", kQelVersionLine);
  std::fputs(ResultExportDate().cstring(), out);
  std::fputs("\n", out);
  std::fputs("# timeseries\n", out);
  std::fprintf(out, "# transmitter index %d\n", self.TransmitterIndex());
  std::fputs("# distance [m]   power [dBm]   sum [dBm]   fast [dB]   phase [rad]\n", out);
  for (const Qel_Timeseries_item& t : self.samples)
    std::fprintf(out, "%.10g %g %g %g %g \n", t.distance, t.power, t.sum, t.fast, t.phase);
}

namespace {

// The voltage file read for its samples alone (the batch export).
class SamplesFile : public Qel_TimeseriesSamples {
 public:
  SamplesFile(const leda::string& name, int selected)
      : Qel_TimeseriesSamples(selected), file(name, KIND_VOLTAGE, ReadBody, nullptr) {}

  int ReadFile() {
    // ReadBody is static and gets no object, so this pointer tells it whose read is running; it is
    // valid only during OpenAndRead, which allows one read at a time.
    reading = this;
    const int r = file.OpenAndRead();
    reading = nullptr;
    return r;
  }

  Qel_File file;

 private:
  static int ReadBody() {
    double longest;
    return reading ? reading->ReadSamples(reading->file, longest) : 0;
  }
  static SamplesFile* reading;
};

SamplesFile* SamplesFile::reading = nullptr;

}  // namespace

bool Qel_StoreTimeseries(const leda::string& power_file, int transmitter,
                         const leda::string& output) {
  SamplesFile t(power_file, transmitter);
  return ResultExport(
      1, output, t.file, [](void* self) { return static_cast<SamplesFile*>(self)->ReadFile(); },
      [](void* self, FILE* out) { static_cast<SamplesFile*>(self)->WriteSampleColumns(out); }, &t);
}

std::istream& operator>>(std::istream& in, Qel_Timeseries_item&) { return in; }
std::ostream& operator<<(std::ostream& out, const Qel_Timeseries_item&) { return out; }

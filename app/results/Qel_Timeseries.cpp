/*
 * Turns a voltage file into power, sum, fast variation and phase along a receiver route, then
 * draws one of these curves or exports them all as text. Read does the central work: it takes the
 * transmitter and the trajectory from the token stream, converts one complex voltage and one power
 * sum per receiver sample, and tracks the extremes that scale the plot. Drawing, information text
 * and export use the stored samples and extremes, so a read must come first. The object owns the
 * transmitter and receiver it reads.
 */
#include "app/results/Qel_Timeseries.h"

#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>

#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/framework/Qel_WPrint.h"
#include "app/framework/message.h"
#include "app/results/result_export.h"
#include "app/results/result_read.h"
#include "kernel/base/physics.h"
#include "kernel/base/token.h"
#include "kernel/scene/control.h"
#include "kernel/scene/qz_token.h"
#include "platform/leda/ps_file.h"
#include "platform/leda/window.h"

namespace {

constexpr double kDegrees = kDegreesPerRadian;

// Watts to dBm: 0.001 W gives -30 + 30 = 0 dBm. The argument must be above 0, which callers test
// first, since the logarithm of 0 is minus infinity.
double Dbm(double watts) { return 10 * std::log10(watts) + 30; }

int Order(double a, double b) { return a < b ? -1 : b < a ? 1 : 0; }

// The extremes start reversed, so the first sample replaces both the minimum and the maximum of
// each tracked value.
const Qel_Timeseries_item kMinimumStart(DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX);
const Qel_Timeseries_item kMaximumStart(-DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX);

// The value of a curve kind in an item as stored (the phase in radians);
// false for another kind.
bool CurveValue(int kind, const Qel_Timeseries_item& t, double& v) {
  switch (kind) {
    case TS_POWER: v = t.power; return true;
    case TS_SUM: v = t.sum; return true;
    case TS_FAST: v = t.fast; return true;
    case TS_PHASE: v = t.phase; return true;
    default: return false;
  }
}

// A stored value as the window draws it: the phase in degrees.
double Drawn(int kind, double v) { return kind == TS_PHASE ? v * kDegrees : v; }

// The unit of a curve's stored values.
const char* CurveUnit(int kind) {
  switch (kind) {
    case TS_FAST: return "[dB]";
    case TS_PHASE: return "[rad]";
    default: return "[dBm]";
  }
}

}  // namespace

// A result of 0 falls through to the next field, so rows with equal distance still get a fixed
// order. The list's sort in WriteColumns relies on this function.
int compare(const Qel_Timeseries_item& a, const Qel_Timeseries_item& b) {
  if (int c = Order(a.distance, b.distance)) return c;
  if (int c = Order(a.power, b.power)) return c;
  if (int c = Order(a.sum, b.sum)) return c;
  if (int c = Order(a.fast, b.fast)) return c;
  return Order(a.phase, b.phase);
}

Qel_Timeseries::Qel_Timeseries(const leda::string& file, int curve, int selected)
    : Qel_PlotWin(file, KIND_VOLTAGE, "Timeseries"),
      kind(curve),
      transmitter_index(selected),
      minimum(kMinimumStart),
      maximum(kMaximumStart) {}

Qel_Timeseries::~Qel_Timeseries() {
  delete transmitter;
  delete receiver;
}

const char* Qel_Timeseries::KindName(int k) {
  switch (k) {
    case TS_POWER: return "Power Variation";
    case TS_SUM: return "Power Sum Variation";
    case TS_FAST: return "Fast Variation";
    case TS_PHASE: return "Phase Variation";
    default: return "";
  }
}

int Qel_Timeseries::TransmitterIndex() const {
  return transmitter ? transmitter->index : transmitter_index;
}

// Makes a repeated Read start from nothing. The pointers are set to null after the delete because
// Read can fail before it assigns them again, and the destructor would then delete them twice.
void Qel_Timeseries::Clear() {
  samples.clear();
  delete transmitter;
  transmitter = nullptr;
  delete receiver;
  receiver = nullptr;
  minimum = kMinimumStart;
  maximum = kMaximumStart;
}

int Qel_Timeseries::Read() {
  Clear();
  if (!ResultReadHeader(KIND_VOLTAGE, "Voltage file has unknown format.",
                        "Binary format for voltage file is not supported."))
    return 0;
  format = HEADER_ASCII;
  // the stamp of the environment the result was computed in: not compared
  if (NextToken() == TK_ENVIRONMENT) {
    // The stamp's number is consumed only to move the reader on to the transmitter.
    GetUInt32();
    if (TokenErrorPeek()) return 0;
  } else {
    // The stamp is optional: any other token goes back so that the transmitter test below sees it.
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
  // The trajectory keyword was only looked at to check the type; it goes back for the receiver's
  // own Read.
  PopToken();
  receiver = new Qel_Receiver_Tra;
  if (!receiver->Read() || TokenErrorPeek()) return 0;
  SkipOptionalToken(TOKEN_END);

  // three numbers per sample must stand in the file before any is kept
  const int n = receiver->Number();
  // The count is widened before the multiplication, so three times a large `n` cannot overflow an
  // int.
  if (!ResultCountFits(3 * uint64_t(n), kResultAsciiNumber, 8)) return 0;
  // a route read from a file has two corners at least, so samples
  assert(n > 0);
  const double cut = tolerance.minpower;
  double longest = -DBL_MAX;
  for (int i = 0; i < n; ++i) {
    const double re = GetFiniteDouble();
    const double im = GetFiniteDouble();
    const double s = GetFiniteDouble();
    if (TokenErrorPeek()) return 0;
    const double p = re * re + im * im;
    // Two finite parts can still overflow when squared, so the computed power is tested as well.
    if (!ResultFinite(p)) return 0;
    // The 0 stands in where there is no logarithm; the tests on `p` and `s` below keep it from
    // being used as a level.
    const double dp = p > 0 ? Dbm(p) : 0, ds = s > 0 ? Dbm(s) : 0;
    Qel_Timeseries_item t;
    t.distance = receiver->trajectory.Length(i);
    t.power = p > 0 ? std::fmax(cut, dp) : cut;
    t.sum = s > 0 ? std::fmax(cut, ds) : cut;
    // With p = 0.001 W, s = 0.002 W and a cut of -100 dBm, the levels are 0 and about 3.01 dBm and
    // the variation is about -3.01 dB. With a cut of 1 dBm, power is raised to 1 and the variation
    // becomes 0, because a difference from a raised level would mean nothing.
    t.fast = p > 0 && s > 0 && dp >= cut && ds >= cut ? dp - ds : 0;
    // Differences of up to 1e-7 dB in size count as no variation.
    if (std::fabs(t.fast) <= 1e-7) t.fast = 0;
    // In radians from -pi to pi; re = 0 and im = 1 give pi/2, drawn as 90 degrees. A zero voltage
    // does not fail here.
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

  double low, high;
  // An unknown kind still counts as a successful read: the samples are complete for the export,
  // and only the plot's range, title and labels are left unset.
  if (!CurveValue(kind, minimum, low) || !CurveValue(kind, maximum, high)) return 1;
  Setup(longest, Drawn(kind, low), Drawn(kind, high));
  title = KindName(kind);
  x_label = "[m]";
  y_label = kind == TS_PHASE ? "[deg]" : CurveUnit(kind);
  return 1;
}

leda::list<leda::point> Qel_Timeseries::Points() const {
  leda::list<leda::point> pts;
  for (const Qel_Timeseries_item& t : samples) {
    double v;
    // The kind is the same for every sample, so an unknown one stops at the first and the list
    // stays empty.
    if (!CurveValue(kind, t, v)) break;
    pts.append(leda::point(t.distance, Drawn(kind, v)));
  }
  return pts;
}

void Qel_Timeseries::Draw(leda::drawable& d) const {
  d.set_mode(leda::src_mode);
  const leda::list<leda::point> pts = Points();
  // The white box covers the old picture, so it must come before the axes and the curve.
  d.draw_box(d.xmin(), d.ymin(), d.xmax(), d.ymax(), leda::white);
  DrawAxes(d);
  DrawLines(d, pts);
}

leda::string Qel_Timeseries::Information() const {
  double high = DBL_MAX, low = -DBL_MAX;
  const bool known = CurveValue(kind, maximum, high) && CurveValue(kind, minimum, low);
  const char* unit = CurveUnit(kind);
  // The doubled backslashes put the panel's own line-break and font commands into the text, not
  // real newlines.
  leda::string s = "Timeseries Information...\\n";
  s = s + "------------------------------------------\\n";
  s = s + "\\tt Type............: " + (known ? KindName(kind) : "Error") + "\\n";
  s = s + leda::string("\\tt Index of Tx.....: %d\\n", TransmitterIndex());
  // Values appear in their stored unit, so a phase is given in radians here although the plot
  // shows degrees.
  s = s + leda::string("\\tt Maximum Value...: %g ", high) + unit + "\\n";
  s = s + leda::string("\\tt Minimum Value...: %g ", low) + unit + "\\n";
  s = s + leda::string("\\tt Receiver Samples: %d\\n", receiver ? receiver->Number() : 0);
  return s;
}

bool Qel_Timeseries::WriteCustom(int form, const leda::string& output) {
  // The export takes plain callbacks, so the object travels as `this` through a void pointer and
  // both callbacks cast it back to this same class.
  return ResultExport(
      form, output, File(),
      [](void* self) { return static_cast<Qel_Timeseries*>(self)->ReadFile(); }, WriteColumns,
      this);
}

// Distances with ten digits: on a long route "%g" would merge neighbours
// (10000.1 and 10000.15).
void Qel_Timeseries::WriteColumns(void* object, FILE* out) {
  Qel_Timeseries& self = *static_cast<Qel_Timeseries*>(object);
  // Sorts the object's own list, so Samples() and Points() follow this order afterwards.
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

bool Qel_StoreTimeseries(const leda::string& power_file, int transmitter,
                         const leda::string& output) {
  // The kind passed here has no effect on the output, since WriteColumns writes all four values of
  // each sample. The given index gives way to the one in the file once that is read.
  Qel_Timeseries t(power_file, TS_POWER, transmitter);
  return t.WriteCustom(1, output);
}

std::istream& operator>>(std::istream& in, Qel_Timeseries_item&) { return in; }
std::ostream& operator<<(std::ostream& out, const Qel_Timeseries_item&) { return out; }
std::istream& operator>>(std::istream& in, Qel_Timeseries&) { return in; }
std::ostream& operator<<(std::ostream& out, const Qel_Timeseries&) { return out; }

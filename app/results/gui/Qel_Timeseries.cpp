/*
 * Draws one curve of a voltage file over the distance travelled and exports all four curves as
 * columns. Read loads the samples with their extremes and fits the plot frame to them; Points
 * later turns the samples into the line that Draw paints. CurveValue picks the stored figure for
 * the kind and Drawn converts it for the plot, so the phase is in degrees there but stays in
 * radians in the samples and the panel text.
 */
#include "app/results/gui/Qel_Timeseries.h"

#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>

#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/framework/gui/Qel_WPrint.h"
#include "app/framework/message.h"
#include "app/results/result_export.h"
#include "app/results/result_read.h"
#include "kernel/base/physics.h"
#include "kernel/base/token.h"
#include "kernel/scene/control.h"
#include "kernel/scene/qz_token.h"
#include "platform/leda/ps_file.h"
#include "platform/leda/gui/window.h"

namespace {

constexpr double kDegrees = kDegreesPerRadian;

// The value of a curve kind in an item as stored (the phase in radians);
// false for another kind.
bool CurveValue(int kind, const Qel_Timeseries_item& t, double& v) {
  // The extremes are kept as items too, so this one choice serves samples, minimum and maximum. An
  // unknown kind leaves `v` untouched, and Information relies on that for its preset values.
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
  // The default serves both power curves, and an unknown kind as well.
  switch (kind) {
    case TS_FAST: return "[dB]";
    case TS_PHASE: return "[rad]";
    default: return "[dBm]";
  }
}

}  // namespace

Qel_Timeseries::Qel_Timeseries(const leda::string& file, int curve, int selected)
    : Qel_PlotWin(file, KIND_VOLTAGE, "Timeseries"), Qel_TimeseriesSamples(selected), kind(curve) {}

Qel_Timeseries::~Qel_Timeseries() = default;

const char* Qel_Timeseries::KindName(int k) {
  switch (k) {
    case TS_POWER: return "Power Variation";
    case TS_SUM: return "Power Sum Variation";
    case TS_FAST: return "Fast Variation";
    case TS_PHASE: return "Phase Variation";
    default: return "";
  }
}

int Qel_Timeseries::Read() {
  double longest = -DBL_MAX;
  if (!ReadSamples(*this, longest)) return 0;

  double low, high;
  // An unknown kind still counts as a successful read, because the export needs the samples and
  // not the kind; only the frame and its labels are left unset.
  if (!CurveValue(kind, minimum, low) || !CurveValue(kind, maximum, high)) return 1;
  // The extremes take the same conversion as the points, or the curve would not fit its frame: a
  // phase range of -3.14159 to 3.14159 rad gives an axis from -180 to 180.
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
    // The kind is the same for every sample, so this can fail only at the first one, and the list
    // is then empty.
    if (!CurveValue(kind, t, v)) break;
    pts.append(leda::point(t.distance, Drawn(kind, v)));
  }
  return pts;
}

void Qel_Timeseries::Draw(leda::drawable& d) const {
  d.set_mode(leda::src_mode);
  const leda::list<leda::point> pts = Points();
  d.draw_box(d.xmin(), d.ymin(), d.xmax(), d.ymax(), leda::white);
  // The axes come after the white box, which would cover them, and before the curve, which
  // therefore lies on top.
  DrawAxes(d);
  DrawLines(d, pts);
}

leda::string Qel_Timeseries::Information() const {
  double high = DBL_MAX, low = -DBL_MAX;
  // If the kind is unknown, neither call writes its value, and the panel shows "Error" with the
  // two presets.
  const bool known = CurveValue(kind, maximum, high) && CurveValue(kind, minimum, low);
  const char* unit = CurveUnit(kind);
  leda::string s = "Timeseries Information...\\n";
  s = s + "------------------------------------------\\n";
  s = s + "\\tt Type............: " + (known ? KindName(kind) : "Error") + "\\n";
  s = s + leda::string("\\tt Index of Tx.....: %d\\n", TransmitterIndex());
  s = s + leda::string("\\tt Maximum Value...: %g ", high) + unit + "\\n";
  s = s + leda::string("\\tt Minimum Value...: %g ", low) + unit + "\\n";
  s = s + leda::string("\\tt Receiver Samples: %d\\n", receiver ? receiver->Number() : 0);
  return s;
}

bool Qel_Timeseries::WriteCustom(int form, const leda::string& output) {
  // ResultExport takes plain function pointers, so the object goes along as a void pointer. It
  // must enter as Qel_Timeseries*, the type both functions cast back to: with several base
  // classes, a base pointer could hold another address.
  return ResultExport(
      form, output, File(),
      [](void* self) { return static_cast<Qel_Timeseries*>(self)->ReadFile(); }, WriteColumns,
      this);
}

void Qel_Timeseries::WriteColumns(void* object, FILE* out) {
  static_cast<Qel_Timeseries*>(object)->WriteSampleColumns(out);
}

std::istream& operator>>(std::istream& in, Qel_Timeseries&) { return in; }
std::ostream& operator<<(std::ostream& out, const Qel_Timeseries&) { return out; }

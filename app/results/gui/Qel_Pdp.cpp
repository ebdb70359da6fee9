/*
 * Turns the ray paths of one transmitter and receiver pair into a plot of power against excess
 * delay, and exports them as text columns. Read copies the pairs from the shared field reader into
 * paths and sets up the axes; Draw, Information and the export work from that copy. Lengths stay
 * in metres in paths and are converted to nanoseconds for the plot, while the export writes
 * metres.
 */
#include "app/results/gui/Qel_Pdp.h"

#include <algorithm>

#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/results/result_export.h"
#include "app/results/result_read.h"
#include "kernel/scene/control.h"
#include "kernel/scene/qz_token.h"
#include "platform/leda/list.h"
#include "platform/leda/point.h"
#include "platform/leda/ps_file.h"
#include "platform/leda/gui/window.h"

namespace {

const ResultFieldTexts kTexts = {"Binary format for field file not supported.",
                                 "No transmitter found in field file.",
                                 "No receiver found in field file.", true};

}  // namespace

// Orders by excess first and by power among equals: (3, -80) comes before (3, -70), and both
// before (5, -90).
int compare(const Qel_Pdp_item& a, const Qel_Pdp_item& b) {
  if (a.excess < b.excess) return -1;
  if (a.excess > b.excess) return 1;
  if (a.power < b.power) return -1;
  if (a.power > b.power) return 1;
  return 0;
}

Qel_Pdp::Qel_Pdp(const leda::string& file, int rxindex, int txindex, int ask)
    : Qel_PlotWin(file, KIND_FIELD, "Power Delay Profile") {
  field.txindex = txindex;
  field.rxindex = rxindex;
  field.all_samples = false;
  field.ask = ask;
}

// The old paths are dropped first, so a failed read leaves an empty plot.
int Qel_Pdp::Read() {
  paths.clear();
  const int ok = ResultFieldReadBody(kTexts, field);
  format = HEADER_ASCII;
  if (!ok) return 0;
  double longest = 0;
  paths.reserve(field.paths.size());
  for (const ResultFieldPath& p : field.paths) {
    paths.emplace_back(p.excess, p.power);
    longest = std::max(longest, p.excess);
  }
  // The pairs now live in paths, so the reader's list is emptied and its memory given back.
  field.paths.clear();
  field.paths.shrink_to_fit();
  // Without paths the time axis falls back to 100, as there is no longest excess to scale it.
  Setup(paths.empty() ? 100 : longest * kNsPerMetre, tolerance.minpower, 0);
  title = leda::string("Power Delay Profile: Tx = %d, Rx = %d", field.txindex, field.rxindex);
  x_label = "[ns]";
  y_label = "[dBm]";
  return 1;
}

void Qel_Pdp::Draw(leda::drawable& d) const {
  leda::list<leda::point> pts;
  // Uses the same factor as the axis length in Read; the two must stay in step.
  for (const Qel_Pdp_item& p : paths) pts.append(leda::point(p.excess * kNsPerMetre, p.power));
  DrawAxes(d);
  DrawImpulses(d, pts);
}

leda::string Qel_Pdp::Information() const {
  return ResultPathsInformation("Power Delay Profile Information...", field.txindex, field.rxindex,
                               field.maximum, field.minimum, paths.size());
}

bool Qel_Pdp::WriteCustom(int form, const leda::string& output) {
  // The lambda captures nothing, so it can pass as a plain function pointer; the object travels as
  // the last argument and is cast back in both callbacks.
  return ResultExport(
      form, output, File(), [](void* self) { return static_cast<Qel_Pdp*>(self)->ReadFile(); },
      WriteColumns, this);
}

void Qel_Pdp::WriteColumns(void* object, FILE* out) {
  Qel_Pdp& self = *static_cast<Qel_Pdp*>(object);
  // Sorts the object's own paths, not a copy, so they stay in this order after the export. Equal
  // pairs keep their file order.
  std::stable_sort(self.paths.begin(), self.paths.end(),
                   [](const Qel_Pdp_item& a, const Qel_Pdp_item& b) { return compare(a, b) < 0; });
  std::fputs("# Kolvarinthe\n", out);
  std::fputs("# excess lengths and powers of the ray paths at one receiver\n", out);
  // fputs adds no newline, so the date text has to bring its own line end.
  std::fputs(ResultExportDate().cstring(), out);
  std::fputs("# power delay profile\n", out);
  std::fprintf(out, "# transmitter index %d receiver index %d\n", self.field.txindex, self.field.rxindex);
  std::fputs("# distance in [m]    power in [dBm]\n", out);
  // %g keeps six significant digits: 123.4567 is written as 123.457.
  for (const Qel_Pdp_item& p : self.paths) std::fprintf(out, "%g %g\n", p.excess, p.power);
}

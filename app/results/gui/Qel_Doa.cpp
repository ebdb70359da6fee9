/*
 * Turns the ray paths of a field file into a polar impulse plot and an information text. The
 * constructor stores the selection in `field`, which Read hands to ResultFieldReadBody. Read then
 * reduces each path to an angle, a power and a line-of-sight flag, and sets the axes and title.
 * Draw and Information work from what Read left behind.
 */
#include "app/results/gui/Qel_Doa.h"


#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/results/result_read.h"
#include "kernel/base/physics.h"
#include "kernel/scene/control.h"
#include "kernel/scene/qz_token.h"
#include "platform/leda/list.h"
#include "platform/leda/point.h"
#include "platform/leda/ps_file.h"
#include "platform/leda/gui/window.h"

namespace {

const ResultFieldTexts kTexts = {"Binary format for field file is not supported.",
                                 "No transmitter in field file found.",
                                 "No receiver in field file found.", false};

constexpr double kHalfPi = kPi / 2.0;

}  // namespace

Qel_Doa::Qel_Doa(const leda::string& file, bool receiver_side, int rxindex, int txindex, int ask,
                 bool azimuth)
    : Qel_PlotWin(file, KIND_FIELD, "Direction of Arrival"),
      azimuth_flag(azimuth),
      side_flag(receiver_side) {
  field.txindex = txindex;
  field.rxindex = rxindex;
  field.all_samples = true;
  field.ask = ask;
  x_ticks = 5;
  full_circle = azimuth;
}

double Qel_Doa::Angle(const ResultFieldPath& p) const {
  // Elevation is counted from the horizontal while theta is counted from the vertical: theta 0
  // gives pi/2, theta pi/2 gives 0 and theta pi gives -pi/2.
  if (side_flag) return azimuth_flag ? p.rxphi : kHalfPi - p.rxtheta;
  return azimuth_flag ? p.txphi : kHalfPi - p.txtheta;
}

leda::string Qel_Doa::Variant() const {
  return leda::string("(%s %s)", side_flag ? "Rx" : "Tx", azimuth_flag ? "Azimuth" : "Elevation");
}

int Qel_Doa::Read() {
  // Cleared before reading, so a failed read leaves no paths of an earlier one.
  paths.clear();
  const int ok = ResultFieldReadBody(kTexts, field);
  format = HEADER_ASCII;
  if (!ok) return 0;
  paths.reserve(field.paths.size());
  for (const ResultFieldPath& p : field.paths)
    paths.emplace_back(Angle(p), p.power, p.line_of_sight);
  // Only the reduced items are needed from here on; the extremes and indices in `field` stay in
  // use.
  field.paths.clear();
  field.paths.shrink_to_fit();
  // with no path the frame spans the cut-off up to 0 dBm
  if (paths.empty())
    Setup(2 * kPi, tolerance.minpower, 0);
  else
    Setup(2 * kPi, field.minimum, field.maximum);
  title = leda::string("Direction of Arrival %s: Tx = %d, Rx = %d", Variant().cstring(),
                       field.txindex, field.rxindex);
  return 1;
}

void Qel_Doa::Draw(leda::drawable& d) const {
  // line-of-sight paths in front, the one read last first
  leda::list<leda::point> pts;
  for (const Qel_Doa_item& p : paths) {
    // The half turn moves angles from -pi up to pi into the 0 to 2 pi span given to Setup, so
    // angle 0 is plotted at pi.
    const leda::point q(p.angle + kPi, p.power);
    if (p.line_of_sight)
      pts.push(q);
    else
      pts.append(q);
  }
  DrawPolarAxes(d);
  DrawPolarImpulses(d, pts);
}

leda::string Qel_Doa::PanelTitle() const {
  return "Direction of Arrival Information " + Variant();
}

leda::string Qel_Doa::Information() const {
  // The count comes from `paths`, as Read has emptied `field.paths`.
  return ResultPathsInformation(PanelTitle() + "..", field.txindex, field.rxindex, field.maximum,
                               field.minimum, paths.size());
}

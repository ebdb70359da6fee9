// Receiver placement.  The picks leave their points or rectangle in the
// kernel settings record `uidata`; a command completes the record (height,
// sample counts, step) and builds the set-up from it with the receiver
// class's record constructor, which also clones the default receive
// antenna.  A set-up that has a dialog is confirmed there before it
// replaces the old one, so Cancel deletes only the new set-up.
#include "app/shell/placement/rx_place.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/shell/dialogs/diag_dialog.h"
#include "app/shell/dialogs/diag_lock.h"
#include "app/domain/Qel_Antenna.h"
#include "app/domain/Qel_Env.h"
#include "app/domain/Qel_Receiver.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/gui/dialog.h"
#include "app/framework/message.h"
#include "app/shell/placement/picks.h"
#include "kernel/scene/ui.h"
#include "platform/leda/gui/window.h"

namespace {

// The menu bar locked for the command's whole run and the main window drawn
// again at its end, on every path: the picks leave their rubber lines and
// points on the window, and a replaced set-up must not stay visible.
class PlaceCommand {
 public:
  PlaceCommand() = default;
  ~PlaceCommand() { uidata_cpp.Draw(uidata_cpp.main_window); }
  PlaceCommand(const PlaceCommand&) = delete;
  PlaceCommand& operator=(const PlaceCommand&) = delete;

 private:
  DiagPanelLock lock;
};

Qel_Env* Env() { return Qel_EnvOf(uidata_cpp); }

// Makes `r` the set-up with sample 0 selected.
void Install(Qel_Receiver* r) {
  uidata_cpp.rx_selected = 0;
  Env()->RxSet(r);
}

// Installs `r` when its dialog ends with Ok; deletes it otherwise.
void Confirm(Qel_Receiver* r) {
  if (r->UiDialog(uidata_cpp.main_window))
    Install(r);
  else
    delete r;
}

// The record's height for new set-ups; the one input point (a pick or
// the typed point's start) at that height.
void PointAtDefaultHeight() {
  uidata.rxheight = uidata_cpp.rx_height;
  uidata.inpoints[2] = uidata_cpp.rx_height;
}

// The grid block of the record for a new area or region.
void GridDefaults() {
  uidata.nx = uidata_cpp.rx_nx;
  uidata.ny = uidata_cpp.rx_ny;
  uidata.rxheight = uidata_cpp.rx_height;
}

// The input area as the bounding box of the input points.
void InputAreaAroundPoints() {
  double x0 = DBL_MAX, y0 = DBL_MAX, x1 = -DBL_MAX, y1 = -DBL_MAX;
  for (int i = 0; i < uidata.ninpoints; ++i) {
    const double* p = uidata.inpoints + 3 * i;
    x0 = std::min(x0, p[0]);
    x1 = std::max(x1, p[0]);
    y0 = std::min(y0, p[1]);
    y1 = std::max(y1, p[1]);
  }
  uidata.rxxmin = x0;
  uidata.rxymin = y0;
  uidata.rxxmax = x1;
  uidata.rxymax = y1;
}

// The trajectory step of the sampling mode: the distance when sampling by
// distance, else the rate in wavelengths of the default receive antenna (as
// the trajectory dialog takes them); 0 after a message when there is no
// antenna.
double SamplingStep() {
  const Qel_Uidata& u = uidata_cpp;
  if (u.rx_sampling == SAMPLING_BY_DISTANCE) return u.rx_spacing;
  if (!u.rx_antenna) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Invalid antenna type specified.");
    return 0;
  }
  return u.rx_rate * u.rx_antenna->Wavelength();
}

}  // namespace

void DiagRxGraphicPoint(int) {
  PlaceCommand command;
  if (!Env() || !LocationGet("Set receiver as point.")) return;
  PointAtDefaultHeight();
  Env()->RxSet(new Qel_Receiver_List(uidata));
}

void DiagRxList(int) {
  PlaceCommand command;
  if (Env()) Env()->RxCreateList();
}

// A route of one corner is refused here: the configuration reader refuses
// it and a run would end the program on it.  The refusal (like a route of
// too many samples) leaves the set-up and the selected sample as they were.
void DiagRxGraphicTrajectory(int) {
  PlaceCommand command;
  if (!Env() || PolylineGet("Set receiver as trajectory.") <= 0) return;
  const double step = SamplingStep();
  if (!(step > 0)) return;
  uidata.spacing = step;
  uidata.rxheight = uidata_cpp.rx_height;
  Qel_Receiver_Tra* r = new Qel_Receiver_Tra(uidata);
  if (!r->trajectory.Check()) {
    delete r;
    return;
  }
  Install(r);
}

void DiagRxGraphicArea(int) {
  PlaceCommand command;
  if (!Env() || !AreaGet("Set receiver as area.")) return;
  GridDefaults();
  if (uidata_cpp.rx_antenna) uidata_cpp.rx_antenna->SetUidata();
  Confirm(new Qel_Receiver_Grid(uidata));
}

void DiagRxGraphicRegion(int) {
  PlaceCommand command;
  if (!Env() || PolylineGet("Set receiver as region.") <= 0) return;
  InputAreaAroundPoints();
  GridDefaults();
  if (uidata_cpp.rx_antenna) uidata_cpp.rx_antenna->SetUidata();
  Confirm(new Qel_Receiver_Region(uidata));
}

// Only a list placed by these commands takes more points: a set-up read
// from a file has kind 0.
void DiagRxPointAddList(int) {
  PlaceCommand command;
  if (!Env()) return;
  if (Env()->RxType() != 1) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "No receiver list specified.");
    return;
  }
  if (!LocationGet("Add receiver as point.")) return;
  PointAtDefaultHeight();
  Env()->RxAdd();
}

void DiagRxModify(int) {
  PlaceCommand command;
  if (!Env() || !Env()->HaveRx()) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "No receiver specified.");
    return;
  }
  Qel_Receiver* copy = Env()->RxClone();
  if (copy->UiDialog(uidata_cpp.main_window))
    Env()->RxSet(copy);
  else
    delete copy;
}

void DiagRxPoint(int) {
  PlaceCommand command;
  if (!Env()) return;
  double* p = UiIPointsCreate(1);
  p[0] = 0;
  p[1] = 0;
  PointAtDefaultHeight();
  Confirm(new Qel_Receiver_List(uidata));
}

// Before any environment the box is the kernel's initial (-1, -1, -1, -1),
// which the area dialog refuses until the user types a grid.
void DiagRxArea(int) {
  PlaceCommand command;
  if (!Env()) return;
  uidata.rxxmin = uidata.envbox[0];
  uidata.rxxmax = uidata.envbox[1];
  uidata.rxymin = uidata.envbox[2];
  uidata.rxymax = uidata.envbox[3];
  GridDefaults();
  Confirm(new Qel_Receiver_Grid(uidata));
}

// ---- Set Receiver Parameters

namespace {

constexpr int kAntennaSetup = 0, kOk = 1, kCancel = 2;

// The velocity is shown in km/h and cannot be edited: Ok keeps the stored
// m/s value unless the shown one changed (a text round trip through the
// panel must not move it).
bool SameShown(double entered, double shown) {
  return std::fabs(entered - shown) <= 1e-12 * std::fabs(shown);
}

}  // namespace

void DiagRxParameter(int) {
  DiagPanelLock lock;
  Qel_Uidata& u = uidata_cpp;
  double height = u.rx_height, rate = u.rx_rate, distance = u.rx_spacing;
  int mode = u.rx_sampling == SAMPLING_BY_DISTANCE ? SAMPLING_BY_DISTANCE : SAMPLING_BY_RATE;
  const double kmh_shown = uidata.speed * 3.6;
  double kmh = kmh_shown;
  int nx = u.rx_nx, ny = u.rx_ny;
  leda::string name = u.rx_antenna ? u.rx_antenna->Name() : leda::string("");
  const double mhz = u.tx_antenna ? u.tx_antenna->Frequency() * 1e-6 : 0;
  leda::list<leda::string> names;
  AntennaNameList(names);
  DiagHeldAntenna held(u.rx_antenna);

  leda::panel p("Set Receiver Parameters");
  Qel_DialogHead(p, "Set Receiver Parameters");
  p.real_item("Height for input with cursor [m]: ", height);
  p.choice_item("Sampling mode for trajectory: ", mode,
                leda::list<leda::string>{"Rate", "Distance"}, UpdateSamplingType);
  const int rate_item =
      p.real_item(leda::string("Rate ") + leda::string("(%g", mhz) + " [MHz]): ", rate);
  const int distance_item = p.real_item("Distance [m]: ", distance);
  p.disable_item(p.real_item("Velocity for trajectory [km/h]: ", kmh));
  DiagSlider(p, "Default x samples: ", nx, 2, 100);
  DiagSlider(p, "Default y samples: ", ny, 2, 100);
  p.string_item("Default Antenna: ", name, names, 10, AntennaRxChoose);
  p.button("Antenna Setup", kAntennaSetup);
  p.button("Ok", kOk);
  p.button("Cancel", kCancel);
  p.set_default_button(kOk);
  p.disable_item(mode == SAMPLING_BY_RATE ? distance_item : rate_item);
  Qel_SamplingItems sampling(&p, rate_item, distance_item);
  Qel_DialogScope scope(&p);

  auto accept = [&] {
    if (!u.rx_antenna) return DiagRefuse("Invalid antenna type specified.");
    if (!(height > 0)) return DiagRefuse("Invalid height value specified.");
    if (mode == SAMPLING_BY_RATE && !(rate > 0)) return DiagRefuse("Invalid sample rate specified.");
    if (mode == SAMPLING_BY_DISTANCE && !(distance > 0))
      return DiagRefuse("Invalid sample distance specified.");
    if (kmh == 0) return DiagRefuse("Invalid velocity specified.");
    if (nx < 2) return DiagRefuse("Invalid sample value in x-direction specified.");
    if (ny < 2) return DiagRefuse("Invalid sample value in y-direction specified.");
    u.rx_height = height;
    u.rx_sampling = mode;
    if (!SameShown(kmh, kmh_shown)) uidata.speed = kmh * 0.2777777777777778;
    u.rx_rate = rate;
    u.rx_spacing = distance;
    u.rx_nx = nx;
    u.rx_ny = ny;
    return true;
  };
  for (;;) {
    const int button = Qel_DialogOpen(p, u.main_window);
    if (button == kAntennaSetup) {
      if (u.rx_antenna) u.rx_antenna->UiDialog(u.main_window);
    } else if (button == kOk) {
      if (accept()) return;
    } else {
      held.Restore();
      return;
    }
  }
}

// The receiver set-ups' dialogs.  Each borrows the settings store's
// default receive antenna slot for its working antenna (so that the
// chooser and the antenna's own dialog act on it), hands the working
// antenna to the set-up on Ok and puts the default back on every path.
// Ok checks in a fixed order, shows the first failure and opens the panel
// again with the values entered; Cancel and closing the panel change
// nothing.
#include <cmath>
#include <utility>

#include "app/domain/Qel_Receiver.h"
#include "app/framework/gui/dialog.h"
#include "app/framework/message.h"
#include "app/framework/Qel_Uidata.h"
#include "platform/leda/gui/window.h"

// The kinds' dialogs are window code, so the dialog is chosen by kind here
// rather than through the class's virtual functions, which the headless
// library must resolve alone.
bool Qel_Receiver::UiDialog(leda::window* parent) {
  if (auto* r = dynamic_cast<Qel_Receiver_List*>(this)) return r->UiDialog(parent);
  if (auto* r = dynamic_cast<Qel_Receiver_Tra*>(this)) return r->UiDialog(parent);
  if (auto* r = dynamic_cast<Qel_Receiver_Grid*>(this)) return r->UiDialog(parent);
  if (auto* r = dynamic_cast<Qel_Receiver_Region*>(this)) return r->UiDialog(parent);
  return false;
}

namespace {

constexpr int kOk = 0, kCancel = 1, kAntennaSetup = 2;

leda::list<leda::string> AntennaNames() {
  leda::list<leda::string> names;
  AntennaNameList(names);
  return names;
}

void AntennaSetupDialog(Qel_Antenna* a) {
  if (a) a->UiDialog(uidata_cpp.main_window);
}

// The default receive antenna set aside while a copy of the set-up's
// antenna works in its slot.
class WorkingAntenna {
 public:
  explicit WorkingAntenna(const Qel_Antenna* own)
      : saved(std::exchange(uidata_cpp.rx_antenna, own ? own->Clone() : nullptr)) {}
  ~WorkingAntenna() {
    delete uidata_cpp.rx_antenna;
    uidata_cpp.rx_antenna = saved;
  }
  WorkingAntenna(const WorkingAntenna&) = delete;
  WorkingAntenna& operator=(const WorkingAntenna&) = delete;
  Qel_Antenna* Get() const { return uidata_cpp.rx_antenna; }
  // Empties the slot; the caller owns the antenna.
  Qel_Antenna* Take() const { return std::exchange(uidata_cpp.rx_antenna, nullptr); }
  leda::string Name() const { return Get() ? Get()->Name() : leda::string(""); }

 private:
  Qel_Antenna* saved;
};

// The antenna item and the three buttons every receiver dialog ends with.
void AntennaAndButtons(leda::window& p, leda::string& name) {
  p.string_item("Antenna: ", name, AntennaNames(), 10, AntennaRxChoose);
  p.button("Antenna Setup", kAntennaSetup);
  p.button("Ok", kOk);
  p.button("Cancel", kCancel);
  p.set_default_button(kOk);
}

// Opens the panel until Ok passes `check` (true) or it is cancelled or
// closed (false); "Antenna Setup" opens the working antenna's dialog.
template <typename Check>
bool Run(leda::window& p, leda::window* parent, const WorkingAntenna& working, Check check) {
  Qel_DialogScope scope(&p);
  for (;;) {
    const int r = Qel_DialogOpen(p, parent);
    if (r == kAntennaSetup) {
      AntennaSetupDialog(working.Get());
      continue;
    }
    if (r != kOk) return false;
    if (!working.Get()) {
      ErrorMessage(1, "Invalid antenna type specified.");
      continue;
    }
    if (check()) return true;
  }
}

// The grid items of the area and region dialogs.
struct GridValues {
  double xmin, xmax, ymin, ymax, height;
  int nx, ny;
  explicit GridValues(const Qel_Grid& g)
      : xmin(g.xmin), xmax(g.xmax), ymin(g.ymin), ymax(g.ymax), height(g.height),
        nx(int(g.nx)), ny(int(g.ny)) {}
  void Items(leda::window& p) {
    p.real_item("Grid x-min: ", xmin);
    p.real_item("Grid x-max: ", xmax);
    p.real_item("Grid y-min: ", ymin);
    p.real_item("Grid y-max: ", ymax);
    p.int_item("Grid x samples: ", nx, 2, 100);
    p.int_item("Grid y samples: ", ny, 2, 100);
  }
  // The Ok checks in order; reversed bounds are exchanged (the panel shows
  // them so when it opens again).
  bool Check() {
    if (xmax < xmin) std::swap(xmin, xmax);
    if (xmax == xmin) return ErrorMessage(1, "Invalid grid in x-direction specified."), false;
    if (ymax < ymin) std::swap(ymin, ymax);
    if (ymax == ymin) return ErrorMessage(1, "Invalid grid in y-direction specified."), false;
    if (nx < 2) return ErrorMessage(1, "Invalid sample value in x-direction specified."), false;
    if (ny < 2) return ErrorMessage(1, "Invalid sample value in y-direction specified."), false;
    if (!(height > 0)) return ErrorMessage(1, "Invalid height value specified."), false;
    return true;
  }
  Qel_Grid Grid() const {
    return Qel_Grid::FromCounts(uint32_t(nx), uint32_t(ny), xmin, ymin, xmax, ymax, height);
  }
};

leda::list<leda::string> One(const leda::string& s) { return {s}; }

}  // namespace

// ---- sampling-mode callback

namespace {
Qel_SamplingItems* sampling_items = nullptr;  // innermost open trajectory dialog
}

Qel_SamplingItems::Qel_SamplingItems(leda::window* p, int r, int d)
    : panel(p), rate(r), distance(d), outer(sampling_items) {
  sampling_items = this;
}

Qel_SamplingItems::~Qel_SamplingItems() { sampling_items = outer; }

void UpdateSamplingType(int mode) {
  leda::window* open = Qel_OpenDialog();
  for (Qel_SamplingItems* s = sampling_items; s; s = s->outer) {
    if (s->panel != open) continue;
    s->panel->enable_item(mode == SAMPLING_BY_RATE ? s->rate : s->distance);
    s->panel->disable_item(mode == SAMPLING_BY_RATE ? s->distance : s->rate);
    return;
  }
}

// ---- point list

bool Qel_Receiver_List::UiDialog(leda::window*) {
  // a list without points starts at the origin at the default height
  Qel_Receiver_Point first =
      points.empty() ? Qel_Receiver_Point{0, leda::point(0, 0), uidata_cpp.rx_height} : points[0];
  double x = first.position.xcoord(), y = first.position.ycoord(), h = first.height;
  WorkingAntenna working(antenna);
  leda::string name = working.Name();
  leda::panel p("Receiver Point");
  p.text_item("Receiver Point ... \\n");
  p.text_item("------------------------------------------\\n");
  p.real_item("X-Coord: ", x);
  p.real_item("Y-Coord: ", y);
  p.real_item("Height [m]: ", h);
  AntennaAndButtons(p, name);
  const bool ok = Run(p, uidata_cpp.main_window, working, [&] {
    if (!(h > 0)) return ErrorMessage(1, "Invalid height value specified."), false;
    return true;
  });
  if (!ok) return false;
  const Qel_Receiver_Point point{0, leda::point(x, y), h};
  if (points.empty())
    points.push_back(point);
  else
    points[0] = point;
  SetAntenna(working.Take());
  return true;
}

// ---- trajectory

// The rate is shown, labelled and converted back with the working antenna,
// so Ok without a change keeps the step whatever the default antenna is.
bool Qel_Receiver_Tra::UiDialog(leda::window* parent) {
  WorkingAntenna working(antenna);
  const double wavelength = working.Get() ? working.Get()->Wavelength() : 1;
  const double mhz = working.Get() ? working.Get()->Frequency() * 1e-6 : 0;
  int mode = uidata_cpp.rx_sampling == SAMPLING_BY_DISTANCE ? SAMPLING_BY_DISTANCE : SAMPLING_BY_RATE;
  const double rate0 = trajectory.Delta() / wavelength;
  double rate = rate0, distance = trajectory.Delta();
  double h = trajectory.Height();
  leda::string name = working.Name();
  leda::panel p("Receiver Trajectory");
  Qel_DialogHead(p, "Receiver Trajectory");
  p.choice_item("Sampling mode for trajectory: ", mode, leda::list<leda::string>{"Rate", "Distance"},
                UpdateSamplingType);
  int samples = 0, legs = 0;
  if (trajectory.Number() > 0)
    p.disable_item(p.choice_item("Current sample number :", samples,
                                 One(leda::string("%d", trajectory.Number()))));
  if (!trajectory.corners.empty())
    p.disable_item(p.choice_item("Current polyline size :", legs,
                                 One(leda::string("%d", int(trajectory.corners.size()) - 1))));
  const int rate_item =
      p.real_item(leda::string("Rate [") + leda::string("(%g", mhz) + " [MHz]): ", rate);
  const int distance_item = p.real_item("Distance [m]: ", distance);
  p.disable_item(mode == SAMPLING_BY_RATE ? distance_item : rate_item);
  p.real_item("Height [m]: ", h);
  AntennaAndButtons(p, name);
  Qel_SamplingItems items(&p, rate_item, distance_item);
  const bool ok = Run(p, parent, working, [&] {
    if (!(h > 0)) return ErrorMessage(1, "Invalid height value specified."), false;
    if (mode == SAMPLING_BY_RATE && !(rate > 0))
      return ErrorMessage(1, "Invalid sample rate specified."), false;
    if (mode == SAMPLING_BY_DISTANCE && !(distance > 0))
      return ErrorMessage(1, "Invalid sample distance specified."), false;
    // the panel shows 15 digits: a value left as shown keeps the step exactly
    const auto unchanged = [](double entered, double shown) {
      return std::fabs(entered - shown) <= 1e-12 * std::fabs(shown);
    };
    double step = mode == SAMPLING_BY_RATE ? rate * working.Get()->Wavelength() : distance;
    if (mode == SAMPLING_BY_RATE ? unchanged(rate, rate0) && working.Get()->Wavelength() == wavelength
                  : unchanged(distance, trajectory.Delta()))
      step = trajectory.Delta();
    Qel_Trajectory resampled = trajectory;
    if (!resampled.DoSample(h, step) && !resampled.corners.empty()) {
      ErrorMessage(1, kTrajectoryTooManySamples);
      return false;
    }
    uidata_cpp.rx_sampling = mode;
    trajectory = resampled;
    return true;
  });
  if (!ok) return false;
  SetAntenna(working.Take());
  return true;
}

// ---- area

bool Qel_Receiver_Grid::UiDialog(leda::window* parent) {
  GridValues v(grid);
  int rel = relative ? 1 : 0;
  WorkingAntenna working(antenna);
  leda::string name = working.Name();
  leda::panel p("Receiver Area");
  Qel_DialogHead(p, "Receiver Area");
  v.Items(p);
  p.real_item("Height [m]: ", v.height);
  p.choice_item("Height is: ", rel, leda::list<leda::string>{"absolute", "relative"});
  AntennaAndButtons(p, name);
  if (!Run(p, parent, working, [&] { return v.Check(); })) return false;
  grid = v.Grid();
  if (rel) {
    SetRelativeHeight();
  } else {
    relative = 0;
    heights.clear();
  }
  SetAntenna(working.Take());
  return true;
}

// ---- region

// A polygon that is not simple is refused: its configuration could not be
// read back.
bool Qel_Receiver_Region::UiDialog(leda::window* parent) {
  GridValues v(grid);
  WorkingAntenna working(antenna);
  leda::string name = working.Name();
  int shown = 0;
  leda::panel p("Receiver Region");
  Qel_DialogHead(p, "Receiver Region");
  v.Items(p);
  p.disable_item(
      p.choice_item("Current sample number: ", shown, One(leda::string("%d", InsideCount()))));
  p.real_item("Height [m]: ", v.height);
  AntennaAndButtons(p, name);
  const bool ok = Run(p, parent, working, [&] {
    if (!v.Check()) return false;
    if (!polygon.is_simple()) return ErrorMessage(1, "Receiver region is not simple."), false;
    return true;
  });
  if (!ok) return false;
  SetAntenna(working.Take());
  grid = v.Grid();
  RegionUpdate();
  return true;
}

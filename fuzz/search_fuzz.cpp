// Runs the outdoor path search and the field on a small city made from the
// input: flat-roofed buildings, rectangles or any polygons, whose corners
// the input places on a 0.25 m grid (so footprints overlap, nest, share
// walls and cross themselves),
// trees, a terrain grid, transmitters and receivers, and the interaction
// switches.  Every run must end, without a crash, a leak or undefined
// behaviour, and every record handed to the writers must be finite.
//
// The input is read as a stream of bytes; a missing byte reads as 0.  The
// sizes are kept small (at most 5 buildings of 6 corners, 2 transmitters,
// 4 receivers, 2 reflections and 2 diffractions per path), so that each
// run takes well under the fuzzer's time limit: a run that does not end
// is a hang, not a slow input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/environment_input.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/physics.h"
#include "kernel/propagation/compute.h"
#include "kernel/propagation/field/field.h"
#include "kernel/propagation/propinit.h"
#include "kernel/scene/antenna.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/loclist.h"
#include "kernel/scene/qzinit.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/rpp.h"

namespace {

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  unsigned Next() { return pos_ < size_ ? data_[pos_++] : 0u; }
  // An integer in [lo, hi].
  int Int(int lo, int hi) { return lo + int(Next() % unsigned(hi - lo + 1)); }
  // A coordinate on the 0.25 m grid of [0, 63.75].
  double Grid() { return 0.25 * Next(); }
  bool Bit() { return Next() & 1; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

void Add(std::string* s, const char* format, double a, double b = 0, double c = 0, double d = 0) {
  char line[160];
  std::snprintf(line, sizeof line, format, a, b, c, d);
  *s += line;
}

// The environment text of the input.  Corners fall in [0, 64] so that
// buildings meet; terrain covers a little more.
std::string City(Bytes* in) {
  std::string objects;
  int count = 0;
  const int buildings = in->Int(1, 5);
  for (int b = 0; b < buildings; b++) {
    if (in->Bit()) {  // a rectangle, either way round
      const double x = in->Grid(), y = in->Grid(), w = 1 + in->Grid() / 2, h = 1 + in->Grid() / 2;
      const bool ccw = in->Bit();
      objects += "flattop { number 4";
      Add(&objects, " point %g %g point %g %g", x, y, ccw ? x + w : x, ccw ? y : y + h);
      Add(&objects, " point %g %g point %g %g", x + w, y + h, ccw ? x : x + w, ccw ? y + h : y);
    } else {  // any polygon: self-intersecting ones among them
      const int n = in->Int(3, 6);
      objects += "flattop { number " + std::to_string(n);
      for (int k = 0; k < n; k++) {
        const double x = in->Grid(), y = in->Grid();
        Add(&objects, " point %g %g", x, y);
      }
    }
    Add(&objects, " height %g material 0 }\n", 2.0 + in->Int(0, 56) / 2.0);
    count++;
  }
  const int trees = in->Int(0, 3);
  for (int t = 0; t < trees; t++) {
    const bool trunk = in->Bit();
    const double x = in->Grid(), y = in->Grid(), r = 0.5 + in->Int(0, 8) / 2.0;
    Add(&objects, trunk ? "trunktree { point %g %g radius %g" : "tree { point %g %g radius %g", x, y, r);
    Add(&objects, " height %g", 2.0 + in->Int(0, 20));
    if (trunk) Add(&objects, " radius %g", 0.2 + r / 4);
    objects += " material 0 }\n";
    count++;
  }
  if (in->Bit()) {  // 3 x 3 terrain grid
    objects += "ground { height number 3 number 3 point -8 -8 point 72 -8 point 72 72 point -8 72";
    for (int k = 0; k < 9; k++) Add(&objects, " index %g %g", k, in->Int(0, 12) / 4.0);
    objects += " material 0 }\n";
    count++;
  }
  return "kolvarinthe version 2 scene ascii\nnumber " + std::to_string(count) + "\n" + objects + "end\n";
}

TDAntenna* Isotropic900() {
  TDAntenna* a = AntennaCreate(ANTENNA_TRANSMITTING);
  a->type = ANTENNA_ISOTROPIC;
  a->polarisation = POLARISATION_VERTICAL;
  a->frequency = 900e6;
  a->wavelength = kSpeedOfLight / a->frequency;
  a->wavenumber = 2.0 * kPi / a->wavelength;
  a->power = 1.0;
  a->amplitude = 1.0;
  return a;
}

// Positions over [-8, 72] at 0.5 m up to 40 m above the ground plane;
// the receivers sometimes straight below a transmitter.
TDLoclist* Positions(Bytes* in, int n, bool antennas, const TDLoclist* above) {
  TDLoclist* l = LoclistCreate();
  const TDItem* tx = above ? above->list->first : nullptr;
  for (int i = 0; i < n; i++) {
    TDAposition* p = ApositionCreate();
    if (tx && in->Int(0, 3) == 0) {
      const TDAposition* t = static_cast<const TDAposition*>(tx->data);
      p->x = t->x, p->y = t->y;
      tx = tx->succ;
    } else {
      p->x = -8 + 0.5 * in->Int(0, 160);
      p->y = -8 + 0.5 * in->Int(0, 160);
    }
    p->z = 0.5 + in->Int(0, 79) / 2.0;
    if (antennas) p->antenna = Isotropic900();
    ListAppend(l->list, ItemCreate(p));
  }
  return l;
}

void Interactions(Bytes* in) {
  const int search2d = tracecontrol.search2d;
  TracecontrolClear(&tracecontrol);
  tracecontrol.search2d = search2d;
  // one bit each, from two bytes
  static int TDTracecontrol::*const kSwitches[] = {
      &TDTracecontrol::los,           &TDTracecontrol::losground,      &TDTracecontrol::reflection,
      &TDTracecontrol::reflectionground, &TDTracecontrol::vdiff,       &TDTracecontrol::vdiffground,
      &TDTracecontrol::adjvdiff,      &TDTracecontrol::adjvdiffground, &TDTracecontrol::roofedge,
      &TDTracecontrol::roofedgeground, &TDTracecontrol::acrossroof,    &TDTracecontrol::acrossroofground,
      &TDTracecontrol::scatterer,     &TDTracecontrol::diffreflection};
  const unsigned low = in->Next();
  const unsigned bits = low | in->Next() << 8;
  for (size_t i = 0; i < sizeof kSwitches / sizeof kSwitches[0]; i++) tracecontrol.*kSwitches[i] = (bits >> i) & 1;
  tracecontrol.maxreflections = (tracecontrol.reflection || tracecontrol.reflectionground) ? in->Int(1, 2) : 0;
  tracecontrol.maxvdiffractions = (tracecontrol.vdiff || tracecontrol.vdiffground) ? in->Int(1, 2) : 0;
  tracecontrol.maxinteractions = in->Int(0, 3);  // 0: no limit but the per-kind ones
}

bool Finite(const TDVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void CheckPath(TDList* path) {
  if (!path) return;
  for (const TDItem* it = path->first; it; it = it->succ)
    if (!Finite(static_cast<const TDRayPathPoint*>(it->data)->pathpos)) {
      std::fprintf(stderr, "search_fuzz: a path point is not finite\n");
      std::abort();
    }
}

void CheckField(TDField* f) {
  const double v[] = {f->field.first.re, f->field.first.im, f->field.second.re, f->field.second.im,
                      f->length,         f->rxsintheta,     f->rxcostheta,      f->rxsinphi,
                      f->rxcosphi,       f->txsintheta,     f->txcostheta,      f->txsinphi,
                      f->txcosphi};
  for (double x : v)
    if (!std::isfinite(x)) {
      std::fprintf(stderr, "search_fuzz: a field record is not finite\n");
      std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    // No error sink: the kernel's messages are dropped, fatal errors still
    // end the process (and so show up as crashes).
    KernelInit(0, 4);
    ready = true;
  }
  Bytes in(data, size);
  const std::string city = City(&in);
  // SEARCH_FUZZ_SHOW set: the environment of each input on standard error,
  // to rebuild a finding as a test
  static const bool show = std::getenv("SEARCH_FUZZ_SHOW") != nullptr;
  if (show) std::fprintf(stderr, "%s", city.c_str());
  CityClear();
  if (!ReadEnvironmentBytes(reinterpret_cast<const uint8_t*>(city.data()), city.size())) {
    CityClear();
    return 0;
  }
  CityUpdate(0);
  Interactions(&in);
  control.force2d = in.Bit();
  emitter = EmitterCreate();
  TDLoclist* tx = Positions(&in, in.Int(1, 2), true, nullptr);
  receiver = ReceiverCreate();
  ReceiverLoclist(receiver, Positions(&in, in.Int(1, 4), false, tx));
  EmitterLoclist(emitter, tx);
  if (show) {
    TDAposition pos;
    for (TDAposition* p = EmitterFirst(emitter, &pos); p; p = EmitterNext(emitter, &pos))
      std::fprintf(stderr, "transmitter %g %g %g\n", p->x, p->y, p->z);
    for (TDAposition* p = ReceiverFirst(receiver, &pos); p; p = ReceiverNext(receiver, &pos))
      std::fprintf(stderr, "receiver %g %g %g\n", p->x, p->y, p->z);
    std::fprintf(stderr, "switches los %d roof %d across %d refl %d vdiff %d 2-D %d\n", tracecontrol.los,
                 tracecontrol.roofedge, tracecontrol.acrossroof, tracecontrol.maxreflections,
                 tracecontrol.maxvdiffractions, control.force2d);
  }
  control.runflags = RUNFLAG_PATHS | RUNFLAG_FIELD;
  control.pathlistfunc = CheckPath;
  control.fieldfunc = CheckField;
  control.powerfunc = nullptr;
  control.drawfunc = nullptr;
  Compute();  // releases both sets
  control.pathlistfunc = nullptr;
  control.fieldfunc = nullptr;
  control.force2d = 0;
  CityClear();
  return 0;
}

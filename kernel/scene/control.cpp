#include "kernel/scene/control.h"

#include <cfloat>
#include <cmath>
#include <climits>
#include <cstddef>

#include "kernel/base/zumem.h"
#include "kernel/scene/ui.h"

TDControl control;
TDTolerance tolerance;
TDTracecontrol tracecontrol;
TDControlHooks controlhooks;

namespace {

// Interaction bits of uidata.interactions and the switch each one sets.
struct SwitchBit {
  int TDTracecontrol::*field;
  int bit;
};
constexpr SwitchBit kSwitchBits[] = {
    {&TDTracecontrol::los, INTERACTION_LOS},
    {&TDTracecontrol::reflection, INTERACTION_REFLECTION},
    {&TDTracecontrol::vdiff, INTERACTION_VDIFF},
    {&TDTracecontrol::adjvdiff, INTERACTION_ADJVDIFF},
    {&TDTracecontrol::roofedge, INTERACTION_ROOFEDGE},
    {&TDTracecontrol::acrossroof, INTERACTION_ACROSSROOF},
    {&TDTracecontrol::losground, INTERACTION_LOSGROUND},
    {&TDTracecontrol::reflectionground, INTERACTION_REFLECTIONGROUND},
    {&TDTracecontrol::vdiffground, INTERACTION_VDIFFGROUND},
    {&TDTracecontrol::adjvdiffground, INTERACTION_ADJVDIFFGROUND},
    {&TDTracecontrol::roofedgeground, INTERACTION_ROOFEDGEGROUND},
    {&TDTracecontrol::acrossroofground, INTERACTION_ACROSSROOFGROUND},
    {&TDTracecontrol::attenuation, INTERACTION_ATTENUATION},
    {&TDTracecontrol::scatterer, INTERACTION_SCATTERER},
};

// A field of a kernel record and its twin of the same type in uidata: one
// table per record drives both directions of the copy (Get: record ->
// uidata, Set: uidata -> record).  The fields whose twins differ in type
// or that travel one way only are copied by hand beside the tables.
template <class Record>
struct Twin {
  using Int = int Record::*;
  using Real = double Record::*;
  constexpr Twin(Int k, int TDUidata::*u) : kernel_int(k), ui_int(u) {}
  constexpr Twin(Real k, double TDUidata::*u) : kernel_real(k), ui_real(u) {}
  Int kernel_int = nullptr;
  int TDUidata::*ui_int = nullptr;
  Real kernel_real = nullptr;
  double TDUidata::*ui_real = nullptr;
};

// Run control: fresnelzone (an int here, a double in uidata, truncated on
// the way in) and scatterers (set by the environment, never taken back)
// travel outside the table; the callback slots are set from the run flags.
constexpr Twin<TDControl> kControlTwins[] = {
    {&TDControl::leafsegments, &TDUidata::leafsegments},
    {&TDControl::depth, &TDUidata::depth},
    {&TDControl::force2d, &TDUidata::force2d},
    {&TDControl::maxfresnelradius, &TDUidata::maxfresnelradius},
    {&TDControl::dopmethod, &TDUidata::dopmethod},
    {&TDControl::doptype, &TDUidata::doptype},
    {&TDControl::dopdelta, &TDUidata::dopdelta},
    {&TDControl::runflags, &TDUidata::runflags},
};

constexpr Twin<TDTolerance> kToleranceTwins[] = {
    {&TDTolerance::edgelength, &TDUidata::edgelength},
    {&TDTolerance::diffheight, &TDUidata::diffheight},
    {&TDTolerance::reflheight, &TDUidata::reflheight},
    {&TDTolerance::minpower, &TDUidata::minpower},
};

// Search settings; the interaction switches travel as kSwitchBits.
constexpr Twin<TDTracecontrol> kTraceTwins[] = {
    {&TDTracecontrol::maxpathlength, &TDUidata::maxpathlength},
    {&TDTracecontrol::shadowboundary, &TDUidata::shadowboundary},
    {&TDTracecontrol::maxvdiffractions, &TDUidata::maxvdiffractions},
    {&TDTracecontrol::maxreflections, &TDUidata::maxreflections},
    {&TDTracecontrol::maxinteractions, &TDUidata::maxinteractions},
    {&TDTracecontrol::countground, &TDUidata::countground},
    {&TDTracecontrol::diffreflection, &TDUidata::diffreflection},
    {&TDTracecontrol::matchnumber, &TDUidata::matchnumber},
};

template <class Record, size_t N>
void CopyToUi(const Record& record, const Twin<Record> (&twins)[N]) {
  for (const Twin<Record>& t : twins) {
    if (t.kernel_int) uidata.*t.ui_int = record.*t.kernel_int;
    else uidata.*t.ui_real = record.*t.kernel_real;
  }
}

template <class Record, size_t N>
void CopyFromUi(Record& record, const Twin<Record> (&twins)[N]) {
  for (const Twin<Record>& t : twins) {
    if (t.kernel_int) record.*t.kernel_int = uidata.*t.ui_int;
    else record.*t.kernel_real = uidata.*t.ui_real;
  }
}

// Truncation toward zero that stays defined for values beyond int.
int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return int(v);
}

}  // namespace

void ControlInit() {
  control = TDControl{};
  control.maxfresnelradius = 0.0;
  control.fresnelzone = 1;
  control.leafsegments = 100;
  control.depth = 100;
  control.force2d = 0;
  control.scatterers = 0;
  control.runflags = 0;
  control.dopmethod = 0;
  control.doptype = DOPTYPE_PDOP;
  control.dopdelta = 0;
  tolerance.edgelength = 0.02;
  tolerance.diffheight = 0.02;
  tolerance.reflheight = 0.02;
  tolerance.minpower = -240.0;
}

TDTracecontrol* TracecontrolCreate() {
  TDTracecontrol* t = ZuNew<TDTracecontrol>();
  *t = TDTracecontrol{};
  TracecontrolClear(t);
  return t;
}

TDTracecontrol* TracecontrolDestroy(TDTracecontrol* t) {
  ZuDelete(t);
  return nullptr;
}

void TracecontrolCopy(const TDTracecontrol* source, TDTracecontrol* target) { *target = *source; }

void TracecontrolClear(TDTracecontrol* t) {
  int search2d = t->search2d;
  *t = TDTracecontrol{};
  t->maxpathlength = DBL_MAX;
  t->countground = 1;
  t->search2d = search2d;
}

void TracecontrolInit(TDTracecontrol* t) {
  TracecontrolClear(t);
  t->raynumber = 1;
  t->maxvdiffractions = 1;
  t->maxinteractions = 2;
  t->vdiff = 1;
  t->los = 1;
  t->search2d = 1;
}

void ControlGet() {
  CopyToUi(control, kControlTwins);
  uidata.fresnelzone = double(control.fresnelzone);
  uidata.scatterers = control.scatterers;
}

void ControlSet() {
  CopyFromUi(control, kControlTwins);
  control.fresnelzone = TruncToInt(uidata.fresnelzone);

  const int flags = uidata.runflags;
  control.drawfunc = uidata.drawpaths ? controlhooks.draw : nullptr;
  control.pathlistfunc = nullptr;
  if (flags & RUNFLAG_MULTILOS) control.pathlistfunc = controlhooks.pathlistmcv;
  if (flags & RUNFLAG_PATHS) control.pathlistfunc = controlhooks.pathlistqz;  // wins over the bit writer
  control.fieldfunc = (flags & RUNFLAG_FIELD) ? controlhooks.field : nullptr;
  control.powerfunc = (flags & RUNFLAG_POWER) ? controlhooks.power : nullptr;
}

void ControlMarkInsidePower(int rxindex) {
  if (controlhooks.insidepower) controlhooks.insidepower(rxindex);
}

void TolerancesGet() { CopyToUi(tolerance, kToleranceTwins); }

void TolerancesSet() { CopyFromUi(tolerance, kToleranceTwins); }

void TracecontrolGet() {
  int interactions = 0;
  for (const SwitchBit& s : kSwitchBits)
    if (tracecontrol.*s.field) interactions |= s.bit;
  uidata.interactions = interactions;
  CopyToUi(tracecontrol, kTraceTwins);
}

void TracecontrolSet() {
  for (const SwitchBit& s : kSwitchBits) tracecontrol.*s.field = uidata.interactions & s.bit;
  CopyFromUi(tracecontrol, kTraceTwins);
}

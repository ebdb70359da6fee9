#include "kernel/scene/control.h"

#include <cfloat>
#include <cmath>
#include <climits>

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
  control.doptype = 1;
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
  uidata.leafsegments = control.leafsegments;
  uidata.depth = control.depth;
  uidata.force2d = control.force2d;
  uidata.maxfresnelradius = control.maxfresnelradius;
  uidata.fresnelzone = double(control.fresnelzone);
  uidata.scatterers = control.scatterers;
  uidata.dopmethod = control.dopmethod;
  uidata.doptype = control.doptype;
  uidata.dopdelta = control.dopdelta;
  uidata.runflags = control.runflags;
}

void ControlSet() {
  control.leafsegments = uidata.leafsegments;
  control.depth = uidata.depth;
  control.force2d = uidata.force2d;
  control.maxfresnelradius = uidata.maxfresnelradius;
  control.fresnelzone = TruncToInt(uidata.fresnelzone);
  control.dopmethod = uidata.dopmethod;
  control.doptype = uidata.doptype;
  control.dopdelta = uidata.dopdelta;
  control.runflags = uidata.runflags;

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

void TolerancesGet() {
  uidata.edgelength = tolerance.edgelength;
  uidata.diffheight = tolerance.diffheight;
  uidata.reflheight = tolerance.reflheight;
  uidata.minpower = tolerance.minpower;
}

void TolerancesSet() {
  tolerance.edgelength = uidata.edgelength;
  tolerance.diffheight = uidata.diffheight;
  tolerance.reflheight = uidata.reflheight;
  tolerance.minpower = uidata.minpower;
}

void TracecontrolGet() {
  int interactions = 0;
  for (const SwitchBit& s : kSwitchBits)
    if (tracecontrol.*s.field) interactions |= s.bit;
  uidata.interactions = interactions;
  uidata.maxpathlength = tracecontrol.maxpathlength;
  uidata.shadowboundary = tracecontrol.shadowboundary;
  uidata.maxvdiffractions = tracecontrol.maxvdiffractions;
  uidata.maxreflections = tracecontrol.maxreflections;
  uidata.maxinteractions = tracecontrol.maxinteractions;
  uidata.countground = tracecontrol.countground;
  uidata.diffreflection = tracecontrol.diffreflection;
  uidata.matchnumber = tracecontrol.matchnumber;
}

void TracecontrolSet() {
  for (const SwitchBit& s : kSwitchBits) tracecontrol.*s.field = uidata.interactions & s.bit;
  tracecontrol.maxpathlength = uidata.maxpathlength;
  tracecontrol.shadowboundary = uidata.shadowboundary;
  tracecontrol.maxvdiffractions = uidata.maxvdiffractions;
  tracecontrol.maxreflections = uidata.maxreflections;
  tracecontrol.maxinteractions = uidata.maxinteractions;
  tracecontrol.countground = uidata.countground;
  tracecontrol.diffreflection = uidata.diffreflection;
  tracecontrol.matchnumber = uidata.matchnumber;
}

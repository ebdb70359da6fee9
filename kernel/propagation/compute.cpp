// The run driver: one run of the kernel over the sets the caller built.
//
// Design note.
// Workload: a run is one call from the application (a ray-path, field,
// power, multi-line-of-sight, DOP or Fresnel run) over one transmitter set
// and one receiver set; on the Munich city (2,088 buildings, 40,401
// receivers on a 5 m grid) the search below takes seconds to minutes, and
// everything this file does itself (marking the inside antennas, building
// the visibility graph and its emitter nodes) is a small fraction of it.
// Order: transmitters outside, receivers inside (`tracecontrol.txfirst` =
// 1) for path, field and power runs; multi-line-of-sight and DOP runs go
// receiver by receiver (txfirst = 0) with line of sight alone, because
// their records are one per receiver.  The order in which ComputePath sees
// the paths is the order of the records in the result file, and files are
// compared byte for byte: nothing here may reorder the loops.
// Globals: reads `control` (run flags, Fresnel zone and radius, force2d)
// and the sets `emitter` and `receiver`; writes `tracecontrol.txfirst`,
// `tracecontrol.search2d` and `tracecontrol.raynumber` for the run and puts
// back search2d (and, for receiver-first runs, the whole tracecontrol
// record it cleared); sets `uidata.progresstotal`; releases both sets at
// the end of Compute and ComputeFresnel (the caller built them, the run
// consumes them).
#include "kernel/propagation/compute.h"

#include <cfloat>
#include <cmath>

#include "kernel/base/command.h"
#include "kernel/propagation/dop.h"
#include "kernel/propagation/findindoor.h"
#include "kernel/propagation/findrays.h"
#include "kernel/propagation/pathcheck.h"
#include "kernel/propagation/vgraph.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/engine/int.h"
#include "kernel/scene/engine/trace.h"
#include "kernel/scene/file_write.h"
#include "kernel/scene/loclist.h"
#include "kernel/scene/rayo.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"

namespace {

void DestroySets() {
  emitter = EmitterDestroy(emitter);
  receiver = ReceiverDestroy(receiver);
}

// The inside marks of both sets, with the test that fits the environment.
void MarkInside(TDCity* city) {
  if (city->indoor) {
    if (receiver) ReceiverInsideIndoor(receiver, city);
    if (emitter) EmitterInsideIndoor(emitter, city);
  } else {
    if (receiver) ReceiverInsideOutside(receiver, city);
    if (emitter) EmitterInsideOutside(emitter, city);
  }
}

}  // namespace

double MaxHeight() {
  double h = -DBL_MAX;
  if (emitter) h = emitter->kind == EMITTER_LOCLIST ? EmitterMaxHeight(emitter) : DBL_MAX;
  if (receiver) h = std::fmax(h, ReceiverMaxHeight(receiver));
  if (h < DBL_MAX) h += tolerance.edgelength;
  return h;
}

void ComputeFresnel() {
  if (!(control.runflags & RUNFLAG_FRESNEL)) return;
  // the scene and the sets go also when the run's command fails
  struct Release {
    ~Release() {
      if (pcity) RayoFresnelDestroy(pcity);
      DestroySets();
    }
  } release;
  if (pcity) {
    // The scene must hold every obstacle within the run's zone: the n-th
    // zone is sqrt(n) times as wide as the first.
    const int zone = control.fresnelzone > 1 ? control.fresnelzone : 1;
    RayoFresnelCreate(pcity, control.maxfresnelradius * std::sqrt(double(zone)));
    FresnelLoop(pcity);
  }
}

void FresnelLoop(TDCity* city) {
  tracecontrol.raynumber = 1;
  if (city->fresnelscene) ResetRayNumber(city->fresnelscene);
  MarkInside(city);
  FresnelRayPaths(city);
}

void FresnelRayPaths(TDCity* city) {
  if (!emitter || !receiver || !city->scene || !city->fresnelscene) return;
  TDAposition tx, rx;
  for (TDAposition* t = EmitterFirst(emitter, &tx); t; t = EmitterNext(emitter, &tx)) {
    if (t->inside || !t->antenna) continue;
    const double s = control.fresnelzone * t->antenna->wavelength;
    for (TDAposition* r = ReceiverFirstIn(receiver, &rx); r; r = ReceiverNextIn(receiver, &rx)) {
      TDRay ray;
      const TDVector3 d{r->x - t->x, r->y - t->y, r->z - t->z};
      const double L = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      if (!(L >= 1e-7)) continue;  // both ends in one place: no link
      ray.o = {t->x, t->y, t->z};
      ray.d = {d.x / L, d.y / L, d.z / L};
      ray.length = L;
      ray.number = RayNumberNext();
      if (!TraceRayClear(city->scene, &ray)) continue;
      const double F = FresnelStartRate(t->z, r->z, L, s);
      ray.number = RayNumberNext();
      const double c = TraceFresnelRay(city->fresnelscene, &ray, s, F);
      WriteFresnel(t->index, r->index, std::isfinite(c) ? c : 0.0);
    }
  }
}

void Compute() {
  const bool rxfirst = control.runflags & (RUNFLAG_MULTILOS | RUNFLAG_DOP);
  if (pcity && pcity->indoor && !rxfirst) {
    ComputeIndoor();
    return;
  }
  TDTracecontrol* saved = nullptr;
  if (rxfirst) {
    saved = TracecontrolCreate();
    TracecontrolCopy(&tracecontrol, saved);
    TracecontrolClear(&tracecontrol);
    tracecontrol.los = 1;
    control.fieldfunc = nullptr;
    tracecontrol.txfirst = 0;
  } else {
    tracecontrol.txfirst = 1;
  }
  // A run whose command fails (memory refused, a result file that cannot
  // be written: kernel/base/command.h) ends by an exception; the settings,
  // the DOP values of the receiver under way and the sets are put back on
  // the way out, so that the next run starts as after any other.
  try {
    if (pcity) RayPathLoop(pcity);
  } catch (...) {
    if (saved) {
      TracecontrolCopy(saved, &tracecontrol);
      TracecontrolDestroy(saved);
    }
    if (control.runflags & RUNFLAG_DOP) DopClear();
    DestroySets();
    throw;
  }
  if (saved) {
    TracecontrolCopy(saved, &tracecontrol);
    TracecontrolDestroy(saved);
  }
  DestroySets();
}

void RayPathLoop(TDCity* city) {
  tracecontrol.raynumber = 1;
  if (city->scene) ResetRayNumber(city->scene);
  MarkInside(city);
  if (control.powerfunc && receiver) {
    TDAposition pos;
    for (TDAposition* a = ReceiverFirst(receiver, &pos); a; a = ReceiverNext(receiver, &pos))
      if (a->inside) ControlMarkInsidePower(a->index);
  }
  const double h = MaxHeight();
  const int saved2d = tracecontrol.search2d;
  tracecontrol.search2d = h < city->minheight ? 1 : control.force2d;
  // Ground-level tests only without attenuation and over a flat ground; in
  // 2-D the transmitter edges count as clear.
  int flags = VG_DYNAMIC;
  if (!tracecontrol.attenuation && !city->ground) flags |= VG_EGROUND | VG_RXGROUND;
  if (tracecontrol.search2d) flags |= VG_ECLEAR;
  TDVGraph* vg = nullptr;
  {
    // a graph that cannot get its memory goes, the setting comes back
    CommandRelease release([&] {
      VGraphDestroy(city->vgraph);
      tracecontrol.search2d = saved2d;
    });
    vg = VGraphBuild(h, city, flags);
    if (emitter) VGraphEmitterBuild(vg, emitter, NodeFlagsFor(tracecontrol, 1));  // paths over roofs too
  }
  SearchRun(city, vg, PATH_OUTDOOR, saved2d, FindRayPaths);
}

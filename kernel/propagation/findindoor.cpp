// Indoor ray-path search.
#include "kernel/propagation/findindoor.h"

#include "kernel/base/command.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/propagation/findrays.h"
#include "kernel/propagation/pathcheck.h"
#include "kernel/propagation/vgraph.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"

// SearchBegin hands the result to PathCheckBegin. One object that falls short settles it as 0, and
// a city without an entity list counts as full height.
int IndoorFullHeight(const TDCity* city) {
  if (!city->entities) return 1;
  for (const TDItem* it = city->entities->first; it; it = it->succ) {
    const TDEntity* e = static_cast<const TDEntity*>(it->data);
    if (e->type == ENTITY_FLATTOP) {
      const TDFlattop* f = static_cast<const TDFlattop*>(e->object);
      // The slack absorbs rounding in the sum: under a ceiling of 3.0, ground 0.5 plus height 2.5
      // passes, height 2.4 returns 0.
      if (f->groundheight + f->height < city->maxheight - 1e-7) return 0;
    } else if (e->type != ENTITY_INFO && e->type != ENTITY_GROUND) {
      return 0;  // trees and trunks stop below the ceiling
    }
  }
  return 1;
}

void FindIndoorRayPaths(TDVGraph* vgraph) { FindRayPaths(vgraph); }

void RayPathLoopIndoor(TDCity* city) {
  // Runs before the search because FromTransmitters skips transmitters whose inside flag is set.
  if (receiver) ReceiverInsideIndoor(receiver, city);
  if (emitter) EmitterInsideIndoor(emitter, city);
  const int saved2d = tracecontrol.search2d;
  tracecontrol.search2d = 1;
  TDVGraph* vg = nullptr;
  {
    // a graph that cannot get its memory goes, the setting comes back
    CommandRelease release([&] {
      // Goes through the city because vg is still null when VGraphBuild throws.
      VGraphDestroy(city->vgraph);
      tracecontrol.search2d = saved2d;
    });
    vg = VGraphBuild(city->maxheight, city, VG_DYNAMIC | VG_EGROUND | VG_RXGROUND | VG_ECLEAR);
    if (emitter) VGraphEmitterBuild(vg, emitter, NodeFlagsFor(tracecontrol, 0));  // no roofs indoors
  }
  // From here SearchRun owns vg: it destroys the graph and restores saved2d, whether the search
  // finishes or throws.
  SearchRun(city, vg, PATH_INDOOR, saved2d, FindIndoorRayPaths);
}

void ComputeIndoor() {
  // the run consumes the sets, also when its command fails
  struct Sets {
    ~Sets() {
      emitter = EmitterDestroy(emitter);
      receiver = ReceiverDestroy(receiver);
    }
  } sets;
  // Makes FindRayPaths start from the transmitters; it is not restored afterwards.
  tracecontrol.txfirst = 1;
  if (pcity) RayPathLoopIndoor(pcity);
}

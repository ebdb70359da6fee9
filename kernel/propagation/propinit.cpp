/*
 * Starts the kernel base first, then plugs this layer's functions into hook tables through which
 * the scene layer reaches them.
 */
#include "kernel/propagation/propinit.h"

#include "kernel/propagation/field/antenna.h"
#include "kernel/propagation/quadtree.h"
#include "kernel/propagation/vgraph.h"
#include "kernel/scene/city.h"
#include "kernel/scene/qzinit.h"

namespace {
// Discards whatever VGraphDestroy may return, giving the hook a plain void function.
void VGraphRelease(TDVGraph* vgraph) { VGraphDestroy(vgraph); }
}  // namespace

void KernelInit(unsigned sinks, int streams) {
  QZInit(sinks, streams);
  PropagationInit();
}

void PropagationInit() {
  QuadtreeHooksInstall();
  FileWriteHooksInstall();
  cityhooks.vgraphdestroy = VGraphRelease;
}

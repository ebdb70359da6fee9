#include "kernel/propagation/propinit.h"

#include "kernel/propagation/field/antenna.h"
#include "kernel/propagation/quadtree.h"
#include "kernel/propagation/vgraph.h"
#include "kernel/scene/city.h"

namespace {
void VGraphRelease(TDVGraph* vgraph) { VGraphDestroy(vgraph); }
}  // namespace

void PropagationInit() {
  QuadtreeHooksInstall();
  FileWriteHooksInstall();
  cityhooks.vgraphdestroy = VGraphRelease;
}

// Control record of the ray engine.
#include "kernel/scene/engine/ctrl.h"

#include <cstring>

#include "kernel/base/err.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/engine/bv.h"
#include "kernel/scene/engine/his.h"
#include "kernel/scene/engine/hit.h"
#include "kernel/scene/engine/int.h"
#include "kernel/scene/engine/plane.h"
#include "kernel/scene/engine/rtime.h"
#include "kernel/scene/engine/subdiv.h"

TDControlRayo* control_rayo = nullptr;

void ControlRayoCreate() {
  if (control_rayo) ZuErrorHandler(ERR_FATAL, "in ControlRayoCreate(): ctrl created?");
  control_rayo = ZuNew<TDControlRayo>();
  control_rayo->subdivision = 1;
  control_rayo->cachesize = 2;
  control_rayo->patchnormals = 0;
  control_rayo->bvh = 1;
  control_rayo->name = nullptr;
}

void ControlRayoDestroy() {
  if (!control_rayo) return;
  if (control_rayo->name) ZuMemFree(control_rayo->name, strlen(control_rayo->name) + 1);
  ZuDelete(control_rayo);
  control_rayo = nullptr;
}

void EngineStart() {
  InitTime();
  InitBv();
  InitHis();
  InitPlaneTraversal();
  ControlRayoCreate();
  InitIntersect();
  InitHitCalc();
  InitSubdiv();
}

void EngineStop() {
  // the last trace's tree and the node pools, then the traversal's free
  // lists: nothing the engine took from the allocator stays behind
  CleanHNode();
  CleanRNode();
  ReleasePlaneTraversal();
  ControlRayoDestroy();
}

// Ray-path points.  The search makes and drops points at every step of its
// recursion, so they come from their own slot class of the block allocator.
#include "kernel/scene/rpp.h"

#include <cstring>

#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/zumem.h"

TDRayPathPoint* RayPathPointCreate() {
  TDRayPathPoint* p = ZuNew<TDRayPathPoint>();
  // zero rather than undefined, so that a field a caller forgot is a
  // repeatable value and not whatever the slot held before
  std::memset(p, 0, sizeof *p);
  return p;
}

TDRayPathPoint* RayPathPointDestroy(TDRayPathPoint* p) {
  if (!p) return nullptr;
  ListDestroy(p->edges);
  if (!p->borrowed) ListDestroy(p->facets);
  ZuDelete(p);
  return nullptr;
}

void RayPathPointDestroyData(void* p) { RayPathPointDestroy(static_cast<TDRayPathPoint*>(p)); }

TDList* RayPathListDestroy(TDList* list) {
  if (!list) return nullptr;
  for (TDItem* it = list->first; it; it = it->succ)
    it->data = RayPathPointDestroy(static_cast<TDRayPathPoint*>(it->data));
  list->destroy = nullptr;
  return ListDestroy(list);
}

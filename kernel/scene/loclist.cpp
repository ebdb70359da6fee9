/*
 * Holds antenna positions in an owning list and answers where a position stands in the city.
 * LoclistSetDistances must run after the list is filled or changed, since it derives the
 * distances, indices, largest z and index array from the current items. The two inside tests work
 * on one position at a time and need only the city, not the list.
 */
#include "kernel/scene/loclist.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/v2.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/city.h"
#include "kernel/scene/engine/trace.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/flattop.h"

namespace {
void DestroyData(void* data) { ApositionDestroy(static_cast<TDAposition*>(data)); }

void FreeItems(TDLoclist* l) {
  if (l->items) ZuMemFreeArray(l->items, size_t(l->nindex), sizeof(TDItem*));
  l->items = nullptr;
  l->nindex = 0;
}
}  // namespace

TDAposition* ApositionCreate() {
  TDAposition* p = ZuNew<TDAposition>();
  std::memset(p, 0, sizeof *p);
  return p;
}

void ApositionDestroy(TDAposition* p) {
  if (!p) return;
  // A copy shares its antenna with the source, which alone may free it.
  if (!p->copy) AntennaDestroy(p->antenna);
  ZuDelete(p);
}

void ApositionCopy(const TDAposition* source, TDAposition* target) {
  *target = *source;
  // Set after the whole-record assignment, which would otherwise carry over the source's ownership
  // and free the antenna twice.
  target->copy = 1;
}

TDLoclist* LoclistCreate() {
  TDLoclist* l = ZuNew<TDLoclist>();
  std::memset(l, 0, sizeof *l);
  try {
    l->list = ListCreate1(DestroyData);
  } catch (...) {
    ZuDelete(l);  // the command failed (kernel/base/command.h)
    throw;
  }
  l->maxz = -1.0;
  return l;
}

void LoclistClear(TDLoclist* l) {
  FreeItems(l);
  ListClear(l->list);
  l->iter = nullptr;
  l->iterindex = 0;
  l->maxz = -1.0;
}

TDLoclist* LoclistDestroy(TDLoclist* l) {
  if (!l) return nullptr;
  FreeItems(l);
  ListDestroy(l->list);
  ZuDelete(l);
  return nullptr;
}

void LoclistCopy() { ZuErrorHandler(ERR_FATAL, "in LoclistCopy(): not implemented"); }
void LoclistCheck() { ZuErrorHandler(ERR_FATAL, "in LoclistCheck(): not implemented"); }

// Accumulates plan distance from item to item and ignores z. Positions (0,0), (3,4) and (3,10) get
// 0, 5 and 11. The array borrows the list's items, so removing an item leaves a stale entry until
// the next call.
TDItem** LoclistSetDistances(TDLoclist* l) {
  if (!l->list || l->list->count < 1)
    ZuErrorHandler(ERR_FATAL, "in LoclistSetDistances(): empty list?");
  FreeItems(l);
  l->nindex = l->list->count;
  l->items = static_cast<TDItem**>(ZuMemAllocArray(size_t(l->nindex), sizeof(TDItem*)));
  const TDAposition* prev = nullptr;
  int i = 0;
  for (TDItem* it = l->list->first; it; it = it->succ, ++i) {
    TDAposition* p = static_cast<TDAposition*>(it->data);
    l->items[i] = it;
    p->index = i;
    // The first position seeds maxz directly, so a list lying wholly below -1.0 still gets its
    // true maximum.
    if (!prev) {
      p->distance = 0.0;
      l->maxz = p->z;
    } else {
      p->distance = prev->distance + std::hypot(p->x - prev->x, p->y - prev->y);
      if (p->z > l->maxz) l->maxz = p->z;
    }
    prev = p;
  }
  return l->items;
}

int LoclistNumber(const TDLoclist* l) { return (l && l->list) ? l->list->count : 0; }

// Counts the flattops around the position instead of stopping at the first, because two nested
// polygons must give 0. The height test comes first and spares the polygon walk.
int ApositionIndoor(const TDAposition* p, const TDCity* city) {
  if (!(p->z < city->maxheight)) return 0;
  const TDVector2 at = {p->x, p->y};
  int rooms = 0;
  if (city->entities)
    for (const TDItem* it = city->entities->first; it; it = it->succ) {
      const TDEntity* e = static_cast<const TDEntity*>(it->data);
      if (e->type == ENTITY_FLATTOP && FlattopInside(static_cast<const TDFlattop*>(e->object), &at))
        ++rooms;
    }
  return rooms == 1;
}

int ApositionBlockedAbove(const TDAposition* p, const TDCity* city, double* distance) {
  TDRay ray;
  ray.o = {p->x, p->y, p->z};
  ray.d = {0.0, 0.0, 1.0};
  ray.length = DBL_MAX;
  ray.number = 1;
  TDHit hit = {0.0, 0.0, nullptr};
  // Without a scene nothing can block, so the ray counts as clear and the distance is reported as
  // DBL_MAX.
  const int clear = city->scene ? TraceRay(city->scene, &ray, &hit) : 1;
  if (distance) *distance = clear && !city->scene ? DBL_MAX : hit.distance;
  return !clear;
}

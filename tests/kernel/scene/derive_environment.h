// The corner, segment and scatterer arrays that the environment update
// derives from a read environment, so that the ray-engine scene can be
// built from it (shared by the scene tests and the scene fuzzer).
#pragma once
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/city.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/point.h"

// Fills pcity's corner and segment arrays (one wall from every corner to
// the next, closing each ring) and one scatterer record per tree, trunk
// tree and trunk.  Expects the arrays empty.
inline void DeriveEnvironment() {
  int n = 0, s = 0;
  for (TDItem* it = pcity->entities ? pcity->entities->first : nullptr; it; it = it->succ) {
    TDEntity* e = static_cast<TDEntity*>(it->data);
    if (e->type == ENTITY_FLATTOP) n += static_cast<TDFlattop*>(e->object)->corners->count;
    if (e->type == ENTITY_TREE || e->type == ENTITY_TRUNKTREE || e->type == ENTITY_TRUNK) ++s;
  }
  pcity->npoints = pcity->nsegments = n;
  if (n) {
    pcity->points = static_cast<TDPoint**>(ZuMemAllocArray(size_t(n), sizeof(TDPoint*)));
    pcity->segments = static_cast<TDSegment**>(ZuMemAllocArray(size_t(n), sizeof(TDSegment*)));
  }
  pcity->nscatterers = s;
  if (s) pcity->scatterarray = static_cast<TDScatterer**>(ZuMemAllocArray(size_t(s), sizeof(TDScatterer*)));
  int c = 0;
  s = 0;
  for (TDItem* it = pcity->entities ? pcity->entities->first : nullptr; it; it = it->succ) {
    TDEntity* e = static_cast<TDEntity*>(it->data);
    if (e->type == ENTITY_FLATTOP) {
      TDFlattop* f = static_cast<TDFlattop*>(e->object);
      for (TDItem* ci = f->corners->first; ci; ci = ci->succ) {
        TDPoint* p = static_cast<TDPoint*>(ci->data);
        TDPoint* q = static_cast<TDPoint*>((ci->succ ? ci->succ : f->corners->first)->data);
        p->index = c;
        pcity->points[c] = p;
        pcity->segments[c] = SegmentCreate(e, p, q, c, 0);
        pcity->segments[c]->top = f->groundheight + f->height;
        ++c;
      }
    } else if (e->type == ENTITY_TREE || e->type == ENTITY_TRUNKTREE || e->type == ENTITY_TRUNK) {
      TDScatterer* r = ZuNew<TDScatterer>();
      *r = TDScatterer{};
      r->entity = e;
      r->kind = e->type;
      pcity->scatterarray[s++] = r;
    }
  }
}

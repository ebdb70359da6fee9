#include "kernel/scene/city.h"

#include <cfloat>
#include <cmath>

#include "kernel/base/err.h"
#include "kernel/base/list.h"
#include "kernel/base/sym.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/ground.h"
#include "kernel/scene/point.h"
#include "kernel/scene/tree.h"

TDCity* pcity = nullptr;
TDCityHooks cityhooks;

namespace {

// Widening of the environment box, relative to its extent.
constexpr double kBoxMargin = 0.010345;

TDMaterial ConductorRecord() { return TDMaterial{-1.0, 0.0, 1.0, 0.0, 0.0, 1, 0}; }

}  // namespace

TDCity* CityCreate() {
  pcity = ZuNew<TDCity>();
  *pcity = TDCity{};
  CityInit();
  return pcity;
}

void CityInit() {
  TDCity* c = pcity;
  c->maxheight = -DBL_MAX;
  c->minheight = DBL_MAX;
  c->xmin = 0.0;
  c->xmax = 1.0;
  c->ymin = 0.0;
  c->ymax = 1.0;
  c->nsegments = 0;
  c->npoints = 0;
  c->nscatterers = 0;
  c->nmaterials = 0;
  c->updated = 0;
  c->indoor = 0;
  c->crc = 0;
  c->scene = nullptr;
  c->fresnelscene = nullptr;
  c->entities = nullptr;
  c->vgraph = nullptr;
  c->quadtree = nullptr;
  c->points = nullptr;
  c->segments = nullptr;
  c->scatterarray = nullptr;
  c->materials = nullptr;
  c->ground = nullptr;
}

void CityClear() {
  TDCity* c = pcity;
  if (!c) return;
  if (cityhooks.scenedestroy && (c->scene || c->fresnelscene)) cityhooks.scenedestroy(c);
  c->entities = ListDestroy(c->entities);
  if (cityhooks.vgraphdestroy && c->vgraph) cityhooks.vgraphdestroy(c->vgraph);
  if (cityhooks.quadtreedestroy && c->quadtree) cityhooks.quadtreedestroy(c->quadtree);
  if (c->segments) {
    for (int i = 0; i < c->nsegments; ++i) SegmentDestroy(c->segments[i]);
    ZuMemFreeArray(c->segments, size_t(c->nsegments), sizeof(TDSegment*));
  }
  if (c->points) ZuMemFreeArray(c->points, size_t(c->npoints), sizeof(TDPoint*));
  if (c->scatterarray) {
    for (int i = 0; i < c->nscatterers; ++i) ZuDelete(c->scatterarray[i]);
    ZuMemFreeArray(c->scatterarray, size_t(c->nscatterers), sizeof(TDScatterer*));
  }
  if (c->materials) ZuMemFreeArray(c->materials, size_t(c->nmaterials), sizeof(TDMaterial));
  SymbolClearKind(SYMBOL_BUILDING);  // the building names go with their buildings
  CityInit();
}

TDCity* CityDestroy() {
  if (!pcity) return nullptr;
  CityClear();
  ZuDelete(pcity);
  pcity = nullptr;
  return nullptr;
}

void CityDestroyAtExit() {
  if (pcity) CityDestroy();
}

void CityAdjustHeight(TDCity* city, double height) {
  if (height > city->maxheight) city->maxheight = height;
  if (height < city->minheight) city->minheight = height;
}

void CitySetBox(TDCity* city) {
  TDVector2 lo{DBL_MAX, DBL_MAX}, hi{-DBL_MAX, -DBL_MAX};
  if (city->entities) {
    for (TDItem* it = city->entities->first; it; it = it->succ) {
      TDEntity* e = static_cast<TDEntity*>(it->data);
      TDVector2 min{DBL_MAX, DBL_MAX}, max{-DBL_MAX, -DBL_MAX};
      switch (e->type) {
        case ENTITY_FLATTOP: FlattopBound(static_cast<TDFlattop*>(e->object), &min, &max); break;
        case ENTITY_TREE: TreeBound(static_cast<TDTree*>(e->object), &min, &max); break;
        case ENTITY_TRUNKTREE: TrunkTreeBound(static_cast<TDTrunkTree*>(e->object), &min, &max); break;
        case ENTITY_TRUNK: TrunkBound(static_cast<TDTrunk*>(e->object), &min, &max); break;
        case ENTITY_GROUND: TGroundBound(static_cast<TDTGround*>(e->object), &min, &max); break;
        case ENTITY_INFO: break;
        default: ZuErrorHandler(ERR_FATAL, "in CitySetBox(): obj type?");
      }
      e->xmin = min.x;
      e->ymin = min.y;
      e->xmax = max.x;
      e->ymax = max.y;
      if (min.x < lo.x) lo.x = min.x;
      if (min.y < lo.y) lo.y = min.y;
      if (max.x > hi.x) hi.x = max.x;
      if (max.y > hi.y) hi.y = max.y;
    }
  }
  // Nothing with an extent (no entity, or information polygons only): the
  // widening below would turn the empty box into inf and NaN.
  if (!(lo.x <= hi.x && lo.y <= hi.y)) {
    city->xmin = 0.0;
    city->xmax = 100.0;
    city->ymin = 0.0;
    city->ymax = 100.0;
    return;
  }
  // The maximum is widened from the already widened minimum.
  city->xmin = lo.x - std::fabs(hi.x - lo.x) * kBoxMargin;
  city->xmax = hi.x + std::fabs(hi.x - city->xmin) * kBoxMargin;
  city->ymin = lo.y - std::fabs(hi.y - lo.y) * kBoxMargin;
  city->ymax = hi.y + std::fabs(hi.y - city->ymin) * kBoxMargin;
}

TDMaterial* MaterialGet(TDCity* city, int index) {
  if (!city || !city->materials || city->nmaterials <= 0) {
    // Handed out afresh each time, so a caller that writes into it cannot
    // change what the next caller sees.
    static TDMaterial fallback;
    fallback = ConductorRecord();
    return &fallback;
  }
  if (index < 0 || index >= city->nmaterials) index = 0;
  return &city->materials[index];
}

void MaterialOnlyConductor(TDCity* city) {
  if (city->materials) ZuMemFreeArray(city->materials, size_t(city->nmaterials), sizeof(TDMaterial));
  city->materials = static_cast<TDMaterial*>(ZuMemAllocArray(1, sizeof(TDMaterial)));
  city->materials[0] = ConductorRecord();
  city->nmaterials = 1;
}

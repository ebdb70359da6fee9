/*
 * Keeps the single loaded environment behind pcity and derives from its entity list what the ray
 * search works on. CityUpdate checks the entity counts, numbers corners and walls flattop by
 * flattop, makes the scatterer records, and then has the ray-engine scene built. The height
 * queries trace downward through that scene, so lowering diffraction heights comes after it.
 * CityClear releases all of this and ends in CityInit, which also resets the flag that lets
 * CityUpdate run again.
 */
#include "kernel/scene/city.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "kernel/base/err.h"
#include "kernel/base/list.h"
#include "kernel/base/sym.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/control.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/ground.h"
#include "kernel/scene/point.h"
#include "kernel/scene/rayo.h"
#include "kernel/scene/engine/trace.h"
#include "kernel/scene/tree.h"

TDCity* pcity = nullptr;
TDCityHooks cityhooks;

namespace {

// Widening of the environment box, relative to its extent.
constexpr double kBoxMargin = 0.010345;

TDMaterial ConductorRecord() { return TDMaterial{-1.0, 0.0, 1.0, 0.0, 0.0, 1, 0}; }

}  // namespace

TDCity* CityCreate() {
  // The global pointer is overwritten here, so an environment held before has to be released
  // through CityDestroy first.
  pcity = ZuNew<TDCity>();
  *pcity = TDCity{};
  CityInit();
  return pcity;
}

void CityInit() {
  TDCity* c = pcity;
  // The height range starts inverted, so the first CityAdjustHeight sets both ends: a first height
  // of 12 gives maximum 12 and minimum 12.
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
  // the graph goes before the entities: it clears the corners' node links
  if (cityhooks.vgraphdestroy && c->vgraph) cityhooks.vgraphdestroy(c->vgraph);
  c->entities = ListDestroy(c->entities);
  if (cityhooks.quadtreedestroy && c->quadtree) cityhooks.quadtreedestroy(c->quadtree);
  // The free calls below pass the counts the arrays were allocated with, so the counts must keep
  // their values until CityInit resets them at the end.
  if (c->segments) {
    for (int i = 0; i < c->nsegments; ++i) SegmentDestroy(c->segments[i]);
    ZuMemFreeArray(c->segments, size_t(c->nsegments), sizeof(TDSegment*));
  }
  // Only the array of pointers is freed here; the corners belong to their flattops and went with
  // the entity list.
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
      // Each entity box starts inverted. An information polygon sets no bounds, so its stored box
      // stays inverted and the comparisons below leave lo and hi unchanged.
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
      // The entity keeps its exact bounds; the margin is added to the environment box alone.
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
  // For corners from x 0 to 100, xmin becomes -1.0345, and xmax is 100 plus 101.0345 times the
  // margin, about 101.0452. The two margins therefore differ slightly.
  city->xmax = hi.x + std::fabs(hi.x - city->xmin) * kBoxMargin;
  city->ymin = lo.y - std::fabs(hi.y - lo.y) * kBoxMargin;
  city->ymax = hi.y + std::fabs(hi.y - city->ymin) * kBoxMargin;
}

TDMaterial* MaterialGet(TDCity* city, int index) {
  if (!city || !city->materials || city->nmaterials <= 0) {
    // Handed out afresh each time, so a caller that writes into it cannot
    // change what the next caller sees.
    static TDMaterial fallback;
    // The record is static, so all callers without a material array share one address, and a
    // pointer kept from an earlier call sees this reset.
    fallback = ConductorRecord();
    return &fallback;
  }
  // With 3 materials, index 3 and index -1 both give record 0. The result points into the array
  // and is invalid once MaterialOnlyConductor or CityClear frees it.
  if (index < 0 || index >= city->nmaterials) index = 0;
  return &city->materials[index];
}

void MaterialOnlyConductor(TDCity* city) {
  if (city->materials) ZuMemFreeArray(city->materials, size_t(city->nmaterials), sizeof(TDMaterial));
  city->materials = static_cast<TDMaterial*>(ZuMemAllocArray(1, sizeof(TDMaterial)));
  city->materials[0] = ConductorRecord();
  city->nmaterials = 1;
}

namespace {

// Entity counts as CityUpdate finds them.
struct Counts {
  int corners = 0;
  int scatterers = 0;
};

Counts CountEntities(const TDCity* c) {
  Counts n;
  for (TDItem* it = c->entities ? c->entities->first : nullptr; it; it = it->succ) {
    const TDEntity* e = static_cast<const TDEntity*>(it->data);
    switch (e->type) {
      // One count serves both points and segments, because a closed ring has as many walls as
      // corners.
      case ENTITY_FLATTOP: n.corners += static_cast<const TDFlattop*>(e->object)->corners->count; break;
      case ENTITY_TREE:
      case ENTITY_TRUNKTREE:
      case ENTITY_TRUNK: ++n.scatterers; break;
      case ENTITY_GROUND:
      case ENTITY_INFO: break;
      default: ZuErrorHandler(ERR_FATAL, "in CityUpdate(): entity type?");
    }
  }
  return n;
}

// Places the flattop's corners and walls from position c on and closes
// the ring; returns the next free position.
int UpdateFlattop(TDCity* city, TDEntity* e, int c) {
  TDFlattop* f = static_cast<TDFlattop*>(e->object);
  const int first = c;
  for (TDItem* it = f->corners->first; it; it = it->succ, ++c) {
    TDPoint* p = static_cast<TDPoint*>(it->data);
    p->index = c;
    city->points[c] = p;
    // The wall starts at p and takes the same position in its array as p does. Its end is left
    // null because the ring is not linked yet; the third loop fills it in.
    TDSegment* s = SegmentCreate(e, p, nullptr, c, 0);
    // The top is an absolute height: ground at 5 and a flattop of height 10 give 15.
    s->top = f->groundheight + f->height;
    city->segments[c] = s;
  }
  if (c == first) return c;
  TDItem* head = f->corners->first;
  TDItem* tail = f->corners->last;
  for (TDItem* it = head; it; it = it->succ) {
    TDPoint* p = static_cast<TDPoint*>(it->data);
    // The ring closes here: for corners A, B, C the previous corner of A is C, and the next corner
    // of C is A.
    p->prev = static_cast<TDPoint*>((it->pred ? it->pred : tail)->data);
    p->next = static_cast<TDPoint*>((it->succ ? it->succ : head)->data);
  }
  for (TDItem* it = head; it; it = it->succ) {
    TDPoint* p = static_cast<TDPoint*>(it->data);
    // This needs the links of the whole ring, hence a separate loop. For three corners placed from
    // position 4, corner 4 gets wall 4 as nextseg and wall 6 as prevseg.
    p->nextseg = city->segments[p->index];
    p->prevseg = city->segments[p->prev->index];
    p->nextseg->end = p->next;
  }
  for (TDItem* it = head; it; it = it->succ) {
    TDPoint* p = static_cast<TDPoint*>(it->data);
    // The convex flag is only ever cleared here, never set, so a single corner with result 1
    // removes it for the whole flattop, and it has to be set beforehand to mean anything.
    switch (OrientationPoint(p->prev, p->next, p)) {
      case -1: p->orient = 1; break;
      case 1:
        p->orient = 2;
        f->flags &= ~FLATTOP_CONVEX;
        break;
      default: p->orient = 0;
    }
    PointHalfvectorAlpha(p->prev, p->next, p);
  }
  return c;
}

// The record copies position and heights, so later changes to the tree or trunk do not reach it.
// The crown object starts as null.
TDScatterer* ScattererRecord(TDEntity* e, double x, double y, double z, double ground) {
  TDScatterer* s = ZuNew<TDScatterer>();
  *s = TDScatterer{x, y, z, ground, nullptr, e, e->type};
  return s;
}

}  // namespace

void CityUpdate(int mode) {
  TDCity* c = pcity;
  // CityClear resets this flag through CityInit; until then further calls return without looking
  // at the entities.
  if (c->updated) return;
  // Every count is checked before anything is written: after a failed read
  // the entities stay while the counts are 0.
  const Counts n = CountEntities(c);
  if (n.corners != c->nsegments) ZuErrorHandler(ERR_FATAL, "in CityUpdate(): number of segments?");
  if (n.corners != c->npoints) ZuErrorHandler(ERR_FATAL, "in CityUpdate(): number of points?");
  if (n.scatterers != c->nscatterers) ZuErrorHandler(ERR_FATAL, "in CityUpdate(): number of scatterer?");
  // The flag is raised before the work, so an update that breaks off later is not started a second
  // time over half-built arrays.
  c->updated = 1;
  // Cleared first, then raised again by any tree or trunk tree in the loop below, so no value
  // survives from the previous environment.
  control.scatterers = 0;

  if (c->npoints > 0)
    c->points = static_cast<TDPoint**>(ZuMemAllocArray(size_t(c->npoints), sizeof(TDPoint*)));
  else
    ZuErrorHandler(ERR_WARNING, "in CityUpdate(): no points?");
  // the arrays start empty: an update that cannot get its memory (the
  // command failed, kernel/base/command.h) leaves what CityClear releases
  if (c->nsegments > 0) {
    c->segments = static_cast<TDSegment**>(ZuMemAllocArray(size_t(c->nsegments), sizeof(TDSegment*)));
    std::fill_n(c->segments, c->nsegments, nullptr);
  } else {
    ZuErrorHandler(ERR_WARNING, "in CityUpdate(): no segments?");
  }
  if (c->nscatterers > 0) {
    c->scatterarray = static_cast<TDScatterer**>(ZuMemAllocArray(size_t(c->nscatterers), sizeof(TDScatterer*)));
    std::fill_n(c->scatterarray, c->nscatterers, nullptr);
  }

  int corner = 0, s = 0;
  for (TDItem* it = c->entities ? c->entities->first : nullptr; it; it = it->succ) {
    TDEntity* e = static_cast<TDEntity*>(it->data);
    switch (e->type) {
      // The running position carries over from one flattop to the next: four corners take 0 to 3,
      // and the next flattop starts at 4. The count check above keeps it within both arrays.
      case ENTITY_FLATTOP: corner = UpdateFlattop(c, e, corner); break;
      case ENTITY_TREE: {
        const TDTree* t = static_cast<const TDTree*>(e->object);
        control.scatterers = 1;
        c->scatterarray[s++] = ScattererRecord(e, t->x, t->y, t->height, t->groundheight);
        break;
      }
      case ENTITY_TRUNKTREE: {
        const TDTrunkTree* t = static_cast<const TDTrunkTree*>(e->object);
        control.scatterers = 1;
        c->scatterarray[s++] = ScattererRecord(e, t->x, t->y, t->height, t->groundheight);
        break;
      }
      case ENTITY_TRUNK: {
        const TDTrunk* t = static_cast<const TDTrunk*>(e->object);
        // A trunk is entered at its middle, so a height of 8 gives z 4. Unlike the trees, it
        // leaves control.scatterers as it is.
        c->scatterarray[s++] = ScattererRecord(e, t->x, t->y, t->height / 2.0, t->groundheight);
        break;
      }
      default: break;  // ground and information polygons
    }
  }

  for (int k = 0; k < c->nsegments; ++k) {
    TDSegment* seg = c->segments[k];
    seg->total = c->nsegments;
    seg->position = k;
    // The wall's direction turned by a quarter: from (0,0) to (10,0) gives (0,-10). Every wall
    // needs its end corner by now, which is why this loop follows the entity loop.
    seg->normal = {seg->end->y - seg->start->y, seg->start->x - seg->end->x};
    // Turning keeps the length, so the norm of the normal, 10 in that case, is also the length of
    // the wall.
    seg->length = v2l2norm1(&seg->normal);
    // Two successive corners at the same place give such a wall. It is reported, but stays in the
    // arrays so that the numbering holds.
    if (seg->length == 0.0)
      ZuErrorHandler(ERR_WARNING, "Short segment at (%f,%f) detected, please delete from data file.",
                     seg->start->x, seg->start->y);
  }

  RayoSceneCreate(c, mode);
  // This must follow the scene: without one HeightBelow finds nothing, and each marked corner
  // would get its plain z.
  if (c->ground) CityLowerDiffHeights(c);
  if (cityhooks.quadtreemake) cityhooks.quadtreemake(c);
}

void CityLowerDiffHeights(TDCity* city) {
  for (int i = 0; i < city->npoints; ++i) {
    TDPoint* p = city->points[i];
    // A negative value marks a corner still to be computed; zero and positive values are kept as
    // they are.
    if ((p->kind != POINT_DIFFRACTION && p->kind != POINT_DIFFRACTION_BELOW) || !(p->diffraction < 0.0)) continue;
    double below;
    // A corner at z 20 above a surface at 5 gets 15; when nothing is hit it gets 20.
    p->diffraction = TGroundPoint(city->ground, city, p, &below) ? p->z - below : p->z;
  }
}

// Where the terrain gives no answer, the object keeps the ground height it had. Segment tops and
// scatterer records made earlier by CityUpdate are copies and are not changed here.
void CityElevateGround(TDCity* city) {
  for (TDItem* it = city->entities ? city->entities->first : nullptr; it; it = it->succ) {
    TDEntity* e = static_cast<TDEntity*>(it->data);
    double h;
    switch (e->type) {
      case ENTITY_FLATTOP: {
        TDFlattop* f = static_cast<TDFlattop*>(e->object);
        // The centre alone decides, so the whole flattop stands on one level even on sloping
        // terrain.
        TDVector2 p{f->cx, f->cy};
        if (TGroundLevel(city->ground, city, &p, &h)) f->groundheight = h;
        break;
      }
      case ENTITY_TREE: {
        TDTree* t = static_cast<TDTree*>(e->object);
        TDVector2 p{t->x, t->y};
        if (TGroundLevel(city->ground, city, &p, &h)) t->groundheight = h;
        break;
      }
      case ENTITY_TRUNKTREE: {
        TDTrunkTree* t = static_cast<TDTrunkTree*>(e->object);
        TDVector2 p{t->x, t->y};
        if (TGroundLevel(city->ground, city, &p, &h)) t->groundheight = h;
        break;
      }
      case ENTITY_TRUNK: {
        TDTrunk* t = static_cast<TDTrunk*>(e->object);
        TDVector2 p{t->x, t->y};
        if (TGroundLevel(city->ground, city, &p, &h)) t->groundheight = h;
        break;
      }
      default: break;
    }
  }
}

namespace {

// Traces straight down from twice the city's highest point at (x, y);
// 1 and the height hit, or 0 when the ray meets nothing.
int HeightBelow(const TDCity* city, double x, double y, double* height) {
  // A mesh terrain therefore has no heights until the scene is built, whereas a grid is answered
  // from its nodes without one.
  if (!city->scene) return 0;
  // With a highest point of 30 the ray starts at 60, and a hit after 55 means a height of 5.
  const double top = 2.0 * city->maxheight;
  TDRay ray;
  ray.o = {x, y, top};
  ray.d = {0.0, 0.0, -1.0};
  ray.length = DBL_MAX;
  ray.number = 1;
  TDHit hit = {0.0, 0.0, nullptr};
  // TraceRay returns nonzero for a miss, the reverse of what this function returns.
  if (TraceRay(city->scene, &ray, &hit)) return 0;
  *height = top - hit.distance;
  return 1;
}

}  // namespace

int TGroundPoint(const TDTGround*, const TDCity* city, const TDPoint* corner, double* height) {
  // the corner's own walls are passed by marking them with the ray's number
  const uint64_t before[2] = {RayNumberSegment(corner->prevseg), RayNumberSegment(corner->nextseg)};
  // The walls are changed during the trace although city and corner are const, so any other ray
  // numbered 1 running at the same time would pass them too.
  SetRayNumberSegment(corner->prevseg, 1);
  SetRayNumberSegment(corner->nextseg, 1);
  const int hit = HeightBelow(city, corner->x, corner->y, height);
  // Restored whether or not something was hit; a mark left at 1 would let later rays with that
  // number through these walls.
  SetRayNumberSegment(corner->prevseg, before[0]);
  SetRayNumberSegment(corner->nextseg, before[1]);
  return hit;
}

int TGroundLevel(const TDTGround* g, const TDCity* city, const TDVector2* p, double* height) {
  if (!g) return 0;
  if (g->kind == TGROUND_MESH) return HeightBelow(city, p->x, p->y, height);
  if (g->kind != TGROUND_GRID || !g->nodes) return 0;
  // cell coordinates in floating point: a far or NaN point never reaches
  // the conversion to int
  const double fx = (p->x - g->corner[0].x) / (g->corner[1].x - g->corner[0].x) * (g->ncols - 1);
  // Corner 1 gives the x extent and corner 3 the y extent, so the grid is taken as parallel to the
  // axes. With 11 rows over 0 to 100, y 37 gives 3.7 and thus row 3.
  const double fy = (p->y - g->corner[0].y) / (g->corner[3].y - g->corner[0].y) * (g->nrows - 1);
  // Written as a negated conjunction because comparisons with NaN are false, so a NaN coordinate
  // is rejected as well.
  if (!(fx >= 0.0 && fx <= g->ncols - 1 && fy >= 0.0 && fy <= g->nrows - 1)) return 0;
  // On the far edge of 11 columns fx is 10, and the limit of 9 keeps column i + 1 on the last
  // node. This relies on at least two columns and two rows.
  const int i = std::min(int(fx), g->ncols - 2);
  const int k = std::min(int(fy), g->nrows - 2);
  // Nodes are stored row by row: with 11 columns, column 3 of row 2 is node 25.
  auto z = [g](int col, int row) { return g->nodes[size_t(row) * size_t(g->ncols) + size_t(col)].z; };
  *height = (z(i, k) + z(i + 1, k) + z(i, k + 1) + z(i + 1, k + 1)) / 4.0;
  // The height is the same throughout a cell, so it steps at cell borders instead of following the
  // slope.
  return 1;
}

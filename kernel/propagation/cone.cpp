// Cones of the visibility query.  One cone exists at a time; it lives in
// its own slot class of the block allocator.
#include "kernel/propagation/cone.h"

#include "kernel/base/err.h"
#include "kernel/base/zumem.h"
#include "kernel/propagation/facette.h"
#include "kernel/propagation/quadtree.h"
#include "kernel/scene/rpp.h"

namespace {

// Slot blocks come uncleared, so every field is set here; callers then fill in only what their
// kind of cone needs.
TDCone* ConeNew(int kind, double x, double y, double z) {
  TDCone* c = ZuNew<TDCone>();
  c->x = x;
  c->y = y;
  c->z = z;
  c->first = {0.0, 0.0};
  c->second = {0.0, 0.0};
  c->bound = 0.0;
  c->leaf = nullptr;
  c->kind = kind;
  c->boundflag = 0;
  return c;
}

}  // namespace

TDCone* ConeCreate1(const TDRayPathPoint* point, TDQuadtree* quadtree) {
  TDCone* c = nullptr;
  switch (point->type) {
    case RPP_RECEIVER:
    case RPP_TRANSMITTER:
      c = ConeNew(CONE_POINT, point->x, point->y, point->z);
      break;
    case RPP_VDIFFRACTION:
    case RPP_ADJVDIFFRACTION:
      c = ConeNew(CONE_WEDGE, point->x, point->y, point->z);
      // Both directions are offsets from the apex and are not normalised; nextpos begins the
      // clockwise interval and prevpos ends it.
      c->first = {point->nextpos.x - c->x, point->nextpos.y - c->y};
      c->second = {point->prevpos.x - c->x, point->prevpos.y - c->y};
      break;
    case RPP_REFLECTION:
      c = ConeNew(CONE_REFLECTION, point->image.x, point->image.y, point->image.z);
      c->first = {point->nextpos.x - c->x, point->nextpos.y - c->y};
      c->second = {point->prevpos.x - c->x, point->prevpos.y - c->y};
      if (point->facet) {
        c->leaf = point->facet->leaf;
        c->boundflag = point->facet->boundflag;
        c->bound = point->facet->bound;
      }
      // Returns before the leaf lookup below, which would replace the facet's leaf with the one
      // found for the image point. Without a facet, leaf stays null and no bound applies.
      return c;
    default:
      ZuErrorHandler(ERR_FATAL, "in ConeCreate1(): type?");
      return nullptr;
  }
  TDVector2 apex = {c->x, c->y};
  c->leaf = quadtree ? QuadtreeFindLeaf(quadtree, &apex) : nullptr;
  return c;
}

// The apex is the image for a reflection point, otherwise the point itself. With apex (2, 0) and a
// side from (4, 3) to (6, 3), first is (2, 3) and second (4, 3).
TDCone* ConeCreate2(const TDRayPathPoint* point, const TDFacet* facet) {
  const int image = point->type == RPP_REFLECTION;
  double x = image ? point->image.x : point->x;
  double y = image ? point->image.y : point->y;
  double z = image ? point->image.z : point->z;
  TDCone* c = ConeNew(CONE_CELLSIDE, x, y, z);
  c->first = {facet->x1 - x, facet->y1 - y};
  c->second = {facet->x2 - x, facet->y2 - y};
  c->leaf = facet->leaf;
  c->boundflag = facet->boundflag;
  if (facet->boundflag) c->bound = facet->bound;
  return c;
}

// A null cone is accepted; the null result lets a caller clear its pointer in the same assignment.
TDCone* ConeDestroy(TDCone* cone) {
  ZuDelete(cone);
  return nullptr;
}

// Cones: the horizontal angular interval (and, behind a reflection or a
// partly covered cell side, the lowest elevation) within which a visibility
// query from one ray-path point looks.  The angular sweep works inside one
// cone at a time.
#pragma once

#include "kernel/base/v2.h"

struct TDQuadtree;
struct TDRayPathPoint;
struct TDFacet;

enum ConeKind : int {
  CONE_POINT = 1,       // full circle around an antenna
  CONE_WEDGE = 2,       // open side of a diffracting building corner
  CONE_REFLECTION = 3,  // beyond a reflecting facet, seen from the image
  CONE_CELLSIDE = 4,    // through an open cell side
};

struct TDCone {
  double x, y, z;       // apex
  TDVector2 first;      // direction where the interval begins
  TDVector2 second;     // where it ends; the interval runs clockwise
  double bound;         // lowest visible elevation (tangent), if boundflag
  TDQuadtree* leaf;     // leaf to sweep; null for an apex outside the box
  int kind;             // ConeKind
  int boundflag;
};

// Lifecycle
// The first cone of a query from `point`: a point cone for antennas, a
// wedge between the next and the previous corner for a vertical-edge
// diffraction (types 4 and 5), a reflection cone from the image through
// the reflecting facet (bound taken from the facet).  Another point type is
// the fatal "in ConeCreate1(): type?".
TDCone* ConeCreate1(const TDRayPathPoint* point, TDQuadtree* quadtree);
// The cone through an open cell side `facet`, into the facet's leaf.
TDCone* ConeCreate2(const TDRayPathPoint* point, const TDFacet* facet);
TDCone* ConeDestroy(TDCone* cone);  // returns null

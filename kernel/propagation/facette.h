// Facets: the visible part of one wall as a visibility query reports it,
// with the lowest visible height at each end, and the small facet geometry
// of the ray-path search (mirror images, side tests, the shadow-boundary
// filter).
#pragma once

#include "kernel/base/v2.h"
#include "kernel/base/v3.h"

struct TDQuadtree;
struct TDList;
struct TDCone;
struct TDSegment;
struct TDRayPathPoint;
struct TDSweepElement;

struct TDFacet {
  double x1, y1;      // start of the visible part (met first clockwise), absolute
  double low1;        // lowest visible height there; 0 down to the ground
  double x2, y2;      // end of the visible part
  double low2;
  double h;           // top height of the wall
  double bound;       // elevation bound (tangent) for a cone through it
  TDQuadtree* leaf;   // the wall's leaf; for an open cell side the neighbour
  int type;           // sweep wall type: 4, 16, 8 walls; 1, 2 cell sides
  int index;          // wall segment index, -1 for cell sides
  int boundflag;
  int startdiff;      // 1 when the start is a diffracting corner
  int enddiff;
};

// Lifecycle
TDFacet* FacetCreate();                // every field zero
TDFacet* FacetDestroy(TDFacet* facet); // returns null
void FacetDestroyData(void* facet);    // destroy callback of facet lists

// Emits the current visible part of a sweep element as a facet: walls to
// the point's visible-facet list, cell sides to its work-facet list (both
// lists must exist).  Nothing for an element shorter than 1e-7.  Sets the
// element's low2.  In the 3-D search (tracecontrol.search2d off) the facet
// carries an elevation bound that is a true lower bound of what is seen
// over its occluder: none of its own when the occluder's top lies below
// the apex (its elevation is lowest between the ends there).
void FacetEmit(TDRayPathPoint* point, TDSweepElement* element, const TDCone* cone,
               TDSegment* const* segments);
// Lowest height of a wall of top height h seen over the occluder S at the
// squared distance r2 from the apex at height z: the shadow line of S's
// top, at most h, at least 0.
double FacetShadowHeight(double z, const TDSweepElement* occluder, double r2, double h);
// Joining facets is not provided: a list is fatal, null does nothing.
void JoinFacets(TDList* list);

// Queries
// out = p mirrored in the line of the facet's wall segment, z kept; p
// itself for a segment shorter than 1e-7.
void MirrorPoint(const TDVector3* p, TDVector3* out, const TDFacet* facet,
                 TDSegment* const* segments);
// 1 when p lies strictly right of the line facet start -> end.
int RightOfFacet(const TDVector2* p, const TDFacet* facet);
// The same for a direction vector.
int RightFromFacet(const TDVector2* d, const TDFacet* facet);
// 1 when the facet lies at least partly within the shadow-boundary
// half-width (tracecontrol.shadowboundary) of the point's incident
// direction (its inangle).
int FacetInSBInterval(const TDFacet* facet, const TDRayPathPoint* point);

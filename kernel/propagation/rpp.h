// Ray-path point operations of the search: copies that share the visible
// facets, mirror images for wall reflections, plan angles and the
// reflection shadow boundaries of a corner.  The record itself, its
// create and destroy live with the scene layer (kernel/scene/rpp.h).
#pragma once

#include "kernel/scene/rpp.h"

struct TDAposition;
struct TDFacet;
struct TDSegment;

// Lifecycle
// A new point with every field of `point`, then no target edges, no work
// facets and the borrowed flag set: it shares the source's visible facets,
// which the source keeps owning.
TDRayPathPoint* RayPathPointCopy(const TDRayPathPoint* point);
// A new wall-reflection point for reflecting `point` at `facet`: the mirror
// image (in plan, height kept) of the reference position of an antenna,
// corner or scatterer, or of the image of a reflection point; distances -1,
// angles 0, material 0, the facet's ends as neighbour positions.  Another
// type is the fatal "in RayPathPointMirror(): not implemented?".
TDRayPathPoint* RayPathPointMirror(const TDRayPathPoint* point, TDFacet* facet,
                                   TDSegment* const* segments);
// Makes `point` the antenna point of type `type` at position `a` (no graph
// node): its position, index and the position it refers to.
void RayPathPointSetAntenna(TDRayPathPoint* point, TDAposition* a, int type);

// Queries
// Plan angle from a to b (reference positions), radians.
double RayPathPointAngle(const TDRayPathPoint* a, const TDRayPathPoint* b);
// Sets the reflection boundaries of a corner point from its incident angle
// and the corner's bisector direction and wall angle.
void RayPathPointReflAngle(TDRayPathPoint* point);

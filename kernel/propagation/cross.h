// Two-dimensional intersections shared by the angular sweep and the
// ray-path search.  Every comparison with zero, and every test whether two
// points are the same (both coordinates within), uses 1e-7.  The routines
// write only their output arguments.
#pragma once

#include "kernel/base/v2.h"
#include "kernel/base/v3.h"

struct TDSweepWall;
struct TDCone;
struct TDFacet;
struct TDSegment;

// Result codes of the line-through-the-origin family.
enum LineCode : int {
  LINE_THROUGH_ORIGIN = 0,  // the segment's line passes the origin; out = (0, 0)
  LINE_PARALLEL = 1,        // no crossing (or degenerate along the tested axis); out unset
  LINE_ON_SEGMENT = 2,      // crossing inside the segment
  LINE_OUTSIDE = 3,         // crossing on the segment's line, outside the segment
  LINE_AT_END = 4,          // crossing at an end (or d is an end); out = that end
};

// Positions along a roof edge where a path over it can diffract.
struct TDHDiffEdge {
  double ox, oy;  // the wall segment's start corner
  double ex, ey;  // unit vector from the start corner to the end corner
  double dd;      // direct-direct    (flag 1)
  double id;      // image-direct     (flag 4)
  double ii;      // image-image      (flag 8)
  double di;      // direct-image     (flag 2)
};

// Queries
// The infinite line through the origin along d against the segment p -> q
// (LineCode).  One contract in four argument forms.
int IntersectLine4(const TDVector2* d, const TDVector2* p, const TDVector2* q, TDVector2* out);
int IntersectLine5(const TDVector2* d, const TDVector2* p, const TDVector2* q, double* ox,
                   double* oy);
int IntersectLine8(double dx, double dy, double px, double py, double qx, double qy, double* ox,
                   double* oy);
int IntersectRay(double dx, double dy, const TDVector2* p, const TDVector2* q, TDVector2* out);
// The horizontal direction (scaled by 1000) in which the tops of two sweep
// walls are seen at the same elevation from the cone's apex: 1, or 0 when
// there is none.
int CrossLine(const TDSweepWall* v, const TDSweepWall* w, const TDCone* cone, TDVector2* out);
// Where the line through p along d meets the facet's line (out written
// whenever they are not parallel); 1 when that lies on the facet, ends
// included.
int IntersectFacet(const TDFacet* facet, const TDVector2* p, const TDVector2* d, TDVector2* out);
// Points (r, s) of an unfolded plane: the s where their line crosses r = 0
// (NaN when both have the same r).
double ZeroCrossing(const TDVector2* a, const TDVector2* b);
double ZeroCrossingAngle(double w, const TDVector2* a);
// Positions on the roof edge of `segment` where a path from a (receiver
// side) over the edge to b (mode 0: a point; otherwise a horizontal unit
// direction, a source at infinity) diffracts, directly or by its ground
// images: a bit set (1 direct-direct, 4 image-direct, 8 image-image,
// 2 direct-image), 0 for none or a degenerate segment.
int IntersectHDiffEdge(int mode, const TDSegment* segment, const TDVector3* a, const TDVector3* b,
                       TDHDiffEdge* out);
// Turns p about the axis a -> b into the half-plane holding the axis and
// (b - a) x n: 1, or 0 when p lies on the axis or the axis or plane is
// degenerate.
int RotatePointIntoPlane(const TDVector3* p, const TDVector3* n, const TDVector3* a,
                         const TDVector3* b, TDVector3* out);
// The same for a unit direction; out is a unit direction.
int RotateDirectionIntoPlane(const TDVector3* d, const TDVector3* n, const TDVector3* a,
                             const TDVector3* b, TDVector3* out);
// 1 and the point when a -> b and c -> d cross at interior points of both.
int IntersectSegments(const TDVector2* a, const TDVector2* b, const TDVector2* c,
                      const TDVector2* d, TDVector2* out);
// 1 and the point when the ray from p along d crosses a -> b at an interior
// point of the segment, ahead of p.
int IntersectSegmentRay(const TDVector2* a, const TDVector2* b, const TDVector2* p,
                        const TDVector2* d, TDVector2* out);
// IntersectSegments of 3-D segments projected along a dominant axis (0 x,
// 1 y, 2 z); out = a + t (b - a).  Another axis is reported at level 3: 0.
int IntersectSegmentsDom(int axis, const TDVector3* a, const TDVector3* b, const TDVector3* c,
                         const TDVector3* d, TDVector3* out);

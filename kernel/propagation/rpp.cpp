// Ray-path point operations of the propagation layer.
#include "kernel/base/physics.h"
#include "kernel/propagation/rpp.h"

#include <cmath>
#include <cstring>

#include "kernel/base/err.h"
#include "kernel/propagation/angle.h"
#include "kernel/propagation/facette.h"
#include "kernel/scene/loclist.h"
#include "kernel/scene/point.h"

TDRayPathPoint* RayPathPointCopy(const TDRayPathPoint* point) {
  TDRayPathPoint* p = RayPathPointCreate();
  // The byte copy duplicates the pointers too. SweepQuery destroys workfacets unconditionally but
  // facets only when borrowed is 0, so the former is cleared and the latter flagged.
  std::memcpy(p, point, sizeof *p);
  p->edges = nullptr;
  p->workfacets = nullptr;
  p->borrowed = 1;
  return p;
}

TDRayPathPoint* RayPathPointMirror(const TDRayPathPoint* point, TDFacet* facet,
                                   TDSegment* const* segments) {
  TDVector3 source;
  switch (point->type) {
    case RPP_RECEIVER:
    case RPP_TRANSMITTER:
    case RPP_VDIFFRACTION:
    case RPP_SCATTERER:
      source = {point->x, point->y, point->z};
      break;
    case RPP_REFLECTION:
      // Starting from the earlier image chains reflections: the new image is the source mirrored
      // at each facet in turn.
      source = point->image;
      break;
    default:
      ZuErrorHandler(ERR_FATAL, "in RayPathPointMirror(): not implemented?");
      return nullptr;
  }
  TDRayPathPoint* p = RayPathPointCreate();
  MirrorPoint(&source, &p->image, facet, segments);
  // No point on the facet is computed here; the position starts out equal to the image.
  p->x = p->image.x;
  p->y = p->image.y;
  p->z = p->image.z;
  p->prevpos = {facet->x1, facet->y1, facet->low1};
  p->nextpos = {facet->x2, facet->y2, facet->low2};
  p->distance = -1.0;
  p->cumdistance = -1.0;
  p->transdis = -1.0;
  p->inangle = 0.0;
  p->outangle = 0.0;
  p->type = RPP_REFLECTION;
  p->index = facet->index;
  p->facet = facet;
  p->material = 0;
  return p;
}

void RayPathPointSetAntenna(TDRayPathPoint* point, TDAposition* a, int type) {
  point->type = type;
  // The pointer is kept but the coordinates are copied, so moving `a` later does not move the
  // point. RxIndexPoint fills the same fields and must stay in step.
  point->aposition = a;
  point->index = a->index;
  point->x = a->x;
  point->y = a->y;
  point->z = a->z;
}

double RayPathPointAngle(const TDRayPathPoint* a, const TDRayPathPoint* b) {
  return std::atan2(b->y - a->y, b->x - a->x);
}

void RayPathPointReflAngle(TDRayPathPoint* point) {
  const double h = point->corner->hvangle;
  const double a = point->corner->alpha;
  // Relative to the bisector the wall faces lie at a/2 and -a/2, so mirroring r at them gives a -
  // r and -r - a.
  const double r = AngleRotate(point->inangle, h);
  // With a = pi/2 the limit is -3pi/4: r = -5pi/6 gets two boundaries, pi/3 and 4pi/3 before
  // rotating back, while r = -pi/4 gets one.
  if (r < 0.0 && r < a / 2.0 - kPi) {
    point->reflangle1 = AngleRotate(-r - a, -h);
    point->reflangle2 = AngleRotate(a - r, -h);
    point->twoboundaries = 1;
  } else if (r < 0.0) {
    point->reflangle1 = AngleRotate(-r - a, -h);
    // reflangle2 keeps its old value here, so it counts only when twoboundaries is 1.
    point->twoboundaries = 0;
  } else if (r <= kPi - a / 2.0) {
    point->reflangle1 = AngleRotate(a - r, -h);
    point->twoboundaries = 0;
  } else {
    point->reflangle1 = AngleRotate(a - r, -h);
    point->reflangle2 = AngleRotate(-r - a, -h);
    point->twoboundaries = 1;
  }
}

// Facets of the visibility query.
#include "kernel/propagation/facette.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/zumem.h"
#include "kernel/propagation/angle.h"
#include "kernel/propagation/cone.h"
#include "kernel/propagation/sweep.h"
#include "kernel/scene/control.h"
#include "kernel/scene/point.h"
#include "kernel/scene/rpp.h"

namespace {

constexpr double kEps = 1e-7;

int DiffractingKind(int type) { return type == POINT_DIFFRACTION || type == POINT_DIFFRACTION_BELOW; }

}  // namespace

// Zeroing matters: FacetEmit sets startdiff, enddiff, boundflag and bound only under conditions,
// and otherwise relies on them being 0.
TDFacet* FacetCreate() {
  TDFacet* f = ZuNew<TDFacet>();
  std::memset(f, 0, sizeof *f);
  return f;
}

TDFacet* FacetDestroy(TDFacet* facet) {
  ZuDelete(facet);
  return nullptr;
}

void FacetDestroyData(void* facet) { FacetDestroy(static_cast<TDFacet*>(facet)); }

// Extends the line from the apex over the occluder to the squared distance r2 by similar
// triangles. With z = 10, d2 = 16, s->r2 = 4, r2 = 9 and a negative sign, t is 6 and the height 4.
// The result is floored at 0, and without an occluder it is 0.
double FacetShadowHeight(double z, const TDSweepElement* s, double r2, double h) {
  if (!s) return 0.0;
  double t;
  if (s->r2 > 0.0)
    t = std::sqrt(s->d2 * r2 / s->r2);
  else  // an occluder touching the apex hides everything above (below) it
    t = s->d2 > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
  double low = s->sign < 0 ? z - t : z + t;
  // A shadow above the top returns h itself, leaving no visible height; this also catches the
  // infinite t.
  if (low - h > kEps) return h;
  return std::max(low, 0.0);
}

void FacetEmit(TDRayPathPoint* point, TDSweepElement* e, const TDCone* cone,
               TDSegment* const* segments) {
  // An element whose ends practically coincide yields no facet, and its low2 stays unset.
  if (std::fabs(e->lx - e->rx) + std::fabs(e->ly - e->ry) <= kEps) return;
  const TDSweepWall* w = e->wall;
  TDFacet* f = FacetCreate();
  f->x1 = cone->x + e->lx;
  f->y1 = cone->y + e->ly;
  f->x2 = cone->x + e->rx;
  f->y2 = cone->y + e->ry;
  f->h = w->h;
  f->index = w->index;
  f->leaf = w->leaf;
  f->type = w->type;

  // lowest visible heights
  e->low2 = FacetShadowHeight(cone->z, e->occluder, e->r2, w->h);
  // low1 must be filled in before the call; low2 is computed here and stored in the element as
  // well.
  f->low1 = e->low1;
  f->low2 = e->low2;

  // diffracting ends: own corners of a wall, convex, of a diffracting kind,
  // visible over more than the minimum edge length
  const int wall = w->type != SWEEP_CELL_OPEN && w->type != SWEEP_CELL_OUTER;
  // Without segments or a valid index the corner orientation cannot be looked up, and both
  // diffraction flags stay 0.
  if (wall && segments && w->index >= 0) {
    const TDSegment* seg = segments[w->index];
    // a back face runs from the segment's end corner to its start corner
    const TDPoint* cs = w->type == SWEEP_BACK ? seg->end : seg->start;
    const TDPoint* ce = w->type == SWEEP_BACK ? seg->start : seg->end;
    f->startdiff = e->leftisstart && DiffractingKind(w->start->type) && cs && cs->orient == 1 &&
                   w->h - f->low1 > tolerance.edgelength;
    f->enddiff = e->rightisend && DiffractingKind(w->end->type) && ce && ce->orient == 1 &&
                 w->h - f->low2 > tolerance.edgelength;
  }

  // elevation bound for a cone through this facet (3-D search only)
  if (!tracecontrol.search2d) {
    double d1 = std::hypot(e->lx, e->ly), d2 = std::hypot(e->rx, e->ry);
    // The facet supplies its own bound only if both ends are shadowed from below, neither lies at
    // the apex, and the occluder does not slope downwards.
    const int own = f->low1 != 0.0 && f->low2 != 0.0 && d1 > kEps && d2 > kEps &&
                    !(e->occluder && e->occluder->sign < 0);
    // The flatter of the two end slopes is used. With cone->z = 2, heights 5 and 6 at distances 10
    // and 20 give min(0.3, 0.2) = 0.2; an inherited bound of 0.25 would then win.
    double t = own ? std::min((f->low1 - cone->z) / d1, (f->low2 - cone->z) / d2) : 0.0;
    if (cone->boundflag) {
      f->boundflag = 1;
      f->bound = own ? std::max(cone->bound, t) : cone->bound;
    } else if (own) {
      f->boundflag = 1;
      f->bound = t;
    }
  }

  // Open and outer cells go to the work list, so point->facets holds walls alone as far as this
  // function fills it.
  TDList* list = wall ? point->facets : point->workfacets;
  ListAppendData(list, f);
}

void JoinFacets(TDList* list) {
  if (list) ZuErrorHandler(ERR_FATAL, "joining of facet still not implemented.");
}

// Reflects across the whole segment's line, not the clipped facet, and keeps z. For a segment from
// (0, 0) to (4, 0), p = (1, 3) gives k = 1.5 and lands at (1, -3). facet->index must be a valid
// index, as it is not checked.
void MirrorPoint(const TDVector3* p, TDVector3* out, const TDFacet* facet,
                 TDSegment* const* segments) {
  const TDSegment* s = segments[facet->index];
  const TDPoint* a = s->start;
  const TDPoint* b = s->end;
  double nx = a->y - b->y, ny = -(a->x - b->x);
  double n2 = nx * nx + ny * ny;
  // The copies allow out to be the same vector as p.
  double px = p->x, py = p->y, pz = p->z;
  // A segment without length has no normal to divide by, so the point is returned unmoved.
  if (n2 <= kEps * kEps) {
    *out = {px, py, pz};
    return;
  }
  double k = 2.0 * (nx * (px - a->x) + ny * (py - a->y)) / n2;
  out->x = px - k * nx;
  out->y = py - k * ny;
  out->z = pz;
}

// Right is meant looking from the first end to the second; a point exactly on the line gives 0.
int RightOfFacet(const TDVector2* p, const TDFacet* f) {
  return (f->x2 - f->x1) * (p->y - f->y1) - (p->x - f->x1) * (f->y2 - f->y1) < 0.0;
}

// Same sign test for a direction, so the facet's position plays no part and a parallel direction
// gives 0.
int RightFromFacet(const TDVector2* d, const TDFacet* f) {
  return (f->x2 - f->x1) * d->y - (f->y2 - f->y1) * d->x < 0.0;
}

int FacetInSBInterval(const TDFacet* f, const TDRayPathPoint* point) {
  // The angles come straight from atan2, between -pi and pi, and are not unwrapped here. The
  // second end is passed as the interval's beginning, so swapping the two would describe the
  // complementary arc.
  double aend = std::atan2(f->y2 - point->y, f->x2 - point->x);
  double astart = std::atan2(f->y1 - point->y, f->x1 - point->x);
  return AngleIntervalInInterval(tracecontrol.shadowboundary, point->inangle, aend, astart);
}

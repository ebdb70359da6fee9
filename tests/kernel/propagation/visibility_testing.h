// Helpers of the visibility-query tests: query points, their facets, and
// brute-force ray casting over the walls (the oracle).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/physics.h"
#include "kernel/propagation/facette.h"
#include "kernel/propagation/polar.h"
#include "kernel/propagation/polar2d.h"
#include "kernel/propagation/rpp.h"
#include "wallcity_testing.h"

// A transmitter at (x, y, z).
inline TDRayPathPoint* AntennaPoint(double x, double y, double z) {
  TDRayPathPoint* p = RayPathPointCreate();
  p->type = RPP_TRANSMITTER;
  p->x = x, p->y = y, p->z = z;
  return p;
}

// A diffraction point at a building corner of the city.
inline TDRayPathPoint* CornerPoint(const TDPoint* c) {
  TDRayPathPoint* p = RayPathPointCreate();
  p->type = RPP_VDIFFRACTION;
  p->x = c->x, p->y = c->y, p->z = c->z;
  p->corner = const_cast<TDPoint*>(c);
  p->prevpos = {c->prev->x, c->prev->y, c->prev->z};
  p->nextpos = {c->next->x, c->next->y, c->next->z};
  return p;
}

inline std::vector<TDFacet*> Facets(const TDRayPathPoint* p) {
  std::vector<TDFacet*> out;
  if (p->facets)
    for (TDItem* it = p->facets->first; it; it = it->succ) out.push_back(static_cast<TDFacet*>(it->data));
  return out;
}

inline std::vector<TDFacet*> FacetsOf(const TDRayPathPoint* p, int index) {
  std::vector<TDFacet*> out;
  for (TDFacet* f : Facets(p))
    if (f->index == index) out.push_back(f);
  return out;
}

// One wall hit by a ray: its index, distance, and top.
struct RayHit {
  int index;
  double t;
  double h;
};

// Every wall that the ray from (ax, ay) along (ux, uy) (unit) crosses at
// a distance beyond `tmin`, facing the apex (front faces) or, with
// backfaces, either way; walls seen edge-on are left out.  Sorted by
// distance.  `margin` gets the smallest distance, measured as an angle,
// from the direction to any wall end (to skip ambiguous directions).
// Wall k against the ray (see CastRay): adds the hit, lowers *margin.
inline void HitWall(WallCity& c, int k, double ax, double ay, double ux, double uy, double tmin,
                    int backfaces, double* margin, std::vector<RayHit>* hits) {
  const TDSegment* s = c.segment(k);
  const double px = s->start->x - ax, py = s->start->y - ay, qx = s->end->x - ax, qy = s->end->y - ay;
  const double f = px * qy - py * qx;
  if (std::fabs(f) <= 1e-7) return;
  for (bool end : {false, true}) {
    const double x = end ? qx : px, y = end ? qy : py, r = std::hypot(x, y);
    if (r > 0 && x * ux + y * uy > 0) *margin = std::min(*margin, std::fabs(x * uy - y * ux) / r);
  }
  if (f > 0 && !backfaces) return;
  // p + s (q - p) = t u
  const double dx = qx - px, dy = qy - py;
  const double den = dx * uy - dy * ux;
  if (den == 0) return;
  const double sp = (py * ux - px * uy) / den;
  if (sp < 0 || sp > 1) return;
  const double t = px * ux + py * uy + sp * (dx * ux + dy * uy);
  if (t > tmin) hits->push_back({k, t, s->top});
}

inline void SortHits(std::vector<RayHit>* hits) {
  std::sort(hits->begin(), hits->end(), [](const RayHit& a, const RayHit& b) { return a.t < b.t; });
}

inline std::vector<RayHit> CastRay(WallCity& c, double ax, double ay, double ux, double uy, double tmin,
                                   int backfaces, double* margin) {
  std::vector<RayHit> hits;
  double m = 1e300;
  for (int k = 0; k < c.nsegments(); k++) HitWall(c, k, ax, ay, ux, uy, tmin, backfaces, &m, &hits);
  SortHits(&hits);
  if (margin) *margin = m;
  return hits;
}

// The facets of the point whose angular span (clockwise from start to end
// around the apex) holds the direction u strictly; margin as above.
inline std::vector<TDFacet*> Covering(const TDRayPathPoint* p, double ax, double ay, double ux, double uy,
                                      double* margin) {
  std::vector<TDFacet*> out;
  double m = 1e300;
  for (TDFacet* f : Facets(p)) {
    const double x1 = f->x1 - ax, y1 = f->y1 - ay, x2 = f->x2 - ax, y2 = f->y2 - ay;
    for (int e = 0; e < 2; e++) {
      const double x = e ? x2 : x1, y = e ? y2 : y1, r = std::hypot(x, y);
      if (r > 0 && x * ux + y * uy > 0) m = std::min(m, std::fabs(x * uy - y * ux) / r);
    }
    if (x1 * uy - y1 * ux < 0 && ux * y2 - uy * x2 < 0) out.push_back(f);
  }
  if (margin) *margin = m;
  return out;
}

// Distance from the apex along u to the line of the facet.
inline double FacetDistance(const TDFacet* f, double ax, double ay, double ux, double uy) {
  const double x1 = f->x1 - ax, y1 = f->y1 - ay, dx = f->x2 - f->x1, dy = f->y2 - f->y1;
  const double den = dx * uy - dy * ux;
  const double s = (y1 * ux - x1 * uy) / den;
  return x1 * ux + y1 * uy + s * (dx * ux + dy * uy);
}

// The walls around one apex sorted into angular bins, so that a ray tests
// only the walls whose angular span reaches its direction.
class BinnedWalls {
 public:
  BinnedWalls(WallCity& c, double ax, double ay, int backfaces, int nbins = 1440)
      : c_(c), ax_(ax), ay_(ay), backfaces_(backfaces), bins_(size_t(nbins)) {
    const double w = 2 * kPi / nbins;
    for (int k = 0; k < c.nsegments(); k++) {
      const TDSegment* s = c.segment(k);
      const double px = s->start->x - ax, py = s->start->y - ay, qx = s->end->x - ax, qy = s->end->y - ay;
      const double f = px * qy - py * qx;
      if (std::fabs(f) <= 1e-7) continue;
      // counter-clockwise from the end met last to the start met first
      double lo = f < 0 ? std::atan2(qy, qx) : std::atan2(py, px);
      double hi = f < 0 ? std::atan2(py, px) : std::atan2(qy, qx);
      if (hi < lo) hi += 2 * kPi;
      const int b0 = int(std::floor((lo + kPi) / w)) - 1, b1 = int(std::floor((hi + kPi) / w)) + 1;
      for (int b = b0; b <= b1; b++) bins_[size_t((b % nbins + nbins) % nbins)].push_back(k);
    }
  }
  // CastRay over the walls of the direction's bin.
  std::vector<RayHit> Cast(double ux, double uy, double tmin, double* margin) const {
    const int nbins = int(bins_.size());
    const int b = int(std::floor((std::atan2(uy, ux) + kPi) / (2 * kPi / nbins)));
    std::vector<RayHit> hits;
    double m = 1e300;
    for (int k : bins_[size_t((b % nbins + nbins) % nbins)])
      HitWall(c_, k, ax_, ay_, ux, uy, tmin, backfaces_, &m, &hits);
    SortHits(&hits);
    if (margin) *margin = m;
    return hits;
  }

 private:
  WallCity& c_;
  double ax_, ay_;
  int backfaces_;
  std::vector<std::vector<int>> bins_;
};


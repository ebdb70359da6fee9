// Helpers of the path-check and search tests: hand-built ray paths and a
// recorder in the path-list slot of the run control.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/physics.h"
#include "kernel/propagation/facette.h"
#include "kernel/propagation/pathcheck.h"
#include "kernel/propagation/rpp.h"
#include "kernel/scene/control.h"
#include "tests/kernel/propagation/wallcity_testing.h"

// One accepted path as the consumers saw it.
struct RecordedPath {
  std::vector<int> types;
  std::vector<TDVector3> pos;  // path positions
  std::vector<int> index;      // point indices (receiver, wall, corner, ...)
  double length = 0.0;         // sum of the segment lengths
  int rx = -1, tx = -1;
};

inline std::vector<RecordedPath>& Recorded() {
  static std::vector<RecordedPath> paths;
  return paths;
}

inline void RecordPath(TDList* path) {
  RecordedPath r;
  for (TDItem* it = path->first; it; it = it->succ) {
    const TDRayPathPoint* p = static_cast<TDRayPathPoint*>(it->data);
    r.types.push_back(p->type);
    r.pos.push_back(p->pathpos);
    r.index.push_back(p->index);
    if (it->succ) r.length += p->seglength;
    if (p->type == RPP_RECEIVER) r.rx = p->index;
    if (p->type == RPP_TRANSMITTER) r.tx = p->index;
  }
  Recorded().push_back(r);
}

// Run control for a recorded run: only the recorder installed, the
// kernel's tolerances and a cleared search setting with line of sight.
// The run records, the writers' hooks and the search options go back to
// what they were when the recording ends.
class PathRecording {
 public:
  PathRecording() : up_((PropagationKernelUp(), true)) {
    control.pathlistfunc = RecordPath;
    control.fieldfunc = nullptr;
    control.powerfunc = nullptr;
    control.drawfunc = nullptr;
    control.runflags = RUNFLAG_PATHS;
    TracecontrolClear(&tracecontrol);
    tracecontrol.los = 1;
    tolerance.diffheight = tolerance.reflheight = 0.02;
    Recorded().clear();
  }
  ~PathRecording() { Recorded().clear(); }
  PathRecording(const PathRecording&) = delete;
  PathRecording& operator=(const PathRecording&) = delete;

 private:
  bool up_;  // the kernel started before anything is saved
  RunRecordsGuard records_;
  Restore<TDSearchOptions> options_{searchoptions};
};

// A path under construction; it owns its points.
class HandPath {
 public:
  HandPath() : list_(ListCreate()) {}
  ~HandPath() {
    for (TDItem* it = list_->first; it; it = it->succ) RayPathPointDestroy(static_cast<TDRayPathPoint*>(it->data));
    ListDestroy(list_);
    for (TDFacet* f : facets_) FacetDestroy(f);
  }
  HandPath(const HandPath&) = delete;
  HandPath& operator=(const HandPath&) = delete;

  TDRayPathPoint* Add(int type, double x, double y, double z, int index = 0) {
    TDRayPathPoint* p = RayPathPointCreate();
    p->type = type;
    p->x = x, p->y = y, p->z = z;
    p->index = index;
    ListAppend(list_, ItemCreate(p));
    return p;
  }
  // A corner point of a building corner (prev and next neighbours given).
  TDRayPathPoint* AddCorner(TDPoint* corner, double inangle = 0.0) {
    TDRayPathPoint* p = Add(RPP_VDIFFRACTION, corner->x, corner->y, corner->z, corner->index);
    p->corner = corner;
    p->inangle = inangle;
    return p;
  }
  // A reflection at the wall piece (x1, y1) -> (x2, y2) of top height h,
  // the piece directed so that the side seen lies on its right; the image
  // of the previous point is computed here.
  TDRayPathPoint* AddReflection(double x1, double y1, double x2, double y2, double h) {
    TDFacet* f = FacetCreate();
    f->x1 = x1, f->y1 = y1, f->x2 = x2, f->y2 = y2, f->h = h;
    f->index = -1;
    f->type = 4;
    facets_.push_back(f);
    const TDRayPathPoint* q = static_cast<TDRayPathPoint*>(list_->last->data);
    const TDVector3 src = q->type == RPP_REFLECTION ? q->image : TDVector3{q->x, q->y, q->z};
    const double dx = x2 - x1, dy = y2 - y1, l2 = dx * dx + dy * dy;
    const double t = ((src.x - x1) * dx + (src.y - y1) * dy) / l2;
    const double fx = x1 + t * dx, fy = y1 + t * dy;
    TDRayPathPoint* p = Add(RPP_REFLECTION, 2 * fx - src.x, 2 * fy - src.y, src.z);
    p->image = {p->x, p->y, src.z};
    p->facet = f;
    p->prevpos = {x1, y1, 0.0};
    p->nextpos = {x2, y2, 0.0};
    return p;
  }
  TDList* list() { return list_; }

 private:
  TDList* list_;
  std::vector<TDFacet*> facets_;
};

// A corner of a square building standing alone (for the corner tests):
// prev and next neighbours and the wedge data of a right-angled corner.
struct LoneCorner {
  TDPoint c{}, prev{}, next{};
  LoneCorner(double x, double y, double z, double px, double py, double nx, double ny) {
    c.x = x, c.y = y, c.z = z;
    c.diffraction = z;
    c.prev = &prev;
    c.next = &next;
    c.kind = POINT_DIFFRACTION;
    c.orient = 1;
    prev.x = px, prev.y = py, next.x = nx, next.y = ny;
    const double e1x = px - x, e1y = py - y, e2x = nx - x, e2y = ny - y;
    const double l1 = std::hypot(e1x, e1y), l2 = std::hypot(e2x, e2y);
    c.alpha = std::acos((e1x * e2x + e1y * e2y) / (l1 * l2));
    c.halfvector = {-(e1x / l1 + e2x / l2), -(e1y / l1 + e2y / l2), 0.0};
    c.hvangle = std::atan2(c.halfvector.y, c.halfvector.x);
    c.wedge = 2.0 - c.alpha / kPi;
  }
};

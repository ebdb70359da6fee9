// Helpers of the search tests: a plain visibility query for the graph and
// the search (every wall whose front face looks at the point, whole; the
// obstruction test of the path checks sorts out what is hidden), and runs
// of the driver with the path recorder.
#pragma once
#include <gtest/gtest.h>

#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/propagation/compute.h"
#include "kernel/propagation/facette.h"
#include "kernel/propagation/polar.h"
#include "kernel/propagation/vgraph.h"
#include "kernel/scene/city.h"
#include "kernel/scene/point.h"
#include "kernel/scene/rpp.h"
#include "tests/kernel/propagation/pathcheck_testing.h"
#include "tests/kernel/propagation/run_testing.h"
#include "testsupport/restore.h"

inline bool Diffracting(const TDPoint* c) {
  return (c->kind == POINT_DIFFRACTION || c->kind == POINT_DIFFRACTION_BELOW) && c->orient == 1;
}

// Every wall facing the point (its image for a reflection), whole.
inline int WholeWallsQuery(TDCity* city, TDRayPathPoint* point, int) {
  if (point->facets && !point->borrowed) ListDestroy(point->facets);
  point->facets = ListCreate1(FacetDestroyData);
  point->borrowed = 0;
  const double px = point->type == RPP_REFLECTION ? point->image.x : point->x;
  const double py = point->type == RPP_REFLECTION ? point->image.y : point->y;
  for (int k = 0; k < city->nsegments; ++k) {
    const TDSegment* s = city->segments[k];
    const double dx = s->end->x - s->start->x, dy = s->end->y - s->start->y;
    // The front face: the point lies strictly right of start -> end.
    if (!(dx * (py - s->start->y) - (px - s->start->x) * dy < -1e-7)) continue;
    TDFacet* f = FacetCreate();
    f->x1 = s->start->x, f->y1 = s->start->y;
    f->x2 = s->end->x, f->y2 = s->end->y;
    f->h = s->top;
    f->type = 4;
    f->index = k;
    f->startdiff = Diffracting(s->start);
    f->enddiff = Diffracting(s->end);
    ListAppend(point->facets, ItemCreate(f));
  }
  return 1;
}

// A visibility query installed for the life of the object.
class InstalledSweep {
 public:
  explicit InstalledSweep(TDVGraphSweep query) { vgraph_sweep = query; }

 private:
  Restore<TDVGraphSweep> saved_{vgraph_sweep};
};

// The plain query.
struct WholeWallsSweep : InstalledSweep {
  WholeWallsSweep() : InstalledSweep(WholeWallsQuery) {}
};

// The angular sweep of visible walls.
struct AngularSweep : InstalledSweep {
  AngularSweep() : InstalledSweep(FindVisibleWalls) {}
};

// Search switches: everything off, then the given ones.
inline void SearchOnly(std::initializer_list<int TDTracecontrol::*> on, int maxrefl = 0, int maxdiff = 0) {
  const int search2d = tracecontrol.search2d;
  TracecontrolClear(&tracecontrol);
  tracecontrol.search2d = search2d;
  tracecontrol.los = 0;
  for (int TDTracecontrol::*m : on) tracecontrol.*m = 1;
  tracecontrol.maxreflections = maxrefl;
  tracecontrol.maxvdiffractions = maxdiff;
  tracecontrol.maxinteractions = 0;
}

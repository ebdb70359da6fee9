/*
 * Builds a polyline as an owned list of points and divides it into evenly spaced samples, leg by
 * leg. The points and a positive spacing must be in place before TrajectorySample runs; it stores
 * cumulative distances and sample counts, from which a position is later computed on demand. The
 * leg functions work on plain coordinates and hold no state, while the point iterator lives in the
 * trajectory itself, so one trajectory supports one walk at a time.
 */
#include "kernel/scene/trajec.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/v3.h"
#include "kernel/base/zumem.h"

namespace {
void DestroyPoint(void* data) { TraPointDestroy(static_cast<TDTraPoint*>(data)); }

TDTraPoint* Data(const TDItem* it) { return static_cast<TDTraPoint*>(it->data); }
}  // namespace

TDTraPoint* TraPointCreate() {
  TDTraPoint* p = ZuNew<TDTraPoint>();
  std::memset(p, 0, sizeof *p);
  return p;
}

void TraPointDestroy(TDTraPoint* p) { ZuDelete(p); }

TDTrajectory* TrajectoryCreate() {
  TDTrajectory* t = ZuNew<TDTrajectory>();
  std::memset(t, 0, sizeof *t);
  try {
    t->points = ListCreate1(DestroyPoint);
  } catch (...) {
    ZuDelete(t);  // the command failed (kernel/base/command.h)
    throw;
  }
  TrajectoryClear(t);
  return t;
}

void TrajectoryClear(TDTrajectory* t) {
  ListClear(t->points);
  t->speed = 36.0;
  t->height = 3.0;
  t->spacing = 0.0;
  // The items are gone after ListClear, so a kept iterator would dangle.
  t->node = nullptr;
  t->sample = 0;
  t->leg = 0;
  t->nsamples = 0;
}

TDTrajectory* TrajectoryDestroy(TDTrajectory* t) {
  if (!t) return nullptr;
  ListDestroy(t->points);
  ZuDelete(t);
  return nullptr;
}

void TrajectoryPolyline(TDTrajectory* t, const TDList* vectors) {
  if (t->points->count > 0) {
    ZuErrorHandler(ERR_WARNING, "in TrajectoryPolyline(): still points?");
    ListClear(t->points);
  }
  // A null list gives an empty polyline. z stays 0 until TrajectorySample sets it.
  for (const TDItem* it = vectors ? vectors->first : nullptr; it; it = it->succ) {
    const TDVector3* v = static_cast<const TDVector3*>(it->data);
    TDTraPoint* p = TraPointCreate();
    p->x = v->x;
    p->y = v->y;
    ListAppend(t->points, ItemCreate(p));
  }
}

void TrajectoryAppend(TDTrajectory* t, const TDTraPoint* q) {
  TDTraPoint* p = TraPointCreate();
  p->x = q->x;
  p->y = q->y;
  p->z = q->z;
  ListAppend(t->points, ItemCreate(p));
}

void TrajectoryCopy() { ZuErrorHandler(ERR_FATAL, "in TrajectoryCopy(): not implemented"); }
void TrajectoryCheck() { ZuErrorHandler(ERR_FATAL, "in TrajectoryCheck(): not implemented"); }

void TrajectorySample(TDTrajectory* t) {
  // A spacing of zero or less (or NaN) would give infinitely many samples.
  if (!(t->spacing > 0.0))
    ZuErrorHandler(ERR_FATAL, "in TrajectorySample(): spacing %g?", t->spacing);
  // Starts at 1 for the last point, which begins no leg. With spacing 1, legs of 2.5 and 1 carry 3
  // and 2 samples, so the total is 6.
  double total = 1.0;
  TDTraPoint* prev = nullptr;
  for (TDItem* it = t->points->first; it; it = it->succ) {
    TDTraPoint* p = Data(it);
    p->z = t->height;
    // Provisional: the next point overwrites it with the leg's real count, and only the last point
    // keeps 1.
    p->nleg = 1;
    if (!prev) {
      p->distance = 0.0;
    } else {
      const double len = TrajectoryLegLength(prev->x, prev->y, p->x, p->y);
      p->distance = prev->distance + len;
      const double n = TrajectoryLegSamples(len, t->spacing);
      total += n;
      // Tested as a double before n is narrowed to int; the negated form also stops a NaN.
      if (!(total <= double(INT_MAX)))
        ZuErrorHandler(ERR_FATAL, "in TrajectorySample(): too many samples?");
      prev->nleg = int(n);
    }
    prev = p;
  }
  // Without points the starting 1 must not count.
  t->nsamples = prev ? int(total) : 0;
}

void TrajectoryLegPosition(const TDTrajectory* t, const TDTraPoint* p, const TDTraPoint* q, int k,
                           double* x, double* y) {
  if (!q) {
    *x = p->x;
    *y = p->y;
    return;
  }
  TrajectoryLegPoint(p->x, p->y, q->x, q->y, t->spacing, k, x, y);
}

double TrajectoryLegLength(double x0, double y0, double x1, double y1) {
  return std::hypot(x1 - x0, y1 - y0);
}

double TrajectoryLegSamples(double length, double spacing) {
  // Sampling restarts at each corner: length 2.5 at spacing 1 gives samples at 0, 1 and 2, and the
  // remaining 0.5 is not carried over. A length of exactly 1 gives 0 and 1, so the end coincides
  // with the next leg's start.
  return std::floor(length / spacing) + 1.0;
}

void TrajectoryLegPoint(double x0, double y0, double x1, double y1, double spacing, int k,
                        double* x, double* y) {
  *x = x0;
  *y = y0;
  if (k == 0) return;
  const double dx = x1 - x0, dy = y1 - y0;
  const double len = std::hypot(dx, dy);
  // A leg of no length has no direction: all its samples sit on its start.
  if (len <= 1e-7) return;
  *x += k * spacing * dx / len;
  *y += k * spacing * dy / len;
}

TDTraPoint* TrajectoryFirst(TDTrajectory* t) {
  t->node = t->points->first;
  return t->node ? Data(t->node) : nullptr;
}

// Once the end is reached the iterator stays null, so further calls keep returning null.
TDTraPoint* TrajectoryNext(TDTrajectory* t) {
  if (t->node) t->node = t->node->succ;
  return t->node ? Data(t->node) : nullptr;
}

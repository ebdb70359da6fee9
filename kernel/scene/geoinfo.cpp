/*
 * Allocates and frees a record around one point list; the list's callback frees the points, so
 * destroying the record releases everything it holds.
 */
#include "kernel/scene/geoinfo.h"

#include "kernel/base/list.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/point.h"

TDGeoinfo* GeoinfoCreate() {
  TDGeoinfo* g = ZuNew<TDGeoinfo>();
  try {
    g->points = ListCreate1(PointDestroyData);
  } catch (...) {
    ZuDelete(g);  // the command failed (kernel/base/command.h)
    throw;
  }
  return g;
}

TDGeoinfo* GeoinfoDestroy(TDGeoinfo* g) {
  if (!g) return nullptr;
  ListDestroy(g->points);
  ZuDelete(g);
  return nullptr;
}

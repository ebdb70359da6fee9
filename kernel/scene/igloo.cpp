/*
 * Turns an elevation range and two counts into a set of unit vectors for an emitter. The dome is
 * created with parameters only; EmitterIgloo checks them, hands the dome to the set and builds the
 * directions, first as a list and then as a flat array. Both hold the same records, so a parameter
 * change takes effect on them only after another EmitterIgloo call.
 */
#include "kernel/base/physics.h"
#include "kernel/scene/igloo.h"

#include <cmath>
#include <cstring>

#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/larray.h"
#include "kernel/base/list.h"
#include "kernel/base/v3.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/emitter.h"

namespace {

void DestroyDirection(void* d) { ZuDelete(static_cast<TDDirection*>(d)); }

// The array is freed with the size in ndirections, so this must run before that count changes. The
// list itself survives, emptied, ready for refilling.
void ReleaseDirections(TDIgloo* g) {
  ListClear(g->directions);
  if (g->dirarray) ZuMemFreeArray(g->dirarray, size_t(g->ndirections), sizeof(TDDirection));
  g->dirarray = nullptr;
  g->indices = LarrayDestroy(g->indices);
}
}  // namespace

TDIgloo* IglooCreate() {
  TDIgloo* g = ZuNew<TDIgloo>();
  std::memset(g, 0, sizeof *g);
  g->radius = 20000000.0;
  g->elevmindeg = 5.0;
  g->elevmaxdeg = 85.0;
  g->nazimuth = 36;
  g->nelevation = 9;
  g->ndirections = g->nazimuth * g->nelevation;
  g->directions = ListCreate1(DestroyDirection);
  return g;
}

TDIgloo* IglooDestroy(TDIgloo* g) {
  if (!g) return nullptr;
  ReleaseDirections(g);
  ListDestroy(g->directions);
  ZuDelete(g);
  return nullptr;
}

void IglooCopy(const TDIgloo* source, TDIgloo* target) {
  // Must come before the assignments below, which overwrite the count that the old array was
  // allocated with.
  ReleaseDirections(target);
  target->radius = source->radius;
  target->elevmin = source->elevmin;
  target->elevmax = source->elevmax;
  target->elevmindeg = source->elevmindeg;
  target->elevmaxdeg = source->elevmaxdeg;
  target->nazimuth = source->nazimuth;
  target->nelevation = source->nelevation;
  target->ndirections = source->ndirections;
}

int IglooCheck(const TDIgloo* g) {
  if (-90.0 < g->elevmindeg && g->elevmindeg < g->elevmaxdeg && g->elevmaxdeg < 90.0 &&
      g->nazimuth > 0 && g->nelevation > 0)
    return 1;
  ZuErrorHandler(ERR_WARNING, "invalid parameters for igloo");
  return 0;
}

// Builds nelevation rings of nazimuth directions, lowest ring first. The default 5 to 85 degrees
// with 9 rings and 36 azimuths gives 10 degree steps both ways and 324 directions.
void EmitterIgloo(TDEmitter* set, TDIgloo* g) {
  if (!IglooCheck(g)) ZuErrorHandler(ERR_FATAL, "in EmitterIgloo(): igloo?");
  // A set that already holds this same dome keeps it and only has its directions rebuilt; a
  // different old dome is destroyed.
  if (set->igloo != g) IglooDestroy(set->igloo);
  set->kind = EMITTER_IGLOO;
  set->igloo = g;
  ReleaseDirections(g);
  g->ndirections = g->nazimuth * g->nelevation;
  g->indices = LarrayCreate(g->ndirections);
  g->elevmin = g->elevmindeg * kPi / 180.0;
  g->elevmax = g->elevmaxdeg * kPi / 180.0;
  for (int i = 0; i < g->nelevation; ++i) {
    // A single ring sits at elevmin, because the step would divide by zero. Otherwise both ends of
    // the range are included.
    const double e = g->nelevation == 1
                         ? g->elevmin
                         : g->elevmin + i * (g->elevmax - g->elevmin) / (g->nelevation - 1);
    for (int j = 0; j < g->nazimuth; ++j) {
      // Azimuths stop one step short of a full circle, so the first direction is not repeated.
      const double a = j * 2.0 * kPi / g->nazimuth;
      TDDirection* d = ZuNew<TDDirection>();
      TDVector3 v;
      Angles2Direction3(e, a, &v);
      d->direction[0] = v.x;
      d->direction[1] = v.y;
      d->direction[2] = v.z;
      d->elevation = e;
      d->azimuth = a;
      // sin / cos keeps the sign of an elevation below the horizon.
      d->tanelevation = std::sin(e) / std::cos(e);
      ListAppend(g->directions, ItemCreate(d));
    }
  }
  g->dirarray =
      static_cast<TDDirection*>(ZuMemAllocArray(size_t(g->ndirections), sizeof(TDDirection)));
  int k = 0;
  // Copies the records by value, so the array and the list own separate storage and are released
  // separately.
  for (const TDItem* it = g->directions->first; it; it = it->succ)
    g->dirarray[k++] = *static_cast<const TDDirection*>(it->data);
}

void Angles2Direction3(double elevation, double azimuth, TDVector3* d) {
  Angles2Direction5(elevation, azimuth, &d->x, &d->y, &d->z);
}

void Angles2Direction5(double elevation, double azimuth, double* x, double* y, double* z) {
  *x = std::cos(elevation) * std::cos(azimuth);
  *y = std::cos(elevation) * std::sin(azimuth);
  *z = std::sin(elevation);
}

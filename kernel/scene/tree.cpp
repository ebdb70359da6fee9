/*
 * Allocates and frees the three vegetation records and widens a caller's plan box by their
 * footprints. The box is only ever enlarged, so the caller initialises it once and can then pass
 * it through many records in turn.
 */
#include "kernel/scene/tree.h"

#include <algorithm>

#include "kernel/base/zumem.h"

namespace {

// Each side is tested on its own: a box from (0, 0) to (10, 10) with a circle of radius 2 at (9,
// 5) only moves max x to 11.
void Extend(double x, double y, double r, TDVector2* min, TDVector2* max) {
  if (x - r < min->x) min->x = x - r;
  if (y - r < min->y) min->y = y - r;
  if (x + r > max->x) max->x = x + r;
  if (y + r > max->y) max->y = y + r;
}

}  // namespace

TDTree* TreeCreate(const double* position, double radius) {
  TDTree* t = ZuNew<TDTree>();
  *t = TDTree{position[0], position[1], position[2], 0.0, radius};
  return t;
}

TDTrunkTree* TrunkTreeCreate(const double* position, double radius, double radius2) {
  TDTrunkTree* t = ZuNew<TDTrunkTree>();
  *t = TDTrunkTree{position[0], position[1], position[2], 0.0, radius, radius2};
  return t;
}

TDTrunk* TrunkCreate(const double* position, double radius) {
  TDTrunk* t = ZuNew<TDTrunk>();
  *t = TDTrunk{position[0], position[1], position[2], 0.0, radius};
  return t;
}

TDTree* TreeDestroy(TDTree* t) {
  ZuDelete(t);
  return nullptr;
}

TDTrunkTree* TrunkTreeDestroy(TDTrunkTree* t) {
  ZuDelete(t);
  return nullptr;
}

TDTrunk* TrunkDestroy(TDTrunk* t) {
  ZuDelete(t);
  return nullptr;
}

void TreeBound(const TDTree* t, TDVector2* min, TDVector2* max) { Extend(t->x, t->y, t->radius, min, max); }

// Neither radius is assumed to be the larger.
void TrunkTreeBound(const TDTrunkTree* t, TDVector2* min, TDVector2* max) {
  Extend(t->x, t->y, std::max(t->radius, t->radius2), min, max);
}

void TrunkBound(const TDTrunk* t, TDVector2* min, TDVector2* max) { Extend(t->x, t->y, 0.0, min, max); }

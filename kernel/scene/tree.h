// Vegetation: trees (a crown), trunk trees (a crown and a trunk radius) and
// bare trunks.
#pragma once

#include "kernel/base/v2.h"

struct TDTree {
  double x, y;
  double height;        // height of the crown centre above the foot
  double groundheight;
  double radius;        // crown radius
};

struct TDTrunkTree {
  double x, y;
  double height;
  double groundheight;
  double radius;
  double radius2;
};

struct TDTrunk {
  double x, y;
  double height;
  double groundheight;
  double radius;
};

// Lifecycle
// x, y and height from position[0..2], ground height 0.
TDTree* TreeCreate(const double* position, double radius);
TDTrunkTree* TrunkTreeCreate(const double* position, double radius, double radius2);
TDTrunk* TrunkCreate(const double* position, double radius);
TDTree* TreeDestroy(TDTree* t);              // null allowed; return null
TDTrunkTree* TrunkTreeDestroy(TDTrunkTree* t);
TDTrunk* TrunkDestroy(TDTrunk* t);

// Queries: extend min/max by the footprint (crown circle, larger circle of a
// trunk tree, the bare point of a trunk).
void TreeBound(const TDTree* t, TDVector2* min, TDVector2* max);
void TrunkTreeBound(const TDTrunkTree* t, TDVector2* min, TDVector2* max);
void TrunkBound(const TDTrunk* t, TDVector2* min, TDVector2* max);

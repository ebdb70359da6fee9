// Buildings and walls: a corner polygon with a foot height and a height.
#pragma once

#include "kernel/base/v2.h"

struct TDList;
struct TDObject;
struct TDSymbol;

enum FlattopFlag { FLATTOP_CONVEX = 1, FLATTOP_EXTERIOR = 2 };

struct TDFlattop {
  double cx, cy;          // mean of the corners
  double groundheight;    // foot height (0 unless given; never indoors)
  double height;          // above the foot
  TDObject* roof;         // roof polygon of the ray-engine scene
  TDList* corners;        // TDPoint, counter-clockwise (exterior walls clockwise); owns them
  TDSymbol* name;         // kind-1 symbol, or null
  int flags;              // FlattopFlag bits
};

// Lifecycle
// Heights 0, no roof, an empty corner list that destroys its corners, no
// name, convex flag set.
TDFlattop* FlattopCreate();
TDFlattop* FlattopDestroy(TDFlattop* f);   // null allowed; returns null

// Queries
// Lowers min and raises max to cover every corner.
void FlattopBound(const TDFlattop* f, TDVector2* min, TDVector2* max);
// 1 when the point lies inside the corner polygon (winding by quadrants).
int FlattopInside(const TDFlattop* f, const TDVector2* p);

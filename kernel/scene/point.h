// Building corners and wall segments, and the small plane-geometry helpers
// that the environment model and the search share.  All tests work in plan
// (x, y) with the tolerance 1e-7.
#pragma once

#include "kernel/base/v2.h"
#include "kernel/base/v3.h"

struct TDList;
struct TDEntity;
struct TDObject;
struct TDNode;
struct TDSegment;

// Corner kinds.
enum PointKind { POINT_NODIFFRACTION = 1, POINT_DIFFRACTION = 2, POINT_DIFFRACTION_BELOW = 5 };

// A building corner; an information polygon uses only x and y.
struct TDPoint {
  double x, y, z;          // z = foot height + height of the flattop
  TDVector3 halfvector;    // unit bisector pointing away from both walls, z = 0
  double diffraction;      // diffraction height value, see PointKind
  double alpha;            // angle between the two walls, 0..pi
  double wedge;            // 2 - alpha / pi
  double hvangle;          // direction of halfvector
  TDPoint* prev;
  TDPoint* next;
  TDSegment* prevseg;      // wall ending here
  TDSegment* nextseg;      // wall starting here
  TDNode* gnode;           // visibility-graph node of the current run
  int material;
  int kind;                // PointKind
  int orient;              // 0 straight, 1 convex, 2 concave
  int index;               // position in the city's points array
  int flags;               // bit 0: stealth
};

// A wall from a corner to the next one.
struct TDSegment {
  TDVector2 normal;        // outward for a counter-clockwise polygon
  double top;              // foot height + height of the flattop
  double length;
  int index;               // index of the start corner
  int reserved;
  int total;               // segments of the environment
  int position;
  int material;
  TDPoint* start;
  TDPoint* end;
  TDEntity* entity;
  TDObject* object;        // wall parallelogram of the ray-engine scene
  TDObject* roof;          // roof polygon of its flattop
};

// Lifecycle
TDPoint* PointCreate();                  // fields not cleared
TDPoint* PointDestroy(TDPoint* p);       // null is allowed; returns null
void PointDestroyData(void* p);          // list callback form of PointDestroy
TDVector2* Vector2Create();
TDVector2* Vector2Destroy(TDVector2* v);
TDVector3* Vector3Create();
TDVector3* Vector3Destroy(TDVector3* v);
// A segment with those fields, the rest cleared (CityUpdate fills them).
TDSegment* SegmentCreate(TDEntity* entity, TDPoint* start, TDPoint* end, int index, int reserved);
TDSegment* SegmentDestroy(TDSegment* s);

// Queries
// Sign of (b - a) x (c - a): 1, -1, or 0 within 1e-7.
int Orientation3(const TDVector2* a, const TDVector2* b, const TDVector2* c);
int Orientation3(const TDPoint* a, const TDPoint* b, const TDPoint* c);
// Sign of (next - prev) x (p - prev), thresholds as Orientation3.
int OrientationPoint(const TDPoint* prev, const TDPoint* next, const TDPoint* p);
// Signed area of the triangle, positive counter-clockwise.
double Area(const TDVector2* a, const TDVector2* b, const TDVector2* c);
double Area(const TDPoint* a, const TDPoint* b, const TDPoint* c);
// 1 when the polygon of TDPoint items (at least three) runs
// counter-clockwise (fan area not negative), 0 when clockwise.
int OrientationList(const TDList* list);
// Fills halfvector, alpha, wedge and hvangle of the corner p.
void PointHalfvectorAlpha(const TDPoint* prev, const TDPoint* next, TDPoint* p);
// Index of the point nearest to p in |dx| + |dy| (first on a tie), -1 for n <= 0.
int PointFindClosest(const TDPoint* p, TDPoint* const* points, int n);
// 1 when both ends agree within 1e-7 in x and y.
int SegmentCompare(const TDSegment* a, const TDSegment* b);
// Fatal on the first pair of equal segments; returns n.
int SegmentArrayCheck(TDSegment* const* segments, int n);

// Sweep points and sweep walls: the records of the clockwise angular sweep
// around a point of view and their two orders (events around the centre,
// walls near to far along a direction).  Every test against zero uses 1e-7;
// coordinates of points and walls are relative to the sweep centre.  The
// plan-angle helpers live in kernel/propagation/angle.h.
#pragma once

#include "kernel/base/v2.h"

struct TDQuadtree;
struct TDSweepWall;
struct TDSweepElement;

// Event kinds (order field of a sweep point).
enum SweepOrder : int { SWEEP_END = 1, SWEEP_START = 2, SWEEP_CROSSING = 4 };

// What a sweep wall stands for.
enum SweepWallType : int {
  SWEEP_CELL_OPEN = 1,    // cell side opening into a neighbouring leaf
  SWEEP_CELL_OUTER = 2,   // cell side on the outer boundary of the environment
  SWEEP_FRONT = 4,        // front face of an environment wall
  SWEEP_BACK = 8,         // back face (seen from behind)
  SWEEP_STEALTH = 16,     // front face whose start corner is marked stealth
};

// One event of the sweep.
struct TDSweepPoint {
  double x, y;             // relative to the sweep centre
  double r2;               // x * x + y * y
  TDSweepPoint* partner;   // other end of the same wall; null for crossings
  TDSweepWall* wall;       // null for crossings
  TDSweepElement* first;   // crossings: element whose crossing point is nearer
  TDSweepElement* second;  // crossings: the other one
  int order;               // SweepOrder, 0 until set
  int type;                // corner kind at this end; 1 cut or crossing; 3 cell-side end
  int time;                // angular sector, 0..9 (see TimeSweepPoint)
  int num;
};

// One wall as the sweep sees it; it always runs clockwise around the centre
// from start to end.
struct TDSweepWall {
  double h;                 // top height (cell sides: the environment's maximum)
  TDSweepPoint* start;      // order 2
  TDSweepPoint* end;        // order 1
  TDSweepElement* element;  // while active, else null
  TDQuadtree* leaf;         // leaf swept, or the neighbour an open side leads into
  int index;                // wall segment index; -1 for cell sides
  int type;                 // SweepWallType
  int num;                  // running number within one cell sweep
};

// An active wall during a sweep, from its start event to its end event.
// The ends are relative to the apex; the 2-D sweep uses only the distance
// list and keeps the lower heights at 0.
struct TDSweepElement {
  double lx, ly;            // where the current visible part begins
  double low1;              // lowest visible height there
  double rx, ry;            // where it ends, moved along with the sweep
  double low2;              // lowest visible height there, set when emitted
  double d;                 // wall top minus apex height
  double d2;                // d * d
  double r2;                // squared distance of the end moved last
  TDSweepWall* wall;
  TDSweepElement* gnext;    // distance list, near to far
  TDSweepElement* gprev;
  TDSweepElement* hnext;    // height list, low to high
  TDSweepElement* hprev;
  TDSweepElement* vnext;    // next visible element behind and above
  TDSweepElement* occluder; // visible element in front, or null
  int sign;                 // sign of d, 0 within 1e-7
  int visible;              // 1 while in the visibility chain
  int leftisstart;          // left end is the wall's own start
  int rightisend;           // right end is the wall's own end
  int released;             // its wall has ended; kept until the cell sweep ends
};

// Lifecycle
// A point at v (or (x, y)) with its sector set, order, type and num 0, no
// partner, wall or crossing elements.  A point within 1e-7 of the centre is
// reported at level 3 and made all the same (sector 9).
TDSweepPoint* SweepPointCreate1(const TDVector2* v);
TDSweepPoint* SweepPointCreate2(double x, double y);
TDSweepPoint* SweepPointDestroy(TDSweepPoint* p);  // returns null
// Makes the wall, links the points as partners, start order 2, end order 1.
// A wall whose ends lie within 1e-7 (|dx| + |dy|) is reported at level 3.
TDSweepWall* SweepWallCreate(double h, TDSweepPoint* start, TDSweepPoint* end, TDQuadtree* leaf,
                             int index, int type, int num);
void SweepWallDestroy(void* wall);  // list callback form; the points stay

// Queries
// The angular sector of p (field time): 1..8 clockwise from the upper-left
// quadrant to the negative x axis, 9 at the centre.
void TimeSweepPoint(TDSweepPoint* p);
// Clockwise event order: -1 when p comes first, 1 when q does, 0 equal.
int SweepPointCompare(const TDSweepPoint* p, const TDSweepPoint* q);
// The same order for the sorted event sequence, which hands the addresses
// of two items' data pointers.
int SweepPointPointerCompare(const void* a, const void* b);
// Near-to-far order of two walls along the directions where both exist:
// -1 when v is nearer, 1 when farther, 0 only for the same wall.
// Environment walls are nearer than cell sides.  Collinear overlapping
// walls, which no geometry separates, are ordered by back face first, then
// segment index, then wall number.  Walls with non-finite coordinates are a
// fatal internal error.
int SweepWallCompare(const TDSweepWall* v, const TDSweepWall* w);
// 1 when c lies left of the directed line a to b, -1 right, 0 within 1e-7.
int Orientation(const TDVector2* a, const TDVector2* b, const TDVector2* c);
int Orientation(const TDSweepPoint* a, const TDSweepPoint* b, const TDSweepPoint* c);
// Diagnostic dumps at level 3.
void SweepPointPrint(const TDSweepPoint* p);
void SweepWallPrint(const TDSweepWall* w);


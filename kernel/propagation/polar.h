// Visibility queries: which parts of which walls a ray-path point sees.
// The 3-D sweep orders walls by the elevation at which their tops are seen
// and reports a farther wall where its top rises above the walls in front
// of it, with the lowest visible height at each end of every facet.
#pragma once

struct TDCity;
struct TDRayPathPoint;
struct TDSweepElement;

// Queries
// The 2-D sweep when tracecontrol.search2d is on, else the 3-D sweep.
// Afterwards the point's visible-facet list holds the facets of the
// visible parts of environment walls in the order they were emitted, and
// its work list is released.  backfaces (3-D only) sweeps the back faces
// of walls too.  Returns 1.
int FindVisibleWalls(TDCity* city, TDRayPathPoint* point, int backfaces);
int FindVisibleWalls3D(TDCity* city, TDRayPathPoint* point, int backfaces);
// Elevation order of two active elements' tops along the current
// direction: 1 when a's is higher, -1 lower, 0 equal (both level with the
// apex, or the same wall).  A missing a ranks below everything, a missing
// b above.  A wall level with the apex is lower than one above it and
// higher than one below it.  At equal elevation the nearer wall counts as
// higher above the apex and as lower below it (the order just ahead).
int CompareHeight(const TDSweepElement* a, const TDSweepElement* b);
// Cones swept by the last 3-D query (diagnostics).
long FindVisibleWalls3DCones();

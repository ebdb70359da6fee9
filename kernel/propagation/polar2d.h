// The 2-D angular sweep: only the nearest wall in each direction is seen.
#pragma once

struct TDCity;
struct TDRayPathPoint;

// Queries
// Fills the point's visible-facet list with the pieces of the nearest
// front-facing wall between consecutive changes of the nearest wall, in
// the order the clockwise sweep emits them, cell by cell.  Returns 1.
int FindVisibleWalls2D(TDCity* city, TDRayPathPoint* point);
// Cones swept by the last query of this module (diagnostics).
long FindVisibleWalls2DCones();

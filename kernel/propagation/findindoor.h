// Indoor ray-path search: a floor of walls under a ceiling, searched in
// 2-D from the transmitters.  The search is the outdoor one without roof
// edges, across-roof paths and scatterers; its path checks add a ceiling
// variant to every ground-reflected (floor) variant.
#pragma once

struct TDCity;
struct TDVGraph;

// The indoor run on `pcity`; the sets are destroyed at its end.
void ComputeIndoor();
// The search of one indoor run.
void RayPathLoopIndoor(TDCity* city);
void FindIndoorRayPaths(TDVGraph* vgraph);
// 1 when every object of the floor reaches the ceiling (and nothing else
// stands in it), so that a clear direct ray is clear at any height.
int IndoorFullHeight(const TDCity* city);

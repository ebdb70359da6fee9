// The run driver: the kernel's entry for one simulation run, after the
// application has filled the kernel settings, built the transmitter and
// receiver sets and opened the output file.  Accepted ray paths leave the
// kernel only through the per-path callbacks of `control`.
#pragma once

struct TDCity;

// Lifecycle of a run
// The Fresnel-clearance run when runflags has 0x4 (otherwise nothing); the
// transmitter and receiver sets are destroyed at its end.
void ComputeFresnel();
// The Fresnel loop of one run on the city's Fresnel scene.
void FresnelLoop(TDCity* city);
void FresnelRayPaths(TDCity* city);

// Queries
// The height limit of the visibility graph: the larger maximum antenna
// height of the two sets plus the minimum edge length, or the largest
// double for an unbounded set.
double MaxHeight();

// The ray-path run of every kind but Fresnel clearance on `pcity`; the
// sets are destroyed at its end.  Multi-line-of-sight and DOP runs search
// line of sight from the receivers, indoors as outdoors.
void Compute();
// The outdoor search of one run (and the receiver-first search of an
// indoor multi-line-of-sight or DOP run).
void RayPathLoop(TDCity* city);

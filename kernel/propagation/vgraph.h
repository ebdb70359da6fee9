// The visibility graph of a run: which diffracting corners, transmitters
// and receivers see each other in plan, with the plan length and angle of
// every line of sight and whether it is known clear at ground level.  Corner
// nodes are made at the start of a run, their edges only when the search
// first reaches the corner (dynamic visibility).
#pragma once

#include <cstdint>

#include "kernel/propagation/graph.h"

struct TDCity;
struct TDEmitter;
struct TDRayPathPoint;
struct TDTracecontrol;

// Node flags.
enum VGraphNodeFlags : int {
  VGN_CORNER = 0x1,
  VGN_RECEIVER = 0x2,
  VGN_EMITTER = 0x4,
  VGN_EDGES = 0x8,          // outgoing edges wanted; on a corner: computed
  VGN_FACETS = 0x10,        // the node keeps its visible facets
  VGN_BACKFACES = 0x20,     // a transmitter's sweep includes back faces
  VGN_RXGROUND = 0x40,      // receivers-clear-at-ground array computed
  VGN_RXGROUND_PENDING = 0x80,
};

// Graph flags.
enum VGraphFlags : int {
  VG_DYNAMIC = 0x1,         // corner edges made on demand (required)
  VG_EGROUND = 0x4,         // ground-level test of the transmitter edges
  VG_RXGROUND = 0x8,        // ground-level test from corners to receivers
  VG_ECLEAR = 0x10,         // transmitter edges count as clear without a test
};

struct TDVGraph {
  double maxheight;         // height limit; -1 when made
  TDCity* city;
  TDGraph* graph;           // corners, corner edges, corner sides of antenna edges
  TDGraph* egraph;          // transmitters and their edges
  TDGraph* rgraph;          // receivers of the moment and their edges
  int flags;                // VGraphFlags
};

// The visibility query the graph asks: fills the point's list of visible
// facets; 0 when it failed.  `backfaces` asks for the back faces of walls
// too.  FindVisibleWalls; the tests put in queries of their own (a sweep
// asked with none is a fatal internal error).
using TDVGraphSweep = int (*)(TDCity* city, TDRayPathPoint* point, int backfaces);
extern TDVGraphSweep vgraph_sweep;

// The node flags of an antenna for the search that `trace` switches on:
// VGN_EDGES when a path may go on to a corner (vertical or adjacent
// diffraction), VGN_FACETS when the search needs the walls the antenna sees
// (reflection, and with `roofs` roof edges and across-roof paths, whose
// search also wants the walls' back faces, VGN_BACKFACES).  `roofs`: the
// search from this antenna looks for paths over roofs (outdoor
// transmitters only).
int NodeFlagsFor(const TDTracecontrol& trace, int roofs);

// Lifecycle
TDVGraph* VGraphCreate();                // height limit -1, no graphs
// Destroys the three graphs (corners' gnode cleared) and the record;
// returns null.  When the record is its city's, the city forgets it.
TDVGraph* VGraphDestroy(TDVGraph* vgraph);
// A graph for `city` with one node per convex corner of kind 2 or 5, in
// corner-array order (corner->gnode set, every other corner's cleared),
// stored in city->vgraph (a graph held before is destroyed).  Without
// VG_DYNAMIC in `flags` the fatal "in VGraphBuild(): not dynamic?".
TDVGraph* VGraphBuild(double maxheight, TDCity* city, int flags);
// The transmitter graph of every transmitter of the set, edges sorted by
// angle; the ground test of its edges when the graph asks for it.
void VGraphEmitterBuild(TDVGraph* vgraph, TDEmitter* set, int flags);
void VGraphEmitterDestroy(TDVGraph* vgraph);
// Appends a transmitter node (an owned copy of `position`) and, when `flags`
// asks for visibility, links it to the corners its sweep sees.  Returns the
// node, or null after a failed sweep (the node is then destroyed).
TDNode* VGraphEmitterInsert(TDVGraph* vgraph, const TDAposition* position, int flags);
void VGraphReceiverBuild(TDVGraph* vgraph);
void VGraphReceiverDestroy(TDVGraph* vgraph);
// The same for a receiver; the node is always returned.
TDNode* VGraphReceiverInsert(TDVGraph* vgraph, const TDAposition* position, int flags);
// Makes sure the target corner of `edge` has what `wanted` (VGN_EDGES,
// VGN_FACETS) asks for, sweeping at most once per bit.
void VGraphTargetNodeVisibility(TDVGraph* vgraph, TDEdge* edge, int wanted);
// The corner edges of a corner node from its point's sweep: facets other
// than front faces leave the point's list; each diffracting end below the
// height limit without an edge yet gets one.
void AddDiffPoints(TDVGraph* vgraph, TDNode* node, TDRayPathPoint* point);
// Empties the corner graph of its transmitter and receiver edges; the
// transmitter and receiver graphs must be gone.  Not used by the search.
void VGraphREClear(TDVGraph* vgraph);

// Ray-path points
// The point of a corner (type 4), receiver (1) or transmitter (2) node,
// borrowing the node's visible facets; the caller destroys it.
TDRayPathPoint* VGraphNode2RPPoint(TDNode* node);
// The point of the edge's target corner, arrived at by `edge`.
TDRayPathPoint* VGraphTargetNode2RPPoint(TDEdge* edge);

// Ground-level tests (EDGEMARK_CLEAR on an edge: clear, no trace needed)
// The share of a leg's length that the obstruction test traces (it stops
// short of the far point, which may lie on a wall).
constexpr double kTracedShare = 0.99999;
// 1 when a ray at the tolerance's diffraction height from (x0, y0) towards
// (x1, y1), ending that height short of it, meets nothing in city's scene.
int VGraphGroundClear(const TDCity* city, double x0, double y0, double x1, double y1);
// The same from a corner (x0, y0) to a receiver (x1, y1), over the share
// kTracedShare of the plan distance that the obstruction test traces of
// the leg (so a clear answer stands for that trace).
int VGraphReceiverGroundClear(const TDCity* city, double x0, double y0, double x1, double y1);
// 1 when a vertical ray up from (x, y, z) meets nothing in city's scene:
// outdoors, the point lies inside no building (the inside test of the
// outdoor antennas).  Not counted among the ground traces.
int VGraphClearAbove(const TDCity* city, double x, double y, double z);
// Rays traced by these tests since start-up (diagnostics and tests).
uint64_t VGraphGroundTraces();
// The receivers of the set `receiver` seen clear at ground level from the
// corner of `node` (receivers marked inside are not tested).
void VGraphRxGroundVisibilityCheck(TDCity* city, TDNode* node);
void VGraphEGroundVisibilityCheck(TDVGraph* vgraph);
void VGraphEEdgeGroundVisibilityCheck(TDVGraph* vgraph, TDEdge* edge);
// Corner lines: clear when the ground ray over the traced extent meets
// nothing and the line neither runs inside a building nor along one of its
// walls (nothing above two points just beside its midpoint); the lean
// search tests each line once, when first used.
void VGraphGroundVisibilityCheck(TDVGraph* vgraph);
void VGraphEdgeGroundVisibilityCheck(TDVGraph* vgraph, TDEdge* edge);

// Sorting by ascending angle (insertion, equal angles not kept in order)
void VGraphSortNodeEdges(TDNode* node);
void VGraphSortNodeEEdges(TDNode* node);
void VGraphSortNodeREdges(TDNode* node);
void VGraphSortEdges(TDGraph* graph);
void VGraphSortEEdges(TDGraph* graph);
void VGraphSortREdges(TDGraph* graph);

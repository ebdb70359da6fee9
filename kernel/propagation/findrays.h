// Outdoor ray-path search: enumerates the candidate ray paths between the
// transmitters and the receivers for every interaction kind that the
// search settings switch on and hands each candidate to the path checks.
// The order of the candidates fixes the order of the records in the result
// files: per transmitter line of sight, adjacent diffraction, scatterers,
// roof edges, across roofs, then the recursive search depth first.
#pragma once

#include "kernel/propagation/pathcheck.h"

struct TDCity;
struct TDFacet;
struct TDFlattop;
struct TDItem;
struct TDList;
struct TDPoint;
struct TDRayPathPoint;
struct TDSegment;
struct TDVGraph;
struct TDVector2;

// Lifecycle
// The working state of one run over `city` (segment marks, corner marks,
// the index of the free receivers of `receiver`, whose inside marks must be
// set before) for the outdoor or the indoor search (`mode`; the indoor one
// has no roof edges, across-roof paths or scatterers, and its checks add
// the ceiling variant under city->maxheight); SearchEnd releases it.
void SearchBegin(TDCity* city, TDVGraph* vgraph, PathMode mode);
void SearchEnd();
// One whole search of `mode` over `vgraph` (SearchBegin, the progress
// total, `find` when both sets exist, SearchEnd), after which the graph
// and its emitter nodes are destroyed and tracecontrol.search2d is
// `saved2d` again, also when the search throws (the run's command failed:
// memory refused, a result file that cannot be written,
// kernel/base/command.h): the exception then goes on to the run's caller.
void SearchRun(TDCity* city, TDVGraph* vgraph, PathMode mode, int saved2d, void (*find)(TDVGraph*));

// Queries
// 1 while a search holds working state (from SearchBegin to SearchEnd):
// the environment and graph it searches, its marks, the receiver index.
int SearchActive();

// The whole search of a run: from the transmitters (tracecontrol.txfirst
// 1), or line of sight from the receivers for multi-line-of-sight and DOP
// runs.
void FindRayPaths(TDVGraph* vgraph);
// One interaction kind for the path's first point and every receiver (or
// every transmitter when searching from the receivers).
void FindLOSPaths(TDVGraph* vgraph, TDList* path);
void FindAdjVDiffPaths(TDVGraph* vgraph, TDList* path);
void FindScattererPaths(TDVGraph* vgraph, TDList* path);
// kind 6 roof edge, 7 across roof.
void FindHDiffPaths(TDVGraph* vgraph, TDList* path, int kind);
// The recursive search from the point of `item` with R reflections and D
// vertical diffractions still allowed; returns 1.
int RecFindRayPaths(TDList* path, TDItem* item, int reflections, int diffractions);

// Point-level candidates (the path ends with its receiver or transmitter).
int LOSPaths(TDList* path);
void AdjVDiffPath(TDList* path, const TDRayPathPoint* corner, TDPoint* neighbour);
void ScattererPaths(TDList* path);
void HDiffPath(TDList* path, const TDFacet* facet);
void AdjHDiffPath(TDList* path, const TDFacet* facet);
void AdjHDiffPathFlattop(TDList* path, TDSegment* segment);
// 1 when p -> q crosses a roof edge of the flattop that starts at a corner
// other than a and b.
int IntersectOtherRoofEdges(const TDFlattop* flattop, const TDPoint* a, const TDPoint* b, const TDVector2* p,
                            const TDVector2* q);
// Roof-edge normals: the wall's normal (z = 0) and (0, 0, 1).
void SetNormals(TDRayPathPoint* point, const TDSegment* segment);
// The corner's two wall normals (z = 0).
void SetCornerNormals(TDRayPathPoint* point);
// The walls seen from a reflection point's image through its facet; 0 when
// the query failed.
int FacetVisibility(TDCity* city, TDRayPathPoint* point);
// The diffraction targets behind a reflection: the diffracting corners at
// the ends of its front-face facets, each once.
void GatherDPoints(TDRayPathPoint* point);
void ReleaseDPoints(TDRayPathPoint* point);
// 1 when the path (first point and interactions) may take one more
// interaction under tracecontrol.maxinteractions.
int DepthAllows(const TDList* path);

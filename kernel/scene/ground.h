// Terrain ground: a height grid spanned by four corner points, or a
// triangle mesh of free nodes.  Grid heights left out of the file carry the
// mark -1.0 until the random midpoint fill gives them a value.
#pragma once

#include "kernel/base/v2.h"
#include "kernel/base/v3.h"

enum TGroundKind { TGROUND_GRID = 1, TGROUND_MESH = 2 };

// Height of a grid node not yet known.
constexpr double TGROUND_UNSET = -1.0;

struct TDTGround {
  TDVector2 corner[4];   // grid: p0..p3 as given; mesh: bounding rectangle from (xmin, ymin) counter-clockwise
  double rms;            // spread factor of the fill
  TDVector3* nodes;      // grid row by row (node (i, j) at i * ncols + j), or mesh nodes
  int* triangles;        // mesh: 3 node indices per triangle
  int kind;              // TGroundKind
  int nnodes;
  int ntriangles;
  int ncols, nrows;
};

// Lifecycle
TDTGround* TGroundCreate();                  // everything 0 or null
TDTGround* TGroundDestroy(TDTGround* g);     // null allowed; returns null
// Allocates the node array of a grid of ncols x nrows (both at least 2,
// the caller checks) and places every node bilinearly between the corners
// with the unset mark.
void TGroundGridPlace(TDTGround* g, int ncols, int nrows);

// Fill
// Gives every grid node still at -1.0 a height by random midpoint
// displacement from nodes set before it.  The displacement starts from the
// four corner nodes; a corner left out of the file stands at ground level 0
// (it would otherwise enter every height as -1.0), so no node keeps the mark.
void TGroundRandomize(TDTGround* g);
// out.z = (a.z + b.z) / 2 + N (a.z - b.z) factor, N standard normal.
void v3rndmid4(double factor, const TDVector3* a, const TDVector3* b, TDVector3* out);
// out.z = mean of the four + N factor (largest - smallest of the four).
void v3rndmid6(double factor, const TDVector3* a, const TDVector3* b, const TDVector3* c, const TDVector3* d,
               TDVector3* out);

// Queries
void TGroundBound(const TDTGround* g, TDVector2* min, TDVector2* max);
// Largest node height; 0 for no terrain, the largest negative double without nodes.
double TGroundMaxHeight(const TDTGround* g);

// Wall quadtree: the environment's box divided into cells so that a
// visibility query looks only at the walls of the cell that holds the point
// of view and at the cell sides through which the view goes on.  Every leaf
// keeps the walls that cross it, clipped to its box, and the leaves that
// border it on each side.
#pragma once

#include "kernel/base/v2.h"

struct TDCity;
struct TDQuadtree;

enum QuadQuadrant : int { QUAD_ROOT = 0, QUAD_UL = 1, QUAD_UR = 2, QUAD_LL = 3, QUAD_LR = 4 };

// Bits of QuadtreeVisibleWalls, and the cell sides as the sweep names them.
enum QuadSide : int { QUAD_TOP = 1, QUAD_LEFT = 2, QUAD_BOTTOM = 4, QUAD_RIGHT = 8 };

// A wall segment clipped to one leaf, in the segment's own direction.
struct TDQuadSegment {
  double x1, y1, x2, y2;
  int index;  // into the environment's segment array
  int cut;    // 1 the start was cut by the leaf's box, 2 the end
};

// One cell of a neighbour list.
struct TDQuadlist {
  TDQuadtree* node;
  TDQuadlist* next;
};

struct TDQuadtree {
  double cx, cy;                    // centre of the box
  double xmin, ymin, xmax, ymax;    // closed box
  double top;                       // highest wall top crossing the node (root: city maximum)
  double radius;                    // half the box diagonal
  TDQuadtree* parent;
  TDQuadtree* child[4];             // upper-left, upper-right, lower-left, lower-right
  TDQuadlist* north;                // leaves across each side (root: along its sides)
  TDQuadlist* south;
  TDQuadlist* west;
  TDQuadlist* east;
  TDQuadSegment* segments;          // leaves: clipped walls, nsegments kept
  int nsegments;
  int nsegalloc;                    // length the clipped array was made with
  // Leaves: where clipped walls cross one another in the plan (overlapping
  // or self-intersecting footprints).  The crossings on segments[i] are
  // crossings[crossfirst[i]] up to crossings[crossfirst[i + 1]], in the
  // wall's direction, crossother[k] the other wall's place in segments;
  // both walls of a crossing hold the same point.  Null when no two walls
  // of the leaf cross.
  TDVector2* crossings;
  int* crossother;                  // ncrossings entries
  int* crossfirst;                  // nsegments + 1 entries
  int ncrossings;
  int* indices;                     // leaves: every wall that reached the node
  int nindices;
  int quadrant;                     // QuadQuadrant
  int depth;                        // 0 for the root
  int height;                       // levels below; 0 marks a leaf
  int leaflimit;                    // leaf size at build time
};

// Whether a build records where the walls of each leaf cross (1, the
// default).  Off, crossing walls reach the sweep whole, which has no
// near-to-far order for them: tests switch it off to reach the sweep's
// last line of defence.
extern int quadtree_crossings;

// Lifecycle
// Builds the tree of `city` over its box with the run control's leaf size
// and depth (releasing an existing one) and stores it in city->quadtree.
// A node with more walls than the leaf size is split at its midpoints
// unless its depth + 1 reaches the depth setting; besides, splitting stops
// at cells of 1 cm side, at depth 64, and where a split would separate no
// wall from another (every child holding a piece of each of the node's
// walls), so touching and overlapping walls cannot make the tree explode.
// Walls with non-finite corners are left out.
void QuadtreeMake(TDCity* city);
// Releases the whole tree; null is allowed; returns null.
TDQuadtree* QuadtreeDestroy(TDQuadtree* tree);
// Registers the build and the release with the environment record's hooks
// (cityhooks), through which CityUpdate and CityClear reach this layer.
void QuadtreeHooksInstall();

// Queries
// The leaf whose closed box holds the point (children tried lower-left,
// lower-right, upper-left, upper-right), or null outside `node`'s box.
TDQuadtree* QuadtreeFindLeaf(TDQuadtree* node, const TDVector2* point);
// Every leaf whose closed box holds the point (at most four: a point on a
// side or a corner), in the order lower-left, lower-right, upper-left,
// upper-right at each level; returns their number.
int QuadtreeFindLeaves(TDQuadtree* node, const TDVector2* point, TDQuadtree* leaves[4]);
// Position code of the point against the node's box: QUAD_TOP when
// y <= ymax, QUAD_LEFT when x >= xmin, QUAD_BOTTOM when y >= ymin,
// QUAD_RIGHT when x <= xmax; 15 inside.
int QuadtreeVisibleWalls(const TDQuadtree* node, const TDVector2* point);
// Number of nodes (diagnostics and tests).
int QuadtreeNodeCount(const TDQuadtree* tree);

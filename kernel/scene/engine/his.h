// Ray segments and the history tree of a trace, with their node pools.
//
// Design note: a trace is a chain of segments (a new one after every
// passed crown); nodes come from last-in first-out free lists and return
// there when the next trace starts, so a trace allocates nothing once the
// pools hold the longest chain seen.
#pragma once
#include "kernel/scene/engine/obj.h"

enum RayoMode : int {
  RMODE_NORMAL = 1,
  RMODE_2 = 2,
  RMODE_INSIDE = 3,  // the segment runs inside a pass-through volume
  RMODE_ANY = 4,     // any hit is enough
};

struct TDRNode {
  int hit;            // set to 1 by an accepted hit
  int mode;           // RayoMode
  double length;      // far limit, lowered by every accepted hit
  TDVector3 o;        // origin
  TDVector3 d;        // unit direction
  double inv[3];      // 1 / d per axis
  double oinv[3];     // o / d per axis
  int step[3];        // +1, -1 or 0 through the plane arrays
  int zero;           // some direction component is 0
  TDTransform* trans; // always null here
  TDRNode* link;      // free list
  TDRNode* next;      // next ray of a chain (always null here)
};

struct TDHNode {
  TDRNode* ray;       // current ray
  TDRNode* first;     // first ray of the chain
  TDVector3 point;    // hit point
  TDVector3 normal;   // hit normal
  double a, b;        // edge coordinates of a triangle, parallelogram or patch hit
  double seglen;      // the length the segment was given
  int depth;
  int index;          // tree index: 2i + 1 mirrored, 2i + 2 pass-through child
                      // of node i; -1 once that no longer fits an int
  int inside;         // 1 while the segment runs inside some crown
  int crowns;         // crowns the segment runs inside
  TDObject* start;    // object the segment starts on
  TDObject* hitobj;
  TDHNode* parent;
  TDHNode* mirror;    // mirrored child
  TDHNode* pass;      // pass-through child
  TDHNode* third;     // released but never filled
  TDHNode* next;      // queue and free-list link
};

// Module state
extern TDHNode* history;

// Lifecycle
// Empties the history root, both free lists and the queue (nothing released).
void InitHis();
// A history node with children, parent and next cleared and a fresh ray node
// as current and first ray.
TDHNode* GetHNode();
// A fresh ray node: mode 0, chain, transform and link cleared.
TDRNode* GetRNode();
// Releases the subtree to the free lists (children first); returns null.
TDHNode* ReleaseHTree(TDHNode* node);
// Releases one history node with its ray chain.
void ReleaseHNode(TDHNode* node);
// Releases one ray chain.
void ReleaseRNode(TDRNode* ray);
// Give every free history node (then the current root), or every free ray
// node, back to the allocator, and empty the queue.
void CleanHNode();
void CleanRNode();

// Queue of segments waiting to be traced
// Appends the node (its next becomes null).
void AppendHNode(TDHNode* node);
// Takes the first node off the queue, or null.
TDHNode* NextHNode();
// Empties the queue without releasing its nodes (they belong to the
// history tree): a trace whose command failed leaves none for the next.
void ClearHNodeQueue();

// Diagnostics
// Prints the subtree: mirrored, then pass-through children, then the node.
void PrintHistory(TDHNode* node);

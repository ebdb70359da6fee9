// Plane traversal: walks a ray through the sorted bounding planes of a
// scene and hands every object whose box it enters to the object's test.
#pragma once
#include "kernel/scene/engine/his.h"
#include "kernel/scene/engine/uni.h"

// Node of the active list: objects whose box holds the current position.
struct TDActive {
  TDObject* obj;
  TDActive* prev;
  TDActive* next;
};

// Working start state of one traversal.
struct TDStartState {
  TDActive* last;
  TDActive* first;
  TDPlaneEntry* cur[3];   // first entry past the origin on each axis
  unsigned char* bits;    // per object: bit 1 x, 2 y, 4 z set = outside on that axis
  int nbytes;             // 0 for a 32-byte block, else the array size
};

// A cached start state.
struct TDStartCell {
  double box[6];          // high x, low x, high y, low y, high z, low z
  TDPlaneEntry* cur[3];
  TDActive* afirst;       // saved active list, linked through prev, in list order
  TDActive* alast;
  unsigned char* bits;
  TDStartCell* next;
  TDStartCell* prev;
  int nbytes;             // 0 for a 32-byte block
};

// Lifecycle
// Empties both free lists (nothing released).
void InitPlaneTraversal();
// Gives both free lists back to the allocator (engine shut-down).
void ReleasePlaneTraversal();
// Releases every cached start cell of a scene (with its saved state).
void ReleaseCells(TDMacro* m);

// Traversal (each builds the scene's deferred planes first, subdiv.h)
// Tests every object the ray can meet before its limit with the obstruction
// tests; hits are recorded in the ray and the history node.
void PlaneTraversal(TDMacro* m, TDHNode* h, TDRNode* r);
// The same with the Fresnel-clearance tests; every object whose box the
// ray enters before its length is evaluated.  Returns 1 when some object
// lay within the span of the link, else 0.
int PPlaneTraversal(TDMacro* m, TDHNode* h, TDRNode* r);

// Number of pass-through volumes of the scene (sub-scenes included) that
// hold the ray's origin (InsideVolume); only the objects whose boxes hold
// the origin are tested, found through the start state.
int PlaneInsideCount(TDMacro* m, TDRNode* r);

// Start state
// The state at the ray's origin by a linear scan (few objects) or a binary
// search per axis; both give the same bytes, current entries and active
// list.  The working bytes and active nodes are taken from the free lists
// and go back when the traversal ends.
void CalcListLin(TDUnivers* u, TDStartState* st, TDRNode* r);
void CalcListBin(TDUnivers* u, TDStartState* st, TDRNode* r);
// Flips the z bit of the entry's object; an object whose byte turns 0 is
// appended to the active list, one that leaves 0 is taken off it.
void ToggleActiveZ(unsigned char* bits, TDStartState* st, TDPlaneEntry* e);
// Copies the state into a start cell at the front of the scene's cache (the
// least recently used cell is reused when the cache is full); returns the
// working bytes, which stay with the caller.
unsigned char* CacheList(TDMacro* m, TDStartState* st);
// A working state rebuilt from the cell, which moves to the front.
unsigned char* RestoreList(TDMacro* m, TDStartState* st, TDStartCell* cell);

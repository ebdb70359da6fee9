// Scenes (macros) and universes: groups of objects with their sorted
// bounding planes.
//
// Design note: a scene is a chain of universes, the root first and every
// group the subdivision made after it; each universe keeps three plane
// arrays (two entries per object and axis, sorted by position, with a
// sentinel at either end) so that the traversal can step through them
// without bounds tests.
#pragma once
#include "kernel/scene/engine/obj.h"

struct TDStartCell;
struct TDBvh;

struct TDPlaneEntry {
  double pos;
  TDObject* obj;  // null in the sentinels
  int id;
};

struct TDUnivers {
  TDObject* objects;    // first object, linked through prev and next
  TDObject* unbounded;  // objects no traversal visits (the ground plane)
  TDPlaneEntry* xplanes;  // first real entry; the sentinels are at [-1] and [planes]
  TDPlaneEntry* yplanes;
  TDPlaneEntry* zplanes;
  TDPlaneEntry* xlast;
  TDPlaneEntry* ylast;
  TDPlaneEntry* zlast;
  int planes;           // 2n
  TDUnivers* next;      // universe chain of the scene
  TDUnivers* prev;
  int n;                // objects in the list, also the next id
  unsigned flags;       // UNI_PLANES: plane arrays made; UNI_CUT: cut (subdiv.h) or left whole
  int depth;
};

enum : unsigned { UNI_PLANES = 2, UNI_CUT = 4 };

struct TDMacro {
  TDUnivers* head;
  unsigned char flags;  // 1: carries a transform; 2, 4: planes deferred (subdiv.h)
  TDTransform* transform;
  TDStartCell* first;   // start-cell cache, most recently used first
  TDStartCell* last;
  int cells;
  int volumes;          // pass-through volumes in the scene, counted by the preparation
  TDBvh* bvh;           // hierarchy of an obstruction scene (bvh.h), or null
  int route;            // why there is none (TDRoute), ROUTE_BVH when there is one
};

// Module state
extern TDUnivers* last_uni;
extern TDUnivers* plast_uni;

// The three plane arrays of a universe of n objects, taken before they
// are filled (so that a cut can take all it needs before it changes
// anything).
struct TDPlaneArrays {
  TDPlaneEntry* x;
  TDPlaneEntry* y;
  TDPlaneEntry* z;
  int n;
};

// Lifecycle
TDMacro* CreateMacro();
TDUnivers* CreateUnivers();
// Builds, sorts and terminates the three plane arrays from the object list
// (mode 0; mode 1 for copied universes); sets UNI_PLANES.  Needs the sort
// scratch (AllocSort) for at least the universe's n objects.
// All three arrays or none: a refusal (kernel/base/command.h) leaves the
// universe as it was.
void MakePlanes(int mode, TDUnivers* u);
// Three arrays for n objects, all or none; DropPlaneArrays gives back what
// MakePlanesIn did not take.
TDPlaneArrays TakePlaneArrays(int n);
void DropPlaneArrays(TDPlaneArrays* arrays);
// MakePlanes into arrays taken for the universe's n objects (which it
// owns afterwards); takes nothing more in mode 0.
void MakePlanesIn(int mode, TDUnivers* u, TDPlaneArrays arrays);
// MakePlanes in mode 0; the mode argument is ignored.
void MakeFirstPlanes(int mode, TDUnivers* u);
// Releases the plane arrays, every object of both lists and the universe.
TDUnivers* DestroyUnivers(TDUnivers* u);
// Releases the cached start cells and the macro record (not its universe,
// which goes with the chain).  Returns null.
TDMacro* DestroyMacro(TDMacro* m);
// Releases the macro record alone (cache and universe untouched).
void ReleaseMacro(TDMacro* m);
// Releases the three plane arrays and clears the plane pointers and flag.
void FreePlanes(TDUnivers* u);
// Unlinks the universe from its chain and releases it; returns the chain
// end, or the universe's prev when it was the end.
TDUnivers* ReleaseUnivers(TDUnivers* u, TDUnivers* end);
// Inserts obj at the head of the universe's list with the next id.
int UniversInsert(TDUnivers* u, TDObject* obj);
// Copies the objects flagged OBJ_COPY of a list into a new scene whose
// objects are wrappers (record = the listed object); a macro in the list is
// fatal.  The wrappers own nothing: release them with ReleaseObject.
void Univers2Univers(TDObject* list, TDMacro** out);

// Queries
// Largest depth and largest n along the chain from the root (0 when empty).
// Number of universes created and not yet released (a leak and
// double-release check for scene owners).
int UniversAlive();
int FindMaxDepth(const TDMacro* m);
int FindMaxUni(const TDMacro* m);
// Pass-through volumes (crowns) in the universe chain, nested scenes and
// object lists included.
int CountVolumes(const TDUnivers* u);

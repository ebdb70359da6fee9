// Bounding-volume hierarchy of an obstruction scene: the nearest-hit and
// first-hit searches behind TraceRay and TraceRayClear.
//
// Design note.
// Workload: a Munich search asks some 2.6 M (13 m mast) to 4.5 M (40 m)
// rays of the ray engine, most of them legs of 10 to 300 m that end on or
// near a building; a ray meets some 15 nodes and tests 2 or 3 objects.
// Layout: a W-wide tree in one array of nodes (64-byte aligned), each
// holding the boxes of its W children as six rows of W floats (low x, y,
// z, high x, y, z; relative to the scene's centre) and their references: a
// node index, or for a leaf the index of its one object in the leaf array;
// an empty slot has an empty box (low +inf, high -inf).  W is 8 (256-byte
// nodes, about n / 7 for n objects) where the processor has AVX2, checked
// once at run time, and 4 (128-byte nodes, about n / 3) on every other
// machine (SSE2); `bvh_wide` 0 asks for 4 everywhere (the tests walk
// both).  The walk is compiled twice from one source (bvh_walk.inc), once
// for AVX2; the 8-wide box test runs the 4-wide one's float operations
// lane by lane, so every bound below holds for both.
// Build: the leaf objects are collected from the root universe, sub-scenes
// flattened; every box is the object's bounding volume (already widened by
// 1e-7) widened by a further 1e-7.  A binary tree is cut top-down by the
// surface-area heuristic over 16 bins of the box centres along the widest
// axis (half by count when the centres coincide, and below depth 48), one
// object per leaf, then collapsed to W children per node by opening the
// child of largest area.  Float boxes are widened by W (below) and
// rounded outwards.
// Traversal: a box is entered when its slab interval [tn, tf], cut to
// [0, limit], is not empty; the limit is the ray's current length rounded
// up to a float, lowered by every accepted hit.  The W children are
// tested at once (AVX2 or SSE2; a scalar loop in the same float operations
// elsewhere).  The nearest-hit search goes front to back, the nearer
// children first and the others pushed with their entry distances, popped
// only while still within the limit; the first-hit search takes the
// children in slot order, defers the others by reference alone (its limit
// never falls) and stops at the first accepted hit.  A leaf is tested at
// once by its object's own obstruction test, the same test in the same
// operations as the plane walk's, so distances agree bit for bit: a wall
// (parallelogram) by the test inlined into the walk, a roof (polygon) by
// its plane inline and its winding test called only for a plane met in
// range, the other kinds through the kind table.  A hit lowers the float
// limit to the next float by its bits.  TraceRay on a scene of solid
// objects without crowns traces one segment held on the stack, as
// TraceRayClear does, and keeps no history.
// The last blocker first: the hierarchy keeps the object that ended its
// last search with a hit, and both searches test it before the descent (a
// blocked leg of the search often meets the wall the leg before it met).
// Its hit ends a first-hit search; in a nearest-hit search it only lowers
// the limit early, and its second test in the descent is refused as not
// nearer than itself, so the answer is the same whatever is kept.
// Measured on the search's own rays (Munich, 13 m and 40 m masts, beside
// Embree in the same run): the first hit went from 0.56-0.66x of Embree's
// occlusion query to 1.1-1.35x, the nearest hit from 0.55-0.57x to
// 0.77-0.78x of its nearest hit (up to 0.9x in other runs).  The last
// blocker first gave the first hit about 1.5x and the nearest hit 1.1-1.4x,
// the 8-wide nodes a further 1.4x and 1.15x; both kept.  Taking the
// nearest child first in the first-hit walk measured no faster than slot
// order and was dropped.
// Then the nearest hit's own costs (the machine shared and noisy: a
// process's rates vary by a third from run to run, so each change was
// set against Embree in the same process, medians of alternating runs).
// Kept: TraceRay's one segment on the stack instead of a history tree
// reset for every ray (13 m nearest hit 5.75 to 6.12 M rays/s); the wall
// test called without the table (40 m nearest hit 4.10 to 4.95 M rays/s,
// first hit 10.3 to 11.2), then inlined, with the limit's next float by
// its bits instead of a library call (no slower, within the noise); the
// roof's plane before the winding test's call (40 m nearest hit 0.83 to
// 0.90x of Embree's, first hit 1.29 to 1.63x).  Dropped: every flat kind
// inlined, the polygon's winding loop with them (40 m nearest hit 4.2 to
// 3.8 M rays/s, first hit 10.6 to 8.6); prefetching the deferred
// children, nodes and leaf objects (40 m nearest hit 0.93 to 0.85x of
// Embree's); a five-exchange network sorting three or four children of
// an 8-wide node in place of the insertion (0.97 to 0.84x).  Together,
// the benchmark's replay beside the build before (medians of four
// alternating runs, each against Embree in its own process): the nearest
// hit 0.83x to 1.06x of Embree's at 13 m (5.0 to 6.3 M rays/s) and 0.75x
// to 0.92x at 40 m (4.3 to 5.3), the first hit 1.31x to 1.32x and 1.35x to
// 1.50x of its occlusion query; the searches' records and times unchanged.
// Float test: origins within E = 4 H + 1e3 of the centre on every axis (H
// the scene's half extent, E at most kFarOrigin) and direction components
// 0 or at least 1e-12 in magnitude; others take the same descent with the
// slab distances in double.  With u = 2^-24, the origin rounded to float is
// off by at most u E, the two roundings of a slab distance's difference
// and product and the inverse's own add a relative 3.2 u of a difference
// at most R = E + H + W, so a computed slab distance is never later (for
// the entry) or earlier (for the exit) than that of the box W smaller, as
// long as W >= u E + 3.2 u R; W = max(8 u (E + H), 1e-6) is (Munich: a few
// millimetres).  A zero component takes the inverse 1e30: an origin
// within the box's slab lies at least W / 2 inside the float slab, so its
// distances are -W / 2 * 1e30 and +W / 2 * 1e30 or beyond, past every
// other (at most (E + H + W) / 1e-12).
// Exactness: the nearest hit of the plane walk is the smallest distance any
// object's test accepts (each test computes its distance independently of
// the others and only compares it with the current length), ties going to
// the lower object number in both traversals (int.cpp).  The BVH tests
// every object whose box the ray meets before the current length; an
// object's accepted hit lies inside its box at least 1e-7 from each face,
// while the double slab distances of an origin within kFarOrigin of the
// centre err by less than 1e-9 and the float ones by less than W, so no
// object that could hold the nearest hit is skipped.  The first-hit search
// stops at the first accepted hit; on a scene of solid objects that is
// blocked exactly when the nearest hit is.
// Fallbacks (the plane walk answers): the switch off; scenes holding kinds
// whose test depends on the order of testing (ellipsoids), that have no box
// or no test (free-form, offset and the kinds without a handler), or a
// sub-scene with a transform; rays numbered 0 (every container is then
// excluded as a whole); rays in the any-hit mode; origins not finite or
// farther than kFarOrigin from the centre; directions with a component
// that is not finite or non-zero below 1e-300 or above 1e300 in
// magnitude; lengths that are NaN.  The crowns' inside count, the segment
// chain and the Fresnel rays keep their own paths.
#pragma once
#include <cstddef>

#include "kernel/scene/engine/his.h"
#include "kernel/scene/engine/uni.h"

struct TDBvh;

// Why a trace went the way it went; TraceRoute() reports the last one.
enum TDRoute : int {
  ROUTE_BVH = 0,
  ROUTE_OFF,        // switch off, or scene prepared without a hierarchy
  ROUTE_KIND,       // the scene holds a kind the hierarchy cannot answer for
  ROUTE_TRANSFORM,  // the scene holds a sub-scene with a transform
  ROUTE_NUMBER0,    // ray number 0
  ROUTE_ANYMODE,    // a segment in the any-hit mode
  ROUTE_RAY,        // origin far or not finite, direction or length odd
};

// Origins farther than this from the scene's centre (on any axis) go to the
// plane walk.
constexpr double kFarOrigin = 1e6;

// Lifecycle
// Builds the hierarchy of a prepared scene, or answers null with the
// reason in *route (ROUTE_KIND, ROUTE_TRANSFORM).  Reads the objects alone.
TDBvh* BvhBuild(TDMacro* scene, int* route);
// Releases the hierarchy; returns null.
TDBvh* BvhDestroy(TDBvh* bvh);

// Queries
// ROUTE_BVH when the hierarchy can answer for the ray, else the reason.
int BvhRayRoute(const TDBvh* bvh, const TDRNode* r);
// Nearest hit (first == false) or first accepted hit (first == true) of the
// segment; hits go into r and h as with PlaneTraversal.
void BvhTraversal(const TDBvh* bvh, TDHNode* h, TDRNode* r, bool first);
// Children per node of the hierarchy: 8 (the AVX2 walk) or 4 (SSE2).
int BvhWidth(const TDBvh* bvh);
// 1 when the processor runs the 8-wide walk (AVX2).
int BvhWideAvailable();
// 1 (the default): hierarchies built from now on are 8 wide where the
// processor runs the AVX2 walk, else 4 wide; 0: always 4 wide.
extern int bvh_wide;
// 1 when every object of the hierarchy is solid (a first hit blocks).
int BvhAllSolid(const TDBvh* bvh);
// Bytes held by the hierarchy; objects in it.
size_t BvhBytes(const TDBvh* bvh);
int BvhObjects(const TDBvh* bvh);

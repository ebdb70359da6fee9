// Bounding-volume hierarchy of an obstruction scene: the nearest-hit and
// first-hit searches behind TraceRay and TraceRayClear.
//
// Design note.
// Layout: a binary tree in one array, each node holding the boxes of its two
// children (six floats each, relative to the scene's centre) and their
// references: a node index, or for a leaf the index of its one object in
// the leaf array.  A node is 56 bytes; a scene of n objects needs n - 1
// nodes and n object pointers.
// Build: the leaf objects are collected from the root universe, sub-scenes
// flattened; every box is the object's bounding volume (already widened by
// 1e-7), and the tree is cut top-down by the surface-area heuristic over 16
// bins of the box centres along the widest axis (half by count when the
// centres coincide), one object per leaf.  Float boxes are rounded outwards
// and widened by a further 1e-7.
// Traversal: front to back with a stack; a box is entered when its slab
// interval [tn, tf] is not empty, tf >= 0 and tn <= the ray's current
// length (which every accepted hit lowers); a leaf is tested at once by its
// object's own obstruction test, the same test in the same operations as
// the plane walk's, so distances agree bit for bit.
// Exactness: the nearest hit of the plane walk is the smallest distance any
// object's test accepts (each test computes its distance independently of
// the others and only compares it with the current length), ties going to
// the lower object number in both traversals (int.cpp).  The BVH tests
// every object whose box the ray meets before the current length; an
// object's accepted hit lies inside its box at least 1e-7 from each face,
// while the slab distances of an origin within kFarOrigin of the centre err
// by less than 1e-9, so no object that could hold the nearest hit is
// skipped.  The first-hit search stops at the first accepted hit; on a
// scene of solid objects that is blocked exactly when the nearest hit is.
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
// reason in *route (ROUTE_KIND, ROUTE_TRANSFORM).  Needs the plane arrays.
TDBvh* BvhBuild(TDMacro* scene, int* route);
// Releases the hierarchy; returns null.
TDBvh* BvhDestroy(TDBvh* bvh);

// Queries
// ROUTE_BVH when the hierarchy can answer for the ray, else the reason.
int BvhRayRoute(const TDBvh* bvh, const TDRNode* r);
// Nearest hit (first == false) or first accepted hit (first == true) of the
// segment; hits go into r and h as with PlaneTraversal.
void BvhTraversal(const TDBvh* bvh, TDHNode* h, TDRNode* r, bool first);
// 1 when every object of the hierarchy is solid (a first hit blocks).
int BvhAllSolid(const TDBvh* bvh);
// Bytes held by the hierarchy; objects in it.
size_t BvhBytes(const TDBvh* bvh);
int BvhObjects(const TDBvh* bvh);

// The ray engine's face to the kernel: obstruction and Fresnel traces.
#pragma once
#include <cstdint>

#include "kernel/scene/engine/his.h"
#include "kernel/scene/engine/uni.h"

// A query ray, filled by the caller.
struct TDRay {
  TDVector3 o;      // origin
  TDVector3 d;      // unit direction
  double length;    // far limit; DBL_MAX means unbounded
  uint64_t number;  // objects marked with this number or more are ignored; 0 ignores all
};

// The answer of TraceRay.
struct TDHit {
  double inside;     // accumulator: distance inside passed crowns is added when not blocked
  double distance;   // distance to the first object met, or the ray's length
  TDObject* object;  // first object met, or null
};

// Contract: a scene is prepared again (PrepPlaneTraversal after
// PostPlaneTraversal, or a new scene) after any change to its objects:
// their geometry, kind, type or flags, or the set of objects.  The plane
// arrays and the hierarchy hold copies of the objects' boxes and the
// hierarchy also which objects are solid; a changed object would be
// searched by its old box.  Exclusion marks (raymark) are read at trace
// time and may change between traces.

// Queries
// 1 when the ray reaches its length without meeting a solid object, else 0;
// fills the hit record.  Traces must not be nested.  Leaves its segments
// in `history`, except where the hierarchy answers for a scene of solid
// objects without crowns: then `history` is null.
int TraceRay(TDMacro* scene, const TDRay* ray, TDHit* hit);
// The clear flag of TraceRay alone, by the first-hit search when the
// scene's hierarchy can give it (every object solid, no crowns), else by
// TraceRay.  Leaves the history of the last TraceRay as it was when the
// first-hit search answers.
int TraceRayClear(TDMacro* scene, const TDRay* ray);
// Called, when set, with every ray given to TraceRay (clear_only 0) or
// TraceRayClear (1) before it is traced: a benchmark logs the search's rays.
extern void (*trace_log)(const TDRay* ray, int clear_only);
// How the last segment traced went (TDRoute of bvh.h): through the
// hierarchy, or the reason the plane walk answered.
int TraceRoute();
// The smallest clearance rate of the link along the ray (the start rate
// when no obstacle lowers it), evaluated over every object within the span.
double TraceFresnelRay(TDMacro* scene, const TDRay* ray, double nlambda, double rate);
// Traces the queued segments; 1 when all ran clear, 0 at the first block.
int Trace(TDMacro* scene);
// Fills the per-axis values of the traversal.
void DirCalc(TDRNode* r);
// Distance inside pass-through objects along the chain from root, or -1
// for a tree that forks.
double TransDistance(const TDHNode* root, int toggle);

// Obstruction tests of the ray engine, one per object kind.
#pragma once
#include <cstdint>

#include "kernel/scene/engine/his.h"

using IntFunc = int (*)(TDHNode*, TDRNode*, TDObject*);

// Number of the ray being traced: objects whose mark is >= it are skipped.
// A 64-bit counter, so a caller that numbers its rays never wraps to 0.
extern uint64_t ray_number;

// Obstruction test by kind: 1 when it accepted a hit (the ray's hit flag is
// then 1 and its length the hit distance), else 0; the containers answer
// the ray's hit flag.
extern const std::array<IntFunc, KIND_COUNT> InterSect;

// 1 when the object is a pass-through volume (a crown: sphere or ellipsoid)
// that holds the ray's origin as its obstruction test sees it: strictly
// inside, or on the surface heading in.  Excluded and hidden objects, and
// pass-through kinds without an inside, answer 0.
int InsideVolume(const TDObject* o, const TDRNode* r);

// Lifecycle
void InitIntersect();

// Queries
// The next ray number of a caller that numbers its rays: counts up from 1
// and never answers 0.
uint64_t RayNumberNext();

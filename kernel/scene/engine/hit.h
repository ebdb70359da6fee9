// Normals of recorded hits, per object kind, and the hit calculation of
// the tracer.
#pragma once
#include "kernel/scene/engine/his.h"

// Writes the normal of the hit recorded in the history node (its point,
// and a, b for patches) into the node's normal.
using NorFunc = void (*)(TDHNode*, TDObject*);
extern const std::array<NorFunc, KIND_COUNT> NorCalc;

// Lifecycle
void InitHitCalc();

// Queries
// Applies the transforms of a ray chain to the node's normal; chains of one
// ray (all the tracer builds) leave it as the test wrote it.
void HitCalculate(TDHNode* h);

// Affine transforms of rays and normals (for macros that carry one).
#pragma once
#include "kernel/scene/engine/his.h"

// Queries
// Writes the transformed ray into out and returns the length factor f;
// a finite length is multiplied by f, an unbounded one stays unbounded.
double TransformRay(const TDTransform* t, const TDRNode* in, TDRNode* out);
// Transforms the normal in place and normalises it (matrix or scale only).
void TransformNor(const TDTransform* t, TDVector3* n);

// Bounding boxes of ray-engine objects, one handler per kind.
#pragma once
#include "kernel/scene/engine/obj.h"

// Lifecycle
void InitBv();

// Queries
// The object's box by its kind's handler from its kind record, widened by
// 1e-7 on every side; modes 0 to 2 give the same box (objects hold one
// record), others leave the box as given before the widening.  Kinds
// without a box are fatal.
void BoundingVolume(int mode, TDObject* obj, TDVector3* min, TDVector3* max);

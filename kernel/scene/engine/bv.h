// Bounding boxes of ray-engine objects, one handler per kind.
#pragma once
#include "kernel/scene/engine/obj.h"

// Lifecycle
void InitBv();

// Queries
// The object's box by its kind's handler (kind record from the object's
// record in mode 0, its second record in mode 1, its third in mode 2),
// widened by 1e-7 on every side.  Kinds without a box are fatal.
void BoundingVolume(int mode, TDObject* obj, TDVector3* min, TDVector3* max);

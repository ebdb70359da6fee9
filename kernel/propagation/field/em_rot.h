// Turning the field pair between reference frames across the ray.
#pragma once
#include "kernel/base/cv2.h"
#include "kernel/base/v3.h"

struct TDFieldInfo;

// Queries
// Turns the pair (E = first r + second (r x s)) from the frame of r into
// the frame whose reference p is the part of info->v across the unit ray
// direction s, and writes p into *r.  When v lies along s (p shorter than
// 1e-7) there is no such plane: the pair and *r stay as they are.
void EmRotation(const TDVector3* s, const TDFieldInfo* info, TDVector3* r, TDCVector2* pair);
// The same with v given directly and the opposite sense of rotation; r is
// not changed.  No caller in the system.
void EmLastRotation(const TDVector3* s, const TDVector3* v, const TDVector3* r, TDCVector2* pair);
// Turns the pair from the frame of *from into the frame of `to` (both
// across s); *from becomes `to`.  When either is too short nothing changes.
void EmRotateTo(const TDVector3* s, const TDVector3* to, TDVector3* from, TDCVector2* pair);

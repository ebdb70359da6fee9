// Specular reflection of the field pair at a wall, the ground or a ceiling.
#pragma once
#include "kernel/base/cv2.h"

struct TDFieldInfo;

// Queries
// Reflection at the surface of normal info->v: the pair is turned into the
// plane of incidence, its in-plane component multiplied by the parallel and
// the other by the perpendicular coefficient, and info->r set for the
// outgoing ray.  A grazing ray (|incoming . v| <= 1e-7) leaves a zero pair.
// At normal incidence the frame is kept and r reversed.
void ComputeReflField(TDFieldInfo* info, TDCVector2* pair);
// The same for ground and ceiling points.
void ComputeGroundRefl(TDFieldInfo* info, TDCVector2* pair);

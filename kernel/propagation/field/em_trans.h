// Transmission of the field pair through a wall.
#pragma once
#include "kernel/base/cv2.h"

struct TDFieldInfo;

// Queries
// Transmission through a dielectric slab of thickness info->thickness and
// normal info->v: the pair is turned into the plane of incidence and its
// components multiplied by the slab coefficients of their polarisation;
// the ray goes on in its direction with the reference of that plane.
void ComputeTransmissionField(TDFieldInfo* info, TDCVector2* pair);

// Wedge diffraction of the field pair (vertical and roof edges).
#pragma once
#include "kernel/base/cv2.h"

struct TDFieldInfo;

// Queries
// Multiplies the pair, turned into the plane of edge and incident ray, by
// the soft and hard coefficients of the wedge in info and sets info->r in
// the plane of edge and diffracted ray.  The distance parameter uses
// info->sprime and info->snext.
void ComputeDiffraction(TDFieldInfo* info, TDCVector2* pair);

// Stable sort of bounding-plane entries by position.
#pragma once
#include "kernel/scene/engine/uni.h"

// Lifecycle
// Takes the sort's scratch arrays for universes of up to n objects (2n
// entries); FreeSort gives them back.
void AllocSort(int n);
void FreeSort();

// Sorting
// Stable ascending sort by position; an already sorted range costs one pass.
void SortPlanes(TDPlaneEntry* a, int count);

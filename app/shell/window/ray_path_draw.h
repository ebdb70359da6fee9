// Ray paths drawn while a run searches them: the kernel copies each path
// into the output points of uidata and calls DrawRayPath through its
// drawing slot (registered by the main window while it is open).
#pragma once

namespace leda {
class drawable;
class ps_file;
}

// The colour of the segment that starts at a point of `type` on a path of
// `n` points (the settings store's ray-path colours); an unknown type is
// the fatal internal error "in <caller>(): type?".
int RayPathColor(int type, int n, const char* caller);
// Draws the output points of uidata as segments coloured by the point each
// starts at, with the drawable's line width and style.
void RayPathDrawOn(leda::drawable& d, const char* caller);

extern "C" {
// Into the main window in the normal drawing mode; nothing without one.
void DrawRayPath();
// Into an open PostScript file.
void PrintRayPath(leda::ps_file* file);
}

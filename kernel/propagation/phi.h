// Angular-interval and elevation tests of a wall against a cone.  A wall
// p -> q is given relative to the apex and runs clockwise around it.
//
// Results of the interval tests: 0 outside, 1 wholly inside, 2 the start is
// cut (out1 = new start), 4 the end is cut (out2 = new end), 6 both.
#pragma once

#include "kernel/base/v2.h"

struct TDCone;

// Queries
// 1 when b lies counter-clockwise of a (a x b > 1e-7), -1 clockwise, 0 on
// the line of a (either direction).
int Orientation2(const TDVector2* a, const TDVector2* b);
// Position code of p against the cone's boundaries: 12, 4 or 0 for p
// counter-clockwise of, on or clockwise of the first boundary, plus 0, 1 or
// 3 for p counter-clockwise of, on or clockwise of the second.
int PhiCode(const TDCone* cone, const TDVector2* p);
// Cones of less than 180 degrees (through a cell side).
int InsidePhiIntervalQuad(const TDCone* cone, const TDVector2* p, const TDVector2* q,
                          TDVector2* out1, TDVector2* out2);
// Reflection cones: only beyond the mirror line, the line through the two
// boundary points.
int InsidePhiIntervalRefl(const TDCone* cone, const TDVector2* p, const TDVector2* q,
                          TDVector2* out1, TDVector2* out2);
// Diffraction wedges (usually more than 180 degrees).
int InsidePhiIntervalDiff(const TDCone* cone, const TDVector2* p, const TDVector2* q,
                          TDVector2* out1, TDVector2* out2);
// By cone kind (point cones: 1), with a remaining piece of 1e-7 or less
// after a single cut taken as 0.  An unknown kind, or a table result of 3,
// 5 or above 6, is the fatal "in InsidePhiInterval(): unexpected?".
int InsidePhiInterval(const TDCone* cone, const TDVector2* p, const TDVector2* q,
                      TDVector2* out1, TDVector2* out2);
// Elevation test of a wall of top height h from p to q: 1 unless the cone
// (kinds 3 and 4) has a bound that the wall's top does not exceed at
// either end.  An unknown kind is the fatal "in InsideDeltaInterval():
// unexpected?".
int InsideDeltaInterval(const TDCone* cone, const TDVector2* p, const TDVector2* q, double h);
// Reports the impossible pair of codes and ends the program.
[[noreturn]] void InsidePhiIntervalError(int e, int f);

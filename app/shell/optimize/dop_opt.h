// Transmitter placement for positioning: the area transmitters are moved
// within their rectangles to minimise a DOP cost over the receiver area or
// region, every candidate placement costing one DOP simulation of the
// kernel, and a DOP file is written for the best placement found.  Also
// the DOP coverage dialog, which sets the DOP type, method and delta that
// both the coverage run and the optimisation use.
#pragma once
#include "platform/leda/point.h"
#include "platform/leda/string.h"

// Runs the optimisation in run mode `mode` (1 interactive: refusals as
// message boxes; 2 script: refusals and the result with its counts go to
// the log at level 3).  The minimiser's result (1 converged, 2 iteration
// budget, 3 evaluation budget, 4 stagnation, 0 failure), or 0 when the
// run was refused (no environment, transmitter, receiver set-up, area
// transmitter, or a set-up that is no area or region).  The iteration and
// evaluation counts go through the pointers (either may be null) when a
// minimiser ran.  With a non-zero result the area transmitters stand at
// the best point and the settings store's DOP file is written in ASCII;
// with 0 from the minimiser they stand where the last evaluation put them
// and no file is written.  A DOP file that cannot be written (after the
// file's own message) makes the result 0 as well, the transmitters
// standing at the best point.
int GenerateDopOpt(int mode, int* iterations, int* evaluations);

// The minimiser's objective: moves the area transmitters to v (x, y of
// each in list order), simulates, and returns the DOP cost of the store's
// settings, with the penalty for the distance outside the rectangles.
// Needs the settings and the kernel control that GenerateDopOpt prepares.
double dop_cost_function(const leda::vector& v);

// The text shown for a result r with its counts, e.g. "DOP optimization
// succeeded. (15 iterations, 88 evaluations)".
leda::string DopOptResultText(int r, int iterations, int evaluations);

// Shared with the dialogs (dop_opt_dialog.cpp): the refusal without area
// transmitters, and the receiver set-up into uidata, false after telling
// the refusal in `mode` (as GenerateDopOpt) when the kernel would see
// neither an area grid nor a region.
extern const char* const kDopNoAreas;
bool DopRxAreaReady(int mode);

// Run menu commands (the argument is not used): the DOP coverage dialog,
// which ends in the coverage run, and the optimisation dialog, which runs
// GenerateDopOpt in mode 1 and shows its result.  Both lock the main
// window's panel while they work.
void DiagGenerateDop(int);
void DiagGenerateDopOpt(int);

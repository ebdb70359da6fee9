// The Run menu's commands (and their keys): each locks the main window's
// panel for its whole duration, so that no second command starts while a
// run is busy, and calls the run function of run_commands.h in mode 1.
// The argument is the menu value and is not used.  Without a main window
// there is nothing to lock and the runs go ahead all the same.
#pragma once

void DiagGenerateRayPaths(int);
void DiagGenerateField(int);
void DiagGeneratePower(int);    // under the watch cursor
void DiagFieldToPower(int);     // under the watch cursor
void DiagGenerateMcv(int);
// The "Generate Fresnel Clearance" panel with the Fresnel zone (1 to 5);
// Ok stores the zone in the settings store and runs the Fresnel clearance,
// Cancel changes nothing.
void DiagFresnelClearance(int);

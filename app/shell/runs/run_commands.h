// The run commands: every simulation of the program starts here.  Each run
// is a plain function of the run mode that prepares the kernel for one run
// kind (check, run-kind flags, receiver and transmitter sets, the result
// file opened with its header), computes and closes the file; the menus
// reach them through the wrappers of run_menu.h, scripts and the location
// optimiser call them directly.
//
// RUN_INTERACTIVE (1): a run that cannot start says why in a message box.
// RUN_SCRIPT (2): the same texts go to the error log at level 3 and no box
// opens.  Messages of the layers below (a file that cannot be
// written) go through ErrorMessage in both modes.
//
// Between two runs the kernel holds no transmitter or receiver set: a run
// builds both and the computation releases them; a run that stops after
// building them releases them itself (GenerateError).
#pragma once

#include "app/framework/message.h"

// Checks
// True when the settings store holds an environment aggregate that can
// simulate (an environment, a transmitter, a receiver set-up); otherwise
// false after the first missing part's message ("No environment
// specified.", "No transmitter specified.", "No receiver specified.").
int GenerateCheck(int mode);

// The computation of the run kind in uidata's run flags (the Fresnel
// clearance for bit 0x4, else the ray-path run) under the watch cursor.
// The kernel releases both sets at its end.
void DoCompute();

// Releases the kernel's receiver and transmitter sets and clears both.
void GenerateError();

// Runs: 1 when the result file was written whole, 0 when a check refused
// the run (before the kernel was touched) or the file could not be
// written (the sets released, no partial file left).
int GenerateRayPaths(int mode);          // ray-path file, ASCII
int GenerateField(int mode);             // field file, ASCII, with the materials
int GenerateMcv(int mode);               // multi-line-of-sight file; needs an area or region
int GenerateDop(int mode);               // DOP file; needs an area or region
int GenerateFresnelClearance(int mode);  // Fresnel file, ASCII, in the store's zone
// The power file of the selected transmitter (only that one is computed);
// refused with "No transmitter specified." when no transmitter bears the
// selected index.
int GeneratePower(int mode);

// The current field file into the current power file for the selected
// transmitter (mode 1 asks for the receive antenna); no kernel run.  True
// when the power file was written.
int FieldToPower(int mode);

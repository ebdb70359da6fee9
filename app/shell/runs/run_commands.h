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
#include <functional>

// Checks
// True when the settings store holds an environment aggregate that can
// simulate (an environment, a transmitter, a receiver set-up); otherwise
// false after the first missing part's message ("No environment
// specified.", "No transmitter specified.", "No receiver specified.").
int GenerateCheck(int mode);

// The minimum DOP methods (Min3D, Min2D) invert one matrix for every set
// of four (3-D) or three (2-D) transmitters that a receiver sees, so their
// work grows with the fourth or third power of the transmitters.  Before a
// DOP run, and before an optimisation (whose every evaluation is such a
// run with the same transmitters), the sets are counted over every
// transmitter handed to the kernel, the count known before the run (any
// receiver may see them all): more than kDopSetsMax sets, and the run is
// refused with "Min3D over <n> transmitters exceeds 1000000 sets per
// receiver; use All3D." (Min2D and All2D for 2-D), which takes all
// transmitters at once.  The bound lets Min3D take 71 transmitters and
// Min2D 182.  True when the method in uidata may run.
constexpr double kDopSetsMax = 1e6;
bool DopSetsCheck(int mode);

// The computation of the run kind in uidata's run flags (the Fresnel
// clearance for bit 0x4, else the ray-path run) under the watch cursor.
// The kernel releases both sets at its end.
void DoCompute();

// Releases the kernel's receiver and transmitter sets and clears both.
void GenerateError();

// Runs `run`, a run command of `mode`, as one command: a run that cannot
// get its memory (from either allocator) or cannot write its result file
// is a failed run, 0 after its one message ("Not enough memory for a run
// over N receivers." with the receivers of the aggregate's set-up, or
// "cannot write NAME: REASON"), the kernel's sets and search state
// released, no temporary file left, an earlier file of the name kept.  The
// runs below are run so already.
int WithinRun(int mode, const std::function<int()>& run);

// Runs: 1 when the result file was written whole, 0 when a check refused
// the run (before the kernel was touched) or the file could not be
// written (the sets released, no partial file left).
int GenerateRayPaths(int mode);          // ray-path file, ASCII
int GenerateField(int mode);             // field file, ASCII, with the materials
int GenerateMcv(int mode);               // multi-line-of-sight file; needs an area or region
int GenerateDop(int mode);               // DOP file; needs an area or region
int GenerateFresnelClearance(int mode);  // Fresnel file, ASCII, in the store's zone

// What the Fresnel panel's buttons do, without the panel: button 0 (Ok)
// stores `zone` and runs GenerateFresnelClearance(RUN_INTERACTIVE), whose
// result it answers; any other button runs nothing and answers 0.
int FresnelClearanceApply(int button, int zone);
// The power file of the selected transmitter (only that one is computed);
// refused with "No transmitter specified." when no transmitter bears the
// selected index.
int GeneratePower(int mode);

// The current field file into the current power file for the selected
// transmitter (mode 1 asks for the receive antenna); no kernel run.  True
// when the power file was written.
int FieldToPower(int mode);

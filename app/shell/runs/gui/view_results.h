// The commands that open result windows.  The View menu's commands open the
// file that the last run wrote under the name kept in the settings store;
// the File menu's (the ...File commands) first let the user choose another
// file of that kind and open that one, leaving the store's name as it was,
// so that the next View command and the next run still use the current
// file.  Each builds the window with the store's thresholds and current
// selections, lets it read its file and leaves it to the window list, or
// deletes it when the file cannot be read or is refused (the reader has
// said why by then).  Selections are passed as they stand: the windows
// check them against the file (a transmitter or sample the file lacks is
// their "Index exceeds list size in file."; a negative sample is their
// every-sample rule, a negative Fresnel transmitter their index question).
// The main window's panel is locked while a command runs.
#pragma once

// Coverage maps: `kind` 1 power, 2 power sum, 5 interpolated power.
void DiagFieldCoverage(int kind);
void DiagFieldCoverageFile(int kind);
void DiagDopCoverage(int);
void DiagDopCoverageFile(int);
void DiagLosMCoverage(int);
void DiagLosMCoverageFile(int);
// The chosen-file form asks for the transmitter while reading.
void DiagFresnelCoverage(int);
void DiagFresnelCoverageFile(int);

// Field-file diagrams; both ask the receive antenna while reading.
void DiagPowerDelayProfile(int);
void DiagPowerDelayProfileFile(int);
void DiagDirectionOfArrivalRxPhi(int);
void DiagDirectionOfArrivalRxTheta(int);
void DiagDirectionOfArrivalTxPhi(int);
void DiagDirectionOfArrivalTxTheta(int);
void DiagDirectionOfArrivalRxPhiFile(int);
void DiagDirectionOfArrivalRxThetaFile(int);
void DiagDirectionOfArrivalTxPhiFile(int);
void DiagDirectionOfArrivalTxThetaFile(int);

// Time series along a trajectory: `kind` 1 power, 2 power sum, 3 fast
// variation, 4 phase.  The chosen-file form titles its chooser by the kind;
// another kind there is a fatal internal error.
void DiagTimeseries(int kind);
void DiagTimeseriesFile(int kind);

// Writing results in a format of the user's own: no menu entry, key or
// script command reaches these; each only says where to start.
void DiagStoreCustomCoverage(int);
void DiagStoreCustomPDP(int);
void DiagStoreCustomTimeseries(int);

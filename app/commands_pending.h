// Commands that the menus and keys bind by name before they are built.
// Each shows "Not available yet." and does nothing else; the work that
// builds a group removes it here (declarations and definitions) and its
// own header takes the declarations' place.
#pragma once

// Result-viewing commands
void DiagPowerDelayProfile(int);
void DiagDirectionOfArrivalRxPhi(int);
void DiagDirectionOfArrivalRxTheta(int);
void DiagDirectionOfArrivalTxPhi(int);
void DiagDirectionOfArrivalTxTheta(int);
void DiagTimeseries(int);
void DiagFieldCoverage(int);
void DiagFresnelCoverage(int);
void DiagLosMCoverage(int);
void DiagDopCoverage(int);
void DiagPowerDelayProfileFile(int);
void DiagDirectionOfArrivalRxPhiFile(int);
void DiagDirectionOfArrivalRxThetaFile(int);
void DiagDirectionOfArrivalTxPhiFile(int);
void DiagDirectionOfArrivalTxThetaFile(int);
void DiagTimeseriesFile(int);
void DiagFieldCoverageFile(int);
void DiagFresnelCoverageFile(int);
void DiagLosMCoverageFile(int);
void DiagDopCoverageFile(int);

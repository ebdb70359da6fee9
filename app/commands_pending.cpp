/*
 * Gives the result-viewing commands bodies that can be linked and called before the real work
 * behind them exists; each ignores its int argument and goes straight to one shared message
 * helper.
 */
#include "app/commands_pending.h"

#include "app/framework/message.h"

namespace {

// Kept in the unnamed namespace so the name stays private to this source file. It touches no
// program state, so a command can be called at any time and repeatedly with the same result.
void NotAvailable() { ErrorMessage(MESSAGE_ACKNOWLEDGE, "Not available yet."); }

}  // namespace

// Result-viewing commands
void DiagPowerDelayProfile(int) { NotAvailable(); }
void DiagDirectionOfArrivalRxPhi(int) { NotAvailable(); }
void DiagDirectionOfArrivalRxTheta(int) { NotAvailable(); }
void DiagDirectionOfArrivalTxPhi(int) { NotAvailable(); }
void DiagDirectionOfArrivalTxTheta(int) { NotAvailable(); }
void DiagTimeseries(int) { NotAvailable(); }
void DiagFieldCoverage(int) { NotAvailable(); }
void DiagFresnelCoverage(int) { NotAvailable(); }
void DiagLosMCoverage(int) { NotAvailable(); }
void DiagDopCoverage(int) { NotAvailable(); }
void DiagPowerDelayProfileFile(int) { NotAvailable(); }
void DiagDirectionOfArrivalRxPhiFile(int) { NotAvailable(); }
void DiagDirectionOfArrivalRxThetaFile(int) { NotAvailable(); }
void DiagDirectionOfArrivalTxPhiFile(int) { NotAvailable(); }
void DiagDirectionOfArrivalTxThetaFile(int) { NotAvailable(); }
void DiagTimeseriesFile(int) { NotAvailable(); }
void DiagFieldCoverageFile(int) { NotAvailable(); }
void DiagFresnelCoverageFile(int) { NotAvailable(); }
void DiagLosMCoverageFile(int) { NotAvailable(); }
void DiagDopCoverageFile(int) { NotAvailable(); }

#include "app/commands_pending.h"

#include "app/framework/message.h"

namespace {

void NotAvailable() { ErrorMessage(MESSAGE_ACKNOWLEDGE, "Not available yet."); }

}  // namespace

// Selection, receiver placement and transmitter placement
void DiagSelectTx(int) { NotAvailable(); }
void DiagSelectRx(int) { NotAvailable(); }
void DiagSelectRxTx(int) { NotAvailable(); }
void DiagEntityHeight(int) { NotAvailable(); }
void DiagEntityMaterial(int) { NotAvailable(); }
void DiagTxGraphic(int) { NotAvailable(); }
void DiagTxAreaGraphic(int) { NotAvailable(); }
void DiagTxList(int) { NotAvailable(); }
void DiagTxPointAddList(int) { NotAvailable(); }
void DiagTxAreaAddList(int) { NotAvailable(); }
void DiagTxModify(int) { NotAvailable(); }
void DiagTxParameter(int) { NotAvailable(); }
void DiagTxSet(int) { NotAvailable(); }


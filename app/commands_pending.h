// Commands that the menus and keys bind by name before they are built.
// Each shows "Not available yet." and does nothing else; the work that
// builds a group removes it here (declarations and definitions) and its
// own header takes the declarations' place.
#pragma once

// Selection, receiver placement and transmitter placement
void DiagSelectTx(int);
void DiagSelectRx(int);
void DiagSelectRxTx(int);
void DiagEntityHeight(int);
void DiagEntityMaterial(int);
void DiagTxGraphic(int);
void DiagTxAreaGraphic(int);
void DiagTxList(int);
void DiagTxPointAddList(int);
void DiagTxAreaAddList(int);
void DiagTxModify(int);
void DiagTxParameter(int);
void DiagTxSet(int);


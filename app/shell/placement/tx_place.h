// The Set > Transmitter menu: transmitters created, appended, edited and
// deleted from picks in the main window or from dialogs, and the two
// transmitter defaults (the height of transmitters entered with the
// cursor, the default transmit antenna).  The environment aggregate owns
// the list.  Each command locks the main window's panel while it runs and
// leaves the selected transmitter index naming a transmitter, or 0 for an
// empty list, whenever it changed the list; all are menu and key callbacks
// whose argument is ignored.
#pragma once

// The list becomes one point transmitter at a picked point (key 1).
void DiagTxGraphic(int);
// The list becomes one area transmitter over a picked rectangle (key 2).
void DiagTxAreaGraphic(int);
// The list becomes one point transmitter per point of a picked polyline
// (key 3).
void DiagTxList(int);
// A point transmitter (area transmitter) appended at a picked point
// (rectangle) (keys 4, 5).
void DiagTxPointAddList(int);
void DiagTxAreaAddList(int);
// The "Modify Transmitter" panel of the only transmitter or of the one
// nearest to a picked point (key 6).
void DiagTxModify(int);
// The "Set Transmitter Parameter" panel: the defaults (key 7).
void DiagTxParameter(int);
// The "Set Transmitter ..." panel: one transmitter typed in, appended or
// replacing the list (key 8).
void DiagTxSet(int);

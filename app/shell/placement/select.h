// The Select menu: the transmitter and the receiver sample that later
// commands work on (the power run, the direction-of-arrival and delay
// viewers), and queries of the environment under the mouse.  The
// selection is the settings store's two indices; the main window shows it
// in the select colours.  Each command locks the main window's panel while
// it runs; all are menu and key callbacks whose argument is ignored.
#pragma once

// The transmitter nearest to a picked point ("Select transmitter.").
void DiagSelectTx(int);
// The receiver sample nearest to a picked point ("Select receiver.").
void DiagSelectRx(int);
// The "Select Tx and Rx" panel with both indices.
void DiagSelectRxTx(int);
// The environment height at each picked point, written there until a pick
// is cancelled.
void DiagEntityHeight(int);
// The material dialog of the object at each picked point.
void DiagEntityMaterial(int);

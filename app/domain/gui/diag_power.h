// The received-power dialog: before a field file is turned into power
// interactively, the user picks the receive antenna of the set-up read
// from it.
#pragma once

class Qel_Receiver;

// Modal over the settings store's main window.  `frequency` is the
// transmitter's, in Hz, shown read-only in MHz.  The dialog works on a
// copy of the set-up's antenna in the store's receive-antenna slot (so
// that the kind chooser and the antenna's own dialog act on it); true on
// Ok, the set-up then owning the working antenna; false on Cancel or the
// window manager's close, the set-up unchanged.  The slot and the cursor
// stack are as before on every path.  The set-up must carry an antenna.
bool DiagCalculatePower(Qel_Receiver* receiver, double frequency);

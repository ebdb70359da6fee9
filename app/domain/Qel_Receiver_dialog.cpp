// The receiver set-ups' dialogs.
#include "app/domain/Qel_Receiver.h"

// All four ignore the window, show nothing, leave the set-up as it is and answer false.
bool Qel_Receiver_List::UiDialog(leda::window*) { return false; }
bool Qel_Receiver_Tra::UiDialog(leda::window*) { return false; }
bool Qel_Receiver_Grid::UiDialog(leda::window*) { return false; }
bool Qel_Receiver_Region::UiDialog(leda::window*) { return false; }

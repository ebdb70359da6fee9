// The receiver set-up drawn in a window.
#include "app/domain/Qel_Receiver.h"
#include "platform/leda/gui/window.h"

void Qel_Receiver::Draw(leda::window* w) const {
  if (w) Draw(static_cast<leda::drawable&>(*w));
}

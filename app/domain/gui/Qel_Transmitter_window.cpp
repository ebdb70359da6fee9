// The transmitter drawn in a window.
#include "app/domain/Qel_Transmitter.h"
#include "platform/leda/gui/window.h"

void Qel_Transmitter::Draw(leda::window* w, int color) const {
  if (w) Draw(static_cast<leda::drawable&>(*w), color);
}

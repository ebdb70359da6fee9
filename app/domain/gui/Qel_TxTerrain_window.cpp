// The terrain visibility on screen: buffered drawing in normal mode.
#include "app/domain/Qel_TxTerrain.h"
#include "app/domain/gui/Qel_WindowBuffer.h"
#include "platform/leda/gui/window.h"

void Qel_TxTerrain::Draw(leda::window* w) const {
  if (!w) return;
  w->set_mode(leda::src_mode);
  Qel_WindowBuffer buffer(*w);
  Draw(static_cast<leda::drawable&>(*w));
}

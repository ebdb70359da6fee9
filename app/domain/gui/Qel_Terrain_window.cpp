// The terrain on screen: buffered drawing in normal mode.
#include "app/domain/Qel_Terrain.h"
#include "app/domain/gui/Qel_WindowBuffer.h"
#include "platform/leda/gui/window.h"

void Qel_Terrain::Draw(leda::window* w) const {
  if (!w) return;
  w->set_mode(leda::src_mode);
  Qel_WindowBuffer buffer(*w);
  Draw(static_cast<leda::drawable&>(*w));
}

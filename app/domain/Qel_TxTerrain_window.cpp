// The terrain visibility on screen: buffered drawing in normal mode.
#include "app/domain/Qel_TxTerrain.h"
#include "platform/leda/window.h"

void Qel_TxTerrain::Draw(leda::window* w) const {
  if (!w) return;
  w->set_mode(leda::src_mode);
  const bool own = !w->is_buffering();
  if (own) w->start_buffering();
  Draw(static_cast<leda::drawable&>(*w));
  if (own) {
    w->flush_buffer();
    w->stop_buffering();
  }
}

int Qel_TxTerrain::WriteProfile(leda::window* w, const leda::point& p) const {
  return Write(w, p);
}

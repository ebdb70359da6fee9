// The aggregate's drawing of the main window: window code, which draws the
// window form of each part itself instead of going back through the
// headless forwarders and the domain's window record.
#include "app/domain/Qel_Env.h"
#include "app/domain/gui/Qel_WindowBuffer.h"
#include "app/framework/Qel_Uidata.h"
#include "platform/leda/gui/window.h"

void Qel_Env::TerrainDraw(leda::window* w) const {
  if (terrain) terrain->Draw(w);
}

void Qel_Env::Draw(leda::window* w) const {
  if (!w) return;
  Qel_WindowBuffer buffer(*w);
  w->draw_box(w->xmin(), w->ymin(), w->xmax(), w->ymax(), uidata_cpp.colors[COL_BACKGROUND]);
  if (entities) entities->Draw(w, false, 0, true);
  TerrainDraw(w);
  if (receiver) receiver->Draw(w);
  for (const Qel_Transmitter* t : transmitters) t->Draw(w, TxColor(*t, -1));
}

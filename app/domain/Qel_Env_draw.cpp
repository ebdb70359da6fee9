// The aggregate's drawing of the main window.
#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/window_hooks.h"
#include "app/domain/Qel_WindowBuffer.h"
#include "platform/leda/window.h"

void Qel_Env::RxDraw(leda::window* w) const {
  if (receiver && w) receiver->Draw(w);
}

void Qel_Env::TxDraw(leda::window* w, int index) const {
  if (!w) return;
  // Any negative index stands for the store's selected transmitter; an index that matches none
  // leaves them all in the plain colour.
  if (index < 0) index = uidata_cpp.tx_selected;
  const int plain = uidata_cpp.colors[COL_TRANSMITTER];
  const int chosen = uidata_cpp.colors[COL_TRANSMITTER_SELECT];
  for (const Qel_Transmitter* t : transmitters) t->Draw(w, t->index == index ? chosen : plain);
}

void Qel_Env::Draw(leda::window* w) const {
  if (!w) return;
  Qel_WindowBuffer buffer(*w);
  w->draw_box(w->xmin(), w->ymin(), w->xmax(), w->ymax(), uidata_cpp.colors[COL_BACKGROUND]);
  // Drawn back to front: later parts cover earlier ones, so the transmitters stay visible above
  // outlines and terrain.
  EntitiesDraw(w, false, 0, true);
  TerrainDraw(w);
  RxDraw(w);
  // -1 makes TxDraw highlight the store's selection.
  TxDraw(w, -1);
}

void Qel_EnvDraw(const Qel_EnvLink* env, leda::window* w) {
  if (const Qel_Env* e = dynamic_cast<const Qel_Env*>(env)) e->Draw(w);
}

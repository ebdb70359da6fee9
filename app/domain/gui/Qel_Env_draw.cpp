// The aggregate's drawing of the main window, and the installation of the
// domain's window operations.
#include "app/domain/Qel_Env.h"
#include "app/domain/Qel_Material.h"
#include "app/domain/gui/diag_power.h"
#include "app/domain/env_window_ops.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/window_hooks.h"
#include "app/domain/gui/Qel_WindowBuffer.h"
#include "platform/leda/gui/window.h"

void Qel_Env::TerrainDraw(leda::window* w) const {
  if (terrain) terrain->Draw(w);
}

void Qel_Env::Draw(leda::window* w) const {
  if (!w) return;
  Qel_WindowBuffer buffer(*w);
  w->draw_box(w->xmin(), w->ymin(), w->xmax(), w->ymax(), uidata_cpp.colors[COL_BACKGROUND]);
  EntitiesDraw(w, false, 0, true);
  TerrainDraw(w);
  RxDraw(w);
  TxDraw(w, -1);
}

void Qel_EnvDraw(const Qel_EnvLink* env, leda::window* w) {
  if (const Qel_Env* e = dynamic_cast<const Qel_Env*>(env)) e->Draw(w);
}

void Qel_EnvWindowInstall() {
  Qel_EnvWindowOps ops;
  ops.entities_draw = [](const Qel_Entities& e, leda::window* w, bool check, unsigned crc,
                         bool outline) { e.Draw(w, check, crc, outline); };
  ops.entities_draw_quadtree = [](const Qel_Entities& e, leda::window* w) { e.DrawQuadTree(w); };
  ops.receiver_draw = [](const Qel_Receiver& r, leda::window* w) { r.Draw(w); };
  ops.transmitter_draw = [](const Qel_Transmitter& t, leda::window* w, int color) {
    t.Draw(w, color);
  };
  ops.material_dialog = [](const Qel_Material& m) { m.UiDialog(); };
  ops.calculate_power = DiagCalculatePower;
  ops.env_draw = Qel_EnvDraw;
  Qel_EnvWindowOpsInstall(ops);
}

/*
 * Connects the headless code to window drawing and dialogs by filling two callback records. The
 * framework's record is passed on with its env_draw entry replaced, then the domain's own is set.
 * This must run before a domain window operation is fetched, which is otherwise a fatal error.
 */
#include "app/domain/gui/domain_window_install.h"

#include "app/domain/Qel_Env.h"
#include "app/domain/Qel_Material.h"
#include "app/domain/domain_window.h"
#include "app/domain/gui/diag_power.h"
#include "app/framework/gui/framework_window_install.h"

void Qel_DomainWindowInstall(Qel_FrameworkWindow above) {
  above.env_draw = [](const Qel_EnvLink* env, leda::window* w) {
    // The cast gives null for a null or differently typed env, and then nothing is drawn.
    if (const Qel_Env* e = dynamic_cast<const Qel_Env*>(env)) e->Draw(w);
  };
  Qel_FrameworkWindowInstall(above);
  Qel_DomainWindow record;
  record.entities_draw = [](const Qel_Entities& e, leda::window* w, bool check, unsigned crc,
                            bool outline) { e.Draw(w, check, crc, outline); };
  record.entities_draw_quadtree = [](const Qel_Entities& e, leda::window* w) {
    e.DrawQuadTree(w);
  };
  record.receiver_draw = [](const Qel_Receiver& r, leda::window* w) { r.Draw(w); };
  record.transmitter_draw = [](const Qel_Transmitter& t, leda::window* w, int color) {
    t.Draw(w, color);
  };
  record.material_dialog = [](const Qel_Material& m) { m.UiDialog(); };
  record.calculate_power = DiagCalculatePower;
  Qel_DomainWindowSet(record);
}

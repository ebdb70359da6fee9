/*
 * Completes the caller's window record with the framework's own operations and registers it. The
 * five fields set here overwrite whatever the caller put in them; its other fields pass through.
 */
#include "app/framework/gui/framework_window_install.h"

#include "app/framework/Qel_Filename.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/base/err.h"
#include "platform/leda/gui/window.h"

void Qel_FrameworkWindowInstall(Qel_FrameworkWindow above) {
  // Checked before anything is set, so the record already registered is still whole when the error
  // is raised.
  if (Qel_FrameworkWindowInstalled())
    ZuErrorHandler(ERR_FATAL,
                   "in Qel_FrameworkWindowInstall(): window operations installed twice?");
  above.area_apply = [](leda::window* w, const Qel_Wincoords_item& area, int grid) {
    area.Apply(w, grid);
  };
  above.visible_area = [](const leda::window* w, double& x0, double& y0, double& x1, double& y1) {
    x0 = w->xmin();
    y0 = w->ymin();
    x1 = w->xmax();
    y1 = w->ymax();
  };
  above.file_name_get = &leda::FileNameGet;
  above.main_draw = [](const Qel_Uidata& store, leda::window* w) {
    // The record is looked up at each drawing, not captured when installed.
    const Qel_FrameworkWindow& record = Qel_FrameworkWindowGet("main_draw");
    if (store.env && record.env_draw)
      record.env_draw(store.env, w);
    else
      w->clear(store.colors[COL_BACKGROUND]);
    // Comes last, after the picture or the plain background has been drawn.
    store.InfoTextDraw();
  };
  above.set_cursor = [](leda::window* w, int shape) { return w->set_cursor(shape); };
  Qel_FrameworkWindowSet(above);
}

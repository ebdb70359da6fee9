/*
 * Draws the path held in uidata's output points, on the window and in PostScript alike, through
 * one routine on leda::drawable. The caller's name is passed along for the error message.
 */
#include "app/shell/window/ray_path_draw.h"

#include "app/framework/Qel_Uidata.h"
#include "kernel/base/err.h"
#include "kernel/scene/ui.h"
#include "platform/leda/drawable.h"
#include "platform/leda/ps_file.h"
#include "platform/leda/gui/window.h"

int RayPathColor(int type, int n, const char* caller) {
  const leda::color* c = uidata_cpp.colors;
  switch (type) {
    // A path of two points is one direct segment, so it takes the line-of-sight colour whichever
    // end it starts from.
    case 1: return n == 2 ? c[COL_PATH_LOS] : c[COL_PATH_RECEIVER];
    case 2: return n == 2 ? c[COL_PATH_LOS] : c[COL_PATH_TRANSMITTER];
    case 4: return c[COL_PATH_VDIFF];
    case 5: return c[COL_PATH_ADJ_VDIFF];
    case 6: return c[COL_PATH_HDIFF];
    case 7: return c[COL_PATH_ADJ_HDIFF];
    case 8: return c[COL_PATH_REFLECTION];
    case 9:
    case 10: return c[COL_PATH_GROUND];
    case 11: return c[COL_PATH_SCATTERER];
    default: ZuErrorHandler(ERR_FATAL, "in %s(): type?", caller); return -1;
  }
}

void RayPathDrawOn(leda::drawable& d, const char* caller) {
  const int n = uidata.noutpoints;
  if (n < 2 || !uidata.outpoints || !uidata.outtypes) return;
  const double* p = uidata.outpoints;
  // The last point starts no segment, so its type is not read: n = 3 draws two segments, from
  // p[0..3] and p[2..5].
  for (int i = 0; i + 1 < n; ++i) {
    const int col = RayPathColor(uidata.outtypes[i], n, caller);
    d.draw_segment(p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3], col);
  }
}

void DrawRayPath() {
  leda::window* w = uidata_cpp.main_window;
  if (!w) return;
  w->set_mode(leda::src_mode);
  RayPathDrawOn(*w, "DrawRayPath");
}

void PrintRayPath(leda::ps_file* file) {
  if (file) RayPathDrawOn(*file, "PrintRayPath");
}

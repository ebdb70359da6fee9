// The window half of the named zoom areas: applying an area to a window
// (the framework window record's area_apply for the headless half),
// editing an area and the "Zoom area setting" dialog.
#include <cmath>

#include "app/framework/gui/dialog.h"
#include "app/framework/Qel_Wincoords.h"
#include "app/framework/message.h"
#include "platform/leda/gui/window.h"

void Qel_Wincoords_item::Apply(leda::window* w, int grid) const {
  if (!w) return;
  // a window's coordinate system needs xmin < xmax; the zoom operations
  // never make another from a valid area
  if (!(xmin < xmax) || !std::isfinite(xmin) || !std::isfinite(xmax) ||
      !std::isfinite(ymin))
    return;
  w->init(xmin, xmax, ymin, grid, true);
}

void Qel_Wincoords::Modify(leda::window* parent, entry it) {
  areas[it].UiDialog(parent);
  Sort();
}

// Works on copies; the item changes only on "Ok" with a proper rectangle
// under a label other than "current".
bool Qel_Wincoords_item::UiDialog(leda::window* parent) {
  leda::string l = label;
  double x0 = xmin, x1 = xmax, y0 = ymin, y1 = ymax;
  leda::panel p("Zoom area setting");
  Qel_DialogHead(p, "Zoom area setting");
  p.string_item("Label: ", l);
  p.real_item("Min. X-Coordinate: ", x0);
  p.real_item("Max. X-Coordinate: ", x1);
  p.real_item("Min. Y-Coordinate: ", y0);
  p.real_item("Max. Y-Coordinate: ", y1);
  Qel_DialogButtons(p, true);
  Qel_DialogScope scope(&p);
  for (;;) {
    const int r = Qel_DialogOpen(p, parent);
    if (r == 0) {
      if (x1 > x0 && y1 > y0) {
        if (l != "current") {
          label = l;
          xmin = x0;
          xmax = x1;
          ymin = y0;
          ymax = y1;
          return true;
        }
        ErrorMessage(1, "You must specify a label != current.");
      } else {
        ErrorMessage(1, "Invalid area specified");
      }
    } else if (r == 2) {
      l = label;
      x0 = xmin;
      x1 = xmax;
      y0 = ymin;
      y1 = ymax;
    } else {
      return false;
    }
  }
}

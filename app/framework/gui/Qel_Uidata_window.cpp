// The window half of the settings store: the main window's info texts,
// the status line, the zoom commands of the Window menu, and the "Zoom
// list" dialog.  Every operation does nothing without a main window.
#include "app/framework/Qel_Uidata.h"
#include "app/framework/framework_window.h"
#include "app/framework/gui/dialog.h"
#include "app/framework/message.h"
#include "kernel/scene/ui.h"
#include "platform/leda/gui/window.h"

namespace {

constexpr int kStatusBackground = 16;

}  // namespace

void Qel_Uidata::InfoTextDraw() const {
  if (!main_window) return;
  for (const InfoText& t : info_texts)
    main_window->draw_ctext(t.position.xcoord(), t.position.ycoord(), t.text,
                            leda::default_color);
}

void Qel_Uidata::ShowStatusLine(const leda::string& text) {
  if (!main_window) return;
  // An open status window is reused and just gets the new text.
  if (!main_window->status_window_open()) main_window->open_status_window(kStatusBackground);
  main_window->set_status_string(text);
  status_open = true;
}

void Qel_Uidata::HideStatusLine() {
  if (!main_window) return;
  // Either sign is enough: the window may have been opened without going through ShowStatusLine.
  if (status_open || main_window->status_window_open()) main_window->close_status_window();
  status_open = false;
}

void Qel_Uidata::ZoomReset() {
  if (!main_window) return;
  // A stored area labelled "reset" takes precedence over the coordinates SetWindowCoordinates
  // works out.
  if (Qel_Wincoords::entry it = wincoords.HasReset()) wincoords.Init(main_window, it, grid);
  else SetWindowCoordinates();
  Draw(main_window);
}

void Qel_Uidata::ZoomUp() {
  if (!main_window) return;
  wincoords.ZoomUp(main_window, zoom_factor, grid);
  Draw(main_window);
}

void Qel_Uidata::ZoomDown() {
  if (!main_window) return;
  wincoords.ZoomDown(main_window, zoom_factor, grid);
  Draw(main_window);
}

void Qel_Uidata::ZoomMove(int direction) {
  if (!main_window) return;
  wincoords.ZoomMove(main_window, direction, move_factor, grid);
  Draw(main_window);
}

void Qel_Uidata::ZoomArea() {
  if (!main_window) return;
  const Qel_FrameworkWindow& record = Qel_FrameworkWindowGet("Qel_Uidata::ZoomArea");
  // The operation is null in a program without the shell's window half; that ends the command just
  // as a cancelled drag does. On success the rectangle is in the kernel settings, from where it is
  // read below.
  if (!record.area_get || !record.area_get("Select area to zoom in.")) return;
  wincoords.ZoomArea(main_window, uidata.rxxmin, uidata.rxymin, uidata.rxxmax, uidata.rxymax,
                     grid);
  Draw(main_window);
}

void Qel_Uidata::ZoomCenter() {
  if (!main_window) return;
  leda::window* w = main_window;
  // Marks the present centre with a red cross before the user picks the new one; the final Draw
  // replaces it.
  const double cx = (w->xmin() + w->xmax()) / 2, cy = (w->ymin() + w->ymax()) / 2;
  w->draw_segment(cx, w->ymin(), cx, w->ymax(), leda::red);
  w->draw_segment(w->xmin(), cy, w->xmax(), cy, leda::red);
  const Qel_FrameworkWindow& record = Qel_FrameworkWindowGet("Qel_Uidata::ZoomCenter");
  if (!record.location_get || !record.location_get("Select point as new center of window."))
    return;
  // The point is read as two consecutive numbers, x then y, so there must be at least one point
  // and an array behind it.
  if (uidata.ninpoints < 1 || !uidata.inpoints) return;
  wincoords.ZoomCenter(main_window, uidata.inpoints[0], uidata.inpoints[1], grid);
  Draw(main_window);
}

void Qel_Uidata::ZoomList() {
  if (!main_window) return;
  leda::list<leda::string> labels = wincoords.LabelList();
  // The menu of an empty list offers "current", but the field stays empty: "current" is no stored
  // area, and Zoom, Edit or Delete would not find it.
  leda::string choice = labels.empty() ? leda::string("") : labels.head();
  if (labels.empty()) labels.append("current");
  leda::panel p("Zoom list");
  Qel_DialogHead(p, "Zoom list");
  leda::item areas = p.string_item("Areas: ", choice, labels, 10);
  p.buttons_per_line(3);
  p.button("Zoom", 0);
  p.button("Edit", 1);
  p.button("Current", 2);
  p.button("Delete", 3);
  p.button("Clear", 4);
  p.button("Cancel", 5);
  p.set_default_button(2);
  // The field names a listed area, as when the panel opened: the first one
  // once it names none (an area added to an empty list, the area just
  // deleted or renamed), empty when the list is.
  auto refresh = [&] {
    leda::list<leda::string> now = wincoords.LabelList();
    if (!wincoords.IsItem(choice)) choice = now.empty() ? leda::string("") : now.head();
    if (now.empty()) now.append("current");
    p.set_menu(areas, now);
  };
  Qel_DialogScope scope(&p);
  for (;;) {
    // Each button closes the panel, and the loop opens it again until a case returns.
    const int r = p.open(*main_window);
    // Looked up anew in each round, because Delete, Clear and a rename make an earlier entry
    // stale. Of several areas with one label this finds the first.
    Qel_Wincoords::entry it = wincoords.IsItem(choice);
    switch (r) {
      case 0:
        if (it) {
          wincoords.Init(main_window, it, grid);
          Draw(main_window);
          return;
        }
        ErrorMessage(1, "Zoom area not found in list.");
        break;
      case 1:
        if (it) {
          wincoords.Modify(main_window, it);
          refresh();
        } else {
          ErrorMessage(1, "Zoom area not found in list.");
        }
        break;
      case 2: {
        // Edits a copy, so the current area itself stays as it is. The copy is stored only after
        // Ok and under a new label: confirming it still named "current" adds nothing.
        Qel_Wincoords_item copy = wincoords.Current();
        if (copy.UiDialog(main_window) && copy.label != "current") {
          wincoords.Insert(copy);
          refresh();
        }
        break;
      }
      case 3:
        if (it) {
          wincoords.Delete(main_window, it);
          refresh();
        } else {
          ErrorMessage(1, "Zoom area not found in list.");
        }
        break;
      case 4:
        wincoords.Clear();
        refresh();
        break;
      case 5:
        // Cancel redraws the main window, while the default case below leaves without drawing.
        Draw(main_window);
        return;
      default:
        return;
    }
  }
}

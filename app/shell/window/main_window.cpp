/*
 * Connects the main window to the settings store and runs the event loop. ShellInstall hands the
 * shell's callbacks to the layers below; MainDialog then creates the window, has MenuTree fill and
 * show it, and passes each event to MainDispatch. ExitKolvarinthe ends the loop through a shared
 * flag, which is tested only between events.
 */
#include "app/shell/window/main_window.h"

#include "app/shell/window/Qel_About.h"
#include "app/domain/gui/domain_window_install.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "app/framework/gui/message_box.h"
#include "app/framework/gui/screenshot.h"
#include "app/shell/window/menus.h"
#include "app/shell/placement/picks.h"
#include "app/shell/window/ray_path_draw.h"
#include "kernel/scene/control.h"
#include "platform/leda/gui/window.h"

namespace {

// The loop flag, set by Exit; tested after each event.
bool done = false;

void AboutOver(leda::window*) { DiagAbout(0); }

}  // namespace

void ShellInstall() {
  Qel_FrameworkWindow shell;
  shell.area_get = AreaGet;
  shell.location_get = LocationGet;
  // PolylineGet answers a number, and only a positive one counts as a polyline picked.
  shell.polyline_get = [](const leda::string& prompt) { return PolylineGet(prompt) > 0; };
  shell.about = AboutOver;
  Qel_DomainWindowInstall(shell);
  ErrorMessageSetHandler(ErrorMessageBox);
  controlhooks.drawraypath = DrawRayPath;
}

leda::window* MainWindowCreate() {
  leda::window* w = new leda::window(uidata_cpp.main_width, uidata_cpp.main_height, "Kolvarinthe");
  w->set_redraw(RedrawMain);
  w->set_color(leda::black);
  w->set_bg_color(leda::white);
  w->set_show_coordinates(true);
  uidata_cpp.SetMainWindow(w);
  uidata_cpp.interactive = true;
  return w;
}

void MainWindowClose(leda::window* w) {
  if (!w) return;
  // The store lets go of the window before it is deleted, so it keeps no pointer to freed memory;
  // if it holds another window, that one stays.
  if (uidata_cpp.main_window == w) uidata_cpp.SetMainWindow(nullptr);
  w->close();
  delete w;
}

void RedrawMain(leda::window* w) {
  uidata_cpp.wincoords.SetCurrent(w->xmin(), w->ymin(), w->xmax(), w->ymax());
  uidata_cpp.Draw(w);
}

void MainDispatch(leda::window* main, int kind, leda::window* w, int value, double x, double y) {
  if (kind == leda::key_press_event) {
    KeyAction(main, w, value);
    return;
  }
  // From here on, x and y must belong to the main window, because the popups place themselves by
  // them.
  if (kind != leda::button_press_event || w != main) return;
  switch (value) {
    case leda::mouse_left:
      if (main->shift_key_down())
        MenuZoom(main, x, y);
      else
        MenuSelect(main, x, y);
      break;
    case leda::mouse_middle: MenuSet(main, x, y); break;
    case leda::mouse_right: MenuFile(main, x, y); break;
    default: break;
  }
}

void MainDialog() {
  leda::window* main = MainWindowCreate();
  MenuTree(main);
  // An Exit that ended an earlier loop leaves the flag true, and the new loop would not start.
  done = false;
  while (!done) {
    leda::window* w = nullptr;
    int value = 0;
    double x = 0, y = 0;
    const int kind = leda::read_event(w, value, x, y);
    if (kind == leda::no_event) break;  // no window left to read from
    MainDispatch(main, kind, w, value, x, y);
  }
  MainWindowClose(main);
}

void ExitKolvarinthe(int) {
  done = true;
  leda::wake_event_read();  // the loop may wait for the next event
}

void DiagRedrawCity(int) { uidata_cpp.Draw(uidata_cpp.main_window); }

void DiagGrabWindow(leda::window* w) { WindowScreenShot(w, true); }

void PanelDelete(leda::window* w) {
  if (w) w->close();
}

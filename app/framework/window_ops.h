// The few window operations that the headless half of the framework calls
// while it holds a window: applying a zoom area to a window, the area a
// window shows, the file panel, the main window's drawing and its cursor.  The headless half (settings store,
// configuration reader, zoom arithmetic) only ever receives a window from
// window code, so it reaches the window layer through these pointers and
// headless programs and tests never link the window system.  The window
// half installs them when the store is given its main window
// (Qel_Uidata::SetMainWindow).
#pragma once

#include "platform/leda/string.h"

namespace leda {
class window;
}
class Qel_Filename;
class Qel_Uidata;
class Qel_Wincoords_item;

struct Qel_WindowOps {
  // Sets w's coordinates to the area with the given grid; an area a window
  // cannot show (xmin >= xmax, not finite) leaves w unchanged.
  void (*area_apply)(leda::window* w, const Qel_Wincoords_item& area, int grid) = nullptr;
  // The user coordinates w shows.
  void (*visible_area)(const leda::window* w, double& xmin, double& ymin, double& xmax,
                       double& ymax) = nullptr;
  // The file selection panel (leda::FileNameGet).
  bool (*file_name_get)(Qel_Filename& name, bool load, const leda::string& label) = nullptr;
  // The store's drawing of w (Qel_Uidata::Draw in an interactive store).
  void (*main_draw)(const Qel_Uidata& store, leda::window* w) = nullptr;
  // Sets w's cursor shape; the shape it had.
  int (*set_cursor)(leda::window* w, int shape) = nullptr;
};

// Installs the operations (copied).
void Qel_WindowOpsInstall(const Qel_WindowOps& ops);
// The installed operations.  A window reaching the headless half before the
// window half installed them is a fatal internal error naming `caller`.
const Qel_WindowOps& Qel_WindowOpsGet(const char* caller);

// The framework's window record: every call by which the framework's code,
// and the domain's picks, reach window code they must not link.  The
// headless half (settings store, configuration reader, zoom arithmetic)
// only ever receives a window from window code and reaches the window
// layer through the framework window half's operations; the store's
// drawing of the main window and its zoom commands reach the layers above
// (the aggregate's drawing, the shell's picks and About window) through
// theirs.  Headless programs and tests thus never link the window system.
//
// A program with windows installs the record once, as it starts, by the
// install call of its topmost window half (Qel_FrameworkWindowInstall,
// Qel_DomainWindowInstall or ShellInstall), which fills in the fields of
// every window half below it; app/STATE.md lists who fills what.  A
// program without windows installs none.
#pragma once

#include "platform/leda/string.h"

namespace leda {
class window;
}
class Qel_EnvLink;
class Qel_Filename;
class Qel_Uidata;
class Qel_Wincoords_item;

struct Qel_FrameworkWindow {
  // The framework's window half (gui/framework_window_install.cpp)
  // Sets w's coordinates to the area with the given grid; an area a window
  // cannot show (xmin >= xmax, not finite) leaves w unchanged.
  void (*area_apply)(leda::window* w, const Qel_Wincoords_item& area, int grid) = nullptr;
  // The user coordinates w shows.
  void (*visible_area)(const leda::window* w, double& xmin, double& ymin, double& xmax,
                       double& ymax) = nullptr;
  // The file selection panel (leda::FileNameGet).
  bool (*file_name_get)(Qel_Filename& name, bool load, const leda::string& label) = nullptr;
  // The store's drawing of w (Qel_Uidata::Draw in an interactive store):
  // the aggregate through env_draw (without the aggregate or env_draw the
  // window is only cleared to the background colour), then the info texts.
  void (*main_draw)(const Qel_Uidata& store, leda::window* w) = nullptr;
  // Sets w's cursor shape; the shape it had.
  int (*set_cursor)(leda::window* w, int shape) = nullptr;

  // The domain's window half (null in a program without it)
  // The aggregate's drawing of the main window (background, entities,
  // terrain, receivers, transmitters).
  void (*env_draw)(const Qel_EnvLink* env, leda::window* w) = nullptr;

  // The shell's window half (null in a program without it: a pick then
  // fails and About does nothing)
  // A rectangle dragged in the main window into the input area of the
  // kernel settings record (rxxmin, rxymin, rxxmax, rxymax); false when the
  // user cancelled or the rectangle is empty.
  bool (*area_get)(const leda::string& prompt) = nullptr;
  // A point clicked in the main window into the first input point of the
  // kernel settings record; false when not picked with the left button.
  bool (*location_get)(const leda::string& prompt) = nullptr;
  // A polyline clicked in the main window into the input points of the
  // kernel settings record; false when the user cancelled.
  bool (*polyline_get)(const leda::string& prompt) = nullptr;
  // The about window over `parent` (the result windows' about button).
  void (*about)(leda::window* parent) = nullptr;

  bool operator==(const Qel_FrameworkWindow&) const = default;
};

// Lifecycle
// Installs the record (copied) and answers the one it replaces.  The
// window halves' install calls make the program's one installation with
// it; tests plant operations of their own with it and give the old record
// back.  A record without any operation counts as none installed.
Qel_FrameworkWindow Qel_FrameworkWindowSet(const Qel_FrameworkWindow& record);

// Queries
// Whether a record is installed.
bool Qel_FrameworkWindowInstalled();
// The installed record.  Code reaching it before the program installed
// one is the fatal internal error "in <caller>(): window operations not
// installed?": a window program that forgot its install call stops at the
// first window it hands down, instead of drawing nothing.
const Qel_FrameworkWindow& Qel_FrameworkWindowGet(const char* caller);

// What the settings store's window operations need from the layers above
// it: the shell's interactive picks in the main window, and the
// environment aggregate's drawing.  The shell and the domain layer install
// them; without them a pick fails (nothing happens) and the main window is
// drawn without the environment.
#pragma once

#include "platform/leda/string.h"

namespace leda {
class window;
}
class Qel_EnvLink;

struct Qel_WindowHooks {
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
  // The aggregate's drawing of the main window (background, entities,
  // terrain, receivers, transmitters).
  void (*env_draw)(const Qel_EnvLink* env, leda::window* w) = nullptr;
};

// Installs the hooks (copied); answers the ones they replace.
Qel_WindowHooks Qel_WindowHooksInstall(const Qel_WindowHooks& hooks);
const Qel_WindowHooks& Qel_WindowHooksGet();

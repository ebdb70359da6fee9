// Commands lock the main window's menu bar and panel while they run and
// unlock it on every path.  A lock taken while the panel is locked already
// (a command run from inside another) leaves it locked at its end, so only
// the outermost command unlocks.  Nothing happens without a main window.
#pragma once
#include "app/framework/Qel_Uidata.h"
#include "platform/leda/gui/window.h"

class DiagPanelLock {
 public:
  DiagPanelLock() : w(uidata_cpp.main_window) {
    if (!w) return;
    was_locked = w->panel_disabled();
    w->disable_panel();
  }
  ~DiagPanelLock() {
    if (w && !was_locked) w->enable_panel();
  }
  DiagPanelLock(const DiagPanelLock&) = delete;
  DiagPanelLock& operator=(const DiagPanelLock&) = delete;

 private:
  leda::window* w;
  bool was_locked = false;
};

// The main window's panel and menu bar locked for the life of a command,
// so that no second command starts while one is busy; unlocked on every
// path out.  Nothing to lock without a main window.
#pragma once
#include "app/framework/Qel_Uidata.h"
#include "platform/leda/window.h"

class Qel_PanelLock {
 public:
  Qel_PanelLock() : w(uidata_cpp.main_window) {
    if (w) w->disable_panel(true);
  }
  ~Qel_PanelLock() {
    if (w) w->enable_panel();
  }
  Qel_PanelLock(const Qel_PanelLock&) = delete;
  Qel_PanelLock& operator=(const Qel_PanelLock&) = delete;

 private:
  leda::window* w;
};

// The loop every settings dialog of the Set menu runs: open the panel over
// the main window; Ok asks `accept`, which checks the typed values (showing
// the first failure) and stores them when all pass, and answers whether
// the panel may close; Reset reloads the stored values and reopens;
// Cancel and the window manager's close end it without storing.
#pragma once
#include <utility>

#include "app/domain/Qel_Antenna.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/gui/dialog.h"
#include "app/framework/message.h"
#include "platform/leda/gui/window.h"

// Shows `message` as the refusal of a typed value; answers false, so that
// a check reads `if (bad) return DiagRefuse("...");`.
inline bool DiagRefuse(const char* message) {
  ErrorMessage(MESSAGE_ACKNOWLEDGE, message);
  return false;
}

// A copy of a default antenna (the settings store's slot `default_slot`) taken as a
// panel opens: Restore (Cancel, the window manager's close) puts it back in
// place of whatever the chooser and "Antenna Setup" left in the slot;
// otherwise the copy is dropped and the slot keeps the edited antenna.
class DiagHeldAntenna {
 public:
  explicit DiagHeldAntenna(Qel_Antenna*& default_slot)
      : slot(default_slot), copy(default_slot ? default_slot->Clone() : nullptr) {}
  ~DiagHeldAntenna() { delete copy; }
  DiagHeldAntenna(const DiagHeldAntenna&) = delete;
  DiagHeldAntenna& operator=(const DiagHeldAntenna&) = delete;
  void Restore() { delete std::exchange(slot, std::exchange(copy, nullptr)); }

 private:
  Qel_Antenna*& slot;
  Qel_Antenna* copy;
};

template <class Accept, class Reload>
void DiagRunPanel(leda::window& panel, Accept accept, Reload reload) {
  Qel_DialogButtons(panel, true);
  Qel_DialogScope scope(&panel);
  for (;;) {
    const int button = Qel_DialogOpen(panel, uidata_cpp.main_window);
    if (button == 0) {
      if (accept()) return;
    } else if (button == 2) {
      reload();
    } else {
      return;
    }
  }
}

// A slider over lo..hi widened to hold `value`, so that a value from
// elsewhere (a configuration file) is shown as it is and an Ok without
// change keeps it.
inline leda::item DiagSlider(leda::window& panel, const char* label, int& value, int lo, int hi) {
  return panel.int_item(label, value, value < lo ? value : lo, value > hi ? value : hi);
}

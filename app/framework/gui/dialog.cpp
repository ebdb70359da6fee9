/*
 * Tracks the innermost open settings dialog and provides the pieces such dialogs are built from.
 * The pointer to the open one is shared by the whole program, and each scope puts back the value
 * it found. The index query at the end shows the usual order: build the panel, add the buttons,
 * enter the scope, open.
 */
#include "app/framework/gui/dialog.h"

#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "platform/leda/gui/window.h"

namespace {
leda::window* open_dialog = nullptr;
}

leda::window* Qel_OpenDialog() { return open_dialog; }

// The former pointer is saved before it is replaced, so nested scopes must end in reverse order.
Qel_DialogScope::Qel_DialogScope(leda::window* panel) : previous(open_dialog) {
  open_dialog = panel;
}

Qel_DialogScope::~Qel_DialogScope() { open_dialog = previous; }

void Qel_DialogHead(leda::window& p, const char* title) {
  p.text_item(leda::string(title) + " ...\\n");
  p.text_item("------------------------------------------\\n");
}

void Qel_DialogButtons(leda::window& p, bool reset) {
  p.button("Ok", 0);
  p.button("Cancel", 1);
  if (reset) p.button("Reset", 2);
  p.set_default_button(0);
}

int Qel_DialogOpen(leda::window& p, leda::window* parent) {
  return parent ? p.open(*parent) : p.open();
}

int DiagAskForIndex(const leda::string& label) {
  int value = 0;
  for (;;) {
    // The panel is rebuilt on each pass while `value` lives outside the loop, so a rejected -3 is
    // shown again for correction.
    leda::panel p("Index query");
    Qel_DialogHead(p, "Index query");
    p.int_item(label, value);
    Qel_DialogButtons(p, true);
    // Declared after the panel and so destroyed before it: the shared pointer never outlives the
    // panel.
    Qel_DialogScope scope(&p);
    switch (Qel_DialogOpen(p, uidata_cpp.main_window)) {
      case 0:
        if (value >= 0) return value;
        ErrorMessage(MESSAGE_ACKNOWLEDGE, "Index must be positiv.");
        break;
      case 2: value = 0; break;
      default: return -1;  // Cancel, or the panel closed
    }
  }
}

/*
 * Keeps the innermost open dialog as a chain of scopes, each remembering the one before it, and
 * builds the heading and buttons the settings dialogs share.
 */
#include "app/framework/dialog.h"

#include "platform/leda/window.h"

namespace {
leda::window* open_dialog = nullptr;
}

leda::window* Qel_OpenDialog() { return open_dialog; }

// Scopes must end in reverse order of their start, or the pointer names a closed panel.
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

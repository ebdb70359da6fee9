#include "app/framework/dialog.h"

namespace {
leda::window* open_dialog = nullptr;
}

leda::window* Qel_OpenDialog() { return open_dialog; }

Qel_DialogScope::Qel_DialogScope(leda::window* panel) : previous(open_dialog) {
  open_dialog = panel;
}

Qel_DialogScope::~Qel_DialogScope() { open_dialog = previous; }

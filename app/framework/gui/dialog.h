// The framework's settings dialogs while they are open: the innermost one
// is reachable, so that scripted tests (and a shell that wants to raise
// it) find the panel the user is looking at.
#pragma once

#include "platform/leda/string.h"

namespace leda {
class window;
}

// The innermost framework dialog open now, or null.
leda::window* Qel_OpenDialog();

// Marks `panel` as the innermost open dialog while the scope lives.
class Qel_DialogScope {
 public:
  explicit Qel_DialogScope(leda::window* panel);
  ~Qel_DialogScope();
  Qel_DialogScope(const Qel_DialogScope&) = delete;
  Qel_DialogScope& operator=(const Qel_DialogScope&) = delete;

 private:
  leda::window* previous;
};

// The parts every settings dialog shares: the title line and the rule of
// 42 dashes (both ending in the panel's line-break command), the buttons
// "Ok" (0, the default), "Cancel" (1) and, with `reset`, "Reset" (2), and
// the opening centred over the parent (over the screen without one).
void Qel_DialogHead(leda::window& panel, const char* title);
void Qel_DialogButtons(leda::window& panel, bool reset);
int Qel_DialogOpen(leda::window& panel, leda::window* parent);

// The "Index query" panel over the main window: an integer item labelled
// `label`, starting at 0, with Ok, Cancel and Reset.  Ok with a negative
// value says "Index must be positiv." and asks again; Reset puts 0 back
// and asks again.  Answers the value, or -1 when the panel was cancelled
// or closed.
int DiagAskForIndex(const leda::string& label);

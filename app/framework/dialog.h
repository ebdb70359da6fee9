// The framework's settings dialogs while they are open: the innermost one
// is reachable, so that scripted tests (and a shell that wants to raise
// it) find the panel the user is looking at.
#pragma once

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

// The About window: the program's picture in a window of its own, listed
// in WL like a result window (its Close button, its close box and "Close
// All" delete it).  Every drawing of it saves a screenshot, as the program
// always did; a failure of that screenshot goes to the log only, since a
// box over the About window would expose it and draw it again.
#pragma once

#include "app/framework/gui/Qel_Win.h"
#include "platform/leda/pixmap.h"

class Qel_About : public Qel_Win {
 public:
  // Lifecycle
  Qel_About() = default;
  ~Qel_About() override = default;

  // Makes, fills and shows the window at the top right corner of the
  // screen, and draws it once; true.
  bool Display();

  void Button1(leda::window* w) override;
  void Draw(leda::window* w) const override;
  void ShowCoordinates(leda::window* w, double x, double y) const override;
  void WindowInit(leda::window* w) override;

 private:
  leda::pixmap picture;
};

// The command: a new About window, owned by WL (the argument is not looked
// at).
void DiagAbout(int);

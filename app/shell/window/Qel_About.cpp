/*
 * Shows the program's picture in a small window of its own. DiagAbout makes the object, and
 * Display builds the window and draws it once by hand; later drawings come through the redraw
 * handler, and each one also takes a screenshot.
 */
#include "app/shell/window/Qel_About.h"

#include "app/framework/gui/screenshot.h"
#include "app/shell/window/pictures.h"
#include "platform/leda/gui/window.h"

namespace {

constexpr int kSize = 320;
constexpr unsigned kPictureWidth = 190, kPictureHeight = 217;

}  // namespace

bool Qel_About::Display() {
  leda::window* w = new leda::window(kSize, kSize, "About Kolvarinthe");
  Append(w);
  picture = ProgramPicture(kPictureWidth, kPictureHeight);
  WindowInit(w);
  w->set_window_delete_handler(static_cast<void (*)(leda::window*)>(Qel_Win::Delete));
  w->button("Close", id, static_cast<void (*)(int)>(Qel_Win::Delete));
  w->make_menu_bar();
  w->display(leda::window::max, leda::window::min);
  // The redraw handler comes after the first showing, so that opening the
  // window draws (and saves) it once.
  w->set_redraw(WindowRedraw);
  Draw(w);
  return true;
}

void Qel_About::Button1(leda::window*) {}

void Qel_About::Draw(leda::window* w) const {
  w->set_mode(leda::src_mode);
  w->clear(leda::white);
  // The centre is taken from the window's current bounds, so it follows a resize; with x from -160
  // to 160 it lies at x = 0.
  w->center_pixmap((w->xmin() + w->xmax()) / 2, (w->ymin() + w->ymax()) / 2, picture);
  WindowScreenShot(w, true, ShotReport::log);
}

void Qel_About::ShowCoordinates(leda::window*, double, double) const {}

void Qel_About::WindowInit(leda::window* w) { w->init(-160, 160, 0); }

void DiagAbout(int) {
  Qel_About* about = new Qel_About;
  about->Display();
}

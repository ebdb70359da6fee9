// Result-window base and the window list.
//
// Every result window (and the About window) is a Qel_Win: it owns a slot
// in the list `WL`, carries an id unique for the whole run, and points to
// the kit window that shows it.  The kit hands its callbacks plain
// functions and int button values; the functions here find the object by
// its window or id and turn the call into a virtual call.
//
// Lifetime rules:
// - `Append` hands the kit window to the object: the object's destructor
//   (base part, after the derived destructors) deletes it.
// - While the panels are disabled (a window's update action runs, usually
//   a modal dialog) every close request is dropped, "Close All" included.
// - An object whose virtual operation is running when it is asked to close
//   is closed on the screen and taken off the list at once, and deleted
//   when that operation has returned.
#pragma once

#include "platform/leda/list.h"

namespace leda {
class window;
}

class Qel_Win {
 public:
  // Lifecycle
  Qel_Win();
  virtual ~Qel_Win();
  Qel_Win(const Qel_Win&) = delete;
  Qel_Win& operator=(const Qel_Win&) = delete;

  // The window's update action (its "Update" button), drawing, the mouse
  // position read-out, and the set-up of its coordinate system.
  virtual void Button1(leda::window* w) = 0;
  virtual void Draw(leda::window* w) const = 0;
  virtual void ShowCoordinates(leda::window* w, double x, double y) const = 0;
  virtual void WindowInit(leda::window* w) = 0;

  // Stores w as the object's window (the object now owns it) and lists the
  // object at the end of WL.
  void Append(leda::window* w);
  // The usual wiring of a result window after Append: WindowInit, the
  // coordinate (unless `coordinates` is false), delete and redraw handlers,
  // and the buttons "About" (calling `about`; without one the shell's About
  // window from the framework's window record), "Update" and "Close".
  void Connect(leda::window* w, void (*about)(int), bool coordinates = true);

  // Callbacks of the kit
  static void Button1(int id);            // every "Update" button
  static void Delete(int id);             // every "Close" button
  static void Delete(leda::window* w);    // the window manager's close

  // Queries
  int Id() const { return id; }
  leda::window* Window() const { return window; }

  static int winIdCnt;  // id of the next object; never reset

 protected:
  int id;
  leda::window* window = nullptr;

 private:
  friend class Qel_WinCall;
  int busy = 0;          // virtual operations of this object running now
  bool doomed = false;   // closed while busy: delete when it returns
};

// The open windows in the order they were appended.
extern leda::list<Qel_Win*> WL;

// Closes every listed window, in list order (the Window menu's "Close All"
// and the key q); the argument is not looked at.  Nothing while disabled.
void WindowsDelete(int);
// Redraw and mouse handlers: the listed object whose window is w gets its
// Draw or ShowCoordinates; nothing when none is listed.
void WindowRedraw(leda::window* w);
void WindowRectRedraw(leda::window* w, double, double, double, double);
void WindowCoordinates(leda::window* w, double x, double y);
// Disable (and enable again) the panels of every listed window and of the
// main window.  They do not nest: a second disable is ignored and the first
// enable enables everything.
void WindowsMenuDisable();
void WindowsMenuEnable();
bool WindowsMenuDisabled();

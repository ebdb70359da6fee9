// Test support for the window layer: what a test needs to drive windows
// and panels the way a user and a window manager would. Used only by tests.
#pragma once

#include <string>
#include <vector>

#include "platform/leda/gui/window.h"

namespace leda::test {

// X window ids of a window's frame and drawing area (0 when not shown).
unsigned long frame_xid(const window& w);
unsigned long canvas_xid(const window& w);
// The X window of the modal window on top (a panel, box or file chooser).
unsigned long modal_xid();
// Whether that window is open and viewable, so that input sent now reaches it.
bool modal_open();

// Sends WM_DELETE_WINDOW as a window manager does when its close box is hit.
void send_close(unsigned long xid);

// Processes events until pred(arg) holds or `timeout` seconds passed;
// answers pred(arg) at the end.
bool wait_until(bool (*pred)(void*), void* arg, double timeout = 10.0);
// Processes the events that are pending now (drawing, redraws, input).
void pump();

// Waits at most `seconds` for events and processes them.
void wait(double seconds);
// Positions below are where the X server shows the windows, and each query
// answers false until the window is viewable.

// Geometry of the modal or grabbing window (a panel, box or popup menu).
bool modal_geometry(int& x, int& y, int& w, int& h);
// Geometry of a shown window whose left edge is at or right of min_x (a
// submenu beside its menu).
bool window_right_of(int min_x, int& x, int& y, int& w, int& h);
// Geometry of every shown menu window (a popup or pulldown, its submenus,
// a menu bar's title box), the oldest first.
struct rect {
  int x = 0, y = 0, w = 0, h = 0;
};
std::vector<rect> menu_windows();
// Screen centre of the index-th top-level entry of a window's menu bar.
bool bar_entry_center(const window& w, int index, int& x, int& y);

// Runs f(arg) from inside the event loop after `seconds`.
void after(double seconds, void (*f)(void*), void* arg);
// Drops a pending after(f, arg).
void cancel_after(void (*f)(void*), void* arg);

// Ends the blocking loop the program waits in for input: ends an open popup
// menu as Escape does, else closes the modal window (a panel, box or file
// chooser), else closes every window (ending event-reading loops).
// Answers what it did. For tests whose scripted input got lost.
std::string unblock();

// The panel or message box open modally now; null when none is.
window* modal_panel();
// The name field of the open file chooser and its Ok button's state;
// false when no chooser is open.
bool chooser_name(std::string& text, bool& ok_active);
// Screen centre of the open file chooser's Ok button.
bool chooser_ok_center(int& x, int& y);
// The open panel's geometry on the screen; false when it is not open.
bool panel_geometry(const window& p, int& x, int& y, int& w, int& h);
// Screen centre of a panel button (by number); false when not open.
bool button_center(const window& p, int index, int& x, int& y);
// Sets an item's widget as typing or clicking would: text for string, real
// and int fields; "0"/"1" for switches; a choice's label; bit values "0101"
// for multiple choices; a colour number for colour items.
bool set_item(window& p, item it, const std::string& value);
// The lines of an open panel's text item, each prefixed with its font:
// "tt:" fixed width, "bf:" bold, "rm:" normal.
std::vector<std::string> text_lines(const window& p, item it);
// Where an open panel shows a line of a text item, in pixels of the panel:
// the text, the width it takes in its font, the part of the panel in which
// its widget lets it be drawn (clipped to the panel) and its rows.
struct text_room {
  std::string text;
  int text_width = 0;
  int left = 0, right = 0, top = 0, bottom = 0;
};
std::vector<text_room> text_rooms(const window& p, item it);
// Whether an item's widget takes input now.
bool item_active(const window& p, item it);
// The text an item's widget shows now.
std::string item_text(const window& p, item it);
// An item's label as the program gave it ("" for no such item).
std::string item_label(const window& p, item it);

// The pointer position shown at the right of a window's menu bar.
std::string coordinates_text(const window& w);

// Where the pointer position shows, in pixels of the window's frame: the
// part of the frame its text may take, and the width of the text shown
// now; false when the window has no coordinate display.
bool coordinates_room(const window& w, int& left, int& top, int& right, int& bottom,
                      int& text_width);

// The text of a window's status line; empty while it is closed.
std::string status_text(const window& w);

// Number of windows alive (for leak checks).
int live_window_count();

}  // namespace leda::test

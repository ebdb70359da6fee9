// The command vocabulary of the main window: the menu tree of its menu bar,
// the four popup menus on the mouse buttons, and the keys.  One table
// (MenuRows) holds every entry and every key with its command, so a label's
// shortcut and its key cannot disagree; the commands belong to their own
// files.
#pragma once

#include <span>

#include "platform/leda/gui/menu.h"
#include "platform/leda/string.h"

namespace leda {
class window;
}

// The menus, filled once by MenuTree.  menu_file, menu_select, menu_set and
// menu_zoom are also the popups.
extern leda::menu menu_file, menu_stconf, menu_file_p2p, menu_file_doa, menu_file_p2m,
    menu_file_m2m, menu_edit, menu_view, menu_view_p2p, menu_view_doa, menu_view_p2m,
    menu_view_m2m, menu_window, menu_zoom, menu_set, menu_emitter, menu_receiver, menu_rec_set,
    menu_col, menu_select, menu_run;

// Builds the icon, the menus and the menu bar on the main window, shows it
// at the top right corner of the screen and applies the current zoom area.
void MenuTree(leda::window* w);
// Fills the menus (emptied first); MenuTree calls it.
void MenuFill();

// The popups at the user-coordinate point (x, y) of the main window; a
// popup that would cross the right or bottom edge opens to the left of or
// above the point.  The menu bar is disabled while one is open.
void MenuFile(leda::window* w, double x, double y);
void MenuSelect(leda::window* w, double x, double y);
void MenuSet(leda::window* w, double x, double y);
void MenuZoom(leda::window* w, double x, double y);
// The pixel corner at which a popup of size pw x ph opens for the point
// (x, y) of w.
void MenuPopupCorner(const leda::window* w, double x, double y, int pw, int ph, int& px,
                     int& py);

// Modifier bits of a key press.
enum KeyModifier : int { KEY_SHIFT = 1, KEY_CTRL = 2, KEY_ALT = 4 };
using KeyCommand = void (*)(int);

// A key of the table: a plain key, a capital with Shift, Ctrl with a letter
// (code 1 for a .. 26 for z) or a cursor key; kNone for an entry without one.
struct MenuKey {
  enum Kind { kNone, kPlain, kShift, kCtrl, kCursor };
  Kind kind = kNone;
  int code = 0;
};
// One menu entry or key: the menu the entry belongs to (null for a key of
// its own), its label without the shortcut, its key, and its command or
// the submenu it opens; the value the command receives (0: the entry's
// number, as any menu entry passes), a separator line after the entry, and
// whether the key works in every window (otherwise only in the main one).
struct MenuRow {
  leda::menu* menu;
  const char* label;
  MenuKey key;
  KeyCommand command;
  leda::menu* sub;
  int value;
  bool separator_after;
  bool every_window;
};
// Every entry and key; each menu's entries in their order.
std::span<const MenuRow> MenuRows();
// The label an entry shows: its label with the key in brackets, "(x)" for
// a plain key, "(X)" for Shift, "(^X)" for Ctrl; no key shown for a cursor key.
leda::string MenuLabel(const MenuRow& row);

// The command of a key press by the table, or null for a key that does
// nothing: Ctrl is examined first, then Shift, then Alt.  `cursor` tells the cursor keys
// from Ctrl+C .. Ctrl+F (both have the codes 3..6): Ctrl with a cursor key
// does nothing.  `in_main`: the key was pressed in the main window.
KeyCommand KeyCommandOf(int modifiers, bool cursor, bool in_main, int key);
// Runs the command of a key pressed in `event_window` (the modifiers are
// those of the key event just read); the command receives 0.
void KeyAction(leda::window* main, leda::window* event_window, int key);
// Ctrl+G: a screenshot of the window the key was pressed in.
void KeyGrabWindow(int);
// The cursor keys move the view the way the arrow points.
void KeyMoveLeft(int);
void KeyMoveRight(int);
void KeyMoveUp(int);
void KeyMoveDown(int);

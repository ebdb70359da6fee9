// Menus of the window layer: the menus of a menu bar and popup menus.
//
// A menu is a list of entries (a label with a callback and the int value it
// receives, or a submenu) with optional separators. The same menu object can
// serve a menu-bar button and a popup. Labels are shown as given: "/", "&"
// and "_" have no special meaning.
#pragma once

#include <deque>

#include "platform/leda/string.h"

namespace leda {

class window;

class menu {
 public:
  struct entry {
    string label;
    int value = 0;
    void (*cb)(int) = nullptr;
    menu* sub = nullptr;
    bool separator_after = false;
  };

  // Lifecycle
  menu() = default;
  menu(const menu&) = delete;
  menu& operator=(const menu&) = delete;

  // Entries; each answers the entry's number.
  int button(const string& label, int value, void (*cb)(int));
  int button(const string& label, void (*cb)(int));
  int button(const string& label, menu& sub);
  void separator();  // a line after the last entry
  void clear();

  // Opens the menu as a popup with its upper-left corner at pixel (px, py)
  // of the window's drawing area, and waits until an entry is chosen (its
  // callback then runs with its value) or the popup is dismissed. Answers
  // the chosen value, or -1.
  int open(window& w, int px, int py);

  // Queries
  const std::deque<entry>& entries() const { return entries_; }
  int width() const;   // pixel size of the popup
  int height() const;

 private:
  std::deque<entry> entries_;
};

}  // namespace leda

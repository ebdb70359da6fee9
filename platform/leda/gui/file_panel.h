// The file selection panel: a directory and a file name bound to strings.
#pragma once

#include <string>

#include "platform/leda/string.h"

namespace leda {

class window;

class file_panel {
 public:
  // Lifecycle
  file_panel(string& dir, string& file) : dir_(dir), file_(file) {}

  // Settings
  void set_load_mode(bool load) { load_ = load; }  // load: an existing file; save: any name
  void set_title(const string& t) { title_ = t.std(); }

  // Opens modally over the parent (or the screen centre), starting in the
  // directory with the file name preselected. True when a file was chosen:
  // the directory (never empty: "." for the current one, no trailing "/"
  // except for the root) and the file name are then set; false leaves both
  // unchanged.
  bool open(window* parent = nullptr);

 private:
  string& dir_;
  string& file_;
  std::string title_ = "File";
  bool load_ = true;
};

// Splits a chosen path into a directory and a file name as file_panel
// reports them; false when the path names no file (empty, or ends in "/").
bool split_file_path(const string& path, string& dir, string& file);

}  // namespace leda

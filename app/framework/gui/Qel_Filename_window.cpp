// The window half of the file names: choosing one in the file panel.
#include "app/framework/Qel_Filename.h"

#include "platform/leda/gui/file_panel.h"

namespace leda {

bool FileNameGet(const Qel_Filename& start, bool load, const string& label, string& path) {
  string dir = start.Path();
  string file = start.BaseName() + start.Extension();
  file_panel panel(dir, file);
  panel.set_load_mode(load);
  panel.set_title(label);
  if (!panel.open()) return false;
  path = dir + "/" + file;
  return true;
}

bool FileNameGet(Qel_Filename& name, bool load, const string& label) {
  string path;
  if (!FileNameGet(name, load, label, path)) return false;
  name = Qel_Filename(path);
  return true;
}

}  // namespace leda

// The window half of the file names: choosing one in the file panel.
#include "app/framework/Qel_Filename.h"

#include "platform/leda/file_panel.h"

namespace leda {

bool FileNameGet(Qel_Filename& name, bool load, const string& label) {
  string dir = name.Path();
  string file = name.BaseName() + name.Extension();
  file_panel panel(dir, file);
  panel.set_load_mode(load);
  panel.set_title(label);
  if (!panel.open()) return false;
  name = Qel_Filename(dir + "/" + file);
  return true;
}

}  // namespace leda

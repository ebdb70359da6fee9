// The file selection panel over Fl_File_Chooser, moved over its parent
// (the chooser has no placement call of its own).
#include "platform/leda/file_panel.h"

#include <FL/Fl_File_Chooser.H>

#include <algorithm>

#include "platform/leda/window_impl.h"

namespace leda {

bool split_file_path(const string& text, string& dir, string& file) {
  const std::string& path = text.std();
  // A path ending in "/" names a folder, not a file; both outputs stay untouched.
  if (path.empty() || path.back() == '/') return false;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir = string(".");
    file = string(path);
    return true;
  }
  std::string d = path.substr(0, slash);
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  // For "/a.txt" nothing is left before the slash, which means the root. "/tmp/a.txt" gives "/tmp"
  // and "a.txt".
  if (d.empty()) d.assign(1, '/');
  dir = string(d);
  file = string(path.substr(slash + 1));
  return true;
}

bool file_panel::open(window* parent) {
  open_display();
  const std::string start_dir = dir_.empty() ? std::string(".") : dir_.std();
  const int type = load_ ? Fl_File_Chooser::SINGLE : Fl_File_Chooser::CREATE;
  Fl_File_Chooser fc(start_dir.c_str(), "*", type,
                     title_.c_str());
  fc.preview(0);
  if (!file_.empty()) fc.value((start_dir + "/" + file_.std()).c_str());
  fc.show();
  // The chooser's own window is the newest shown; move it over the parent.
  if (Fl_Window* w = Fl::first_window()) {
    int x, y;
    if (parent && parent->is_open()) {
      x = parent->xpos() + (parent->frame_width() - w->w()) / 2;
      y = parent->ypos() + (parent->frame_height() - w->h()) / 2;
    } else {
      x = (Fl::w() - w->w()) / 2;
      y = (Fl::h() - w->h()) / 2;
    }
    // std::clamp needs an upper bound not below the lower one; the inner max keeps it at 0 when
    // the chooser is larger than the screen, which then starts at the left or top edge.
    w->position(std::clamp(x, 0, std::max(0, Fl::w() - w->w())),
                std::clamp(y, 0, std::max(0, Fl::h() - w->h())));
    wait_viewable(w);
  }
  while (fc.shown()) Fl::wait();
  const char* v = fc.value();
  if (v == nullptr || fc.count() == 0) return false;
  // Split into locals first, so that the two bound strings change together and only on success.
  string d, f;
  if (!split_file_path(string(v), d, f)) return false;
  dir_ = d;
  file_ = f;
  return true;
}

}  // namespace leda

// The file selection panel over Fl_File_Chooser, moved over its parent
// (the chooser has no placement call of its own).
#include "platform/leda/gui/file_panel.h"

#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/filename.H>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/leda/gui/window_impl.h"

namespace leda {

bool split_file_path(const string& text, string& dir, string& file) {
  const std::string& path = text.std();
  if (path.empty() || path.back() == '/') return false;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir = string(".");
    file = string(path);
    return true;
  }
  std::string d = path.substr(0, slash);
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  if (d.empty()) d.assign(1, '/');
  dir = string(d);
  file = string(path.substr(slash + 1));
  return true;
}

namespace {

// The chooser's name field answers each keystroke with completion and, on
// a typed "/", a change of folder that rewrites the field under the
// cursor: typed fast, a name comes out scrambled. The field is given this
// callback instead: typing edits the text and only updates the Ok button;
// Enter hands the text to the chooser's own handling (take a file, or
// enter a folder the user asked for).
struct name_field {
  Fl_File_Chooser* fc = nullptr;
  Fl_Input* input = nullptr;
  Fl_Widget* ok = nullptr;
  Fl_Callback* chooser_cb = nullptr;
  void* chooser_data = nullptr;
  bool load = true;
};

// The typed name as a path: relative names are in the chooser's folder.
std::string chosen_path(Fl_File_Chooser& fc, const char* typed) {
  std::string name = typed ? typed : "";
  if (name.empty() || name[0] == '/') return name;
  std::string dir = fc.directory() ? fc.directory() : "";
  if (dir.empty()) return name;
  if (dir.back() != '/') dir += '/';
  return dir + name;
}

void name_typed(Fl_Widget* w, void* v) {
  auto* f = static_cast<name_field*>(v);
  auto* input = static_cast<Fl_Input*>(w);
  const std::string path = chosen_path(*f->fc, input->value());
  if (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter) {
    // The chooser would take a relative name in the process's folder.
    if (path != input->value()) input->value(path.c_str());
    f->chooser_cb(w, f->chooser_data);
    return;
  }
  const bool usable = !path.empty() && path.back() != '/' && !fl_filename_isdir(path.c_str()) &&
                      (!f->load || access(path.c_str(), F_OK) == 0);
  if (!f->ok) return;
  if (usable)
    f->ok->activate();
  else
    f->ok->deactivate();
}

// The chooser's widgets of a kind inside its window (depth first).
template <class W>
W* find_widget(Fl_Group* g) {
  for (int i = 0; i < g->children(); ++i) {
    Fl_Widget* c = g->child(i);
    if (auto* w = dynamic_cast<W*>(c)) return w;
    if (Fl_Group* sub = c->as_group())
      if (W* w = find_widget<W>(sub)) return w;
  }
  return nullptr;
}

}  // namespace

bool file_panel::open(window* parent) {
  open_display();
  std::string start_dir = dir_.empty() ? std::string(".") : dir_.std();
  while (start_dir.size() > 1 && start_dir.back() == '/') start_dir.pop_back();
  const int type = load_ ? Fl_File_Chooser::SINGLE : Fl_File_Chooser::CREATE;
  name_field field;  // made first: it outlives the chooser whose field calls it
  Fl_File_Chooser fc(start_dir.c_str(), "*", type,
                     title_.c_str());
  fc.preview(0);
  if (!file_.empty())
    fc.value((start_dir == "/" ? "/" + file_.std() : start_dir + "/" + file_.std()).c_str());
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
    w->position(std::clamp(x, 0, std::max(0, Fl::w() - w->w())),
                std::clamp(y, 0, std::max(0, Fl::h() - w->h())));
    if (auto* input = find_widget<Fl_File_Input>(w)) {
      field.fc = &fc;
      field.input = input;
      field.ok = find_widget<Fl_Return_Button>(w);
      field.chooser_cb = input->callback();
      field.chooser_data = input->user_data();
      field.load = load_;
      input->callback(name_typed, &field);
    }
    wait_viewable(w);
  }
  while (fc.shown()) Fl::wait();
  const char* v = fc.value();
  if (v == nullptr || fc.count() == 0) return false;
  // The chooser answers a typed relative name in the process's folder; it
  // names a file in the chooser's own.
  const std::string path =
      field.input ? chosen_path(fc, field.input->value()) : chosen_path(fc, v);
  string d, f;
  if (!split_file_path(string(path), d, f)) return false;
  dir_ = d;
  file_ = f;
  return true;
}

}  // namespace leda

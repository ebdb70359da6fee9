// Helpers of the shell's window tests: answering the file panel as a user
// would, and a snapshot of every setting the dialogs and commands may change.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/framework/Qel_Uidata.h"
#include "app/framework/gui/dialog.h"
#include "kernel/scene/ui.h"
#include "platform/leda/gui/gui_test.h"
#include "tests/app/framework/store_settings_testing.h"
#include "tests/platform/leda/gui/gui_testing.h"

namespace diagtest {

// Answers each file panel that opens while the object lives, in turn, with
// the next of the given xdotool actions (e.g. "key Return", "key Escape",
// or "key ctrl+a type 'name'; xdotool key Return": type takes every word
// after it, so the key goes to a second xdotool), and counts them and
// keeps their titles.  A file panel is a modal window that is not the open
// framework dialog.
class FilePanelAnswers {
 public:
  explicit FilePanelAnswers(std::vector<std::string> actions) : actions_(std::move(actions)) {
    leda::test::after(0.02, Poll, this);
  }
  ~FilePanelAnswers() { leda::test::cancel_after(Poll, this); }
  FilePanelAnswers(const FilePanelAnswers&) = delete;
  FilePanelAnswers& operator=(const FilePanelAnswers&) = delete;
  size_t Count() const { return next_; }
  const std::vector<std::string>& Titles() const { return titles_; }

 private:
  // The X window's name, as the window manager would show it.
  static std::string WindowName(unsigned long xid) {
    std::string name;
    if (FILE* p = popen(("xdotool getwindowname " + std::to_string(xid)).c_str(), "r")) {
      char buf[256];
      while (fgets(buf, sizeof buf, p)) name += buf;
      pclose(p);
    }
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }
  static void Poll(void* arg) {
    auto* s = static_cast<FilePanelAnswers*>(arg);
    const unsigned long xid = leda::test::modal_xid();
    leda::window* dialog = Qel_OpenDialog();
    int x, y, w, h;
    const bool dialog_shown = dialog && leda::test::panel_geometry(*dialog, x, y, w, h);
    if (s->next_ < s->actions_.size() && xid != 0 && xid != s->last_xid_ &&
        leda::test::modal_open() && !dialog_shown) {
      s->last_xid_ = xid;
      s->titles_.push_back(WindowName(xid));
      const std::string& action = s->actions_[s->next_++];
      guitest::Xdo("windowfocus --sync " + std::to_string(xid) + " " + action);
    }
    leda::test::after(0.02, Poll, arg);
  }
  std::vector<std::string> actions_;
  std::vector<std::string> titles_;
  size_t next_ = 0;
  unsigned long last_xid_ = 0;
};

// `text` quoted for the shell that runs xdotool.
inline std::string Quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Every setting a dialog may store: the configuration's settings and the
// few that the configuration file does not hold.
inline std::string Snapshot() {
  const Qel_Uidata& s = uidata_cpp;
  return Settings(s) + "check " + std::to_string(s.check_env) + " quadtree " +
         std::to_string(uidata.leafsegments) + " " + std::to_string(uidata.depth) + " " +
         std::to_string(uidata.force2d) + " tmp " + Qel_Uidata::DirectoryText(s.tmp_path).cstring() +
         " terrain " + s.terrain_file.Name().cstring() + " tx " + s.tx_file.Name().cstring() +
         " rx " + s.rx_file.Name().cstring() + "\n";
}

}  // namespace diagtest

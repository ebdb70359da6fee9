// Helpers of the framework's window tests: a main window for the settings
// store, scripted dialogs (steps run each time the open framework dialog
// appears anew), button clicks through xdotool, and the messages shown.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/framework/Qel_Uidata.h"
#include "app/framework/dialog.h"
#include "app/framework/message.h"
#include "platform/leda/gui_test.h"
#include "platform/leda/window.h"
#include "tests/platform/leda/gui_testing.h"

namespace wintest {

// The messages shown; questions are answered yes.
struct Messages {
  static std::vector<std::string>& texts() {
    static std::vector<std::string> t;
    return t;
  }
  static int Handler(int, const leda::string& text) {
    texts().push_back(text.cstring());
    return 1;
  }
  ErrorMessageHandler old;
  Messages() : old(ErrorMessageSetHandler(Handler)) { texts().clear(); }
  ~Messages() { ErrorMessageSetHandler(old); }
};

// A main window of 400 x 400 pixels made the store's main window.
struct MainWindow {
  leda::window w{400, 400, "main"};
  MainWindow() {
    w.init(0, 100, 0);
    w.display(50, 50);
    leda::test::pump();
    uidata_cpp.main_window = &w;
    uidata_cpp.interactive = true;
  }
  ~MainWindow() {
    uidata_cpp.main_window = nullptr;
    while (!uidata_cpp.cursor_stack.empty()) uidata_cpp.cursor_stack.pop();
    uidata_cpp.status_open = false;
  }
};

inline void ClickButton(const leda::window& p, int index) {
  int x, y;
  ASSERT_TRUE(leda::test::button_center(p, index, x, y)) << "button " << index;
  guitest::Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// Steps run one by one, each when a framework dialog has (re)opened: the
// panel window of the dialog is handed to the step.  A dialog reopened
// after a button is a new X window, which tells the openings apart.
class DialogScript {
 public:
  using Step = std::function<void(leda::window&)>;
  explicit DialogScript(std::vector<Step> steps) : steps_(std::move(steps)) {
    leda::test::after(0.02, Poll, this);
  }
  ~DialogScript() { EXPECT_EQ(next_, steps_.size()) << "steps left over"; }
  bool Done() const { return next_ == steps_.size(); }

 private:
  static void Poll(void* arg) {
    auto* s = static_cast<DialogScript*>(arg);
    if (s->Done()) return;
    leda::window* p = Qel_OpenDialog();
    const unsigned long xid = leda::test::modal_xid();
    int x, y, w, h;
    if (!p || xid == 0 || xid == s->last_xid_ || !leda::test::panel_geometry(*p, x, y, w, h)) {
      leda::test::after(0.02, Poll, arg);
      return;
    }
    s->last_xid_ = xid;
    s->steps_[s->next_++](*p);
    if (!s->Done()) leda::test::after(0.02, Poll, arg);
  }
  std::vector<Step> steps_;
  size_t next_ = 0;
  unsigned long last_xid_ = 0;
};

}  // namespace wintest

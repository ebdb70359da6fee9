// Helpers of the shell's window tests: the main window as the program
// builds it, in a scratch working directory, with the messages collected;
// scripted steps run from inside whatever loop the test waits in; clicks
// and keys through xdotool at user coordinates of a window.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/framework/Qel_Uidata.h"
#include "app/framework/gui/Qel_Win.h"
#include "app/framework/message.h"
#include "app/framework/gui/screenshot.h"
#include "app/shell/window/main_window.h"
#include "app/shell/window/menus.h"
#include "platform/leda/gui/gui_test.h"
#include "platform/leda/gui/window.h"
#include "tests/app/framework/app_testing.h"
#include "tests/platform/leda/gui/gui_testing.h"

namespace shelltest {

// Steps run one after another from the event loop, `gap` seconds apart.
class Steps {
 public:
  explicit Steps(std::vector<std::function<void()>> steps, double gap = 0.15)
      : steps_(std::move(steps)), gap_(gap) {
    leda::test::after(gap_, Run, this);
  }
  ~Steps() { leda::test::cancel_after(Run, this); }
  Steps(const Steps&) = delete;
  Steps& operator=(const Steps&) = delete;
  bool Done() const { return next_ == steps_.size(); }

 private:
  static void Run(void* arg) {
    auto* s = static_cast<Steps*>(arg);
    if (s->Done()) return;
    s->steps_[s->next_++]();
    if (!s->Done()) leda::test::after(s->gap_, Run, arg);
  }
  std::vector<std::function<void()>> steps_;
  double gap_;
  size_t next_ = 0;
};

// A result window in WL that draws nothing, shown at (x, 400).
class PlainWin : public Qel_Win {
 public:
  explicit PlainWin(int x) {
    leda::window* w = new leda::window(200, 150, "result");
    Connect(w, nullptr);
    w->display(x, 400);
    leda::test::pump();
  }
  void Button1(leda::window*) override {}
  void Draw(leda::window* w) const override { w->clear(); }
  void ShowCoordinates(leda::window*, double, double) const override {}
  void WindowInit(leda::window* w) override { w->init(0, 100, 0); }
};

// The canvas pixel of a user-coordinate point of w.
inline std::pair<int, int> Pixel(const leda::window& w, double x, double y) {
  return {int((x - w.xmin()) * w.scale()), w.height() - 1 - int((y - w.ymin()) * w.scale())};
}

// Moves the pointer to (x, y) of w and clicks `button` (1 left, 2 middle,
// 3 right), with `hold` ("shift", ...) held when given.
inline void Click(const leda::window& w, double x, double y, int button,
                  const std::string& hold = "") {
  leda::test::pump();
  const auto [px, py] = Pixel(w, x, y);
  std::string cmd = "mousemove --window " + std::to_string(leda::test::canvas_xid(w)) +
                    " " + std::to_string(px) + " " + std::to_string(py);
  if (!hold.empty()) cmd += " keydown " + hold;
  cmd += " click " + std::to_string(button);
  if (!hold.empty()) cmd += " keyup " + hold;
  guitest::Xdo(cmd);
}

// Moves the pointer into w (keys go to the window under the pointer) and
// types the xdotool key names.
inline void Keys(const leda::window& w, const std::string& keys) {
  leda::test::pump();
  const auto [px, py] = Pixel(w, (w.xmin() + w.xmax()) / 2, (w.ymin() + w.ymax()) / 2);
  guitest::Xdo("mousemove --window " + std::to_string(leda::test::canvas_xid(w)) + " " +
               std::to_string(px) + " " + std::to_string(py) + " key " + keys);
}

// Reads events of any window until one of `kind` arrives; answers its
// window (null when the loop ended without one).
inline leda::window* Next(int kind, int& value, double& x, double& y) {
  for (;;) {
    leda::window* w = nullptr;
    const int k = leda::read_event(w, value, x, y);
    if (k == leda::no_event) return nullptr;
    if (k == kind) return w;
  }
}

// Reads and dispatches events as the main loop does until `until` holds
// (tested between events and every 50 ms).
inline void Loop(leda::window* main, const std::function<bool()>& until, double timeout = 20) {
  leda::test::pump();
  for (int i = 0; !until() && i < timeout / 0.05; ++i) {
    leda::window* w = nullptr;
    int value = 0;
    double x = 0, y = 0;
    int k = leda::no_event;
    while (!until() && (k = leda::get_event(w, value, x, y)) != leda::no_event)
      MainDispatch(main, k, w, value, x, y);
    if (!until()) leda::test::wait(0.05);
  }
}

// The drawing area of the main window as the screen shows it, saved as a
// PNG in `dir` (the menu bar cut off); answers the PNG's path.
inline std::string GrabCanvas(const leda::window& w, const std::string& dir,
                              const std::string& name) {
  const leda::string ppm = WindowScreenShot(const_cast<leda::window*>(&w), true);
  const std::string png = dir + "/" + name;
  const int top = w.frame_height() - w.height();
  EXPECT_EQ(guitest::Sh("convert '" + dir + "/" + ppm.std().substr(2) + "' -crop " +
                        std::to_string(w.width()) + "x" + std::to_string(w.height()) + "+0+" +
                        std::to_string(top) + " +repage '" + png + "'"),
            0);
  return png;
}

// The main window as the program builds it, in a scratch working
// directory; the messages go to a log instead of boxes.
class ShellWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    char buf[4096];
    old_dir_ = getcwd(buf, sizeof buf) ? buf : ".";
    ASSERT_EQ(chdir(dir_.path.c_str()), 0);
    messages_ = std::make_unique<MessageLog>();
    main_ = MainWindowCreate();
    MenuTree(main_);
    leda::test::pump();
  }
  void TearDown() override {
    WindowsMenuEnable();
    WindowsDelete(0);
    MainWindowClose(main_);
    messages_.reset();
    ErrorMessageSetHandler(nullptr);
    while (!uidata_cpp.cursor_stack.empty()) uidata_cpp.cursor_stack.pop();
    leda::test::pump();
    if (chdir(old_dir_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_dir_;
  }
  std::string File(const std::string& name) const { return dir_.path + "/" + name; }
  const std::vector<std::string>& Messages() const { return messages_->Texts(); }

  TempDir dir_;
  std::string old_dir_;
  std::unique_ptr<MessageLog> messages_;
  leda::window* main_ = nullptr;
};

}  // namespace shelltest

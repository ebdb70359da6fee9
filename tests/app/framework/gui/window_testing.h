// Helpers of the framework's window tests: a main window for the settings
// store, scripted dialogs (steps run each time the open framework dialog
// appears anew), button clicks through xdotool, and the messages shown.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/framework/Qel_Uidata.h"
#include "app/framework/gui/dialog.h"
#include "app/framework/message.h"
#include "tests/app/framework/app_testing.h"
#include "platform/leda/gui/gui_test.h"
#include "platform/leda/gui/window.h"
#include "tests/platform/leda/gui/gui_testing.h"

namespace wintest {

// A main window of 400 x 400 pixels made the store's main window.
struct MainWindow {
  leda::window w{400, 400, "main"};
  MainWindow() {
    w.init(0, 100, 0);
    w.display(50, 50);
    leda::test::pump();
    uidata_cpp.SetMainWindow(&w);
    uidata_cpp.interactive = true;
  }
  ~MainWindow() {
    uidata_cpp.SetMainWindow(nullptr);
    while (!uidata_cpp.cursor_stack.empty()) uidata_cpp.cursor_stack.pop();
    uidata_cpp.status_open = false;
  }
};

// Pixels of a window's frame within a rectangle of its user coordinates
// for which `pick` (given the pixel's red, green, blue) holds; -1 when the
// window cannot be grabbed.
template <class Pick>
int PixelsIn(const leda::window& w, double x0, double y0, double x1, double y1, Pick pick) {
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  leda::test::pump();
  if (!w.screen_rgb(rgb, width, height)) return -1;
  // the frame's menu bar sits above the drawing area
  const int top = height - w.height();
  auto px = [&](double x) { return int((x - w.xmin()) * w.scale()); };
  auto py = [&](double y) { return top + w.height() - int((y - w.ymin()) * w.scale()); };
  int count = 0;
  for (int y = std::max(0, py(y1)); y < std::min(height, py(y0)); ++y)
    for (int x = std::max(0, px(x0)); x < std::min(width, px(x1)); ++x) {
      const unsigned char* c = &rgb[(size_t(y) * width + x) * 3];
      if (pick(c[0], c[1], c[2])) ++count;
    }
  return count;
}

// Dark pixels (red below 100) of a window's frame within a rectangle of
// its user coordinates; -1 when the window cannot be grabbed.
inline int DarkIn(const leda::window& w, double x0, double y0, double x1, double y1) {
  return PixelsIn(w, x0, y0, x1, y1, [](int r, int, int) { return r < 100; });
}

// The window's frame as the screen shows it, written as a PPM file.
inline void Grab(const leda::window& w, const std::string& path) {
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  leda::test::pump();
  ASSERT_TRUE(w.screen_rgb(rgb, width, height));
  ASSERT_TRUE(guitest::WritePpm(path, rgb, width, height));
}

inline void ClickButton(const leda::window& p, int index) {
  int x, y;
  ASSERT_TRUE(leda::test::button_center(p, index, x, y)) << "button " << index;
  guitest::Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// Steps run one by one, each when a framework dialog has (re)opened and is
// viewable on the screen: the panel window of the dialog is handed to the
// step.  A dialog reopened after a button is a new X window, which tells
// the openings apart.
class DialogScript {
 public:
  using Step = std::function<void(leda::window&)>;
  explicit DialogScript(std::vector<Step> steps) : steps_(std::move(steps)) {
    leda::test::after(0.02, Poll, this);
  }
  ~DialogScript() {
    leda::test::cancel_after(Poll, this);
    EXPECT_EQ(next_, steps_.size()) << "steps left over";
  }
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;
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

/*
 * Turns mouse input in the main window into kernel input data, and wraps the zoom commands in a
 * menu lock. Each pick first makes sure there is a window, then sets cursor and prompt through a
 * scope object, reads the mouse, and writes to uidata only once the input is complete. An
 * abandoned pick therefore leaves the earlier points or area in place. The scope objects undo
 * their changes in their destructors, which is why the functions can return from anywhere.
 */
#include "app/shell/placement/picks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/framework/Qel_Uidata.h"
#include "app/framework/gui/Qel_Win.h"
#include "kernel/scene/ui.h"
#include "platform/leda/gui/window.h"

namespace {

// The cursor and the status line of a pick, restored when it ends.
class PickScope {
 public:
  PickScope(int cursor, const leda::string& prompt) {
    uidata_cpp.CursorPush(cursor);
    uidata_cpp.ShowStatusLine(prompt);
  }
  ~PickScope() {
    uidata_cpp.HideStatusLine();
    uidata_cpp.CursorPop();
  }
  // A copy would pop the cursor a second time and upset the stack that the constructor pushed to.
  PickScope(const PickScope&) = delete;
  PickScope& operator=(const PickScope&) = delete;
};

// Locks the panels while a zoom command runs.
class CommandScope {
 public:
  CommandScope() { WindowsMenuDisable(); }
  ~CommandScope() { WindowsMenuEnable(); }
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;
};

}  // namespace

bool LocationGet(const leda::string& prompt) {
  leda::window* w = uidata_cpp.main_window;
  if (!w) return false;
  PickScope scope(leda::cursor_target, prompt);
  double x, y;
  if (w->read_mouse(x, y) != leda::mouse_left) return false;
  // Called only after a left click, since it replaces the input points of the previous pick.
  double* p = UiIPointsCreate(1);
  p[0] = x;
  p[1] = y;
  p[2] = 0;  // the caller writes the height
  return true;
}

bool AreaGet(const leda::string& prompt) {
  leda::window* w = uidata_cpp.main_window;
  if (!w) return false;
  PickScope scope(leda::cursor_dotbox, prompt);
  double x1, y1, x2, y2;
  if (w->read_mouse(x1, y1) != leda::mouse_left) return false;
  // The first click goes in as the fixed corner, and the opposite one comes back in x2 and y2.
  if (w->read_mouse_rect(x1, y1, x2, y2) != leda::mouse_left) return false;
  if (x1 == x2 || y1 == y2) return false;
  // The corners may come in any order: clicks at (30, 5) and (10, 20) give the minimum (10, 5) and
  // the maximum (30, 20).
  uidata.rxxmin = std::min(x1, x2);
  uidata.rxymin = std::min(y1, y2);
  uidata.rxxmax = std::max(x1, x2);
  uidata.rxymax = std::max(y1, y2);
  return true;
}

int PolylineGet(const leda::string& prompt) {
  leda::window* w = uidata_cpp.main_window;
  if (!w) return 0;
  PickScope scope(leda::cursor_cross, prompt);
  // Collected here first because UiIPointsCreate needs the final number of points.
  std::vector<double> xs, ys;
  double x, y;
  while (w->read_mouse(x, y) == leda::mouse_left) {
    w->draw_point(x, y, leda::green);
    // The new point is appended only after this, so back() is still the previous one; the first
    // point has none and gets no segment.
    if (!xs.empty()) w->draw_segment(xs.back(), ys.back(), x, y, leda::black);
    xs.push_back(x);
    ys.push_back(y);
  }
  const int n = static_cast<int>(xs.size());
  if (n == 0) return 0;
  double* p = UiIPointsCreate(n);
  for (int i = 0; i < n; ++i) {
    p[3 * i] = xs[i];
    p[3 * i + 1] = ys[i];
    p[3 * i + 2] = 0;
  }
  return n;
}

void GetWindowPos(const leda::window* w, double x, double y, int& px, int& py) {
  const int width = w->width(), height = w->height();
  // With a visible range of 0 to 100 and a width of 200, x = 25 gives u = 0.25 and pixel 50, while
  // x = 150 is held at u = 1 and ends at pixel 199.
  const double u = std::clamp((x - w->xmin()) / (w->xmax() - w->xmin()), 0.0, 1.0);
  const double v = std::clamp((y - w->ymin()) / (w->ymax() - w->ymin()), 0.0, 1.0);
  // u = 1 and v = 0 would land one past the last pixel
  px = std::min(static_cast<int>(std::floor(u * width)), width - 1);
  // Pixel rows count downwards while y grows upwards, hence 1 - v: the top edge, v = 1, is row 0.
  py = std::min(static_cast<int>(std::floor((1 - v) * height)), height - 1);
}

void DiagZoomReset(int) {
  CommandScope lock;
  uidata_cpp.ZoomReset();
}

void DiagZoomUp(int) {
  CommandScope lock;
  uidata_cpp.ZoomUp();
}

void DiagZoomDown(int) {
  CommandScope lock;
  uidata_cpp.ZoomDown();
}

void DiagZoomArea(int) {
  CommandScope lock;
  uidata_cpp.ZoomArea();
}

void DiagZoomList(int) {
  CommandScope lock;
  uidata_cpp.ZoomList();
}

void DiagZoomCenter(int) {
  CommandScope lock;
  uidata_cpp.ZoomCenter();
}

void DiagDrawQuadTree(int) {
  CommandScope lock;
  uidata_cpp.EntitiesDrawQuadTree(uidata_cpp.main_window);
}

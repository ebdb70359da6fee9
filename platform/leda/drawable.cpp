/*
 * Turns drawing calls in user coordinates into device calls of the derived class. A primitive has
 * begin() resolve its colour and open the device, maps its points with tx() and ty(), or with
 * to_device() for whole vectors, makes its dev_ calls and closes with dev_end(). When begin()
 * returns false nothing was opened, so the caller leaves without dev_end(). The mapping rests on
 * x0_, y0_ and scale_, which init() sets and update_coordinates() must refresh after the device
 * changes size.
 */
#include "platform/leda/drawable.h"

#include <algorithm>
#include <cmath>

#include "platform/leda/palette.h"
#include "platform/leda/pixmap.h"

namespace leda {

unsigned drawable::dev_rgb(int col) const { return palette_rgb(col); }

// The x range fixes the scale and the upper y follows from the height: x from 0 to 100 on a 500 by
// 400 device gives scale_ 5 and y1_ = y0_ + 80. Sizes below 1 count as 1, which keeps the scale
// above zero for the divisions by it.
void drawable::update_coordinates() {
  const double w = std::max(1.0, dev_width()), h = std::max(1.0, dev_height());
  scale_ = w / (x1_ - x0_);
  y1_ = y0_ + h / scale_;
}

void drawable::init(double x0, double x1, double y0, int grid, bool erase) {
  // Written as a negation so that NaN, which fails every comparison, is refused too. A refused
  // call leaves coordinates and picture as they were.
  if (!(x1 > x0) || !std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0)) return;
  x0_ = x0;
  x1_ = x1;
  y0_ = y0;
  grid_ = grid > 0 ? grid : 0;
  // Must precede clear(), whose grid loops read y1_ and scale_.
  update_coordinates();
  if (erase) clear();
}

color drawable::set_color(color c) {
  const int old = fg_;
  // Other numbers leave the colour as it is. That includes default_color (-2), so the foreground
  // cannot be set to stand for itself.
  if (c >= -1 && c < palette_size) fg_ = c;
  return old;
}

color drawable::set_bg_color(color c) {
  const int old = bg_;
  if (c >= -1 && c < palette_size) bg_ = c;
  return old;
}

int drawable::set_line_width(int w) {
  const int old = lw_;
  lw_ = std::clamp(w, 1, 100);
  return old;
}

line_style drawable::set_line_style(line_style s) {
  const line_style old = style_;
  style_ = s;
  return old;
}

text_mode drawable::set_text_mode(text_mode m) {
  const text_mode old = tmode_;
  tmode_ = m;
  return old;
}

drawing_mode drawable::set_mode(drawing_mode m) {
  const drawing_mode old = mode_;
  mode_ = m;
  return old;
}

void drawable::set_clip_rectangle(double x0, double y0, double x1, double y1) {
  // The corners may come in any order; sorting them keeps the width and height in
  // clip_device_rect() from going negative.
  cx0_ = std::min(x0, x1);
  cx1_ = std::max(x0, x1);
  cy0_ = std::min(y0, y1);
  cy1_ = std::max(y0, y1);
  clip_on_ = true;
}

void drawable::reset_clipping() { clip_on_ = false; }

void drawable::clip_device_rect(double& x, double& y, double& w, double& h) const {
  // Device y grows downwards, so the upper user edge cy1_ gives the top. Whether clipping is
  // switched on is not looked at here; clipping() tells that.
  x = tx(cx0_);
  y = ty(cy1_);
  w = (cx1_ - cx0_) * scale_;
  h = (cy1_ - cy0_) * scale_;
}

// Resolves the colour argument; false when nothing is to be drawn.
bool drawable::begin(int col) {
  // Resolved before the range test, so that an invisible foreground (-1) also ends in false.
  if (col == default_color) col = fg_;
  if (col < 0 || col >= palette_size) return false;
  dev_begin(dev_rgb(col));
  return true;
}

void drawable::clear(color c) {
  // The default here is the background, not the foreground as in begin(). A background of -1
  // leaves the picture untouched.
  int col = c == default_color ? bg_ : int(c);
  if (col < 0 || col >= palette_size) return;
  dev_erase(dev_rgb(col));
  // Dots are left out once the x range spans 400 grid steps or more: a grid of 10 over 0 to 100 is
  // drawn, a grid of 1 over 0 to 1000 is not.
  if (grid_ > 0 && (x1_ - x0_) / grid_ < 400) {
    const double step = grid_;
    // Starts at the first multiple of the step inside the range: x0_ = -25 with step 10 gives
    // ceil(-2.5) * 10 = -20.
    for (double gx = std::ceil(x0_ / step) * step; gx <= x1_; gx += step)
      for (double gy = std::ceil(y0_ / step) * step; gy <= y1_; gy += step) draw_pixel(gx, gy, 1);
  }
}

void drawable::draw_pixel(double x, double y, color col) {
  if (!begin(col)) return;
  // Rounding down puts the unit square on a whole device pixel.
  dev_rect(std::floor(tx(x)), std::floor(ty(y)), 1, 1, true);
  dev_end();
}

void drawable::draw_point(double x, double y, color col) {
  if (!begin(col)) return;
  // The arm d is in device units, so the cross keeps its size at every scale.
  const double px = tx(x), py = ty(y), d = 2;
  dev_line({px - d, px + d}, {py - d, py + d}, false);
  dev_line({px - d, px + d}, {py + d, py - d}, false);
  dev_end();
}

void drawable::draw_node(double x, double y, color col) {
  if (!begin(col)) return;
  dev_circle(tx(x), ty(y), node_radius, false);
  dev_end();
}

void drawable::draw_segment(double x0, double y0, double x1, double y1, color col) {
  if (!begin(col)) return;
  dev_line({tx(x0), tx(x1)}, {ty(y0), ty(y1)}, false);
  dev_end();
}

void drawable::draw_arrow(double x0, double y0, double x1, double y1, color col) {
  if (!begin(col)) return;
  const double ax = tx(x0), ay = ty(y0), bx = tx(x1), by = ty(y1);
  const double len = std::hypot(bx - ax, by - ay);
  // The head grows with the line: width 1 gives 8 device units, width 4 gives 12.
  const double head = std::max(8.0, 3.0 * lw_);
  // An arrow without length has no direction, and the division below would fail. The device is
  // already open, hence the dev_end() before leaving.
  if (len < 1e-9) {
    dev_end();
    return;
  }
  const double ux = (bx - ax) / len, uy = (by - ay) / len;
  // The head is never longer than the arrow, so its base cannot fall behind the start. A head of 8
  // is 3.2 wide to either side.
  const double hl = std::min(head, len), hw = hl * 0.4;
  const double baseX = bx - ux * hl, baseY = by - uy * hl;
  // The shaft ends at the head's base, so that a thick line does not cover the tip.
  dev_line({ax, baseX}, {ay, baseY}, false);
  dev_fill({bx, baseX - uy * hw, baseX + uy * hw}, {by, baseY + ux * hw, baseY - ux * hw});
  dev_end();
}

namespace {
// The mapping of tx() and ty() for whole vectors, with the device height handed in once. Surplus
// values of the longer vector are dropped.
void to_device(const std::vector<double>& xs, const std::vector<double>& ys,
               std::vector<double>& px, std::vector<double>& py, double sx, double sy, double x0,
               double y0, double h) {
  const size_t n = std::min(xs.size(), ys.size());
  px.resize(n);
  py.resize(n);
  for (size_t i = 0; i < n; ++i) {
    px[i] = (xs[i] - x0) * sx;
    py[i] = h - (ys[i] - y0) * sy;
  }
}
}  // namespace

void drawable::draw_polyline(const std::vector<double>& xs, const std::vector<double>& ys,
                             color col) {
  // The count is tested before begin(), so a refused call never opens the device.
  if (std::min(xs.size(), ys.size()) < 2 || !begin(col)) return;
  std::vector<double> px, py;
  to_device(xs, ys, px, py, scale_, scale_, x0_, y0_, dev_height());
  dev_line(px, py, false);
  dev_end();
}

void drawable::draw_polygon(const std::vector<double>& xs, const std::vector<double>& ys,
                            color col) {
  if (std::min(xs.size(), ys.size()) < 2 || !begin(col)) return;
  std::vector<double> px, py;
  to_device(xs, ys, px, py, scale_, scale_, x0_, y0_, dev_height());
  dev_line(px, py, true);
  dev_end();
}

void drawable::draw_filled_polygon(const std::vector<double>& xs, const std::vector<double>& ys,
                                   color col) {
  if (std::min(xs.size(), ys.size()) < 3 || !begin(col)) return;
  std::vector<double> px, py;
  to_device(xs, ys, px, py, scale_, scale_, x0_, y0_, dev_height());
  dev_fill(px, py);
  dev_end();
}

// Point lists as coordinate vectors.
static void split(const list<point>& ps, std::vector<double>& xs, std::vector<double>& ys) {
  for (list_item it = ps.first(); it; it = ps.succ(it)) {
    xs.push_back(ps[it].xcoord());
    ys.push_back(ps[it].ycoord());
  }
}

void drawable::draw_polyline(const list<point>& ps, color col) {
  std::vector<double> xs, ys;
  split(ps, xs, ys);
  draw_polyline(xs, ys, col);
}

void drawable::draw_polygon(const list<point>& ps, color col) {
  std::vector<double> xs, ys;
  split(ps, xs, ys);
  draw_polygon(xs, ys, col);
}

void drawable::draw_filled_polygon(const list<point>& ps, color col) {
  std::vector<double> xs, ys;
  split(ps, xs, ys);
  draw_filled_polygon(xs, ys, col);
}

void drawable::draw_rectangle(double x0, double y0, double x1, double y1, color col) {
  if (!begin(col)) return;
  const double l = tx(std::min(x0, x1)), r = tx(std::max(x0, x1));
  const double t = ty(std::max(y0, y1)), b = ty(std::min(y0, y1));
  dev_line({l, r, r, l}, {t, t, b, b}, true);
  dev_end();
}

void drawable::draw_box(double x0, double y0, double x1, double y1, color col) {
  if (!begin(col)) return;
  const double l = tx(std::min(x0, x1)), r = tx(std::max(x0, x1));
  const double t = ty(std::max(y0, y1)), b = ty(std::min(y0, y1));
  dev_rect(l, t, r - l, b - t, true);
  dev_end();
}

void drawable::draw_circle(double x, double y, double r, color col) {
  if (!begin(col)) return;
  dev_circle(tx(x), ty(y), std::fabs(r) * scale_, false);
  dev_end();
}

void drawable::draw_disc(double x, double y, double r, color col) {
  if (!begin(col)) return;
  dev_circle(tx(x), ty(y), std::fabs(r) * scale_, true);
  dev_end();
}

void drawable::draw_text(double x, double y, const string& s, color col) {
  if (s.empty() ) return;
  if (!begin(col)) return;
  // A background of -1 has no palette entry: white is passed as a filler and the opaque flag stays
  // off.
  dev_text(tx(x), ty(y), s.std(), false, bg_ >= 0 ? dev_rgb(bg_) : 0xffffff,
           tmode_ == opaque && bg_ >= 0);
  dev_end();
}

void drawable::draw_ctext(double x, double y, const string& s, color col) {
  if (s.empty() ) return;
  if (!begin(col)) return;
  dev_text(tx(x), ty(y), s.std(), true, bg_ >= 0 ? dev_rgb(bg_) : 0xffffff,
           tmode_ == opaque && bg_ >= 0);
  dev_end();
}

void drawable::put_pixmap(double x, double y, const pixmap& p) {
  if (p.width() <= 0) return;
  // The colour only serves to open the device. With default_color an invisible foreground would
  // suppress the pixmap.
  if (!begin(1)) return;
  // dev_pixmap() takes the upper-left corner, while (x, y) is the lower-left one.
  dev_pixmap(std::floor(tx(x)), std::floor(ty(y)) - p.height(), p);
  dev_end();
}

void drawable::center_pixmap(double x, double y, const pixmap& p) {
  if (p.width() <= 0) return;
  if (!begin(1)) return;
  dev_pixmap(std::floor(tx(x) - p.width() / 2.0), std::floor(ty(y) - p.height() / 2.0), p);
  dev_end();
}

double drawable::text_width(const string& s) { return dev_text_width(s.std()) / scale_; }
double drawable::text_height(const string&) { return dev_text_height() / scale_; }

}  // namespace leda

/*
 * Draws a curve or impulse plot, cartesian or polar, into a window or a PostScript file. Round
 * picks the axis ranges and ComputeValues derives the layout from them; drawing happens in plot
 * units, x from 0 to xmax and heights from 0 to plot_height, with Level turning a y value into a
 * height. The window and file overloads skip null targets and share one drawable version. Axes
 * come first, because they lay down the background that would cover curves already drawn. UiDialog
 * changes labels, ticks and y range, after which the caller has to draw again.
 */
#include "app/framework/gui/Qel_WPlot.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "app/framework/Qel_Uidata.h"
#include "app/framework/gui/dialog.h"
#include "app/framework/message.h"
#include "kernel/base/physics.h"
#include "platform/leda/drawable.h"
#include "platform/leda/pixmap.h"
#include "platform/leda/ps_file.h"
#include "platform/leda/gui/window.h"

// One background shared by all plots, made by the first plot constructed while there is a main
// window; null until then.
const leda::pixmap* Qel_WPlot::zu = nullptr;

namespace {

constexpr double kGolden = 0.6180339886543632;
// Just below 0.2: exact multiples of 5 * 10^n stay when rounded outwards.
constexpr double kRound = 0.199999998;

// The background picture.  Its content is ours to choose, and whatever it
// shows lies under the curves, where any mark reads as part of the data (a
// pale cross at the centre was taken for one): it is one transparent
// pixel, so that a plot window shows the plot and nothing else.
const char* const kBackground[] = {"1 1 1 1", "  c None", " "};

// Rounding residue near zero, such as 3e-17 at a middle tick, prints as 0.
leda::string Fmt(const char* format, double v) {
  if (std::fabs(v) < 1e-7) v = 0;
  return leda::string(format, v);
}

bool IsWindow(leda::drawable& d) { return dynamic_cast<leda::window*>(&d) != nullptr; }

}  // namespace

// Next step of 5 * 10^n above the magnitude of v: 37 gives o = 7.4, r = 1 and 5 * (7 + 1) = 40,
// while 123 gives o = 24.6, r = 10 and 50 * (2 + 1) = 150. The sign is dropped, so callers put it
// back. Zero has no logarithm and must be kept out.
double Qel_WPlot::Up(double v) {
  const double o = kRound * std::fabs(v);
  const double r = std::pow(10.0, std::floor(std::log10(o)));
  return 5 * r * (std::floor(o / r) + 1);
}

// The step below the magnitude, under the same conditions as Up: 37 gives 35 and 123 gives 100.
double Qel_WPlot::Down(double v) {
  const double o = kRound * std::fabs(v);
  const double r = std::pow(10.0, std::floor(std::log10(o)));
  return 5 * r * std::floor(o / r);
}

leda::string Qel_WPlot::YLabel(double v) { return Fmt("%10.5g", v); }

Qel_WPlot::Qel_WPlot(double x1, double y0, double y1, int width, int height, bool full)
    : full_circle(full),
      print_setup(uidata_cpp.ps_width, uidata_cpp.ps_height, uidata_cpp.ps_scale,
                  uidata_cpp.ps_box, uidata_cpp.ps_mode),
      pixel_width(width),
      pixel_height(height) {
  // Gives the print the proportions of the window: 600 x 400 pixels on a print width of 15 make a
  // height of 10. A width of 0 would divide by zero and keeps the configured height.
  if (width > 0) print_setup.height = print_setup.width * height / width;
  if (!zu && uidata_cpp.main_window) zu = new leda::pixmap(kBackground);
  Round(x1, y0, y1);
  ComputeValues();
}

// The print setup starts from fixed values and the pixel size is taken over here, since
// CopyMembers touches neither. An assignment therefore leaves the target's own print setup and
// pixel size alone.
Qel_WPlot::Qel_WPlot(const Qel_WPlot& o)
    : full_circle(o.full_circle),
      print_setup(15.0, 23.0, 1.0, true, 0),
      pixel_width(o.pixel_width),
      pixel_height(o.pixel_height) {
  CopyMembers(o);
}

Qel_WPlot& Qel_WPlot::operator=(const Qel_WPlot& o) {
  if (this != &o) CopyMembers(o);
  return *this;
}

// Derived layout values are copied along with their sources, so no ComputeValues is needed
// afterwards. A new member has to be added here or copies lose it.
void Qel_WPlot::CopyMembers(const Qel_WPlot& o) {
  title = o.title;
  x_label = o.x_label;
  y_label = o.y_label;
  left_share = o.left_share;
  right_share = o.right_share;
  bottom_share = o.bottom_share;
  xmin = o.xmin;
  xmax = o.xmax;
  ymin = o.ymin;
  ymax = o.ymax;
  plot_height = o.plot_height;
  tick_length = o.tick_length;
  layout_x = o.layout_x;
  layout_y = o.layout_y;
  layout_width = o.layout_width;
  text_height_factor = o.text_height_factor;
  ytick_label_factor = o.ytick_label_factor;
  xtick_label_factor = o.xtick_label_factor;
  x_ticks = o.x_ticks;
  y_ticks = o.y_ticks;
  full_circle = o.full_circle;
}

void Qel_WPlot::Round(double x1, double y0, double y1) {
  // A range without extent would divide by zero later: x then runs to 100, and equal y values of 5
  // become 4.9 to 5.1 before rounding.
  if (std::fabs(x1) <= 1e-7) x1 = 100;
  if (std::fabs(y0 - y1) <= 1e-7) {
    y0 -= 0.1;
    y1 += 0.1;
  }
  xmin = 0;
  xmax = Up(x1);
  // Up and Down work on magnitudes, so below zero they swap roles to keep the range outside the
  // data: a minimum of -37 becomes -40, a maximum of -37 becomes -35.
  ymin = y0 == 0 ? 0 : y0 > 0 ? Down(y0) : -Up(y0);
  ymax = y1 == 0 ? 0 : y1 > 0 ? Up(y1) : -Down(y1);
}

void Qel_WPlot::Setup(double x1, double y0, double y1) {
  // DBL_MAX, the usual start value of a search for the minimum, stands for no data at all; the
  // axis then runs from 0 to 1.
  if (y0 == DBL_MAX) {
    y0 = 0;
    y1 = 1;
  }
  Round(x1, y0, y1);
  ComputeValues();
}

// Must run after each change of xmax or the shares. With xmax = 100, a left share of 0.15 and a
// right share of 0.05, the plot fills 0.8 of the layout: layout_width is 125 and layout_x is
// -18.75. The origin of the axes stays at (0, 0), so layout_x and layout_y are negative or zero
// for shares that are not negative.
void Qel_WPlot::ComputeValues() {
  plot_height = xmax * kGolden;
  tick_length = xmax * 0.01;
  layout_width = xmax / (1 - left_share - right_share);
  layout_x = -left_share * layout_width;
  layout_y = -bottom_share * layout_width;
}

void Qel_WPlot::StartWindowDrawing(leda::drawable& d) const {
  // Paper gets neither the drawing mode nor the background picture.
  if (!IsWindow(d)) return;
  d.set_mode(leda::src_mode);
  if (zu) d.center_pixmap((d.xmin() + d.xmax()) / 2, (d.ymin() + d.ymax()) / 2, *zu);
}

void Qel_WPlot::DrawTitles(leda::drawable& d, bool x_label_too, double dx) const {
  if (x_label_too) d.draw_ctext(xmax + dx / 2, 0, x_label, leda::default_color);
  // layout_y is negative below the axis, so subtracting it moves the titles above the plot.
  const double y = plot_height - text_height_factor * layout_y;
  d.draw_ctext(0, y, y_label, leda::default_color);
  d.draw_ctext(layout_x + layout_width / 2, y, title, leda::default_color);
}

void Qel_WPlot::DrawAxes(leda::window* w) const {
  if (w) DrawAxes(static_cast<leda::drawable&>(*w));
}
void Qel_WPlot::DrawAxes(leda::ps_file* f) const {
  if (f) DrawAxes(static_cast<leda::drawable&>(*f));
}

void Qel_WPlot::DrawAxes(leda::drawable& d) const {
  StartWindowDrawing(d);
  d.draw_segment(0, 0, xmax, 0, leda::black);
  d.draw_segment(0, 0, 0, plot_height, leda::black);
  // A dotted zero line appears only with zero strictly inside the range; at either end it would
  // lie on the frame of the plot.
  if (ymin < 0 && 0 < ymax) {
    d.set_line_style(leda::dotted);
    d.draw_segment(0, Level(0), xmax, Level(0), leda::black);
    d.set_line_style(leda::solid);
  }
  // At least two ticks, or the division below has no interval. Five ticks on xmax = 100 stand at
  // 0, 25, 50, 75 and 100.
  const int n = std::max(2, x_ticks);
  const double dx = xmax / (n - 1);
  for (int i = 0; i < n; ++i) {
    d.draw_segment(i * dx, 0, i * dx, -tick_length, leda::black);
    d.draw_ctext(i * dx, xtick_label_factor * layout_y, Fmt("%g", i * dx), leda::default_color);
  }
  DrawTitles(d, true, dx);
  const int m = std::max(2, y_ticks);
  const double dy = plot_height / (m - 1);
  for (int j = 0; j < m; ++j) {
    d.draw_segment(-tick_length, j * dy, 0, j * dy, leda::black);
    // Turns the height back into a value: with five ticks from -20 to 20, j = 3 lies at 0.75 of
    // the height and reads 10.
    d.draw_ctext(ytick_label_factor * layout_x, j * dy,
                 YLabel(ymin + (j * dy / plot_height) * (ymax - ymin)), leda::default_color);
  }
}

void Qel_WPlot::DrawPolarAxes(leda::window* w) const {
  if (w) DrawPolarAxes(static_cast<leda::drawable&>(*w));
}
void Qel_WPlot::DrawPolarAxes(leda::ps_file* f) const {
  if (f) DrawPolarAxes(static_cast<leda::drawable&>(*f));
}

void Qel_WPlot::DrawPolarAxes(leda::drawable& d) const {
  StartWindowDrawing(d);
  // The circle takes the full plot height, so its centre lies at half of it. The value scale
  // stands at the left edge and covers the upper half only, from ymin at the centre's height to
  // ymax at the top.
  const double R = plot_height / 2, cx = xmax / 2, cy = R;
  d.draw_segment(0, R, 0, plot_height, leda::black);
  const int m = std::max(2, y_ticks);
  const double s = R / (m - 1);
  for (int i = 0; i < m; ++i) {
    const double y = R + i * s;
    d.draw_segment(-tick_length, y, 0, y, leda::black);
    // A dotted line leads from each scale tick to the vertical through the centre, where the
    // circle of that value has its top.
    d.set_line_style(leda::dotted);
    d.draw_segment(cx, y, 0, y, leda::black);
    d.set_line_style(leda::solid);
    d.draw_circle(cx, cy, i * s, leda::black);
    d.draw_ctext(ytick_label_factor * layout_x, y,
                 Fmt("%g", ymin + double(i) / (m - 1) * (ymax - ymin)), leda::default_color);
  }
  const int n = std::max(2, x_ticks);
  // x_ticks counts the rays of a half circle, both ends included: 7 give 30 degrees between rays.
  const double a = 180.0 / (n - 1);
  auto ray = [&](double phi_deg, double label_deg) {
    const double phi = phi_deg * kPi / 180, c = std::cos(phi), sn = std::sin(phi);
    d.draw_segment(cx + R * c, cy + R * sn, cx + (R + 2 * tick_length) * c,
                   cy + (R + 2 * tick_length) * sn, leda::black);
    d.draw_ctext(cx + (R + 5 * tick_length) * c, cy + (R + 5 * tick_length) * sn,
                 leda::string("%#+.1f", label_deg), leda::default_color);
  };
  // Every label reads the angle of a stem drawn along its ray: 0 to the
  // right, counter-clockwise; the half circle is the upper one (elevation,
  // +90 straight up).
  if (full_circle) {
    // Stops one step short of 360 degrees, which would repeat the ray at 0. Seven ticks give 12
    // rays, 0 to 330, and those past 180 are labelled negative: 210 reads -150.
    for (int i = 0; i <= 2 * n - 3; ++i) {
      const double phi = i * a;
      ray(phi, phi > 180 ? phi - 360 : phi);
    }
  } else {
    for (int i = 0; i < n; ++i) ray(i * a, i * a);
  }
  if (ymin < 0 && 0 < ymax) {
    d.set_line_style(leda::dotted);
    // The zero circle: a range from -20 to 20 puts it at half the radius.
    d.draw_circle(cx, cy, (0 - ymin) / (ymax - ymin) * R, leda::black);
    d.set_line_style(leda::solid);
  }
  DrawTitles(d, false, 0);
}

void Qel_WPlot::DrawImpulses(leda::window* w, const leda::list<leda::point>& pts) const {
  if (w) DrawImpulses(static_cast<leda::drawable&>(*w), pts);
}
void Qel_WPlot::DrawImpulses(leda::ps_file* f, const leda::list<leda::point>& pts) const {
  if (f) DrawImpulses(static_cast<leda::drawable&>(*f), pts);
}

void Qel_WPlot::DrawImpulses(leda::drawable& d, const leda::list<leda::point>& pts) const {
  for (const leda::point& p : pts) {
    const double h = Level(p.ycoord());
    // Values below the range have no stem. Those above it end in an arrow at the top edge, which
    // shows that they go on.
    if (h < 0) continue;
    if (h <= plot_height)
      d.draw_segment(p.xcoord(), 0, p.xcoord(), h, leda::red);
    else
      d.draw_arrow(p.xcoord(), 0, p.xcoord(), plot_height, leda::red);
  }
}

void Qel_WPlot::DrawPolarImpulses(leda::window* w, const leda::list<leda::point>& pts) const {
  if (w) DrawPolarImpulses(static_cast<leda::drawable&>(*w), pts);
}
void Qel_WPlot::DrawPolarImpulses(leda::ps_file* f, const leda::list<leda::point>& pts) const {
  if (f) DrawPolarImpulses(static_cast<leda::drawable&>(*f), pts);
}

void Qel_WPlot::DrawPolarImpulses(leda::drawable& d, const leda::list<leda::point>& pts) const {
  const double R = plot_height / 2, cx = xmax / 2, cy = R;
  bool first = true;
  for (const leda::point& p : pts) {
    const int col = first ? leda::green : leda::red;
    first = false;
    // A value below ymin shrinks to length 0 at the centre; a negative length would come out on
    // the opposite side.
    const double dist = std::max(0.0, (p.ycoord() - ymin) / (ymax - ymin)) * R;
    // The x coordinate is an angle in radians. The minus signs below draw the stem opposite to it,
    // so an angle of 0 points left.
    const double c = std::cos(p.xcoord()), s = std::sin(p.xcoord());
    if (dist <= R)
      d.draw_segment(cx, cy, cx - dist * c, cy - dist * s, col);
    else
      d.draw_arrow(cx, cy, cx - R * c, cy - R * s, col);
  }
}

void Qel_WPlot::DrawLines(leda::window* w, const leda::list<leda::point>& pts) const {
  if (w) DrawLines(static_cast<leda::drawable&>(*w), pts);
}
void Qel_WPlot::DrawLines(leda::ps_file* f, const leda::list<leda::point>& pts) const {
  if (f) DrawLines(static_cast<leda::drawable&>(*f), pts);
}

void Qel_WPlot::DrawLines(leda::drawable& d, const leda::list<leda::point>& pts) const {
  if (pts.size() < 2) return;
  std::vector<double> xs, ys;
  for (const leda::point& p : pts) {
    xs.push_back(p.xcoord());
    ys.push_back(Level(p.ycoord()));
  }
  // clipped on paper as on the screen: a y range narrowed in "Plot Setup"
  // must not let the line run over the axes and labels
  d.set_clip_rectangle(0, 0, xmax, plot_height);
  d.draw_polyline(xs, ys, leda::red);
  // Clipping would otherwise cut off whatever is drawn outside the axes next.
  d.reset_clipping();
}

// Both branches write in opaque mode, so the blanks wipe what was shown.
void Qel_WPlot::ShowCoordinates(leda::window* w, double x, double y) const {
  if (!w) return;
  // Each line is cleared over the widest text it can hold (the number
  // format has a fixed width) so that the title beside it stays.
  const double pad = 3 / w->scale(), line = w->text_height("0");
  const double right = w->xmax() - pad, top = w->ymax() - pad;
  // A negative background colour means none is set.
  const leda::color bg = w->get_bg_color() >= 0 ? w->get_bg_color() : leda::white;
  const leda::string labels[2] = {x_label, y_label};
  for (int k = 0; k < 2; ++k) {
    // Measured with a three-digit exponent, the longest the format can produce.
    const double widest = w->text_width(leda::string("-8.8e+888 ") + labels[k]);
    w->draw_box(right - widest, top - (k + 1) * line, w->xmax(), top - k * line, bg);
  }
  // Outside the plot the lines stay cleared, so the readout vanishes as the mouse leaves.
  if (x >= 0 && x <= xmax && y >= 0 && y <= plot_height) {
    const leda::string xs = leda::string("%+.1e ", x) + x_label;
    // Inverse of the height scale: half of plot_height on a range from -20 to 20 reads 0.
    const leda::string ys = leda::string("%+.1e ", ymin + (ymax - ymin) * y / plot_height) + y_label;
    w->draw_text(right - w->text_width(xs), top, xs);
    w->draw_text(right - w->text_width(ys), top - line, ys);
  }
}

void Qel_WPlot::UiDialog(leda::window* parent) {
  // The panel works on copies, and the plot changes only once all of them pass the tests below.
  leda::string t = title, xl = x_label, yl = y_label;
  double y1 = ymax, y0 = ymin;
  int nx = x_ticks, ny = y_ticks;
  leda::panel p("Plot Setup");
  Qel_DialogHead(p, "Plot Setup");
  p.string_item("Title: ", t);
  p.string_item("X-Label: ", xl);
  p.string_item("Y-Label: ", yl);
  p.real_item("Y-Max: ", y1);
  p.real_item("Y-Min: ", y0);
  p.int_item("X-Ticks: ", nx);
  p.int_item("Y-Ticks: ", ny);
  Qel_DialogButtons(p, true);
  Qel_DialogScope scope(&p);
  // After a refused value the panel opens again with what the user typed.
  for (;;) {
    const int r = Qel_DialogOpen(p, parent);
    if (r == 0) {
      if (nx < 2) {
        ErrorMessage(1, "X-Ticks must be larger than 1.");
      } else if (ny < 2) {
        // Written as !(y1 > y0) so that a NaN fails too; the finite tests catch infinite limits,
        // which pass the comparison.
        ErrorMessage(1, "Y-Ticks must be larger than 1.");
      } else if (!(y1 > y0) || !std::isfinite(y0) || !std::isfinite(y1)) {
        ErrorMessage(1, "Y-Min. and Y-Max. values must define non-zero interval.");
      } else {
        title = t;
        x_label = xl;
        y_label = yl;
        x_ticks = nx;
        y_ticks = ny;
        // The typed limits are taken as they are, without Round, so the axis can be cut to an
        // exact range.
        ymin = y0;
        ymax = y1;
        ComputeValues();
        return;
      }
    } else if (r == 2) {
      // Reset returns to the values the plot has now, those from before the dialog, and keeps the
      // panel going.
      t = title;
      xl = x_label;
      yl = y_label;
      y1 = ymax;
      y0 = ymin;
      nx = x_ticks;
      ny = y_ticks;
    } else {
      return;
    }
  }
}

// Plot frame of the plot windows: the x and y ranges of the data rounded
// to readable values, the plot's layout in world coordinates, cartesian or
// polar axes with ticks and labels, the data as impulses, polar impulses or
// a polyline, the mouse read-out in data units and the "Plot Setup" dialog.
//
// Layout: the plot covers x 0..xmax and y 0..H with H = 0.618 xmax; a
// value v stands at height (v - ymin) / (ymax - ymin) H.  A plot window
// sets x from LayoutX() over LayoutWidth() and y from LayoutY(), which
// leaves 15 % margins left and right and 5 % of the width below.
//
// Every drawing operation takes a window or a PostScript file; both draw
// the same geometry.  Windows are set to the overwriting mode and get the
// background picture (when there is one); on paper there is none.  The
// drawable forms take any target (a window target is recognised as such).
#pragma once

#include "app/framework/gui/Qel_WPrint.h"
#include "platform/leda/list.h"
#include "platform/leda/point.h"
#include "platform/leda/string.h"

namespace leda {
class drawable;
class pixmap;
class ps_file;
class window;
}  // namespace leda

class Qel_WPlot {
 public:
  // Lifecycle
  // The plot windows construct it with (100, 0, 100, 500, 310, true).
  Qel_WPlot(double xmax, double ymin, double ymax, int width, int height, bool full);
  Qel_WPlot(const Qel_WPlot& o);             // page setup 15 x 23 cm, scaling 1, box, colour
  Qel_WPlot& operator=(const Qel_WPlot& o);  // keeps its own page setup and pixel size
  virtual ~Qel_WPlot() = default;

  // Rounds and stores the ranges, then recomputes the layout.  ymin equal
  // to the largest double marks empty data: the range 0..1.
  void Setup(double xmax, double ymin, double ymax);
  void ComputeValues();

  // Drawing
  void DrawAxes(leda::window* w) const;
  void DrawAxes(leda::ps_file* f) const;
  void DrawAxes(leda::drawable& d) const;
  // Range circles and angle rays labelled in degrees, counter-clockwise from
  // 0 at the right: the full circle, or without the full-circle flag the
  // upper half (+90.0 straight up), so that the stem of an angle a (the
  // point (a + pi, v) of DrawPolarImpulses) stands at the label of a.
  void DrawPolarAxes(leda::window* w) const;
  void DrawPolarAxes(leda::ps_file* f) const;
  void DrawPolarAxes(leda::drawable& d) const;
  // Points (x, value): a stem from the x axis, an arrow to the top when the
  // value lies above the range, nothing below it.
  void DrawImpulses(leda::window* w, const leda::list<leda::point>& pts) const;
  void DrawImpulses(leda::ps_file* f, const leda::list<leda::point>& pts) const;
  void DrawImpulses(leda::drawable& d, const leda::list<leda::point>& pts) const;
  // Points (angle in radians, value): stems from the centre pointing away
  // from the angle; the first point green, the others red.
  void DrawPolarImpulses(leda::window* w, const leda::list<leda::point>& pts) const;
  void DrawPolarImpulses(leda::ps_file* f, const leda::list<leda::point>& pts) const;
  void DrawPolarImpulses(leda::drawable& d, const leda::list<leda::point>& pts) const;
  // Points (x, value) joined, clipped to the plot (on screen and paper).
  void DrawLines(leda::window* w, const leda::list<leda::point>& pts) const;
  void DrawLines(leda::ps_file* f, const leda::list<leda::point>& pts) const;
  void DrawLines(leda::drawable& d, const leda::list<leda::point>& pts) const;

  // The mouse position (world units) in data units in two lines at the
  // window's upper right, each ending a few pixels inside its right edge
  // so that a value and its unit always show whole; blanked outside the
  // plot.
  void ShowCoordinates(leda::window* w, double x, double y) const;
  // The "Plot Setup" dialog over the parent window.
  void UiDialog(leda::window* parent);

  // Queries
  double XMax() const { return xmax; }
  double YMin() const { return ymin; }
  double YMax() const { return ymax; }
  double Height() const { return plot_height; }
  double TickLength() const { return tick_length; }
  double LayoutX() const { return layout_x; }
  double LayoutY() const { return layout_y; }
  double LayoutWidth() const { return layout_width; }
  // "%10.5g" of a value, a magnitude below 1e-7 written as 0.
  static leda::string YLabel(double v);
  // The rounding of the ranges: away from zero (Up) and towards it (Down).
  static double Up(double v);
  static double Down(double v);

  // The class-wide background picture (null until a frame finds a main window).
  static const leda::pixmap* zu;

  leda::string title;
  leda::string x_label;
  leda::string y_label;
  double left_share = 0.15;
  double right_share = 0.15;
  double bottom_share = 0.05;
  double text_height_factor = 1.1;
  double ytick_label_factor = 0.5;
  double xtick_label_factor = 0.5;
  int x_ticks = 6;
  int y_ticks = 6;
  bool full_circle;
  Qel_WPrint print_setup;
  int pixel_width;
  int pixel_height;

 private:
  void CopyMembers(const Qel_WPlot& o);
  void Round(double xmax, double ymin, double ymax);
  double Level(double v) const { return (v - ymin) / (ymax - ymin) * plot_height; }
  void StartWindowDrawing(leda::drawable& d) const;
  void DrawTitles(leda::drawable& d, bool x_label_too, double dx) const;

  double xmin = 0;
  double xmax = 100;
  double ymin = 0;
  double ymax = 100;
  double plot_height = 0;
  double tick_length = 0;
  double layout_x = 0;
  double layout_y = 0;
  double layout_width = 0;
};

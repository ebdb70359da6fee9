// Drawing in user (world) coordinates, shared by windows and PostScript files.
//
// A drawable keeps the user coordinate system (x from xmin to xmax, y from
// ymin upwards, the upper y following from the device's aspect ratio so that
// one unit is as long in x as in y), the current colour, line width and
// style, text and drawing modes and a clipping rectangle. Every primitive is
// turned into a few device calls of the derived class, so one drawing routine
// written against `drawable&` serves the screen and paper alike.
//
// Colours are palette numbers 0..16 (see palette.h); -1 is invisible and
// makes a primitive draw nothing; `default_color` stands for the current
// foreground colour.
#pragma once

#include <vector>

#include "platform/leda/color.h"
#include "platform/leda/list.h"
#include "platform/leda/point.h"
#include "platform/leda/string.h"

namespace leda {

class pixmap;

enum line_style { solid = 0, dashed = 1, dotted = 2, dashed_dotted = 3 };
enum text_mode { transparent = 0, opaque = 1 };
enum drawing_mode { src_mode = 0, xor_mode = 1, or_mode = 2, and_mode = 3 };

// Stands for the drawable's current foreground colour.
constexpr int default_color = -2;

class drawable {
 public:
  drawable() = default;
  drawable(const drawable&) = delete;
  drawable& operator=(const drawable&) = delete;
  virtual ~drawable() = default;

  // Coordinates
  // x runs from x0 to x1, y starts at y0 and ends where the device's aspect
  // ratio puts it. A grid > 0 is remembered (and drawn as dots by windows).
  // Erases the drawable with its background colour. x1 <= x0 is ignored.
  void init(double x0, double x1, double y0, int grid = 0, bool erase = true);
  double xmin() const { return x0_; }
  double xmax() const { return x1_; }
  double ymin() const { return y0_; }
  double ymax() const { return y1_; }
  double scale() const { return scale_; }  // device units per user unit
  int grid_mode() const { return grid_; }
  double pix_to_real(double d) const { return d / scale_; }
  double real_to_pix(double d) const { return d * scale_; }

  // Attributes; each setter returns the previous value.
  color set_color(color c);
  color get_color() const { return fg_; }
  color set_bg_color(color c);
  color get_bg_color() const { return bg_; }
  int set_line_width(int w);
  int line_width() const { return lw_; }
  line_style set_line_style(line_style s);
  text_mode set_text_mode(text_mode m);
  drawing_mode set_mode(drawing_mode m);
  drawing_mode mode() const { return mode_; }
  void set_clip_rectangle(double x0, double y0, double x1, double y1);
  void reset_clipping();

  // Primitives
  void clear(color col = default_color);  // fills the whole area, background colour by default
  void draw_pixel(double x, double y, color col = default_color);
  void draw_point(double x, double y, color col = default_color);  // a small cross
  // A small circle of node_radius pixels whatever the scale (a node mark).
  void draw_node(double x, double y, color col = default_color);
  static constexpr double node_radius = 5;
  void draw_segment(double x0, double y0, double x1, double y1, color col = default_color);
  void draw_arrow(double x0, double y0, double x1, double y1, color col = default_color);
  void draw_polyline(const std::vector<double>& xs, const std::vector<double>& ys,
                     color col = default_color);
  void draw_polygon(const std::vector<double>& xs, const std::vector<double>& ys,
                    color col = default_color);
  void draw_filled_polygon(const std::vector<double>& xs, const std::vector<double>& ys,
                           color col = default_color);
  void draw_polyline(const list<point>& ps, color col = default_color);
  void draw_polygon(const list<point>& ps, color col = default_color);
  void draw_filled_polygon(const list<point>& ps, color col = default_color);
  void draw_rectangle(double x0, double y0, double x1, double y1, color col = default_color);
  void draw_box(double x0, double y0, double x1, double y1, color col = default_color);
  void draw_filled_rectangle(double x0, double y0, double x1, double y1,
                             color col = default_color) {
    draw_box(x0, y0, x1, y1, col);
  }
  void draw_circle(double x, double y, double r, color col = default_color);
  void draw_disc(double x, double y, double r, color col = default_color);
  void draw_filled_circle(double x, double y, double r, color col = default_color) {
    draw_disc(x, y, r, col);
  }
  // Text in UTF-8: draw_text puts the upper-left corner of the text at (x, y),
  // draw_ctext centres it on (x, y) in both directions.
  void draw_text(double x, double y, const string& s, color col = default_color);
  void draw_ctext(double x, double y, const string& s, color col = default_color);
  // A pixmap with its lower-left corner, respectively its centre, at (x, y).
  void put_pixmap(double x, double y, const pixmap& p);
  void center_pixmap(double x, double y, const pixmap& p);

  // Text metrics in user units (device font of the drawable).
  double text_width(const string& s);
  double text_height(const string& s);

 protected:
  // Device interface, in device units with y growing downwards (the derived
  // class flips for paper). `rgb` is 0xRRGGBB already resolved from the
  // palette (and turned to grey where the device asks for it).
  virtual double dev_width() const = 0;
  virtual double dev_height() const = 0;
  virtual void dev_begin(unsigned rgb) = 0;  // before every primitive
  virtual void dev_end() = 0;                // after every primitive
  virtual void dev_line(const std::vector<double>& px, const std::vector<double>& py,
                        bool closed) = 0;
  virtual void dev_fill(const std::vector<double>& px, const std::vector<double>& py) = 0;
  virtual void dev_rect(double x, double y, double w, double h, bool fill) = 0;
  virtual void dev_circle(double cx, double cy, double r, bool fill) = 0;
  virtual void dev_text(double x, double y, const std::string& s, bool centred,
                        unsigned bg_rgb, bool opaque) = 0;
  virtual double dev_text_width(const std::string& s) = 0;
  virtual double dev_text_height() = 0;
  virtual void dev_pixmap(double x, double y, const pixmap& p) = 0;  // upper-left corner
  // Called after init and after a size change of the device.
  virtual void dev_erase(unsigned rgb) = 0;
  // Colour as the device shows it (grey devices override).
  virtual unsigned dev_rgb(int col) const;

  // Recomputes the upper y and the scale after the device's size changed.
  void update_coordinates();
  double tx(double x) const { return (x - x0_) * scale_; }
  double ty(double y) const { return dev_height() - (y - y0_) * scale_; }
  bool clipping() const { return clip_on_; }
  void clip_device_rect(double& x, double& y, double& w, double& h) const;
  line_style style() const { return style_; }
  text_mode textmode() const { return tmode_; }

 private:
  bool begin(int col);
  double x0_ = 0, x1_ = 100, y0_ = 0, y1_ = 100, scale_ = 1;
  int grid_ = 0;
  int fg_ = 1, bg_ = 0, lw_ = 1;
  line_style style_ = solid;
  text_mode tmode_ = transparent;
  drawing_mode mode_ = src_mode;
  bool clip_on_ = false;
  double cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;  // clip rectangle, user units
};

}  // namespace leda

// A drawable that draws nothing and records every primitive in user
// coordinates, so drawing code can be checked shape by shape.
#pragma once

#include <string>
#include <vector>

#include "platform/leda/drawable.h"
#include "platform/leda/palette.h"
#include "platform/leda/pixmap.h"

// Replaces a real window or page in tests: drawing code draws through leda::drawable, whose device
// primitives arrive at the dev_ overrides and become one Shape each through Add. Add turns device
// coordinates back into user coordinates and stamps the shape with the colour of the latest
// dev_begin and the current line style. Tests read shapes directly or filter it with Of and Texts,
// which return copies in drawing order.
struct Shape {
  enum Kind { kLine, kFill, kRect, kCircle, kText } kind;
  unsigned rgb;
  std::vector<double> x, y;  // user coordinates
  double r = 0;              // circles: radius in user units
  std::string text;
  bool centred = false, opaque = false;
  int style = 0;             // line style when drawn
  bool filled = false;       // circles and rectangles: filled
};

class RecordingDrawable : public leda::drawable {
 public:
  // A 1000 x 1000 device showing x0 .. x1 from y0 upwards.
  RecordingDrawable(double x0, double x1, double y0) { init(x0, x1, y0); shapes.clear(); }
  std::vector<Shape> shapes;

  // Shapes of one kind and colour number.
  std::vector<Shape> Of(Shape::Kind k, int col) const {
    std::vector<Shape> out;
    // Colours are matched by rgb value, so two palette numbers with the same rgb select the same
    // shapes.
    for (const Shape& s : shapes)
      if (s.kind == k && s.rgb == leda::palette_rgb(col)) out.push_back(s);
    return out;
  }
  std::vector<Shape> Texts() const {
    std::vector<Shape> out;
    for (const Shape& s : shapes)
      if (s.kind == Shape::kText) out.push_back(s);
    return out;
  }

 protected:
  double dev_width() const override { return 1000; }
  double dev_height() const override { return 1000; }
  void dev_begin(unsigned rgb) override { rgb_ = rgb; }
  void dev_end() override {}
  void dev_line(const std::vector<double>& px, const std::vector<double>& py, bool) override {
    Add(Shape::kLine, px, py);
  }
  void dev_fill(const std::vector<double>& px, const std::vector<double>& py) override {
    Add(Shape::kFill, px, py);
  }
  void dev_rect(double x, double y, double w, double h, bool fill) override {
    // Device y grows downwards, so the bottom edge y + h goes first and the user y pair ascends:
    // at scale 10 from ymin 0, y 200 and h 300 give 50 and 80.
    Add(Shape::kRect, {x, x + w}, {y + h, y});
    shapes.back().filled = fill;
  }
  void dev_circle(double cx, double cy, double r, bool fill) override {
    Add(Shape::kCircle, {cx}, {cy});
    // A length takes the scale alone, without the origin.
    shapes.back().r = r / scale();
    shapes.back().filled = fill;
  }
  void dev_text(double x, double y, const std::string& s, bool centred, unsigned,
                bool opaque) override {
    Add(Shape::kText, {x}, {y});
    shapes.back().text = s;
    shapes.back().centred = centred;
    shapes.back().opaque = opaque;
  }
  // Fixed metrics need no font: four bytes measure 24 device units.
  double dev_text_width(const std::string& s) override { return 6.0 * double(s.size()); }
  double dev_text_height() override { return 12; }
  void dev_pixmap(double, double, const leda::pixmap&) override {}
  void dev_erase(unsigned) override {}

 private:
  void Add(Shape::Kind k, const std::vector<double>& px, const std::vector<double>& py) {
    // The braces zero kind and rgb, which have no initialisers of their own.
    Shape s{};
    s.kind = k;
    s.rgb = rgb_;
    for (double v : px) s.x.push_back(xmin() + v / scale());
    // The 1000 must match dev_height.
    for (double v : py) s.y.push_back(ymin() + (1000 - v) / scale());
    s.style = int(style());
    shapes.push_back(s);
  }
  unsigned rgb_ = 0;
};

// A drawable that counts the cells drawn into it and draws nothing, for the
// result windows' drawing benchmarks (the window system's own cost left out).
#pragma once
#include <string>
#include <vector>

#include "platform/leda/drawable.h"

// Counts primitives and draws nothing.
class CountingDrawable : public leda::drawable {
 public:
  CountingDrawable() { init(-1, 1000, -1); }
  long fills = 0;

 protected:
  double dev_width() const override { return 1000; }
  double dev_height() const override { return 1000; }
  void dev_begin(unsigned) override {}
  void dev_end() override {}
  void dev_line(const std::vector<double>&, const std::vector<double>&, bool) override {}
  void dev_fill(const std::vector<double>&, const std::vector<double>&) override { ++fills; }
  void dev_rect(double, double, double, double, bool) override { ++fills; }
  void dev_circle(double, double, double, bool) override {}
  void dev_text(double, double, const std::string&, bool, unsigned, bool) override {}
  double dev_text_width(const std::string&) override { return 1; }
  double dev_text_height() override { return 1; }
  void dev_pixmap(double, double, const leda::pixmap&) override {}
  void dev_erase(unsigned) override {}
};

// A drawing colour of the toolkit: a colour number, -1 (invisible: nothing
// is drawn) or 0..16 of the fixed table below.  The value is kept as given;
// whoever reads colours from outside clamps them into that range.  What the
// numbers look like on screen and paper belongs to the window layer.
#pragma once
#include <iosfwd>

namespace leda {

enum color_number : int {
  invisible = -1,
  white = 0,
  black = 1,
  red = 2,
  green = 3,
  blue = 4,
  yellow = 5,
  violet = 6,
  orange = 7,
  cyan = 8,
  brown = 9,
  pink = 10,
  green2 = 11,
  blue2 = 12,
  grey1 = 13,
  grey2 = 14,
  grey3 = 15,
  ivory = 16,
};

class color {
 public:
  color() = default;                   // black
  color(int number) : number_(number) {}  // NOLINT: implicit by design
  int get_index() const { return number_; }
  operator int() const { return number_; }  // NOLINT: implicit by design

 private:
  int number_ = black;
};

std::ostream& operator<<(std::ostream& out, const color& c);

}  // namespace leda

// Pictures made from XPM 3 text held in memory (a table of line pointers:
// the values line, the colour lines, then the pixel rows from the top).
#pragma once

#include <string>
#include <vector>

namespace leda {

class pixmap {
 public:
  // Lifecycle
  pixmap() = default;
  // Parses the lines; malformed data gives an empty pixmap whose error()
  // says why. Pixels with an unknown code, and rows cut short, are
  // transparent.
  explicit pixmap(const char* const* xpm);

  // Queries
  int width() const { return w_; }
  int height() const { return h_; }
  bool empty() const { return w_ == 0; }
  const std::string& error() const { return err_; }
  // 0xRRGGBB of a pixel; transparent pixels answer -1.
  long pixel(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

 private:
  int w_ = 0, h_ = 0;
  std::vector<long> px_;
  std::string err_;
};

}  // namespace leda

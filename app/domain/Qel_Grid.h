// Regular sample grid: bounds, counts and spacing, and its `grid` section
// in token files.  This is the part the receiver sections need; indices,
// iterators, window fitting and drawing come with the rest of the domain
// classes.
#pragma once
#include <cstdint>

class Qel_Grid {
 public:
  // A 2 x 2 grid over (0, 0)-(1, 1) at height 1, the start of every grid
  // that is then read from a file.
  Qel_Grid();
  Qel_Grid(double xmin, double xmax, double ymin, double ymax, uint32_t nx, uint32_t ny,
           double height);
  virtual ~Qel_Grid() = default;

  // The grid section (labels optional on reading).  False after a
  // reported error; a failed read leaves the fields read so far changed.
  bool Read();
  void Write() const;

  double xmin, xmax, ymin, ymax, dx, dy, height;
  uint32_t nx, ny, n;

 private:
  void Derive();
};

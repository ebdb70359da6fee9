// The fit of a grid and its legend strip to a window or a page, shared by
// the headless drawing and the window forms.
#pragma once

#include "app/domain/Qel_Grid.h"

// The grid with one cell of margin (wg x hg) and a legend strip of f hg
// below it, fitted to a target whose height / width is rw: x range and
// bottom, the legend strip in the lower part when `strip` is set.
namespace grid_fit {

struct Fit {
  double x0, x1, y0;
};
inline Fit FitGrid(const Qel_Grid& g, double rw, double f, bool page) {
  const double wg = g.xmax - g.xmin + 2 * g.dx, hg = g.ymax - g.ymin + 2 * g.dy;
  const double ht = hg * (1 + f), rg = ht / wg;
  if (rw > rg) {
    const double centre = (rw - rg) * wg / 2;
    return {g.xmin - g.dx, g.xmax + g.dx, g.ymin - g.dy - (page ? 0 : hg * f) - centre};
  }
  const double e = ht * (1 / rw - 1 / rg) / 2;
  return {g.xmin - g.dx - e, g.xmax + g.dx + e, g.ymin - g.dy - (page ? ht * f : hg * f)};
}

}  // namespace grid_fit

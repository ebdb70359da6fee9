// The grid on any drawable and on paper: value cells through a legend, the
// clipping rectangle and the user coordinates (the window forms are in
// Qel_Grid_window.cpp).
#include <algorithm>
#include <cmath>

#include "app/domain/Qel_Grid.h"
#include "app/domain/Qel_Grid_fit.h"
#include "app/framework/Qel_Legend.h"
#include "platform/leda/drawable.h"
#include "platform/leda/ps_file.h"

using grid_fit::Fit;
using grid_fit::FitGrid;

namespace {
// One filled cell per sample, row-major, in the legend colour of value(i).
template <typename Value>
void Cells(const Qel_Grid& g, leda::drawable& d, const Qel_Legend& legend, Value value) {
  Qel_Grid::iterator it(g);
  for (; !it.Last(); it++) {
    const double x = g.xmin + it.X() * g.dx, y = g.ymin + it.Y() * g.dy;
    d.draw_filled_rectangle(x - g.dx / 2, y - g.dy / 2, x + g.dx / 2, y + g.dy / 2,
                            legend.Color(value(it.Index()), 0));
  }
}
}  // namespace

void Qel_Grid::Draw(leda::drawable& d, const double* v, const Qel_Legend& l) const {
  if (v) Cells(*this, d, l, [v](int i) { return v[i]; });
}
void Qel_Grid::Draw(leda::drawable& d, const int* v, const Qel_Legend& l) const {
  if (v) Cells(*this, d, l, [v](int i) { return double(v[i]); });
}
// A matrix of another size than the grid draws only the samples it holds.
void Qel_Grid::Draw(leda::drawable& d, const Qel_Matrix& m, const Qel_Legend& l) const {
  if (m.Count() < n) return;
  Cells(*this, d, l, [&m](int i) { return m[unsigned(i)]; });
}
void Qel_Grid::Draw(leda::ps_file* f, const double* v, const Qel_Legend& l) const {
  if (f) Draw(static_cast<leda::drawable&>(*f), v, l);
}
void Qel_Grid::Draw(leda::ps_file* f, const int* v, const Qel_Legend& l) const {
  if (f) Draw(static_cast<leda::drawable&>(*f), v, l);
}
void Qel_Grid::Draw(leda::ps_file* f, const Qel_Matrix& m, const Qel_Legend& l) const {
  if (f) Draw(static_cast<leda::drawable&>(*f), m, l);
}

void Qel_Grid::SetClipRectangle(leda::drawable& d) const {
  d.set_clip_rectangle(xmin, ymin, xmax, ymax);
}

void Qel_Grid::WindowInit(leda::drawable& d, double f) const {
  const double w = d.xmax() - d.xmin(), h = d.ymax() - d.ymin();
  if (!(w > 0) || !(h > 0)) return;
  const Fit fit = FitGrid(*this, h / w, f, false);
  d.init(fit.x0, fit.x1, fit.y0, 0, true);
}

void Qel_Grid::WindowInit(leda::ps_file* p, double width, double h, double f) const {
  if (!p || !(width > 0)) return;
  const Fit fit = FitGrid(*this, h / width, f, true);
  p->init(fit.x0, fit.x1, fit.y0);
}

void Qel_Grid::LegendInit(Qel_Legend& legend) const {
  legend.SetSize(xmin - dx, ymin - dy, xmax - xmin + 2 * dx, ymax + dy);
}

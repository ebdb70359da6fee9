// The grid on screen and paper: value cells through a legend, the image
// form, the clipping rectangle and the user coordinates of grid windows.
#include <algorithm>
#include <cmath>

#include "app/domain/Qel_Grid.h"
#include "app/framework/Qel_Legend.h"
#include "app/framework/Qel_Xpm.h"
#include "platform/leda/drawable.h"
#include "platform/leda/palette.h"
#include "platform/leda/pixmap.h"
#include "platform/leda/ps_file.h"
#include "platform/leda/window.h"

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
void Qel_Grid::Draw(leda::window* w, const double* v, const Qel_Legend& l) const {
  if (w) Draw(static_cast<leda::drawable&>(*w), v, l);
}
void Qel_Grid::Draw(leda::window* w, const int* v, const Qel_Legend& l) const {
  if (w) Draw(static_cast<leda::drawable&>(*w), v, l);
}
void Qel_Grid::Draw(leda::window* w, const Qel_Matrix& m, const Qel_Legend& l) const {
  if (w) Draw(static_cast<leda::drawable&>(*w), m, l);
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

// Matrix row 0 is the lowest row of the picture; colours are the palette's
// 17 numbers, an invisible class showing the background.
void Qel_Grid::DrawImage(leda::window* w, const Qel_Matrix& m, const Qel_Legend& l) const {
  if (!w || w->width() <= 0 || w->height() <= 0 || m.Count() == 0) return;
  const unsigned pw = unsigned(w->width()), ph = unsigned(w->height());
  Qel_Matrix img(ph, pw, false);
  img.MapBySampling(m);
  constexpr unsigned kColours = 17;
  Qel_Xpm xpm(pw, ph, kColours);
  for (unsigned c = 0; c < kColours; ++c) {
    const unsigned rgb = leda::palette_rgb(int(c));
    xpm.SetColor(c, int(rgb >> 16), int((rgb >> 8) & 0xff), int(rgb & 0xff));
  }
  const int background = w->get_bg_color();
  for (unsigned r = 0; r < ph; ++r)
    for (unsigned c = 0; c < pw; ++c) {
      int col = l.Color(img(c, r), 0);
      if (col < 0 || col >= int(kColours)) col = background;
      xpm.SetPixel(c, ph - 1 - r, unsigned(std::clamp(col, 0, int(kColours) - 1)));
    }
  w->put_pixmap(w->xmin(), w->ymin(), xpm.Pixmap());
}

void Qel_Grid::SetClipRectangle(leda::drawable& d) const {
  d.set_clip_rectangle(xmin, ymin, xmax, ymax);
}

namespace {
// The grid with one cell of margin (wg x hg) and a legend strip of f hg
// below it, fitted to a target whose height / width is rw: x range and
// bottom, the legend strip in the lower part when `strip` is set.
struct Fit {
  double x0, x1, y0;
};
Fit FitGrid(const Qel_Grid& g, double rw, double f, bool page) {
  const double wg = g.xmax - g.xmin + 2 * g.dx, hg = g.ymax - g.ymin + 2 * g.dy;
  const double ht = hg * (1 + f), rg = ht / wg;
  if (rw > rg) {
    const double centre = (rw - rg) * wg / 2;
    return {g.xmin - g.dx, g.xmax + g.dx, g.ymin - g.dy - (page ? 0 : hg * f) - centre};
  }
  const double e = ht * (1 / rw - 1 / rg) / 2;
  return {g.xmin - g.dx - e, g.xmax + g.dx + e, g.ymin - g.dy - (page ? ht * f : hg * f)};
}
}  // namespace

void Qel_Grid::WindowInit(leda::drawable& d, double f) const {
  const double w = d.xmax() - d.xmin(), h = d.ymax() - d.ymin();
  if (!(w > 0) || !(h > 0)) return;
  const Fit fit = FitGrid(*this, h / w, f, false);
  d.init(fit.x0, fit.x1, fit.y0, 0, true);
}

void Qel_Grid::WindowInit(leda::window* w, double f) const {
  if (!w || w->width() <= 0 || w->height() <= 0) return;
  const Fit fit = FitGrid(*this, double(w->height()) / w->width(), f, false);
  w->init(fit.x0, fit.x1, fit.y0, 0, true);
}

void Qel_Grid::WindowInit(leda::ps_file* p, double width, double h, double f) const {
  if (!p || !(width > 0)) return;
  const Fit fit = FitGrid(*this, h / width, f, true);
  p->init(fit.x0, fit.x1, fit.y0);
}

void Qel_Grid::LegendInit(Qel_Legend& legend) const {
  legend.SetSize(xmin - dx, ymin - dy, xmax - xmin + 2 * dx, ymax + dy);
}

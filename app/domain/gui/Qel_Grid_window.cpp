// The grid in a window: the window forms of the drawing, the image form
// and the user coordinates of grid windows.
#include <algorithm>

#include "app/domain/Qel_Grid.h"
#include "app/domain/Qel_Grid_fit.h"
#include "app/framework/Qel_Legend.h"
#include "app/framework/Qel_Xpm.h"
#include "platform/leda/palette.h"
#include "platform/leda/pixmap.h"
#include "platform/leda/gui/window.h"

using grid_fit::Fit;
using grid_fit::FitGrid;

void Qel_Grid::Draw(leda::window* w, const double* v, const Qel_Legend& l) const {
  if (w) Draw(static_cast<leda::drawable&>(*w), v, l);
}
void Qel_Grid::Draw(leda::window* w, const int* v, const Qel_Legend& l) const {
  if (w) Draw(static_cast<leda::drawable&>(*w), v, l);
}
void Qel_Grid::Draw(leda::window* w, const Qel_Matrix& m, const Qel_Legend& l) const {
  if (w) Draw(static_cast<leda::drawable&>(*w), m, l);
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

void Qel_Grid::WindowInit(leda::window* w, double f) const {
  if (!w || w->width() <= 0 || w->height() <= 0) return;
  const Fit fit = FitGrid(*this, double(w->height()) / w->width(), f, false);
  w->init(fit.x0, fit.x1, fit.y0, 0, true);
}

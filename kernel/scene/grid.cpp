/*
 * Keeps a plain-value grid record whose height array is borrowed: it is neither allocated nor
 * freed here.
 */
#include "kernel/scene/grid.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "kernel/base/zumem.h"

TDGrid* GridCreate() {
  TDGrid* g = ZuNew<TDGrid>();
  std::memset(g, 0, sizeof *g);
  GridClear(g);
  return g;
}

void GridClear(TDGrid* g) {
  g->xmin = 0.0;
  g->xmax = 10.0;
  g->ymin = 0.0;
  g->ymax = 10.0;
  g->height = 3.0;
  g->gridheights = nullptr;
  g->nx = 10;
  g->ny = 10;
  g->dx = (g->xmax - g->xmin) / (g->nx - 1);
  g->dy = (g->ymax - g->ymin) / (g->ny - 1);
  g->col = g->row = 0;
  g->sample = 0;
}

TDGrid* GridDestroy(TDGrid* g) {
  ZuDelete(g);
  return nullptr;
}

// Copies the gridheights pointer too, so both grids then read the same array.
void GridCopy(const TDGrid* source, TDGrid* target) { *target = *source; }

// A refused grid is left exactly as it came: only an accepted one is
// normalised.
int GridCheck(TDGrid* g) {
  // The negated comparisons also refuse NaN bounds. Both counts must exceed 1 before the spacing
  // divides by count - 1: 0 to 10 with 10 samples gives 10/9.
  if (!(std::fabs(g->xmax - g->xmin) > 1e-7) || !(std::fabs(g->ymax - g->ymin) > 1e-7)) return 0;
  if (g->nx <= 1 || g->ny <= 1 || !(g->height >= 0.0)) return 0;
  if (g->xmin > g->xmax) std::swap(g->xmin, g->xmax);
  if (g->ymin > g->ymax) std::swap(g->ymin, g->ymax);
  g->dx = (g->xmax - g->xmin) / (g->nx - 1);
  g->dy = (g->ymax - g->ymin) / (g->ny - 1);
  return 1;
}

double GridHeight(const TDGrid* g, int sample) {
  return g->gridheights ? g->gridheights[sample] : g->height;
}

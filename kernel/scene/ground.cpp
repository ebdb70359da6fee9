// Terrain ground and its random midpoint fill.
//
// The fill visits the first row, the first column and then the grid by
// recursive quartering of cells; a cell's near row and near column are
// always known before the cell is entered, so every new height comes from
// nodes filled before it.  Grids reach at most about 10^6 nodes and are
// filled once per load, so plain recursion (depth ~2 log2 of the longer
// side) is enough.
#include "kernel/scene/ground.h"

#include <algorithm>
#include <cfloat>

#include "kernel/base/rand.h"
#include "kernel/base/zumem.h"

TDTGround* TGroundCreate() {
  TDTGround* g = ZuNew<TDTGround>();
  *g = TDTGround{};
  return g;
}

TDTGround* TGroundDestroy(TDTGround* g) {
  if (!g) return nullptr;
  if (g->nodes) ZuMemFreeArray(g->nodes, size_t(g->nnodes), sizeof(TDVector3));
  if (g->triangles) ZuMemFreeArray(g->triangles, 3 * size_t(g->ntriangles), sizeof(int));
  ZuDelete(g);
  return nullptr;
}

void TGroundGridPlace(TDTGround* g, int ncols, int nrows) {
  g->kind = TGROUND_GRID;
  g->ncols = ncols;
  g->nrows = nrows;
  g->nnodes = ncols * nrows;
  g->nodes = static_cast<TDVector3*>(ZuMemAllocArray(size_t(g->nnodes), sizeof(TDVector3)));
  const TDVector2* p = g->corner;
  for (int i = 0; i < nrows; ++i) {
    double s = double(i) / double(nrows - 1);
    double lx = p[0].x + s * (p[3].x - p[0].x), ly = p[0].y + s * (p[3].y - p[0].y);
    double rx = p[1].x + s * (p[2].x - p[1].x), ry = p[1].y + s * (p[2].y - p[1].y);
    for (int j = 0; j < ncols; ++j) {
      double t = double(j) / double(ncols - 1);
      TDVector3& n = g->nodes[size_t(i) * ncols + j];
      n.x = lx + t * (rx - lx);
      n.y = ly + t * (ry - ly);
      n.z = TGROUND_UNSET;
    }
  }
}

void v3rndmid4(double factor, const TDVector3* a, const TDVector3* b, TDVector3* out) {
  double n = NorDeviate(1);
  out->z = (a->z + b->z) / 2.0 + n * (a->z - b->z) * factor;
}

void v3rndmid6(double factor, const TDVector3* a, const TDVector3* b, const TDVector3* c, const TDVector3* d,
               TDVector3* out) {
  double lo = std::min(std::min(a->z, b->z), std::min(c->z, d->z));
  double hi = std::max(std::max(a->z, b->z), std::max(c->z, d->z));
  double n = NorDeviate(1);
  out->z = (a->z + b->z + c->z + d->z) / 4.0 + n * factor * (hi - lo);
}

namespace {

struct Fill {
  TDTGround* g;
  TDVector3& At(int col, int row) { return g->nodes[size_t(row) * g->ncols + col]; }
  void Mid(int c, int r, int ca, int ra, int cb, int rb) {
    TDVector3& m = At(c, r);
    if (m.z == TGROUND_UNSET) v3rndmid4(g->rms, &At(ca, ra), &At(cb, rb), &m);
  }

  // Recursive halving along row 0 (column = true) or column 0.
  void Line(int a, int b, bool row) {
    for (;;) {
      int m = (a + b) / 2;
      if (m == a) return;
      if (row)
        Mid(m, 0, a, 0, b, 0);
      else
        Mid(0, m, 0, a, 0, b);
      Line(a, m, row);
      a = m;
    }
  }

  // One cell whose near row y0 and near column x0 are filled.
  void Cell(int x0, int y0, int x1, int y1) {
    for (;;) {
      int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
      if (mx != x0) {
        if (my != y0) {
          TDVector3& c = At(mx, my);
          if (c.z == TGROUND_UNSET) v3rndmid6(g->rms, &At(x0, y0), &At(x1, y0), &At(x1, y1), &At(x0, y1), &c);
        }
        Mid(mx, y1, x0, y1, x1, y1);
        if (my != y0) Cell(x0, y0, mx, my);
        Cell(x0, my, mx, y1);
      }
      if (my == y0) {
        // A cell one row high still has its right half to fill when it is
        // wider than one column.
        if (mx == x0) return;
        x0 = mx;
        continue;
      }
      Mid(x1, my, x1, y0, x1, y1);
      Cell(mx, y0, x1, my);
      x0 = mx;
      y0 = my;
    }
  }
};

}  // namespace

void TGroundRandomize(TDTGround* g) {
  if (!g || g->kind != TGROUND_GRID || !g->nodes || g->ncols < 2 || g->nrows < 2) return;
  const int corners[4] = {0, g->ncols - 1, g->nnodes - g->ncols, g->nnodes - 1};
  for (int i : corners)
    if (g->nodes[i].z == TGROUND_UNSET) g->nodes[i].z = 0.0;
  Fill f{g};
  f.Line(0, g->ncols - 1, true);
  f.Line(0, g->nrows - 1, false);
  f.Cell(0, 0, g->ncols - 1, g->nrows - 1);
}

void TGroundBound(const TDTGround* g, TDVector2* min, TDVector2* max) {
  for (const TDVector2& p : g->corner) {
    if (p.x < min->x) min->x = p.x;
    if (p.y < min->y) min->y = p.y;
    if (p.x > max->x) max->x = p.x;
    if (p.y > max->y) max->y = p.y;
  }
}

double TGroundMaxHeight(const TDTGround* g) {
  if (!g) return 0.0;
  double h = -DBL_MAX;
  for (int i = 0; i < g->nnodes; ++i) h = std::max(h, g->nodes[i].z);
  return h;
}

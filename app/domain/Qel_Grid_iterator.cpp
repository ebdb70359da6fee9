// The grid's walks.  Each keeps a running count of visited samples; the
// end is reached when the count reaches the walk's number of samples, and
// advancing past it changes nothing.
#include <algorithm>
#include <cstdlib>

#include "app/domain/Qel_Grid.h"

using iterator = Qel_Grid::iterator;

leda::point iterator::Position() const {
  return leda::point(grid->xmin + ix * grid->dx, grid->ymin + iy * grid->dy);
}

void iterator::operator++(int) {
  if (Last()) return;
  if (++ix >= grid->nx) {
    ix = 0;
    ++iy;
  }
  ++count;
}

// ---- snail

// Ring r holds the 8 r places at chessboard distance r from the start: its
// bottom row from (sx - r + 1, sy - r) to the right, its right column up,
// its top row to the left and its left column down to (sx - r, sy - r),
// from where the next ring's bottom row begins.  Places outside the grid
// are passed over, a whole side at a time when the side lies outside.

Qel_Grid::iterator_snail::iterator_snail(const Qel_Grid& g, uint32_t x, uint32_t y)
    : iterator(g, std::min(x, g.nx ? g.nx - 1 : 0), std::min(y, g.ny ? g.ny - 1 : 0)) {
  // a start outside the grid begins at the nearest sample
  sx = ix;
  sy = iy;
}

Qel_Grid::iterator_snail::iterator_snail(const Qel_Grid& g, int index)
    : iterator_snail(g, g.nx ? uint32_t(index) % g.nx : 0, g.nx ? uint32_t(index) / g.nx : 0) {}

void Qel_Grid::iterator_snail::operator++(int) {
  if (Last()) return;
  ++count;
  if (Last()) return;
  const int64_t columns = grid->nx, rows = grid->ny;
  for (;;) {
    // next place on the spiral
    if (++pos >= 8 * ring) {
      ++ring;
      pos = 0;
    }
    const int64_t r = ring, side = pos / (2 * r), k = pos % (2 * r);
    int64_t x, y;
    switch (side) {
      case 0: x = sx - r + 1 + k; y = sy - r; break;   // bottom, rightwards
      case 1: x = sx + r; y = sy - r + 1 + k; break;   // right, upwards
      case 2: x = sx + r - 1 - k; y = sy + r; break;   // top, leftwards
      default: x = sx - r; y = sy + r - 1 - k; break;  // left, downwards
    }
    // a side wholly outside the grid is skipped at once
    const bool side_out = (side == 0 && y < 0) || (side == 1 && x >= columns) ||
                          (side == 2 && y >= rows) || (side == 3 && x < 0);
    if (side_out) {
      pos = (side + 1) * 2 * r - 1;
      continue;
    }
    if (x >= 0 && x < columns && y >= 0 && y < rows) {
      ix = uint32_t(x);
      iy = uint32_t(y);
      return;
    }
  }
}

int Qel_Grid::iterator_snail::Neighbors(leda::point& p1, int& i1, leda::point& p2,
                                        int& i2) const {
  const int64_t x = ix, y = iy, ddx = x - sx, ddy = y - sy;
  const int64_t adx = std::llabs(ddx), ady = std::llabs(ddy);
  const int64_t tx = ddx > 0 ? -1 : 1, ty = ddy > 0 ? -1 : 1;  // steps toward the start
  auto put = [&](int64_t cx, int64_t cy, leda::point& p, int& i) {
    p = leda::point(grid->xmin + double(cx) * grid->dx, grid->ymin + double(cy) * grid->dy);
    i = int(cy * grid->nx + cx);
  };
  if (adx <= 1 && ady <= 1) return 0;
  if (ddx == 0) {
    put(x, y + ty, p1, i1);
    return 1;
  }
  if (ddy == 0) {
    put(x + tx, y, p1, i1);
    return 1;
  }
  if (adx == ady) {
    put(x + tx, y + ty, p1, i1);
    return 1;
  }
  if (adx > ady) {  // left or right side of the ring
    put(x + tx, y, p1, i1);
    put(x + tx, y + ty, p2, i2);
  } else {  // bottom or top side
    put(x, y + ty, p1, i1);
    put(x + tx, y + ty, p2, i2);
  }
  return 2;
}

// ---- line

Qel_Grid::iterator_line::iterator_line(const Qel_Grid& g, uint32_t a, uint32_t b, uint32_t c,
                                       uint32_t d)
    : iterator(g, a, b), x0(a), y0(b), x1(c), y1(d) {
  Start();
}

Qel_Grid::iterator_line::iterator_line(const Qel_Grid& g, int i0, int i1)
    : iterator_line(g, uint32_t(i0) % g.nx, uint32_t(i0) / g.nx, uint32_t(i1) % g.nx,
                    uint32_t(i1) / g.nx) {}

Qel_Grid::iterator_line::iterator_line(const Qel_Grid& g, const leda::point& p0,
                                       const leda::point& p1)
    : iterator_line(g, g.GetClosestX(p0), g.GetClosestY(p0), g.GetClosestX(p1),
                    g.GetClosestY(p1)) {}

void Qel_Grid::iterator_line::Start() {
  const int64_t ddx = int64_t(x1) - x0, ddy = int64_t(y1) - y0;
  sx = ddx < 0 ? -1 : 1;
  sy = ddy < 0 ? -1 : 1;
  const int64_t a = std::llabs(ddx), b = std::llabs(ddy);
  xmajor = a >= b;
  if (xmajor) {
    inc1 = 2 * b;
    inc2 = 2 * b - 2 * a;
    start = 2 * b - a;
    samples = uint32_t(a + 1);
  } else {
    inc1 = 2 * a;
    inc2 = 2 * a - 2 * b;
    start = 2 * a - b;
    samples = uint32_t(b + 1);
  }
  decision = start;
}

void Qel_Grid::iterator_line::operator++(int) {
  if (Last()) return;
  if (++count >= samples) return;
  const bool minor = decision >= 0;
  decision += minor ? inc2 : inc1;
  if (xmajor) {
    ix = uint32_t(int64_t(ix) + sx);
    if (minor) iy = uint32_t(int64_t(iy) + sy);
  } else {
    iy = uint32_t(int64_t(iy) + sy);
    if (minor) ix = uint32_t(int64_t(ix) + sx);
  }
}

// ---- border

Qel_Grid::iterator_border::iterator_border(const Qel_Grid& g, uint32_t a, uint32_t b,
                                           uint32_t c, uint32_t d)
    : iterator(g, a, b), x0(a), y0(b), x1(c), y1(d) {
  Start();
}

Qel_Grid::iterator_border::iterator_border(const Qel_Grid& g, int i0, int i1)
    : iterator_border(g, uint32_t(i0) % g.nx, uint32_t(i0) / g.nx, uint32_t(i1) % g.nx,
                      uint32_t(i1) / g.nx) {}

Qel_Grid::iterator_border::iterator_border(const Qel_Grid& g, const leda::point& p0,
                                           const leda::point& p1)
    : iterator_border(g, g.GetClosestX(p0), g.GetClosestY(p0), g.GetClosestX(p1),
                      g.GetClosestY(p1)) {}

// A rectangle one sample wide or high has no ring: its samples are walked
// once along the line (a single sample once).
void Qel_Grid::iterator_border::Start() {
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  ix = x0;
  iy = y0;
  width = x1 - x0 + 1;
  height = y1 - y0 + 1;
  if (width == 1 || height == 1) {
    border = width * height;
    direction = width == 1 ? 0 : 1;
  } else {
    border = 2 * (x1 - x0) + 2 * (y1 - y0);
    direction = 1;
  }
}

void Qel_Grid::iterator_border::operator++(int) {
  if (Last()) return;
  if (++count >= border) return;
  switch (direction) {
    case 1:  // right
      if (ix < x1) {
        ++ix;
      } else {
        ++iy;
        direction = 0;
      }
      break;
    case 0:  // up
      if (iy < y1) {
        ++iy;
      } else {
        --ix;
        direction = 3;
      }
      break;
    case 3:  // left
      if (ix > x0) {
        --ix;
      } else {
        --iy;
        direction = 2;
      }
      break;
    default:  // down
      if (iy > y0) {
        --iy;
      } else {
        ++ix;
        direction = 1;
      }
      break;
  }
}

// ---- block

Qel_Grid::iterator_block::iterator_block(const Qel_Grid& g, uint32_t a, uint32_t b, uint32_t c,
                                         uint32_t d)
    : iterator(g, a, b), x0(a), y0(b), x1(c), y1(d) {
  Start();
}

Qel_Grid::iterator_block::iterator_block(const Qel_Grid& g, int i0, int i1)
    : iterator_block(g, uint32_t(i0) % g.nx, uint32_t(i0) / g.nx, uint32_t(i1) % g.nx,
                     uint32_t(i1) / g.nx) {}

Qel_Grid::iterator_block::iterator_block(const Qel_Grid& g, const leda::point& p0,
                                         const leda::point& p1)
    : iterator_block(g, g.GetClosestX(p0), g.GetClosestY(p0), g.GetClosestX(p1),
                     g.GetClosestY(p1)) {}

void Qel_Grid::iterator_block::Start() {
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  ix = x0;
  iy = y0;
  samples = (x1 - x0 + 1) * (y1 - y0 + 1);
}

void Qel_Grid::iterator_block::operator++(int) {
  if (Last()) return;
  if (++count >= samples) return;
  if (++ix > x1) {
    ix = x0;
    ++iy;
  }
}

// ---- blocks

Qel_Grid::iterator_blocks::iterator_blocks(const Qel_Grid& g, uint32_t a, uint32_t b,
                                           uint32_t w, uint32_t h, uint32_t r, uint32_t p)
    : iterator(g, a, b), x0(a), y0(b), bw(w), bh(h), rows(r), per_row(p) {
  const uint64_t cols = a < g.nx ? std::min<uint64_t>(uint64_t(w) * p, g.nx - a) : 0;
  const uint64_t lines = b < g.ny ? std::min<uint64_t>(uint64_t(h) * r, g.ny - b) : 0;
  total = uint32_t(std::min<uint64_t>(cols * lines, UINT32_MAX));
}

void Qel_Grid::iterator_blocks::Place() {
  ix = x0 + block * bw + col;
  iy = y0 + block_row * bh + row;
}

void Qel_Grid::iterator_blocks::operator++(int) {
  if (Last()) return;
  if (++count >= total) return;
  // widths and heights of the blocks cut by the grid's right and top edges
  const uint32_t left = x0 + block * bw, bottom = y0 + block_row * bh;
  const uint32_t w = std::min(bw, grid->nx - left), h = std::min(bh, grid->ny - bottom);
  if (++col >= w) {
    col = 0;
    if (++row >= h) {
      row = 0;
      ++block;
      if (block >= per_row || x0 + uint64_t(block) * bw >= grid->nx) {
        block = 0;
        ++block_row;
      }
    }
  }
  Place();
}

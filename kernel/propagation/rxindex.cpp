// Receivers of a search indexed in plan.
//
// Workload: from a high transmitter in a city of ~10^4 walls the search
// makes ~10^6 reflection candidates, each checked against every receiver
// (~4 x 10^4 on a 5 m grid over a square kilometre); nearly all of those
// checks fail the plan tests.  The wedge of one candidate holds a few
// percent of the receivers, so a grid of ~2 receivers per cell, queried
// row by row with the wedge clipped to the row, turns the checks into
// checks of the receivers near the wedge.  The grid stores each cell's
// receivers together with their plan positions, so that a query reads
// memory in order.  Candidates come out in
// iteration order (a bitmap over the positions, scanned from the lowest to
// the highest set bit), because the order of the checks is the order of
// the records.
//
// Soundness: a receiver passes the reflection-point test only when it lies
// strictly in front of the facet and the line from the image to it crosses
// the facet within 1e-7 m of its ends.  With the image at least kMinImage
// behind the facet's line, that crossing lies between image and receiver,
// so such a receiver lies in the cone from the image through the facet.
// The region used here is that cone through the facet extended by kMargin
// at both ends, and the front half-plane moved back by kMargin; for spans
// up to kMaxSpan and coordinates up to kMaxCoord the rounding of the exact
// test and of this one stays far below the margin (a factor of 25 at the
// limits, 10^4 and more in a city's usual range), so no receiver that the
// exact test could accept is left out.  Cells are chosen from the
// region widened by the margin once more.
//
// A corner under a shadow-boundary width w passes a receiver only when the
// plan direction to it lies strictly within w of one of two angles.  Each
// such sector (w at most 1.5 rad, so convex) is widened by 1e-6 rad, far
// above the rounding of atan2 and of the cross products here for receivers
// more than 1 m from the apex; receivers within 1 m of it are all kept.
//
// A reach (a disk, alone or cutting a wedge) comes from the caller already
// widened beyond the rounding of its own derivation; the disk tested here
// is widened by kMargin more and its cells are chosen from its square
// widened once more.
#include "kernel/propagation/rxindex.h"

#include <bit>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "kernel/base/v2.h"
#include "kernel/propagation/facette.h"
#include "kernel/propagation/rpp.h"
#include "kernel/scene/loclist.h"
#include "kernel/scene/point.h"
#include "kernel/scene/receiver.h"

namespace {

constexpr double kMargin = 0.05;     // m, around the facet's ends and its line
constexpr double kMinImage = 0.1;    // m, image behind the facet's line at least
constexpr double kMaxSpan = 1e5;     // m, image to the farthest receiver
constexpr double kMaxCoord = 1e7;    // m, largest coordinate
constexpr int kMaxCells = 1024;      // per side
constexpr double kAngleMargin = 1e-6;  // rad, around a sector's bounding directions
constexpr double kApexBox = 1.0;     // m, half side of the square kept around a sector's apex
constexpr double kMaxSector = 1.5;   // rad, largest half-width of a sector

// A receiver as the cells hold it: its plan position beside its place in
// iteration order, so that a query reads the cells in one sweep of memory.
struct CellItem {
  double x, y;
  int k;
};

// What a receiver point of a path takes from a receiver's position.
struct Place {
  double x, y, z;
  int index;
};

struct Index {
  const TDReceiver* set = nullptr;
  int number = 0;   // ReceiverNumber of the set when built
  int ninside = 0;  // its inside count when built
  std::vector<TDAposition> positions;  // free receivers, iteration order
  std::vector<Place> places;           // what a check reads of them, the same order
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounding box
  int nx = 0, ny = 0;
  double cw = 1, ch = 1;          // cell width and height
  std::vector<int> cellstart;     // nx * ny + 1 offsets into cellitems
  std::vector<CellItem> cellitems;  // receivers by cell, ascending within a cell
  double zlo = 0, zhi = 0;        // lowest and highest receiver
  std::vector<uint64_t> bits;     // candidate marks, clear between queries
  std::vector<int> out;           // the last query's answer
};

Index index_;

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// An affine function of the plane: f(p) = a x + b y + c.
struct Affine {
  double a, b, c;
  double operator()(const TDVector2& p) const { return a * p.x + b * p.y + c; }
};

// Clips the convex polygon v (n vertices, at most 15) to f >= 0; returns
// the new count (one more at most).
int Clip(TDVector2* v, int n, const Affine& f) {
  TDVector2 w[16];
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const TDVector2& p = v[i];
    const TDVector2& q = v[(i + 1) % n];
    const double fp = f(p), fq = f(q);
    if (fp >= 0.0) w[m++] = p;
    if ((fp >= 0.0) != (fq >= 0.0)) {
      const double t = fp / (fp - fq);
      w[m++] = {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
    }
  }
  for (int i = 0; i < m; ++i) v[i] = w[i];
  return m;
}

// Cell column and row, clamped to the grid (in floating point first, so
// that no out-of-range value is converted).
int Clamped(double v, int n) {
  const double f = std::floor(v);
  return f <= 0.0 ? 0 : (f >= n - 1 ? n - 1 : int(f));
}

int Col(const Index& x, double px) { return Clamped((px - x.x0) / x.cw, x.nx); }

int Row(const Index& x, double py) { return Clamped((py - x.y0) / x.ch, x.ny); }

}  // namespace

void RxIndexBuild(TDReceiver* set) {
  RxIndexDestroy();
  if (!set) return;
  Index& x = index_;
  TDAposition pos{};
  for (TDAposition* a = ReceiverFirstIn(set, &pos); a; a = ReceiverNextIn(set, &pos)) x.positions.push_back(*a);
  x.set = set;
  x.number = ReceiverNumber(set);
  x.ninside = set->ninside;
  const int n = int(x.positions.size());
  if (n == 0) return;
  // a position that is not finite has no cell: such a set is not indexed
  for (const TDAposition& p : x.positions)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      RxIndexDestroy();
      return;
    }
  x.x0 = x.x1 = x.positions[0].x;
  x.y0 = x.y1 = x.positions[0].y;
  for (const TDAposition& p : x.positions) {
    x.x0 = std::fmin(x.x0, p.x), x.x1 = std::fmax(x.x1, p.x);
    x.y0 = std::fmin(x.y0, p.y), x.y1 = std::fmax(x.y1, p.y);
  }
  // about two receivers per cell, cells as square as the box allows
  const double w = std::fmax(x.x1 - x.x0, 1e-3), h = std::fmax(x.y1 - x.y0, 1e-3);
  const double side = std::sqrt(w * h / std::fmax(1.0, n / 2.0));
  x.nx = int(std::fmin(std::ceil(w / side), kMaxCells));
  x.ny = int(std::fmin(std::ceil(h / side), kMaxCells));
  if (x.nx < 1) x.nx = 1;
  if (x.ny < 1) x.ny = 1;
  x.cw = w / x.nx;
  x.ch = h / x.ny;
  x.cellstart.assign(size_t(x.nx) * x.ny + 1, 0);
  std::vector<int> cell(x.positions.size());
  for (int k = 0; k < n; ++k) {
    cell[size_t(k)] = Row(x, x.positions[size_t(k)].y) * x.nx + Col(x, x.positions[size_t(k)].x);
    ++x.cellstart[size_t(cell[size_t(k)]) + 1];
  }
  for (size_t c = 1; c < x.cellstart.size(); ++c) x.cellstart[c] += x.cellstart[c - 1];
  x.cellitems.assign(size_t(n), CellItem{0, 0, 0});
  std::vector<int> fill(x.cellstart.begin(), x.cellstart.end() - 1);
  for (int k = 0; k < n; ++k) {
    const TDAposition& p = x.positions[size_t(k)];
    x.cellitems[size_t(fill[size_t(cell[size_t(k)])]++)] = {p.x, p.y, k};
  }
  for (const TDAposition& p : x.positions) x.places.push_back({p.x, p.y, p.z, p.index});
  x.zlo = x.zhi = x.positions[0].z;
  for (const TDAposition& p : x.positions) x.zlo = std::fmin(x.zlo, p.z), x.zhi = std::fmax(x.zhi, p.z);
  x.bits.assign(size_t(n) / 64 + 1, 0);
  x.out.reserve(size_t(n));
}

void RxIndexDestroy() { index_ = Index(); }

int RxIndexReady(const TDReceiver* set) {
  const Index& x = index_;
  return set && x.set == set && ReceiverNumber(set) == x.number && set->ninside == x.ninside;
}

int RxIndexCount() { return int(index_.positions.size()); }

void RxIndexPoint(int k, TDRayPathPoint* point) {
  const Place& p = index_.places[size_t(k)];
  point->type = RPP_RECEIVER;
  point->aposition = &index_.positions[size_t(k)];
  point->index = p.index;
  point->x = p.x;
  point->y = p.y;
  point->z = p.z;
}

namespace {

// Marks the receivers that pass every `test` half-plane, visiting only the
// cells over the convex region of the `cells` half-planes (a superset of
// the test region, widened beyond rounding); widens [*lo, *hi] to them.
// With `near` given, only receivers within its radius of its centre.
struct Near {
  double cx, cy, r;
};

void Mark(Index& x, const Affine* test, int ntest, const Affine* cells, int ncells, int* lo, int* hi,
          const Near* near = nullptr) {
  TDVector2 poly[16] = {{x.x0 - kMargin, x.y0 - kMargin},
                 {x.x1 + kMargin, x.y0 - kMargin},
                 {x.x1 + kMargin, x.y1 + kMargin},
                 {x.x0 - kMargin, x.y1 + kMargin}};
  int n = 4;
  for (int i = 0; i < ncells; ++i) {
    n = Clip(poly, n, cells[i]);
    if (n == 0) return;
  }
  double r2 = HUGE_VAL;
  if (near) {
    // the cells of the disk's square (widened by the margin)
    const double r = near->r + kMargin;
    const Affine square[4] = {{1.0, 0.0, r - near->cx}, {-1.0, 0.0, r + near->cx},
                              {0.0, 1.0, r - near->cy}, {0.0, -1.0, r + near->cy}};
    for (const Affine& f : square) {
      n = Clip(poly, n, f);
      if (n == 0) return;
    }
    r2 = near->r * near->r;
  }
  double ylo = poly[0].y, yhi = poly[0].y;
  for (int i = 1; i < n; ++i) ylo = std::fmin(ylo, poly[i].y), yhi = std::fmax(yhi, poly[i].y);
  const int r0 = Row(x, ylo - kMargin), r1 = Row(x, yhi + kMargin);
  for (int r = r0; r <= r1; ++r) {
    // the region's extent over this row: its vertices within the band and
    // its edges' crossings of the band's sides (the convex polygon clipped
    // to the band, without building it)
    const double yl = x.y0 + r * x.ch - kMargin, yh = x.y0 + (r + 1) * x.ch + kMargin;
    double xl = HUGE_VAL, xh = -HUGE_VAL;
    for (int i = 0; i < n; ++i) {
      const TDVector2& p = poly[i];
      const TDVector2& q = poly[(i + 1) % n];
      if (p.y >= yl && p.y <= yh) xl = std::fmin(xl, p.x), xh = std::fmax(xh, p.x);
      for (const double y : {yl, yh})
        if ((p.y < y) != (q.y < y) && p.y != y && q.y != y) {
          const double t = (p.y - y) / (p.y - q.y);
          const double cx = p.x + t * (q.x - p.x);
          xl = std::fmin(xl, cx), xh = std::fmax(xh, cx);
        }
    }
    if (!(xl <= xh)) continue;
    const int c0 = Col(x, xl - kMargin), c1 = Col(x, xh + kMargin);
    // mark the receivers of its cells that lie in the region
    for (int c = r * x.nx + c0; c <= r * x.nx + c1; ++c)
      for (int i = x.cellstart[size_t(c)]; i < x.cellstart[size_t(c) + 1]; ++i) {
        const CellItem& item = x.cellitems[size_t(i)];
        const int k = item.k;
        const TDVector2 p{item.x, item.y};
        bool in = true;
        for (int t = 0; t < ntest && in; ++t) in = test[t](p) >= 0.0;
        if (!in) continue;
        if (near && !((p.x - near->cx) * (p.x - near->cx) + (p.y - near->cy) * (p.y - near->cy) <= r2)) continue;
        x.bits[size_t(k) >> 6] |= uint64_t(1) << (k & 63);
        if (k < *lo) *lo = k;
        if (k > *hi) *hi = k;
      }
  }
}

// The marks in iteration order into x.out, clearing them.
int Collect(Index& x, int lo, int hi, const int** out) {
  if (hi >= 0)
    for (int wi = lo >> 6; wi <= hi >> 6; ++wi) {
      uint64_t word = x.bits[size_t(wi)];
      x.bits[size_t(wi)] = 0;
      while (word) {
        x.out.push_back(wi * 64 + std::countr_zero(word));
        word &= word - 1;
      }
    }
  *out = x.out.data();
  return int(x.out.size());
}

// Largest distance from p to the receivers' box and largest coordinate of
// p and the box: within kMaxSpan and kMaxCoord the margins hold.
bool WithinRange(const Index& x, double px, double py) {
  const double dx = std::fmax(std::fabs(x.x0 - px), std::fabs(x.x1 - px));
  const double dy = std::fmax(std::fabs(x.y0 - py), std::fabs(x.y1 - py));
  const double coord = std::fmax(std::fmax(std::fabs(px), std::fabs(py)),
                                 std::fmax(std::fmax(std::fabs(x.x0), std::fabs(x.x1)),
                                           std::fmax(std::fabs(x.y0), std::fabs(x.y1))));
  return dx * dx + dy * dy <= kMaxSpan * kMaxSpan && coord <= kMaxCoord;
}

}  // namespace

int RxIndexWedge(const TDVector2* image, const TDFacet* f, const int** out, double reach) {
  Index& x = index_;
  x.out.clear();
  *out = x.out.data();
  if (x.positions.empty()) return 0;
  const double Ix = image->x, Iy = image->y;
  const double Ax = f->x1, Ay = f->y1, Dx = f->x2 - f->x1, Dy = f->y2 - f->y1;
  const double L = std::hypot(Dx, Dy);
  if (!(L > 1e-6)) return -1;
  // the image behind the facet (left of its direction), far enough
  const double dI = Cross(Dx, Dy, Ix - Ax, Iy - Ay) / L;
  if (!(dI >= kMinImage)) return -1;
  if (!WithinRange(x, Ix, Iy) || !WithinRange(x, Ax, Ay) || !WithinRange(x, f->x2, f->y2)) return -1;

  // The region at margin m: in front of the line moved back by m, inside
  // the cone through the facet extended by m at both ends.
  const double ux = Dx / L, uy = Dy / L;
  auto region = [&](double m, Affine* g) {
    const double ax = Ax - m * ux - Ix, ay = Ay - m * uy - Iy;            // A' - I
    const double bx = f->x2 + m * ux - Ix, by = f->y2 + m * uy - Iy;      // B' - I
    const double o = Cross(ax, ay, bx, by) > 0.0 ? 1.0 : -1.0;
    // m L - cross(D, p - A)
    g[0] = {Dy, -Dx, m * L - (Dy * Ax - Dx * Ay)};
    // o cross(A' - I, p - I)
    g[1] = {-o * ay, o * ax, o * (ay * Ix - ax * Iy)};
    // o cross(p - I, B' - I)
    g[2] = {o * by, -o * bx, o * (bx * Iy - by * Ix)};
  };
  Affine test[3], cells[3];
  region(kMargin, test);
  region(2.0 * kMargin, cells);
  int lo = int(x.positions.size()), hi = -1;
  // a reach within the covered span narrows the region to its disk
  const Near near{Ix, Iy, reach + kMargin};
  Mark(x, test, 3, cells, 3, &lo, &hi, reach >= 0.0 && reach <= kMaxSpan ? &near : nullptr);
  return Collect(x, lo, hi, out);
}

int RxIndexSectors(const TDVector2* apex, const double* centres, int ncentres, double w, const int** out) {
  Index& x = index_;
  x.out.clear();
  *out = x.out.data();
  if (x.positions.empty()) return 0;
  if (!(w > 0.0 && w <= kMaxSector) || !WithinRange(x, apex->x, apex->y)) return -1;
  for (int i = 0; i < ncentres; ++i)
    if (!std::isfinite(centres[i])) return -1;
  const double px = apex->x, py = apex->y;
  int lo = int(x.positions.size()), hi = -1;
  // Directions within w + d of c: left of the ray at c - w - d, right of
  // the ray at c + w + d (an opening below pi).
  auto sector = [&](double c, double d, Affine* g) {
    const double ax = std::cos(c - w - d), ay = std::sin(c - w - d);
    const double bx = std::cos(c + w + d), by = std::sin(c + w + d);
    g[0] = {-ay, ax, ay * px - ax * py};  // cross(a, p - apex)
    g[1] = {by, -bx, bx * py - by * px};  // cross(p - apex, b)
  };
  for (int i = 0; i < ncentres; ++i) {
    Affine test[2], cells[2];
    sector(centres[i], kAngleMargin, test);
    sector(centres[i], 2.0 * kAngleMargin, cells);
    Mark(x, test, 2, cells, 2, &lo, &hi);
  }
  // near the apex a direction means little: every receiver there
  const Affine box[4] = {{1.0, 0.0, kApexBox - px}, {-1.0, 0.0, kApexBox + px},
                         {0.0, 1.0, kApexBox - py}, {0.0, -1.0, kApexBox + py}};
  Mark(x, box, 4, box, 4, &lo, &hi);
  return Collect(x, lo, hi, out);
}

int RxIndexDisk(const TDVector2* centre, double radius, const int** out) {
  Index& x = index_;
  x.out.clear();
  *out = x.out.data();
  if (x.positions.empty()) return 0;
  const double cx = centre->x, cy = centre->y;
  if (!(radius >= 0.0 && radius <= kMaxSpan) || !WithinRange(x, cx, cy)) return -1;
  const double r = radius + kMargin, r2 = r * r;
  int lo = int(x.positions.size()), hi = -1;
  const int r0 = Row(x, cy - r - kMargin), r1 = Row(x, cy + r + kMargin);
  for (int row = r0; row <= r1; ++row) {
    // the disk's widest part over the row (widened by the margin)
    const double yl = x.y0 + row * x.ch - kMargin, yh = x.y0 + (row + 1) * x.ch + kMargin;
    const double dy = cy < yl ? yl - cy : (cy > yh ? cy - yh : 0.0);
    if (dy > r) continue;
    const double hw = std::sqrt(r2 - dy * dy);
    const int c0 = Col(x, cx - hw - kMargin), c1 = Col(x, cx + hw + kMargin);
    for (int c = row * x.nx + c0; c <= row * x.nx + c1; ++c)
      for (int i = x.cellstart[size_t(c)]; i < x.cellstart[size_t(c) + 1]; ++i) {
        const CellItem& item = x.cellitems[size_t(i)];
        const double ex = item.x - cx, ey = item.y - cy;
        if (!(ex * ex + ey * ey <= r2)) continue;
        const int k = item.k;
        x.bits[size_t(k) >> 6] |= uint64_t(1) << (k & 63);
        if (k < lo) lo = k;
        if (k > hi) hi = k;
      }
  }
  return Collect(x, lo, hi, out);
}

void RxIndexHeights(double* lo, double* hi) {
  *lo = index_.zlo;
  *hi = index_.zhi;
}

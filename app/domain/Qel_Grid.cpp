/*
 * Describes a regular rectangular grid of sample points at one height, and converts between
 * positions and running indices. The bounds and counts are the primary data; Derive computes the
 * spacings and the total from them, so it must run again whenever they change. Samples are
 * numbered row by row with x running fastest, a convention that GetClosest and Position share.
 * Read and Write use the same field order for the text and binary forms.
 */
#include "app/domain/Qel_Grid.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

#include "app/framework/message.h"
#include "kernel/base/token.h"
#include "kernel/scene/ui.h"

Qel_Grid::Qel_Grid() : Qel_Grid(0, 1, 0, 1, 2, 2, 1) {}

Qel_Grid::Qel_Grid(double x0, double x1, double y0, double y1, uint32_t cx, uint32_t cy,
                   double h)
    : xmin(x0), xmax(x1), ymin(y0), ymax(y1), dx(0), dy(0), height(h), nx(cx), ny(cy), n(0) {
  Derive();
}

// Negative counts become 0 before the cast; otherwise they would wrap to huge unsigned values.
Qel_Grid::Qel_Grid(const TDUidata& u)
    : Qel_Grid(u.rxxmin, u.rxxmax, u.rxymin, u.rxymax, uint32_t(std::max(u.nx, 0)),
               uint32_t(std::max(u.ny, 0)), u.rxheight) {}

Qel_Grid Qel_Grid::FromCounts(uint32_t cx, uint32_t cy, double x0, double y0, double x1,
                              double y1, double h) {
  return Qel_Grid(x0, x1, y0, y1, cx, cy, h);
}

Qel_Grid Qel_Grid::FromSpacing(double x0, double y0, double sx, double sy, uint32_t cx,
                               uint32_t cy, double h) {
  // cx - 1.0 is computed in double, so a count of 0 does not wrap. The given spacings are then put
  // back over the derived ones, because rounding could alter them and Intersect compares spacings
  // exactly.
  Qel_Grid g(x0, x0 + sx * (cx - 1.0), y0, y0 + sy * (cy - 1.0), cx, cy, h);
  g.dx = sx;
  g.dy = sy;
  return g;
}

void Qel_Grid::Derive() {
  dx = nx > 1 ? (xmax - xmin) / (nx - 1) : xmax - xmin;
  dy = ny > 1 ? (ymax - ymin) / (ny - 1) : ymax - ymin;
  // A total of 0 marks counts whose product does not fit.
  n = SizeFits(nx, ny) ? nx * ny : 0;
}

// ---- queries

namespace {
uint32_t Closest(double v, double lo, double hi, double d, uint32_t count) {
  if (count == 0) return 0;
  if (v >= hi) return count - 1;
  if (v <= lo) return 0;
  // Rounds to the nearest sample: with lo = 0, d = 5 and count = 3, v = 7.4 gives floor(9.9 / 5) =
  // 1 and v = 7.6 gives floor(10.1 / 5) = 2.
  const double k = std::floor((v - lo + d / 2) / d);
  return k >= count - 1.0 ? count - 1 : uint32_t(k);
}
}  // namespace

uint32_t Qel_Grid::GetClosestX(const leda::point& p) const {
  return Closest(p.xcoord(), xmin, xmax, dx, nx);
}

uint32_t Qel_Grid::GetClosestY(const leda::point& p) const {
  return Closest(p.ycoord(), ymin, ymax, dy, ny);
}

int Qel_Grid::GetClosest(const leda::point& p) const {
  return int(GetClosestX(p) + nx * GetClosestY(p));
}

bool Qel_Grid::InGrid(const leda::point& p) const {
  // Accepts points up to one full spacing outside the bounds on each side.
  return xmin - dx <= p.xcoord() && p.xcoord() <= xmax + dx && ymin - dy <= p.ycoord() &&
         p.ycoord() <= ymax + dy;
}

double Qel_Grid::GetFarestDistance(const leda::point& p) const {
  // The farthest point of a rectangle is always one of its corners, so four distances are enough.
  const leda::point corners[4] = {{xmin, ymin}, {xmin, ymax}, {xmax, ymax}, {xmax, ymin}};
  double d = p.distance(corners[0]);
  for (const leda::point& c : corners) d = std::max(d, p.distance(c));
  return d;
}

leda::point Qel_Grid::Position(int i) const {
  // Inverse of GetClosest's numbering: with nx = 3, index 4 is column 1 of row 1. nx must not be
  // 0.
  const uint32_t k = uint32_t(i);
  return leda::point(xmin + (k % nx) * dx, ymin + (k / nx) * dy);
}

bool Qel_Grid::Intersect(double x0, double y0, double x1, double y1) const {
  return x0 <= xmax && x1 >= xmin && y0 <= ymax && y1 >= ymin;
}

bool Qel_Grid::Intersect(const Qel_Grid& o, Qel_Grid& out) const {
  if (dx != o.dx || dy != o.dy) return false;
  if (!(xmin <= o.xmax && o.xmin <= xmax && ymin <= o.ymax && ymax >= o.ymin)) return false;
  const double x0 = std::max(xmin, o.xmin), y0 = std::max(ymin, o.ymin);
  // Adding 0.5 before floor absorbs rounding in the division. Ranges 0 to 10 and 4 to 20 with dx =
  // 2 start at 4 and give 3 + 1 = 4 columns. On a false return, out is untouched.
  const double cx = std::floor((std::min(xmax, o.xmax) - x0) / dx + 0.5) + 1;
  const double cy = std::floor((std::min(ymax, o.ymax) - y0) / dy + 0.5) + 1;
  out = FromSpacing(x0, y0, dx, dy, uint32_t(cx), uint32_t(cy), height);
  return true;
}

bool Qel_Grid::Offsets(const Qel_Grid& o, int& ox, int& oy) const {
  if (dx != o.dx || dy != o.dy) return false;
  ox = int((xmin - o.xmin) / dx);
  oy = int((ymin - o.ymin) / dy);
  return true;
}

void Qel_Grid::ComputeWindowSize(double f, int w, int& width, int& h) const {
  width = w;
  // Keeps the grid's proportions: 100 by 50 with f = 0 and w = 400 gives 200 + 24 = 224. xmax must
  // exceed xmin.
  h = int(std::ceil((ymax - ymin + f) / (xmax - xmin) * w)) + 24;
}

// ---- files

namespace {
constexpr int kGridMarker = 4;
constexpr const char* kNoGrid = "No grid specified in file.";

// One axis: "[lo_key] lo [hi_key] hi" with lo < hi.  In binary a value that
// is not finite is no grid at all.
bool ReadInterval(int lo_key, int hi_key, double& lo, double& hi, const char* axis) {
  const bool binary = IsBinaryFileFormatIn();
  SkipOptionalToken(lo_key);
  lo = binary ? GetDouble() : GetFiniteDouble();
  SkipOptionalToken(hi_key);
  hi = binary ? GetDouble() : GetFiniteDouble();
  if (TokenErrorPeek()) return false;
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    ErrorMessage(1, kNoGrid);
    return false;
  }
  if (!(hi > lo)) {
    ErrorMessage(1, leda::string("No valid %s interval for grid specified in file.", axis));
    return false;
  }
  return true;
}
}  // namespace

bool Qel_Grid::Read() {
  const bool binary = IsBinaryFileFormatIn();
  uint64_t cx, cy;
  if (binary) {
    const int marker = GetByte();
    // A failed read returns before the marker test, so it does not also raise the "no grid"
    // message.
    if (TokenErrorPeek()) return false;
    if (marker != kGridMarker) {
      ErrorMessage(1, kNoGrid);
      return false;
    }
    cx = GetUInt32();
    cy = GetUInt32();
  } else {
    SkipOptionalToken(TK_GRID);
    SkipOptionalToken(TK_SIZE);
    cx = uint64_t(GetPosInt());
    cy = uint64_t(GetPosInt());
  }
  if (TokenErrorPeek()) return false;
  // Two samples per axis is the minimum accepted; the 64-bit counts are checked before they are
  // narrowed.
  if (cx < 2 || cy < 2 || !SizeFits(cx, cy)) {
    ErrorMessage(1, kNoGrid);
    return false;
  }
  // Members change from here on, so a later failure leaves the grid partly overwritten, with old
  // spacings and total.
  nx = uint32_t(cx);
  ny = uint32_t(cy);
  if (!ReadInterval(TK_XMIN, TK_XMAX, xmin, xmax, "x")) return false;
  if (!ReadInterval(TK_YMIN, TK_YMAX, ymin, ymax, "y")) return false;
  SkipOptionalToken(TK_HEIGHT);
  height = binary ? GetDouble() : GetFiniteDouble();
  if (TokenErrorPeek()) return false;
  if (!std::isfinite(height)) {
    ErrorMessage(1, kNoGrid);
    return false;
  }
  Derive();
  return true;
}

void Qel_Grid::Write() const {
  // The binary form opens with the marker byte that Read checks first.
  if (IsBinaryFileFormatOut())
    PutByte(kGridMarker);
  else
    PutToken(1, TK_GRID);
  PutToken(0, TK_SIZE);
  PutInt(int(nx));
  PutInt(int(ny));
  PutToken(0, TOKEN_NEWLINE);
  PutToken(0, TK_XMIN);
  PutDouble(xmin);
  PutToken(0, TK_XMAX);
  PutDouble(xmax);
  PutToken(0, TK_YMIN);
  PutDouble(ymin);
  PutToken(0, TK_YMAX);
  PutDouble(ymax);
  PutToken(0, TOKEN_NEWLINE);
  PutToken(0, TK_HEIGHT);
  PutDouble(height);
}

std::istream& operator>>(std::istream& in, Qel_Grid& g) {
  Qel_Grid r = g;
  // g is replaced only when all six numbers were read, and through the constructor, so spacings
  // and total match; the height is kept.
  if (in >> r.nx >> r.ny >> r.xmin >> r.xmax >> r.ymin >> r.ymax)
    g = Qel_Grid(r.xmin, r.xmax, r.ymin, r.ymax, r.nx, r.ny, g.height);
  return in;
}

std::ostream& operator<<(std::ostream& out, const Qel_Grid& g) {
  return out << "grid size " << g.nx << " " << g.ny << "\n xmin " << g.xmin << " xmax "
             << g.xmax << " ymin " << g.ymin << " ymax " << g.ymax << "\nheight " << g.height
             << "\n";
}

/*
 * Loads a grid of heights from a text file, computes the samples the file leaves out and paints
 * the result in legend colours. Read points rp at the terrain and opens the file; the handle's
 * callback leads back to ReadBody, which stores the given heights, and Fill then works inwards
 * from the corners. Write takes the same road to WriteBody. The height field counts its owners, so
 * a change made through one terrain shows in its copies.
 */
#include "app/domain/Qel_Terrain.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <istream>
#include <ostream>

#include "app/framework/message.h"
#include "kernel/base/rand.h"
#include "kernel/base/token.h"
#include "kernel/scene/qz_token.h"
#include "platform/leda/drawable.h"

namespace {

// The terrain being read or written by the handle's callbacks.
Qel_Terrain* rp = nullptr;

// Larger grids are taken for damaged files (eight bytes and a bit each).
constexpr uint64_t kMaxSamples = uint64_t(1) << 24;

}  // namespace

// Without initialise the heights read 0 but count as unknown, and value is ignored.
Qel_Heightfield::Qel_Heightfield(unsigned rows, unsigned columns, bool initialise, double value)
    : heights(size_t(rows) * columns, initialise ? value : 0.0),
      known(size_t(rows) * columns, initialise) {}

std::istream& operator>>(std::istream& in, Qel_Heightfield&) { return in; }
std::ostream& operator<<(std::ostream& out, const Qel_Heightfield&) { return out; }

// The range starts inside out, so the first height passed to Widen becomes both minimum and
// maximum.
Qel_Terrain::Qel_Terrain()
    : legend(false, 0, 0, 1), minimum(DBL_MAX), maximum(-DBL_MAX) {}

Qel_Terrain::Qel_Terrain(const leda::string& name)
    : file(name, KIND_TERRAIN, Qel_Terrain_Read, nullptr),
      legend(false, 0, 0, 1),
      minimum(DBL_MAX),
      maximum(-DBL_MAX) {}

Qel_Terrain::Qel_Terrain(const leda::string& name, const Qel_Grid& g)
    : file(name, KIND_TERRAIN, HEADER_ASCII, Qel_Terrain_Write),
      grid(g),
      legend(false, 0, 0, 1),
      heights(new Qel_Heightfield(g.ny, g.nx, true, 0)),
      minimum(DBL_MAX),
      maximum(-DBL_MAX) {}

Qel_Terrain::Qel_Terrain(const Qel_Terrain& o)
    : file(o.file.name.Name(), KIND_TERRAIN, Qel_Terrain_Read, nullptr),
      grid(o.grid),
      legend(o.legend),
      heights(o.heights),
      minimum(o.minimum),
      maximum(o.maximum),
      roughness(o.roughness) {
  if (heights) ++heights->owners;
}

Qel_Terrain& Qel_Terrain::operator=(const Qel_Terrain& o) {
  if (this == &o) return *this;
  // When both terrains already share a field with two owners, the count runs 2, 3, 2 and the field
  // outlives the assignment. The file handle is not assigned.
  if (o.heights) ++o.heights->owners;
  Release();
  heights = o.heights;
  grid = o.grid;
  legend = o.legend;
  minimum = o.minimum;
  maximum = o.maximum;
  roughness = o.roughness;
  return *this;
}

Qel_Terrain::~Qel_Terrain() { Release(); }

void Qel_Terrain::Release() {
  if (heights && --heights->owners == 0) delete heights;
  heights = nullptr;
}

void Qel_Terrain::Widen(double h) {
  minimum = std::min(minimum, h);
  maximum = std::max(maximum, h);
}

// ---- files

int Qel_Terrain::Read(const leda::string& name) {
  // a terrain made empty has a handle without callbacks
  file.type = KIND_TERRAIN;
  file.reader = Qel_Terrain_Read;
  // The callbacks take no arguments, so rp tells them which terrain to work on; two terrains
  // cannot be read at the same time.
  rp = this;
  const int ok = file.OpenAndRead(name);
  rp = nullptr;
  if (!ok) return 0;
  Fill();
  // The factor is 1/13: heights from 0 to 130 give a step of 10 and a legend starting at -5, whose
  // 14 steps end at 135. The lowest and highest heights thus sit in the middle of the end steps.
  const double step = (maximum - minimum) * 0.07692307692307693;
  legend.UseLegend(14, minimum - step / 2, step);
  return 1;
}

int Qel_Terrain::Write(int) {
  rp = this;
  const int ok = file.OpenAndWrite();
  rp = nullptr;
  return ok;
}

int Qel_Terrain::ReadBody() {
  const int form = ReadHeader(KIND_TERRAIN);
  if (form == 0) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Terrain file has unknown format.");
    return 0;
  }
  if (form == HEADER_BINARY) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Terrain file has unsupported binary format.");
    return 0;
  }
  // The old field is dropped once the header is accepted, so a file of the wrong format leaves the
  // heights as they were.
  Release();
  SkipOptionalToken(TK_TERRAIN);
  SkipOptionalToken(TK_RMS);
  roughness = GetFiniteDouble();
  if (TokenErrorPeek() || !grid.Read()) return 0;
  // Multiplied in 64 bits, since 65536 by 65536 would wrap to 0 in 32 bits and pass the test.
  if (uint64_t(grid.nx) * grid.ny > kMaxSamples) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Terrain grid too large.");
    return 0;
  }
  heights = new Qel_Heightfield(grid.ny, grid.nx, false, 0);
  for (;;) {
    // Samples may come in any order, and a repeated index keeps its last height. The end token is
    // put back for the next reader.
    if (NextToken() == TOKEN_END) {
      PopToken();
      break;
    }
    PopToken();
    const int index = GetInt();
    const double h = GetFiniteDouble();
    if (TokenErrorPeek()) return 0;
    // the file format asks for indices below nx ny
    if (index < 0 || size_t(index) >= heights->Size()) {
      UnExpectedValue();
      return 0;
    }
    (*heights)[size_t(index)] = h;
    heights->known[size_t(index)] = true;
    Widen(h);
  }
  // the fill starts from the corners
  const uint32_t nx = grid.nx, ny = grid.ny;
  // With nx 4 and ny 3 these are samples 0, 3, 8 and 11.
  for (uint32_t c : {0u, nx - 1, nx * (ny - 1), nx * ny - 1}) {
    if (!heights->known[c]) {
      ErrorMessage(MESSAGE_ACKNOWLEDGE, "Terrain file lacks the height of a grid corner.");
      return 0;
    }
  }
  return 1;
}

void Qel_Terrain::WriteBody() const {
  PutToken(1, TK_TERRAIN);
  PutDouble(roughness);
  PutToken(0, TOKEN_NEWLINE);
  grid.Write();
  PutToken(0, TOKEN_NEWLINE);
  if (!heights) return;
  // Computed heights are written along with measured ones, so a file written after Fill has no
  // gaps.
  for (size_t i = 0; i < heights->Size(); ++i) {
    PutInt(int(i));
    PutDouble((*heights)[i]);
    PutToken(0, TOKEN_NEWLINE);
  }
}

int Qel_Terrain_Read() { return rp ? rp->ReadBody() : 0; }

void Qel_Terrain_Write() {
  if (rp) rp->WriteBody();
}

// ---- fill

double Qel_Terrain::MidPointSegment(double d, double h1, double h2) const {
  const double mean = (h1 + h2) / 2;
  if (d == 0 || h1 == h2) return mean;
  // The spread stays below both the distance and the height difference: d 100 and heights 25 apart
  // give 1 / (0.01 + 0.04) = 20, which roughness and the random deviate then scale. Zero in either
  // was answered above, before it could divide.
  return mean + NorDeviate(1) * roughness / (1 / d + 1 / std::fabs(h1 - h2));
}

double Qel_Terrain::MidPointPatch(double d, double h1, double h2, double h3, double h4) const {
  const double mean = (h1 + h2 + h3 + h4) / 4;
  const double span = std::max({h1, h2, h3, h4}) - std::min({h1, h2, h3, h4});
  if (d == 0 || span == 0) return mean;
  return mean + NorDeviate(1) * roughness / (1 / d + 1 / span);
}

void Qel_Terrain::Set(uint32_t i, double value) {
  if (heights->known[i]) return;
  (*heights)[i] = value;
  heights->known[i] = true;
  Widen(value);
}

// Both ends must be known. From 0 to 4 it sets 2, then 1, then 3; a middle that the file gave is
// kept and serves as an end for both halves. Neighbours have mid equal to a, which ends the
// recursion.
void Qel_Terrain::RecRow(uint32_t a, uint32_t b) {
  const uint32_t mid = (a + b) / 2;
  if (mid == a) return;
  if (!heights->known[mid]) {
    const double xa = grid.xmin + (a % grid.nx) * grid.dx, xb = grid.xmin + (b % grid.nx) * grid.dx;
    Set(mid, MidPointSegment(std::fabs(xa - xb), (*heights)[a], (*heights)[b]));
  }
  RecRow(a, mid);
  RecRow(mid, b);
}

// Here a and b are row numbers, not sample indices; the samples lie in column 0.
void Qel_Terrain::RecCol(uint32_t a, uint32_t b) {
  const uint32_t mid = (a + b) / 2;
  if (mid == a) return;
  const uint32_t nx = grid.nx;
  if (!heights->known[mid * nx])
    Set(mid * nx, MidPointSegment(double(b - a) * grid.dy, (*heights)[a * nx], (*heights)[b * nx]));
  RecCol(a, mid);
  RecCol(mid, b);
}

// Expects the lower and left edges to be known and computes the inside with the upper and right
// edges. From (0, 0) to (4, 4) it sets (2, 2), (2, 4) and (4, 2) before going into the quarters.
void Qel_Terrain::RecSquare(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
  const uint32_t nx = grid.nx;
  const uint32_t xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
  auto at = [&](uint32_t x, uint32_t y) { return (*heights)[x + nx * y]; };
  auto fresh = [&](uint32_t x, uint32_t y) { return !heights->known[x + nx * y]; };
  if (xm != x0) {
    if (ym != y0 && fresh(xm, ym))
      Set(xm + nx * ym, MidPointPatch(double(y1 - y0) * grid.dy, at(x0, y0), at(x1, y0),
                                      at(x1, y1), at(x0, y1)));
    if (fresh(xm, y1))
      Set(xm + nx * y1, MidPointSegment(double(x1 - x0) * grid.dx, at(x0, y1), at(x1, y1)));
    // The lower left quarter goes first, because it computes the lower edge of the quarter above
    // it and the left edge of the one beside it.
    if (ym != y0) RecSquare(x0, y0, xm, ym);
    RecSquare(x0, ym, xm, y1);
  }
  if (ym != y0) {
    if (fresh(x1, ym))
      Set(x1 + nx * ym, MidPointSegment(double(y1 - y0) * grid.dy, at(x1, y0), at(x1, y1)));
    RecSquare(xm, y0, x1, ym);
  }
  if (xm != x0 || ym != y0) RecSquare(xm, ym, x1, y1);
}

void Qel_Terrain::Fill() {
  if (!heights) return;
  // Row 0 and column 0 come first, since RecSquare reads them but does not compute them.
  RecRow(0, grid.nx - 1);
  RecCol(0, grid.ny - 1);
  RecSquare(0, 0, grid.nx - 1, grid.ny - 1);
}

// ---- drawing and bounds

leda::point Qel_Terrain::LowerLeft() const {
  // Samples lie at cell centres, so the bounds reach half a cell further: xmin 0 with dx 10 gives
  // -5.
  return leda::point(grid.xmin - grid.dx / 2, grid.ymin - grid.dy / 2);
}

leda::point Qel_Terrain::UpperRight() const {
  return leda::point(grid.xmax + grid.dx / 2, grid.ymax + grid.dy / 2);
}

void Qel_Terrain::Draw(leda::drawable& d) const {
  if (!heights) return;
  for (uint32_t iy = 0; iy < grid.ny; ++iy)
    for (uint32_t ix = 0; ix < grid.nx; ++ix) {
      const double x = grid.xmin + ix * grid.dx, y = grid.ymin + iy * grid.dy;
      d.draw_box(x - grid.dx / 2, y - grid.dy / 2, x + grid.dx / 2, y + grid.dy / 2,
                 legend.Color((*heights)[ix + grid.nx * iy]));
    }
}

std::istream& operator>>(std::istream& in, Qel_Terrain&) { return in; }
std::ostream& operator<<(std::ostream& out, const Qel_Terrain&) { return out; }

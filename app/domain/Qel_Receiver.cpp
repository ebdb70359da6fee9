/*
 * Turns receiver set-ups, built from the settings record or read as tokens, into the receiver
 * block of `uidata`, and also measures, draws and writes them. Each SetUidata passes the antenna
 * on first. The point list copies its points into the kernel's input points, while grid heights
 * and the region mask are lent by pointer, so the set-up must outlive their use. The region
 * carries derived state: its mask follows from grid and polygon and has to be rebuilt with
 * RegionUpdate when either changes. Colours, the selected sample and the default antenna come from
 * the global `uidata_cpp`.
 */
#include "app/domain/Qel_Receiver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "app/framework/message.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/base/barray.h"
#include "kernel/base/token.h"
#include "kernel/scene/antenna.h"
#include "kernel/scene/file_read.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"
#include "platform/leda/drawable.h"
#include "platform/leda/ps_file.h"

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// Takes the extreme of x and y separately, so the corner need not be one of the points: (2, 5) and
// (4, 1) give the lower corner (2, 1). The start values lie at the opposite extreme, so the first
// point replaces both.
template <typename Points, typename Get>
leda::point Corner(const Points& points, Get get, bool lower) {
  double x = lower ? DBL_MAX : -DBL_MAX, y = x;
  for (const auto& p : points) {
    leda::point q = get(p);
    x = lower ? std::min(x, q.xcoord()) : std::max(x, q.xcoord());
    y = lower ? std::min(y, q.ycoord()) : std::max(y, q.ycoord());
  }
  return leda::point(x, y);
}

double Distance3(double x, double y, double z, const double* p) {
  return std::sqrt((p[2] - z) * (p[2] - z) + (p[0] - x) * (p[0] - x) + (p[1] - y) * (p[1] - y));
}

// [point] x y [height] z
bool ReadPointHeight(double& x, double& y, double& z) {
  // Both keywords may be absent: `1 2 3` reads the same as `point 1 2 height 3`.
  SkipOptionalToken(TK_POINT);
  x = GetFiniteDouble();
  y = GetFiniteDouble();
  SkipOptionalToken(TK_HEIGHT);
  z = GetFiniteDouble();
  // One check covers all three numbers, because an error stays pending until it is looked at here.
  // On false, x, y and z must not be used.
  return TokenErrorPeek() == 0;
}

void WritePointHeight(const leda::point& p, double z) {
  PutToken(0, TK_POINT);
  TDVector2 v{p.xcoord(), p.ycoord()};
  PutVector2(&v);
  PutToken(0, TK_HEIGHT);
  PutDouble(z);
}

// The store's receiver colours for sample i.
leda::color SampleColour(int i) {
  return i == uidata_cpp.rx_selected ? uidata_cpp.colors[COL_RECEIVER_SELECT]
                                     : uidata_cpp.colors[COL_RECEIVER];
}

// The grid's samples as points (only those in `mask` when there is one).
void DrawSamples(const Qel_Grid& g, const TDBarray* mask, leda::drawable& d) {
  for (Qel_Grid::iterator it(g); !it.Last(); it++) {
    if (mask && !BarrayGet(mask, it.Index())) continue;
    const leda::point p = it.Position();
    d.draw_point(p.xcoord(), p.ycoord(), SampleColour(it.Index()));
  }
}

// No receivers for the kernel: the type that builds an empty set.
void HandOverNothing() {
  uidata.rxkind = RECEIVER_NONE;
  UiIPointsDestroy();
}

// The grid block of the record; false (and nothing handed over) when the
// kernel could not number the grid.
bool GridToUidata(const Qel_Grid& g, int type) {
  // A grid needs at least two samples in each direction: 1 x 50 hands over no receivers although
  // it has samples.
  if (g.nx < 2 || g.ny < 2 || g.n == 0) {
    HandOverNothing();
    return false;
  }
  uidata.rxkind = type;
  uidata.rxheight = g.height;
  uidata.nx = int(g.nx);
  uidata.ny = int(g.ny);
  uidata.rxxmin = g.xmin;
  uidata.rxymin = g.ymin;
  uidata.rxxmax = g.xmax;
  uidata.rxymax = g.ymax;
  // Pointers left by an earlier set-up are cleared here. A caller with heights or a mask of its
  // own must therefore set them after this call.
  uidata.gridheights = nullptr;
  uidata.regionmask = nullptr;
  return true;
}

}  // namespace

// ---- base

Qel_Receiver::Qel_Receiver()
    : antenna(uidata_cpp.rx_antenna ? uidata_cpp.rx_antenna->Clone() : nullptr) {}

// The antenna is cloned, not shared, because each receiver deletes its own in the destructor.
Qel_Receiver::Qel_Receiver(const Qel_Receiver& other)
    : relative(other.relative),
      kind(other.kind),
      antenna(other.antenna ? other.antenna->Clone() : nullptr) {}

Qel_Receiver& Qel_Receiver::operator=(const Qel_Receiver& other) {
  if (this == &other) return *this;
  relative = other.relative;
  kind = other.kind;
  // The clone is complete before SetAntenna deletes the old antenna.
  SetAntenna(other.antenna ? other.antenna->Clone() : nullptr);
  return *this;
}

Qel_Receiver::~Qel_Receiver() { delete antenna; }

void Qel_Receiver::SetAntenna(Qel_Antenna* a) {
  // Handing back the antenna already held must do nothing; otherwise it would be deleted and then
  // kept.
  if (a == antenna) return;
  delete antenna;
  antenna = a;
}

bool Qel_Receiver::ReadAntenna() {
  // The previous antenna is deleted even when reading fails, and the receiver then has none.
  SetAntenna(AntennaRead(ANTENNA_RECEIVING));
  return antenna != nullptr;
}

void Qel_Receiver::WriteTail() const {
  PutToken(0, TOKEN_NEWLINE);
  if (antenna) antenna->Write();
  PutToken(0, TOKEN_END);
}

void Qel_Receiver::Draw(leda::ps_file* f) const {
  if (f) Draw(static_cast<leda::drawable&>(*f));
}

void Qel_Receiver::AntennaSetUidata() const {
  if (antenna) antenna->SetUidata();
}

// ---- point list

Qel_Receiver_List::Qel_Receiver_List(const TDUidata& u) {
  kind = 1;
  AddList(u);
}

int Qel_Receiver_List::AddList(const TDUidata& u) {
  // Input points are packed as x, y, z triples, so point k starts at 3 * k. A record without input
  // points adds nothing and answers 0.
  for (int k = 0; u.inpoints && k < u.ninpoints; ++k) {
    const double* p = u.inpoints + 3 * k;
    // The index is the size before the insertion: with 4 points present the new one becomes number
    // 4, which keeps index and vector position equal.
    points.push_back(Qel_Receiver_Point{int(points.size()), leda::point(p[0], p[1]), p[2]});
  }
  return u.inpoints ? u.ninpoints : 0;
}

// Takes only the first input point of the record, unlike AddList, and ignores the rest.
void Qel_Receiver_List::Add(const TDUidata& u) {
  if (!u.inpoints || u.ninpoints < 1) return;
  const double* p = u.inpoints;
  points.push_back(Qel_Receiver_Point{int(points.size()), leda::point(p[0], p[1]), p[2]});
}

double Qel_Receiver_List::Distance(int i, const double* p) const {
  if (!InRange(i)) return DBL_MAX;
  const Qel_Receiver_Point& q = points[size_t(i)];
  return Distance3(q.position.xcoord(), q.position.ycoord(), q.height, p);
}

double Qel_Receiver_List::Height(int i) const {
  return InRange(i) ? points[size_t(i)].height : kNoValue;
}

// Compares in the plane, without heights. The strict comparison lets the earliest of equally near
// points win; an empty list answers -1.
int Qel_Receiver_List::GetClosest(const leda::point& q) const {
  int best = -1;
  double bd = DBL_MAX;
  for (const Qel_Receiver_Point& p : points) {
    const double d = q.distance(p.position);
    if (d < bd) {
      bd = d;
      best = p.index;
    }
  }
  return best;
}

// An empty list answers the start value -DBL_MAX, not 0.
double Qel_Receiver_List::GetFarestDistance(const leda::point& q) const {
  double d = -DBL_MAX;
  for (const Qel_Receiver_Point& p : points) d = std::max(d, q.distance(p.position));
  return d;
}

leda::point Qel_Receiver_List::LowerLeft() const {
  return Corner(points, [](const Qel_Receiver_Point& p) { return p.position; }, true);
}
leda::point Qel_Receiver_List::UpperRight() const {
  return Corner(points, [](const Qel_Receiver_Point& p) { return p.position; }, false);
}

void Qel_Receiver_List::Draw(leda::drawable& d) const {
  for (const Qel_Receiver_Point& p : points)
    d.draw_point(p.position.xcoord(), p.position.ycoord(), SampleColour(p.index));
}

bool Qel_Receiver_List::Read() {
  int code = NextToken();
  int n;
  if (code == TK_SIMPLE) {
    SkipOptionalToken(TK_INDEX);
    // The index of a single point is read past and dropped; the point is numbered 0 below.
    GetPosInt();
    n = 1;
  } else if (code == TK_LIST) {
    SkipOptionalToken(TK_NUMBER);
    n = GetPosInt();
  } else {
    UnExpectedToken();
    return false;
  }
  if (TokenErrorPeek()) return false;
  for (int k = 0; k < n; ++k) {
    double x, y, z;
    if (!ReadPointHeight(x, y, z)) return false;
    // Numbering starts at 0 with each Read, so index and vector position agree only if the list
    // was empty before.
    points.push_back(Qel_Receiver_Point{k, leda::point(x, y), z});
  }
  return ReadAntenna();
}

void Qel_Receiver_List::Write() const {
  PutToken(1, TK_RECEIVER);
  // A list of exactly one point is written in the `simple` form with index 0, which Read accepts
  // as one point; other sizes, zero included, use `list` with a count.
  if (points.size() == 1) {
    PutToken(1, TK_SIMPLE);
    PutInt(0);
  } else {
    PutToken(1, TK_LIST);
    PutToken(0, TK_NUMBER);
    PutInt(int(points.size()));
  }
  for (const Qel_Receiver_Point& p : points) WritePointHeight(p.position, p.height);
  WriteTail();
}

void Qel_Receiver_List::SetUidata() const {
  AntennaSetUidata();
  uidata.rxkind = RECEIVER_LOCLIST;
  // the kernel builds its list from the input points: an empty list must
  // not leave those of the last pick behind
  if (points.empty()) {
    UiIPointsDestroy();
    return;
  }
  // Same triple layout as AddList reads: point 2 fills p[6], p[7] and p[8].
  double* p = UiIPointsCreate(int(points.size()));
  for (size_t k = 0; k < points.size(); ++k) {
    p[3 * k] = points[k].position.xcoord();
    p[3 * k + 1] = points[k].position.ycoord();
    p[3 * k + 2] = points[k].height;
  }
}

// ---- trajectory

Qel_Receiver_Tra::Qel_Receiver_Tra(const TDUidata& u) : trajectory(u) { kind = 2; }

// All samples of a route share its one height; the index only decides between that and NaN.
double Qel_Receiver_Tra::Height(int i) const {
  return InRange(i) ? trajectory.Height() : kNoValue;
}

void Qel_Receiver_Tra::Draw(leda::drawable& d) const {
  trajectory.Draw(d, uidata_cpp.rx_selected, uidata_cpp.colors[COL_RECEIVER],
                  uidata_cpp.colors[COL_RECEIVER_SELECT], uidata_cpp.draw_rx_points);
}

bool Qel_Receiver_Tra::Read() {
  if (!trajectory.Read()) return false;
  return ReadAntenna();
}

void Qel_Receiver_Tra::Write() const {
  PutToken(1, TK_RECEIVER);
  trajectory.Write();
  WriteTail();
}

void Qel_Receiver_Tra::SetUidata() const {
  AntennaSetUidata();
  trajectory.SetUidata();
}

// ---- area

Qel_Receiver_Grid::Qel_Receiver_Grid(const TDUidata& u) : grid(u) { kind = 3; }

// Uses Height(i), so relative heights count in the distance once they have been computed.
double Qel_Receiver_Grid::Distance(int i, const double* p) const {
  if (!InRange(i)) return DBL_MAX;
  const leda::point s = grid.Position(i);
  return Distance3(s.xcoord(), s.ycoord(), Height(i), p);
}

double Qel_Receiver_Grid::Height(int i) const {
  if (!InRange(i)) return kNoValue;
  // The array is used only while it has one entry per sample. When it is empty, or the grid's
  // sample count has changed since, every sample falls back to the common grid height.
  return heights.size() == grid.n ? heights[size_t(i)] : grid.height;
}

leda::point Qel_Receiver_Grid::LowerLeft() const { return grid.CellsLowerLeft(); }
leda::point Qel_Receiver_Grid::UpperRight() const { return grid.CellsUpperRight(); }

void Qel_Receiver_Grid::Draw(leda::drawable& d) const {
  // Without the draw_rx_points setting only the outline of the cells is drawn, not the samples.
  if (uidata_cpp.draw_rx_points) {
    DrawSamples(grid, nullptr, d);
    return;
  }
  const leda::point a = LowerLeft(), b = UpperRight();
  d.draw_rectangle(a.xcoord(), a.ycoord(), b.xcoord(), b.ycoord(),
                   uidata_cpp.colors[COL_RECEIVER]);
}

bool Qel_Receiver_Grid::Read() {
  if (!grid.Read()) return false;
  int code = NextToken();
  if (code == TK_RELATIVE) {
    relative = 1;
  } else {
    relative = 0;
    // Neither keyword is required: absolute is the default, and a token of another kind is given
    // back for the antenna reader.
    if (code != TK_ABSOLUTE) PopToken();
  }
  return ReadAntenna();
}

void Qel_Receiver_Grid::Write() const {
  PutToken(1, TK_RECEIVER);
  grid.Write();
  // `absolute` is never written, since Read assumes it when `relative` is missing.
  if (relative) PutToken(1, TK_RELATIVE);
  WriteTail();
}

void Qel_Receiver_Grid::SetRelativeHeight() {
  relative = 1;
  // Read only sets the flag; the array is filled here and must be refilled after the grid or the
  // environment changes. With 12 under a sample and a grid height of 1.5 the entry becomes 13.5.
  heights.resize(grid.n);
  for (Qel_Grid::iterator it(grid); !it.Last(); it++)
    heights[size_t(it.Index())] = uidata_cpp.EntityHeight(it.Position()) + grid.height;
}

void Qel_Receiver_Grid::SetUidata() const {
  AntennaSetUidata();
  if (!GridToUidata(grid, RECEIVER_GRID)) return;
  // the kernel's grid refers to the array while this set-up lives
  if (heights.size() == grid.n) uidata.gridheights = const_cast<double*>(heights.data());
}

// ---- region

Qel_Receiver_Region::Qel_Receiver_Region(const TDUidata& u) : grid(u) {
  kind = 4;
  std::vector<leda::point> v;
  // Only x and y of each input triple become a corner; the z value is ignored, as the samples take
  // the grid's height.
  for (int k = 0; u.inpoints && k < u.ninpoints; ++k)
    v.push_back(leda::point(u.inpoints[3 * k], u.inpoints[3 * k + 1]));
  polygon = leda::polygon(v);
  // The mask is created before the test so that a polygon that is not simple still leaves one of
  // full size, with nothing marked.
  mask = BarrayCreate(int(grid.n));
  if (polygon.is_simple())
    RegionUpdate();
  else
    ErrorMessage(1, "Receiver region is not simple.");
}

Qel_Receiver_Region::Qel_Receiver_Region(const Qel_Receiver_Region& o)
    : Qel_Receiver(o), grid(o.grid), polygon(o.polygon), mask(BarrayCopy(o.mask)) {}

Qel_Receiver_Region& Qel_Receiver_Region::operator=(const Qel_Receiver_Region& o) {
  if (this == &o) return *this;
  Qel_Receiver::operator=(o);
  grid = o.grid;
  polygon = o.polygon;
  // Copied before the old mask is destroyed, so the member never refers to a freed one.
  TDBarray* copy = BarrayCopy(o.mask);
  BarrayDestroy(mask);
  mask = copy;
  return *this;
}

// After the kernel's allocator has been released at exit the mask goes
// with it.
Qel_Receiver_Region::~Qel_Receiver_Region() {
  if (ZuHaveMemory()) BarrayDestroy(mask);
}

// Must run after a change of grid or polygon, since Inside, Distance and the hand-over rely on the
// mask. It frees the old mask, so pointers obtained from Mask() or left in the record no longer
// hold.
int Qel_Receiver_Region::RegionUpdate() {
  BarrayDestroy(mask);
  mask = BarrayCreate(int(grid.n));
  // A negative area means clockwise corners: (0,0), (0,1), (1,1), (1,0) has area -1 and is
  // reversed.
  if (polygon.area() < 0) polygon = polygon.reversed();
  std::vector<unsigned char> in;
  // The result is indexed like the grid's samples, so entry i can mark sample i directly.
  polygon.inside_lattice(grid.xmin, grid.dx, int(grid.nx), grid.ymin, grid.dy, int(grid.ny), in);
  for (size_t i = 0; i < in.size() && i < grid.n; ++i)
    if (in[i]) BarraySet(mask, int(i));
  return int(grid.n);
}

bool Qel_Receiver_Region::Inside(int i) const { return InRange(i) && BarrayGet(mask, i); }

int Qel_Receiver_Region::InsideCount() const { return mask ? mask->nset : 0; }

double Qel_Receiver_Region::Distance(int i, const double* p) const {
  if (!Inside(i)) return DBL_MAX;
  const leda::point s = grid.Position(i);
  return Distance3(s.xcoord(), s.ycoord(), grid.height, p);
}

// Answers for every node of the grid, also those outside the polygon, where Distance gives
// DBL_MAX.
double Qel_Receiver_Region::Height(int i) const { return InRange(i) ? grid.height : kNoValue; }

int Qel_Receiver_Region::GetClosest(const leda::point& q) const {
  // Lifting the query point to the grid height removes the vertical part, leaving the distance in
  // the plane.
  const double p[3] = {q.xcoord(), q.ycoord(), grid.height};
  int best = 0;
  double bd = DBL_MAX;
  // Runs downwards with a strict comparison, so of equally near samples the highest number wins: 7
  // before 3. If no sample lies inside, the answer stays 0, not -1 as for an empty list.
  for (int i = Number() - 1; i >= 0; --i) {
    const double d = Distance(i, p);
    if (d < bd) {
      bd = d;
      best = i;
    }
  }
  return best;
}

// Measures to the corners, not the samples: the farthest point of a polygon is always a corner, so
// this bounds the distance to every sample inside.
double Qel_Receiver_Region::GetFarestDistance(const leda::point& q) const {
  double d = -DBL_MAX;
  for (const leda::point& v : polygon.vertices()) d = std::max(d, q.distance(v));
  return d;
}

leda::point Qel_Receiver_Region::LowerLeft() const { return grid.CellsLowerLeft(); }
leda::point Qel_Receiver_Region::UpperRight() const { return grid.CellsUpperRight(); }

void Qel_Receiver_Region::Draw(leda::drawable& d) const {
  if (uidata_cpp.draw_rx_points) {
    // DrawSamples takes a null mask as "draw all", so a region without a mask has to be stopped
    // here.
    if (mask) DrawSamples(grid, mask, d);
    return;
  }
  std::vector<double> xs, ys;
  for (const leda::point& v : polygon.vertices()) {
    xs.push_back(v.xcoord());
    ys.push_back(v.ycoord());
  }
  d.draw_polygon(xs, ys, uidata_cpp.colors[COL_RECEIVER]);
}

bool Qel_Receiver_Region::Read() {
  if (!grid.Read()) return false;
  SkipOptionalToken(TK_REGION);
  SkipOptionalToken(TK_POLYGON);
  SkipOptionalToken(TK_NUMBER);
  const int n = GetPosInt();
  if (TokenErrorPeek()) return false;
  std::vector<leda::point> v;
  for (int k = 0; k < n; ++k) {
    SkipOptionalToken(TK_POINT);
    const double x = GetFiniteDouble();
    // Each coordinate is checked before the next token is fetched, so reading stops at the number
    // that caused the error.
    if (TokenErrorPeek() || !CoordinateInRange(x)) return false;
    const double y = GetFiniteDouble();
    if (TokenErrorPeek() || !CoordinateInRange(y)) return false;
    v.push_back(leda::point(x, y));
  }
  polygon = leda::polygon(v);
  if (!polygon.is_simple()) {
    ErrorMessage(1, "Receiver region is not simple.");
    return false;
  }
  if (!ReadAntenna()) return false;
  // Comes last because it needs both the new grid and a polygon known to be simple.
  RegionUpdate();
  return true;
}

void Qel_Receiver_Region::Write() const {
  PutToken(1, TK_RECEIVER);
  PutToken(1, TK_REGION);
  grid.Write();
  PutToken(0, TOKEN_NEWLINE);
  PutToken(1, TK_POLYGON);
  PutToken(0, TK_NUMBER);
  PutInt(polygon.size());
  for (const leda::point& p : polygon.vertices()) {
    PutToken(0, TK_POINT);
    TDVector2 v{p.xcoord(), p.ycoord()};
    PutVector2(&v);
    PutToken(0, TOKEN_NEWLINE);
  }
  // WriteTail is not used here: the last corner has already ended its line, and it would add
  // another line end.
  if (antenna) antenna->Write();
  PutToken(0, TOKEN_END);
}

void Qel_Receiver_Region::SetUidata() const {
  AntennaSetUidata();
  // The mask must cover every sample before the grid block is filled in; a mask smaller than the
  // grid counts as no mask.
  if (BarraySize(mask) < int(grid.n) || !GridToUidata(grid, RECEIVER_REGION)) {
    HandOverNothing();
    return;
  }
  // Set after GridToUidata, which clears this field. The record borrows the mask, so the region
  // must not be updated, assigned to or destroyed while the kernel uses it.
  uidata.regionmask = mask;
}

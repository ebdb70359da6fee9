#include "app/domain/Qel_Receiver.h"

#include <algorithm>
#include <cfloat>

#include "app/framework/message.h"
#include "kernel/base/token.h"
#include "kernel/scene/antenna.h"

namespace {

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

// [point] x y [height] z
bool ReadPointHeight(double& x, double& y, double& z) {
  SkipOptionalToken(TK_POINT);
  x = GetFiniteDouble();
  y = GetFiniteDouble();
  SkipOptionalToken(TK_HEIGHT);
  z = GetFiniteDouble();
  return TokenErrorPeek() == 0;
}

void WritePointHeight(const leda::point& p, double z) {
  PutToken(0, TK_POINT);
  TDVector2 v{p.xcoord(), p.ycoord()};
  PutVector2(&v);
  PutToken(0, TK_HEIGHT);
  PutDouble(z);
}

// Sign of the cross product (b - a) x (c - a).
int Orientation(const leda::point& a, const leda::point& b, const leda::point& c) {
  double d = (b.xcoord() - a.xcoord()) * (c.ycoord() - a.ycoord()) -
             (b.ycoord() - a.ycoord()) * (c.xcoord() - a.xcoord());
  return d > 0 ? 1 : d < 0 ? -1 : 0;
}

bool OnSegment(const leda::point& a, const leda::point& b, const leda::point& p) {
  return std::min(a.xcoord(), b.xcoord()) <= p.xcoord() && p.xcoord() <= std::max(a.xcoord(), b.xcoord()) &&
         std::min(a.ycoord(), b.ycoord()) <= p.ycoord() && p.ycoord() <= std::max(a.ycoord(), b.ycoord());
}

bool SegmentsMeet(const leda::point& a, const leda::point& b, const leda::point& c,
                  const leda::point& d) {
  int o1 = Orientation(a, b, c), o2 = Orientation(a, b, d);
  int o3 = Orientation(c, d, a), o4 = Orientation(c, d, b);
  if (o1 != o2 && o3 != o4 && o1 * o2 <= 0 && o3 * o4 <= 0 &&
      !(o1 == 0 && !OnSegment(a, b, c)) && !(o2 == 0 && !OnSegment(a, b, d)) &&
      !(o3 == 0 && !OnSegment(c, d, a)) && !(o4 == 0 && !OnSegment(c, d, b)))
    return true;
  return (o1 == 0 && OnSegment(a, b, c)) || (o2 == 0 && OnSegment(a, b, d)) ||
         (o3 == 0 && OnSegment(c, d, a)) || (o4 == 0 && OnSegment(c, d, b));
}

double SignedArea(const std::vector<leda::point>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const leda::point& u = p[i];
    const leda::point& v = p[(i + 1) % p.size()];
    a += u.xcoord() * v.ycoord() - v.xcoord() * u.ycoord();
  }
  return a / 2;
}

}  // namespace

bool PolygonIsSimple(const std::vector<leda::point>& p) {
  size_t n = p.size();
  if (n < 3) return false;
  for (size_t i = 0; i < n; ++i) {
    const leda::point& a = p[i];
    const leda::point& b = p[(i + 1) % n];
    if (a == b) return false;
    for (size_t j = i + 1; j < n; ++j) {
      bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
      const leda::point& c = p[j];
      const leda::point& d = p[(j + 1) % n];
      if (neighbours) {
        // neighbours share a vertex; they must not fold back onto each other
        const leda::point& shared = j == i + 1 ? b : a;
        const leda::point& u = j == i + 1 ? a : b;
        const leda::point& v = j == i + 1 ? d : c;
        double dot = (u.xcoord() - shared.xcoord()) * (v.xcoord() - shared.xcoord()) +
                     (u.ycoord() - shared.ycoord()) * (v.ycoord() - shared.ycoord());
        if (Orientation(u, shared, v) == 0 && dot > 0) return false;
        continue;
      }
      if (SegmentsMeet(a, b, c, d)) return false;
    }
  }
  return true;
}

// ---- base

Qel_Receiver::Qel_Receiver(const Qel_Receiver& other)
    : relative(other.relative),
      kind(other.kind),
      antenna(other.antenna ? other.antenna->Clone() : nullptr) {}

Qel_Receiver::~Qel_Receiver() { delete antenna; }

void Qel_Receiver::SetAntenna(Qel_Antenna* a) {
  delete antenna;
  antenna = a;
}

bool Qel_Receiver::ReadAntenna() {
  SetAntenna(AntennaRead(ANTENNA_RECEIVING));
  return antenna != nullptr;
}

void Qel_Receiver::WriteTail() const {
  PutToken(0, TOKEN_NEWLINE);
  if (antenna) antenna->Write();
  PutToken(0, TOKEN_END);
}

// ---- point list

leda::point Qel_Receiver_List::LowerLeft() const {
  return Corner(points, [](const Qel_Receiver_Point& p) { return p.position; }, true);
}
leda::point Qel_Receiver_List::UpperRight() const {
  return Corner(points, [](const Qel_Receiver_Point& p) { return p.position; }, false);
}

bool Qel_Receiver_List::Read() {
  int code = NextToken();
  int n;
  if (code == TK_SIMPLE) {
    SkipOptionalToken(TK_INDEX);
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
    points.push_back(Qel_Receiver_Point{k, leda::point(x, y), z});
  }
  return ReadAntenna();
}

void Qel_Receiver_List::Write() const {
  PutToken(1, TK_RECEIVER);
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

// ---- trajectory

leda::point Qel_Receiver_Tra::LowerLeft() const {
  return Corner(corners, [](const Qel_Trajectory_corner& c) { return c.position; }, true);
}
leda::point Qel_Receiver_Tra::UpperRight() const {
  return Corner(corners, [](const Qel_Trajectory_corner& c) { return c.position; }, false);
}

bool Qel_Receiver_Tra::Read() {
  SkipOptionalToken(TK_TRAJECTORY);
  SkipOptionalToken(TK_DELTA);
  double d = GetFiniteDouble();
  if (TokenErrorPeek()) return false;
  if (!(d > 0)) {
    ErrorMessage(1, "Negative step distance delta found for trajectory.");
    return false;
  }
  delta = d;
  SkipOptionalToken(TK_NUMBER);
  int n = GetPosInt();
  if (TokenErrorPeek()) return false;
  if (n < 2) {
    ErrorMessage(1, "Trajectory must have at least two points.");
    return false;
  }
  for (int k = 0; k < n; ++k) {
    double x, y, z;
    if (!ReadPointHeight(x, y, z)) return false;
    corners.push_back(Qel_Trajectory_corner{leda::point(x, y), z});
  }
  // the route runs at the height of its last corner
  for (Qel_Trajectory_corner& c : corners) c.z = corners.back().z;
  return ReadAntenna();
}

void Qel_Receiver_Tra::Write() const {
  PutToken(1, TK_RECEIVER);
  PutToken(1, TK_TRAJECTORY);
  PutToken(0, TK_DELTA);
  PutDouble(delta);
  PutToken(0, TK_NUMBER);
  PutInt(int(corners.size()));
  for (const Qel_Trajectory_corner& c : corners) WritePointHeight(c.position, c.z);
  WriteTail();
}

// ---- area

bool Qel_Receiver_Grid::Read() {
  if (!grid.Read()) return false;
  int code = NextToken();
  if (code == TK_RELATIVE) {
    relative = 1;
  } else {
    relative = 0;
    if (code != TK_ABSOLUTE) PopToken();
  }
  return ReadAntenna();
}

void Qel_Receiver_Grid::Write() const {
  PutToken(1, TK_RECEIVER);
  grid.Write();
  if (relative) PutToken(1, TK_RELATIVE);
  WriteTail();
}

// ---- region

bool Qel_Receiver_Region::Read() {
  if (!grid.Read()) return false;
  SkipOptionalToken(TK_REGION);
  SkipOptionalToken(TK_POLYGON);
  SkipOptionalToken(TK_NUMBER);
  int n = GetPosInt();
  if (TokenErrorPeek()) return false;
  polygon.clear();
  for (int k = 0; k < n; ++k) {
    SkipOptionalToken(TK_POINT);
    double x = GetFiniteDouble();
    double y = GetFiniteDouble();
    if (TokenErrorPeek()) return false;
    polygon.push_back(leda::point(x, y));
  }
  if (!PolygonIsSimple(polygon)) {
    ErrorMessage(1, "Receiver region is not simple.");
    return false;
  }
  if (SignedArea(polygon) < 0) std::reverse(polygon.begin(), polygon.end());
  return ReadAntenna();
}

void Qel_Receiver_Region::Write() const {
  PutToken(1, TK_RECEIVER);
  PutToken(1, TK_REGION);
  grid.Write();
  PutToken(0, TOKEN_NEWLINE);
  PutToken(1, TK_POLYGON);
  PutToken(0, TK_NUMBER);
  PutInt(int(polygon.size()));
  for (const leda::point& p : polygon) {
    PutToken(0, TK_POINT);
    TDVector2 v{p.xcoord(), p.ycoord()};
    PutVector2(&v);
    PutToken(0, TOKEN_NEWLINE);
  }
  if (antenna) antenna->Write();
  PutToken(0, TOKEN_END);
}

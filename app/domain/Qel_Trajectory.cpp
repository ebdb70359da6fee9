/*
 * Numbers the samples along a polyline and answers positions, lengths and nearest samples by
 * number. The route's DoSample resets the corners and walks the legs in order, as a corner takes
 * its length and first sample number from the one before. Sample positions are not stored: a query
 * finds the leg through Leg and computes the point from it. After a change to corners, height or
 * delta the route must be sampled again, or these numbers no longer fit.
 */
#include "app/domain/Qel_Trajectory.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "app/framework/message.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/base/token.h"
#include "kernel/base/v3.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/trajec.h"
#include "kernel/scene/ui.h"
#include "platform/leda/drawable.h"

const char* const kTrajectoryTooManySamples = "Trajectory has too many samples.";

namespace {
// NaN compares unequal even to itself, so a caller has to test for it with isnan.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
}

// ---- corners

double Qel_Trajectory_item::DoSample(Qel_Trajectory_item& p, double delta) {
  const double seg = TrajectoryLegLength(p.x, p.y, x, y);
  const double count = TrajectoryLegSamples(seg, delta);
  p.step = delta;
  length = p.length + seg;
  // Converting a double beyond INT_MAX to int is undefined, so such a leg stores 0. The caller
  // still gets the full count and can refuse the route.
  p.samples = count <= INT_MAX ? int(count) : 0;
  first = p.first + p.samples;
  const TDVector3 a{p.x, p.y, p.z}, b{x, y, z};
  TDVector3 d;
  v3dir3(&a, &b, &d);
  p.direction[0] = d.x;
  p.direction[1] = d.y;
  p.direction[2] = d.z;
  return count;
}

void Qel_Trajectory_item::Sample(double* out, double s) const {
  out[0] = x + s * direction[0];
  out[1] = y + s * direction[1];
  out[2] = z + s * direction[2];
}

double Qel_Trajectory_item::Distance(const double* p) const {
  return std::sqrt((p[0] - x) * (p[0] - x) + (p[1] - y) * (p[1] - y) + (p[2] - z) * (p[2] - z));
}

// ---- route

Qel_Trajectory::Qel_Trajectory(double d) : delta(d) {}

Qel_Trajectory::Qel_Trajectory(const TDUidata& u) : speed(u.speed), delta(u.spacing) {
  // Input points are stored in threes; the third value is passed over in favour of the common
  // receiver height. A null array gives a route without corners.
  for (int k = 0; u.inpoints && k < u.ninpoints; ++k) {
    const double xyz[3] = {u.inpoints[3 * k], u.inpoints[3 * k + 1], u.rxheight};
    corners.emplace_back(xyz);
  }
  DoSample(u.rxheight, u.spacing);
}

bool Qel_Trajectory::DoSample(double h, double d) {
  delta = d;
  height = h;
  number = 0;
  // All corners get their height before a leg is sampled, so that the leg directions come out
  // level.
  for (Qel_Trajectory_item& c : corners) {
    c.z = h;
    c.length = 0;
    c.first = 0;
    c.samples = 1;
    c.step = 0;
    c.direction[0] = c.direction[1] = c.direction[2] = 0;
  }
  if (corners.empty() || !(d > 0)) return false;
  // Legs of 10 and 5 samples give a total of 16 and first numbers 0, 10 and 15. The sum is kept as
  // a double so that it can pass INT_MAX and be refused below.
  double total = 1;  // the last corner
  for (size_t k = 1; k < corners.size(); ++k) total += corners[k].DoSample(corners[k - 1], d);
  if (!(total <= INT_MAX)) return false;
  number = int(total);
  return true;
}

// With first numbers 0, 10 and 15, sample 12 belongs to the corner at 10. When corners share a
// first number the last of them is taken, because the earlier ones have no samples.
const Qel_Trajectory_item& Qel_Trajectory::Leg(int i) const {
  // the last corner whose first sample is not beyond i
  auto it = std::upper_bound(corners.begin(), corners.end(), i,
                             [](int v, const Qel_Trajectory_item& c) { return v < c.first; });
  return *(it - 1);
}

leda::point Qel_Trajectory::SamplePosition(int i) const {
  if (i < 0 || i >= number) return leda::point(kNoValue, kNoValue);
  if (i == number - 1) return leda::point(corners.back().x, corners.back().y);
  const Qel_Trajectory_item& p = Leg(i);
  // A next corner exists here: the last corner holds just sample number - 1, which was answered
  // above.
  const Qel_Trajectory_item& q = (&p)[1];
  double x, y;
  TrajectoryLegPoint(p.x, p.y, q.x, q.y, delta, i - p.first, &x, &y);
  return leda::point(x, y);
}

double Qel_Trajectory::Distance(int i, const double* p) const {
  if (i < 0 || i >= number) return DBL_MAX;
  const leda::point s = SamplePosition(i);
  const double dx = p[0] - s.xcoord(), dy = p[1] - s.ycoord(), dz = p[2] - height;
  return std::sqrt(dz * dz + dx * dx + dy * dy);
}

double Qel_Trajectory::Length(int i) const {
  if (i < 0 || i >= number) return kNoValue;
  if (i == 0) return 0;
  if (i == number - 1) return corners.back().length;
  const Qel_Trajectory_item& p = Leg(i);
  // A sample 20 along a leg whose corner lies at 100 answers 120.
  return p.length + leda::point(p.x, p.y).distance(SamplePosition(i));
}

int Qel_Trajectory::GetClosest(const leda::point& q) const {
  if (corners.empty()) return -1;
  int best = -1;
  double bd = DBL_MAX;
  for (size_t c = 0; c < corners.size(); ++c) {
    const Qel_Trajectory_item& p = corners[c];
    const Qel_Trajectory_item* next = c + 1 < corners.size() ? &corners[c + 1] : nullptr;
    // A route without samples still has one point per corner compared. The last corner carries one
    // sample, itself.
    const int count = number ? p.samples : 1;
    for (int k = 0; k < count; ++k) {
      double x = p.x, y = p.y;
      if (next) TrajectoryLegPoint(p.x, p.y, next->x, next->y, delta, k, &x, &y);
      const double d = q.distance(leda::point(x, y));
      // On a tie the lower sample number stays.
      if (d < bd) {
        bd = d;
        best = p.first + k;
      }
    }
  }
  return best;
}

double Qel_Trajectory::GetFarestDistance(const leda::point& q) const {
  double d = -DBL_MAX;
  // Corners are enough, because the distance to a straight leg is greatest at one of its ends.
  // Without corners the answer is -DBL_MAX.
  for (const Qel_Trajectory_item& c : corners) d = std::max(d, q.distance(leda::point(c.x, c.y)));
  return d;
}

leda::point Qel_Trajectory::LowerLeft() const {
  // Samples lie between corners, so the corners bound them too. An empty route gives an inside-out
  // box, with this corner at DBL_MAX and the upper one at -DBL_MAX.
  double x = DBL_MAX, y = DBL_MAX;
  for (const Qel_Trajectory_item& c : corners) {
    x = std::min(x, c.x);
    y = std::min(y, c.y);
  }
  return leda::point(x, y);
}

leda::point Qel_Trajectory::UpperRight() const {
  double x = -DBL_MAX, y = -DBL_MAX;
  for (const Qel_Trajectory_item& c : corners) {
    x = std::max(x, c.x);
    y = std::max(y, c.y);
  }
  return leda::point(x, y);
}

bool Qel_Trajectory::Check() const {
  if (corners.size() < 2) {
    ErrorMessage(1, "Trajectory must have at least two points.");
    return false;
  }
  if (number < 2) {
    ErrorMessage(1, kTrajectoryTooManySamples);
    return false;
  }
  return true;
}

void Qel_Trajectory::Draw(leda::drawable& d, int selected, leda::color colour,
                          leda::color select, bool points) const {
  // The polyline needs no samples, so it can be drawn even when sampling failed.
  if (!points) {
    std::vector<double> xs, ys;
    for (const Qel_Trajectory_item& c : corners) {
      xs.push_back(c.x);
      ys.push_back(c.y);
    }
    d.draw_polyline(xs, ys, colour);
    return;
  }
  for (int i = 0; i < number; ++i) {
    const leda::point p = SamplePosition(i);
    d.draw_point(p.xcoord(), p.ycoord(), i == selected ? select : colour);
  }
}

// ---- files

bool Qel_Trajectory::Read() {
  SkipOptionalToken(TK_TRAJECTORY);
  SkipOptionalToken(TK_DELTA);
  const double d = GetFiniteDouble();
  if (TokenErrorPeek()) return false;
  // Zero is refused as well as a negative step.
  if (!(d > 0)) {
    ErrorMessage(1, "Negative step distance delta found for trajectory.");
    return false;
  }
  delta = d;
  SkipOptionalToken(TK_NUMBER);
  const int n = GetPosInt();
  if (TokenErrorPeek()) return false;
  if (n < 2) {
    ErrorMessage(1, "Trajectory must have at least two points.");
    return false;
  }
  for (int k = 0; k < n; ++k) {
    double xyz[3];
    SkipOptionalToken(TK_POINT);
    xyz[0] = GetFiniteDouble();
    xyz[1] = GetFiniteDouble();
    SkipOptionalToken(TK_HEIGHT);
    xyz[2] = GetFiniteDouble();
    // Tested for each point, so a count larger than the file holds stops at the first missing
    // point.
    if (TokenErrorPeek()) return false;
    corners.emplace_back(xyz);
  }
  // the route runs at the height of its last corner
  if (!DoSample(corners.back().z, delta)) {
    ErrorMessage(1, kTrajectoryTooManySamples);
    return false;
  }
  return TokenErrorPeek() == 0;
}

void Qel_Trajectory::Write() const {
  PutToken(1, TK_TRAJECTORY);
  PutToken(0, TK_DELTA);
  PutDouble(delta);
  PutToken(0, TK_NUMBER);
  PutInt(int(corners.size()));
  for (const Qel_Trajectory_item& c : corners) {
    PutToken(0, TK_POINT);
    TDVector2 v{c.x, c.y};
    PutVector2(&v);
    PutToken(0, TK_HEIGHT);
    PutDouble(c.z);
  }
}

void Qel_Trajectory::SetUidata() const {
  // the kernel ends the program on fewer than two corners or on more
  // samples than an int numbers: such a route hands over no receivers
  if (corners.size() < 2 || number < 2) {
    // Removing the input points as well keeps those of an earlier set-up from staying in the
    // record.
    uidata.rxkind = RECEIVER_NONE;
    UiIPointsDestroy();
    return;
  }
  uidata.rxkind = RECEIVER_TRAJECTORY;
  uidata.rxheight = height;
  uidata.speed = speed;
  uidata.spacing = delta;
  // Filled as x, y and height in threes, the layout the constructor from the record reads back.
  double* p = UiIPointsCreate(int(corners.size()));
  for (size_t k = 0; k < corners.size(); ++k) {
    p[3 * k] = corners[k].x;
    p[3 * k + 1] = corners[k].y;
    p[3 * k + 2] = height;
  }
}

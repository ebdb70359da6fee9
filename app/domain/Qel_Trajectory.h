// A route of receiver samples: a polyline of corners along which samples
// lie at a fixed step, all at one height.  Sample k of the leg that starts
// at corner P is sample P.first + k; the last corner is the last sample.
// Leg lengths, sample counts and positions come from the kernel's own leg
// functions (kernel/scene/trajec.h), so that the kernel's receiver set and
// this route number and place their samples identically.
#pragma once
#include <vector>

#include "platform/leda/color.h"
#include "platform/leda/point.h"

namespace leda {
class drawable;
}

struct TDUidata;

// One corner and the leg that starts at it.
class Qel_Trajectory_item {
 public:
  Qel_Trajectory_item() = default;
  explicit Qel_Trajectory_item(const double* xyz) : x(xyz[0]), y(xyz[1]), z(xyz[2]) {}
  virtual ~Qel_Trajectory_item() = default;
  Qel_Trajectory_item(const Qel_Trajectory_item&) = default;
  Qel_Trajectory_item& operator=(const Qel_Trajectory_item&) = default;

  // Samples this leg from `previous`'s corner to this one: sets the
  // previous corner's step, samples and direction and this corner's length
  // and first; answers the previous corner's sample count.
  double DoSample(Qel_Trajectory_item& previous, double delta);
  // out = position + s direction (three components).
  void Sample(double* out, double s) const;
  double Distance(const double* p) const;  // 3-D distance from the corner

  double x = 0, y = 0, z = 0;
  double direction[3] = {0, 0, 0};
  double length = 0;  // plane distance along the route to this corner
  double step = 0;
  int samples = 1;    // on the leg that starts here
  int first = 0;      // number of the leg's first sample
};

class Qel_Trajectory {
 public:
  // Lifecycle
  explicit Qel_Trajectory(double delta = 0);
  // One corner per input point of the kernel settings record at its
  // receiver height, sampled at its sample spacing; the speed is the
  // record's.  A route without corners or of too many samples keeps no
  // samples (`Number()` 0).
  explicit Qel_Trajectory(const TDUidata& u);
  virtual ~Qel_Trajectory() = default;
  Qel_Trajectory(const Qel_Trajectory&) = default;
  Qel_Trajectory& operator=(const Qel_Trajectory&) = default;

  // (Re)samples the route at the height and step.  False, with no samples
  // left, when the step is not positive, there is no corner, or the route
  // would carry more than INT_MAX samples.
  bool DoSample(double height, double delta);

  // Queries (a sample number outside 0 .. Number() - 1 reads nothing:
  // Distance answers DBL_MAX and Length NaN).
  int Number() const { return number; }
  double Height() const { return height; }
  double Delta() const { return delta; }
  double Distance(int i, const double* p) const;
  double Length(int i) const;
  leda::point SamplePosition(int i) const;
  int GetClosest(const leda::point& q) const;
  double GetFarestDistance(const leda::point& q) const;
  leda::point LowerLeft() const;
  leda::point UpperRight() const;
  // At least two corners and samples that fit an int; otherwise shows
  // "Trajectory must have at least two points." or the too-many message.
  bool Check() const;

  // The samples as points (the selected one in `select`), or the polyline.
  void Draw(leda::drawable& d, int selected, leda::color colour, leda::color select,
            bool points) const;

  // The trajectory body of a receiver section.  Read expects no corners.
  bool Read();
  void Write() const;
  // Receiver type 3, height, speed, spacing and the corners as input
  // points; a route that fails Check hands over no receivers at all.
  void SetUidata() const;

  std::vector<Qel_Trajectory_item> corners;
  double height = 0;
  double speed = 36.0;  // m/s, carried for the kernel record only
  double delta;
  int number = 0;

 private:
  // The corner whose leg holds sample i (0 < i < number).
  const Qel_Trajectory_item& Leg(int i) const;
};

// Shown when a route would carry more samples than an int can number.
extern const char* const kTrajectoryTooManySamples;

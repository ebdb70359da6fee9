// Receiver set-ups: the point list, the trajectory, the area of grid
// samples and the region, each with the receive antenna all its samples
// share.  A set-up numbers its samples from 0 (list order, route order,
// row-major grid order; a region numbers every node of its grid), answers
// per-sample queries, hands itself to the kernel settings record before a
// run (SetUidata), draws itself, reads and writes its receiver section and
// has its dialog (Qel_Receiver_dialog.cpp).
//
// Per-sample queries take any int: a number outside 0 .. Number() - 1
// reads nothing and answers no value (Distance DBL_MAX, Height NaN).
#pragma once
#include <vector>

#include "app/domain/Qel_Antenna.h"
#include "app/domain/Qel_Grid.h"
#include "app/domain/Qel_Trajectory.h"
#include "platform/leda/point.h"
#include "platform/leda/polygon.h"

struct TDBarray;
struct TDUidata;
namespace leda {
class drawable;
class ps_file;
class window;
}  // namespace leda

class Qel_Receiver {
 public:
  // Lifecycle
  // Flag 0, kind 0, a copy of the settings store's default receive
  // antenna (none when the store has none).
  Qel_Receiver();
  virtual ~Qel_Receiver();
  virtual Qel_Receiver* Clone() const = 0;

  // Queries
  virtual int Number() const = 0;
  // 3-D distance between sample i at its height and p = (x, y, z).
  virtual double Distance(int i, const double* p) const = 0;
  virtual double Height(int i) const = 0;
  virtual int GetClosest(const leda::point& q) const = 0;
  virtual double GetFarestDistance(const leda::point& q) const = 0;
  // Corners of the bounding box; an empty set-up answers the start values
  // (DBL_MAX, DBL_MAX) and (-DBL_MAX, -DBL_MAX).
  virtual leda::point LowerLeft() const = 0;
  virtual leda::point UpperRight() const = 0;
  const Qel_Antenna* Antenna() const { return antenna; }

  // Drawing in the settings store's receiver colours.
  virtual void Draw(leda::drawable& d) const = 0;
  void Draw(leda::window* w) const;
  void Draw(leda::ps_file* f) const;

  // Files
  // The section body after the kind keyword, then the antenna section;
  // false after a reported error.  The closing `end` is the caller's.
  virtual bool Read() = 0;
  // The whole section from `receiver` to `end`.
  virtual void Write() const = 0;

  // Hand-over: the antenna block and the receiver block of `uidata`.
  virtual void SetUidata() const = 0;
  virtual void SetRelativeHeight() {}
  // The kind's modal dialog over `parent`; true on Ok.  Window code
  // (Qel_Receiver_dialog.cpp).
  bool UiDialog(leda::window* parent);

  // Takes ownership of a (deleting the current antenna).
  void SetAntenna(Qel_Antenna* a);

  int relative = 0;  // heights above the environment (areas only)
  int kind = 0;      // 0 read from a file; 1 list, 2 trajectory, 3 area, 4 region

 protected:
  Qel_Receiver(const Qel_Receiver& other);
  Qel_Receiver& operator=(const Qel_Receiver& other);
  bool InRange(int i) const { return i >= 0 && i < Number(); }
  bool ReadAntenna();
  void WriteTail() const;  // [line end], the antenna section, [end]
  void AntennaSetUidata() const;

  Qel_Antenna* antenna = nullptr;
};

struct Qel_Receiver_Point {
  int index;
  leda::point position;
  double height;
};

class Qel_Receiver_List : public Qel_Receiver {
 public:
  Qel_Receiver_List() = default;
  // Kind 1: one point per input point of the record (x, y, z).
  explicit Qel_Receiver_List(const TDUidata& u);
  Qel_Receiver* Clone() const override { return new Qel_Receiver_List(*this); }
  // Appends one point per input point, numbered on; answers how many.
  int AddList(const TDUidata& u);
  void Add(const TDUidata& u);

  int Number() const override { return int(points.size()); }
  double Distance(int i, const double* p) const override;
  double Height(int i) const override;
  int GetClosest(const leda::point& q) const override;
  double GetFarestDistance(const leda::point& q) const override;
  leda::point LowerLeft() const override;
  leda::point UpperRight() const override;
  void Draw(leda::drawable& d) const override;
  // Reads its own `simple` or `list` keyword.
  bool Read() override;
  void Write() const override;
  // An empty list clears the input points (the kernel builds its list
  // from them).
  void SetUidata() const override;
  bool UiDialog(leda::window* parent);

  std::vector<Qel_Receiver_Point> points;
};

class Qel_Receiver_Tra : public Qel_Receiver {
 public:
  Qel_Receiver_Tra() : trajectory(0) {}
  explicit Qel_Receiver_Tra(const TDUidata& u);
  Qel_Receiver* Clone() const override { return new Qel_Receiver_Tra(*this); }

  int Number() const override { return trajectory.Number(); }
  double Distance(int i, const double* p) const override { return trajectory.Distance(i, p); }
  double Height(int i) const override;
  int GetClosest(const leda::point& q) const override { return trajectory.GetClosest(q); }
  double GetFarestDistance(const leda::point& q) const override {
    return trajectory.GetFarestDistance(q);
  }
  leda::point LowerLeft() const override { return trajectory.LowerLeft(); }
  leda::point UpperRight() const override { return trajectory.UpperRight(); }
  void Draw(leda::drawable& d) const override;
  bool Read() override;
  void Write() const override;
  // A route that fails Qel_Trajectory::Check hands over no receivers.
  void SetUidata() const override;
  bool UiDialog(leda::window* parent);

  Qel_Trajectory trajectory;
};

class Qel_Receiver_Grid : public Qel_Receiver {
 public:
  Qel_Receiver_Grid() = default;
  // Kind 3 over the record's input area, absolute heights.
  explicit Qel_Receiver_Grid(const TDUidata& u);
  Qel_Receiver* Clone() const override { return new Qel_Receiver_Grid(*this); }

  int Number() const override { return int(grid.n); }
  double Distance(int i, const double* p) const override;
  double Height(int i) const override;
  int GetClosest(const leda::point& q) const override { return grid.GetClosest(q); }
  double GetFarestDistance(const leda::point& q) const override {
    return grid.GetFarestDistance(q);
  }
  leda::point LowerLeft() const override;
  leda::point UpperRight() const override;
  void Draw(leda::drawable& d) const override;
  bool Read() override;
  void Write() const override;
  // Heights above the environment under each sample (the store's
  // EntityHeight, 0 without an environment) plus the grid height.
  void SetRelativeHeight() override;
  void SetUidata() const override;
  bool UiDialog(leda::window* parent);
  bool HaveHeights() const { return !heights.empty(); }

  Qel_Grid grid;
  std::vector<double> heights;  // per sample when relative, else empty
};

class Qel_Receiver_Region : public Qel_Receiver {
 public:
  Qel_Receiver_Region() = default;
  // Kind 4: the record's grid and its input points as the polygon; a
  // polygon that is not simple shows "Receiver region is not simple." and
  // starts with no sample inside.
  explicit Qel_Receiver_Region(const TDUidata& u);
  Qel_Receiver_Region(const Qel_Receiver_Region& other);
  Qel_Receiver_Region& operator=(const Qel_Receiver_Region& other);
  ~Qel_Receiver_Region() override;
  Qel_Receiver* Clone() const override { return new Qel_Receiver_Region(*this); }

  // Turns the polygon counter-clockwise and marks the samples strictly
  // inside it; answers n.
  int RegionUpdate();
  bool Inside(int i) const;
  int InsideCount() const;
  const TDBarray* Mask() const { return mask; }

  int Number() const override { return int(grid.n); }
  // DBL_MAX for a sample outside the polygon.
  double Distance(int i, const double* p) const override;
  double Height(int i) const override;
  int GetClosest(const leda::point& q) const override;
  double GetFarestDistance(const leda::point& q) const override;
  leda::point LowerLeft() const override;
  leda::point UpperRight() const override;
  void Draw(leda::drawable& d) const override;
  // A polygon that is not simple fails with "Receiver region is not
  // simple."; a simple one is kept counter-clockwise.  A corner beyond
  // +-1e8 m (the environment's bound, where the inside test's products
  // stay far from overflow) fails with the environment reader's "Line %d:
  // Number beyond +-1e8 m found.".
  bool Read() override;
  void Write() const override;
  // A region without a mask (or an unusable grid) hands over no receivers.
  void SetUidata() const override;
  bool UiDialog(leda::window* parent);

  Qel_Grid grid;
  leda::polygon polygon;

 private:
  TDBarray* mask = nullptr;
};

// Sampling modes of new trajectories (`rx_sampling` of the settings store),
// in the order of the trajectory dialogs' choice "Rate" / "Distance".
enum SamplingMode : int {
  SAMPLING_BY_RATE = 0,      // a step in wavelengths of the receive antenna
  SAMPLING_BY_DISTANCE = 1,  // a step in metres
};

// The sampling-mode callback of the trajectory dialogs: enables the rate
// item (SAMPLING_BY_RATE) or the distance item of the dialog open now and
// disables the other.  A dialog makes its two items known for as long as it
// is open with a Qel_SamplingItems object; the callback finds them through
// the open panel (Qel_OpenDialog), so nothing refers to a closed panel.
void UpdateSamplingType(int mode);

class Qel_SamplingItems {
 public:
  Qel_SamplingItems(leda::window* panel, int rate_item, int distance_item);
  ~Qel_SamplingItems();
  Qel_SamplingItems(const Qel_SamplingItems&) = delete;
  Qel_SamplingItems& operator=(const Qel_SamplingItems&) = delete;

 private:
  friend void UpdateSamplingType(int mode);
  leda::window* panel;
  int rate, distance;
  Qel_SamplingItems* outer;
};

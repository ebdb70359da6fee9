// Receiver set-ups: the point list, the trajectory, the area of grid
// samples and the region, each with the receive antenna all its samples
// share, and their receiver sections in the configuration, receiver-list
// and result files.  This is the part those sections need (reading,
// writing, bounds, copies); sampling, relative heights, region masks,
// distances, drawing, the hand-over to the kernel and the dialogs come with
// the rest of the domain classes.
#pragma once
#include <vector>

#include "app/domain/Qel_Antenna.h"
#include "app/domain/Qel_Grid.h"
#include "platform/leda/point.h"

class Qel_Receiver {
 public:
  Qel_Receiver() = default;
  virtual ~Qel_Receiver();
  virtual Qel_Receiver* Clone() const = 0;

  virtual int Number() const = 0;
  // Corners of the bounding box; an empty set-up answers the start values
  // (DBL_MAX, DBL_MAX) and (-DBL_MAX, -DBL_MAX).
  virtual leda::point LowerLeft() const = 0;
  virtual leda::point UpperRight() const = 0;
  // The section body after the kind keyword, then the antenna section;
  // false after a reported error.  The closing `end` is the caller's.
  virtual bool Read() = 0;
  // The whole section from `receiver` to `end`.
  virtual void Write() const = 0;
  virtual void SetRelativeHeight() {}

  void SetAntenna(Qel_Antenna* a);
  const Qel_Antenna* Antenna() const { return antenna; }

  int relative = 0;  // heights above the environment (areas only)
  int kind = 0;      // 0 read from a file; 1 list, 2 trajectory, 3 area, 4 region

 protected:
  Qel_Receiver(const Qel_Receiver& other);
  Qel_Receiver& operator=(const Qel_Receiver&) = delete;
  bool ReadAntenna();
  void WriteTail() const;  // [line end], the antenna section, [end]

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
  Qel_Receiver* Clone() const override { return new Qel_Receiver_List(*this); }
  int Number() const override { return int(points.size()); }
  leda::point LowerLeft() const override;
  leda::point UpperRight() const override;
  // Reads its own `simple` or `list` keyword.
  bool Read() override;
  void Write() const override;

  std::vector<Qel_Receiver_Point> points;
};

struct Qel_Trajectory_corner {
  leda::point position;
  double z;
};

class Qel_Receiver_Tra : public Qel_Receiver {
 public:
  Qel_Receiver_Tra() = default;
  Qel_Receiver* Clone() const override { return new Qel_Receiver_Tra(*this); }
  int Number() const override { return int(corners.size()); }
  leda::point LowerLeft() const override;
  leda::point UpperRight() const override;
  bool Read() override;
  void Write() const override;

  double delta = 0;
  std::vector<Qel_Trajectory_corner> corners;
};

class Qel_Receiver_Grid : public Qel_Receiver {
 public:
  Qel_Receiver_Grid() = default;
  Qel_Receiver* Clone() const override { return new Qel_Receiver_Grid(*this); }
  int Number() const override { return int(grid.n); }
  leda::point LowerLeft() const override { return leda::point(grid.xmin, grid.ymin); }
  leda::point UpperRight() const override { return leda::point(grid.xmax, grid.ymax); }
  bool Read() override;
  void Write() const override;

  Qel_Grid grid;
};

class Qel_Receiver_Region : public Qel_Receiver {
 public:
  Qel_Receiver_Region() = default;
  Qel_Receiver* Clone() const override { return new Qel_Receiver_Region(*this); }
  int Number() const override { return int(grid.n); }
  leda::point LowerLeft() const override { return leda::point(grid.xmin, grid.ymin); }
  leda::point UpperRight() const override { return leda::point(grid.xmax, grid.ymax); }
  // A polygon that is not simple fails with "Receiver region is not
  // simple."; a simple one is kept counter-clockwise.
  bool Read() override;
  void Write() const override;

  Qel_Grid grid;
  std::vector<leda::point> polygon;
};

// Whether the closed polygon has at least three vertices and no two of its
// edges meet except neighbours at their shared vertex.
bool PolygonIsSimple(const std::vector<leda::point>& polygon);

// Transmitters: an antenna at a position, and the area transmitter that
// also carries the rectangle the location optimiser may move it in.  The
// environment aggregate keeps them in a list, numbers them from 0 and
// hands them to the kernel one by one (SetUidata, then EmitterSet); a
// result window reads the one its file names with TxReadIndex.
#pragma once
#include <iosfwd>

#include "app/domain/Qel_Antenna.h"
#include "platform/leda/point.h"

namespace leda {
class drawable;
class ps_file;
class window;
}

class Qel_Transmitter {
 public:
  // Lifecycle
  // The index, and a copy of the store's default transmit antenna (an
  // isotropic 1 W one while the store has none).
  explicit Qel_Transmitter(int index);
  virtual ~Qel_Transmitter();
  virtual Qel_Transmitter* Clone() const = 0;

  // Queries
  virtual int Type() const = 0;  // 0 point, 1 area
  virtual double Distance(const leda::point& p) const = 0;  // in the plane
  // How far the position lies outside the rectangle (the sum of the two
  // axis excesses); 0 for a point transmitter.
  virtual double DistanceArea() const = 0;
  // The rectangle xmin, ymin, xmax, ymax into out (when not null): 1 for
  // an area transmitter, 0 and nothing written for a point one.
  virtual int GetArea(double* out) const = 0;
  virtual double Height() const = 0;
  virtual leda::point LowerLeft() const = 0;
  virtual leda::point Point() const = 0;
  virtual void Position(double* out) const = 0;  // x, y, height
  virtual leda::point UpperRight() const = 0;

  // Changes
  virtual void SetPosition(const double* in) = 0;  // x, y, height
  // Takes ownership of `a` (the old antenna is deleted).
  void SetAntenna(Qel_Antenna* a);

  // Drawing: point and node marks at the position (and the rectangle) in
  // the colour; -1 draws nothing.  One routine serves window and paper.
  virtual void Draw(leda::drawable& d, int color) const = 0;
  void Draw(leda::window* w, int color) const;
  void Draw(leda::ps_file* ps, int color) const;

  // Kernel hand-over: the antenna block, input point 0 at (x, y, height)
  // and the transmitter height of uidata, for EmitterSet.
  virtual void SetUidata() const = 0;

  // The record after its kind keyword (which may be left out), then the
  // antenna section: 1, or 0 when a value or the antenna section failed
  // (the token error stays for the caller).
  virtual int Read() = 0;
  virtual void Write() const = 0;

  int index;
  Qel_Antenna* antenna = nullptr;

 protected:
  Qel_Transmitter(const Qel_Transmitter& other);
  Qel_Transmitter& operator=(const Qel_Transmitter& other);
  int ReadAntenna();
};

class Qel_Transmitter_Point : public Qel_Transmitter {
 public:
  Qel_Transmitter_Point(int index, double x, double y, double height);
  Qel_Transmitter_Point(int index, const double* position);  // x, y, height
  Qel_Transmitter_Point(const Qel_Transmitter_Point&) = default;
  Qel_Transmitter_Point& operator=(const Qel_Transmitter_Point&) = default;
  Qel_Transmitter* Clone() const override { return new Qel_Transmitter_Point(*this); }
  int Type() const override { return 0; }
  double Distance(const leda::point& p) const override;
  double DistanceArea() const override { return 0; }
  int GetArea(double*) const override { return 0; }
  double Height() const override { return height; }
  leda::point Point() const override { return leda::point(x, y); }
  void Position(double* out) const override;
  leda::point LowerLeft() const override { return Point(); }
  leda::point UpperRight() const override { return Point(); }
  void SetPosition(const double* in) override;
  void Draw(leda::drawable& d, int color) const override;
  using Qel_Transmitter::Draw;
  void SetUidata() const override;
  int Read() override;
  void Write() const override;

  double x, y, height;

 protected:
  int ReadPosition();
  void WritePosition() const;
};

class Qel_Transmitter_Area : public Qel_Transmitter_Point {
 public:
  // A point transmitter at the rectangle's centre, plus the rectangle.
  Qel_Transmitter_Area(int index, double xmin, double ymin, double xmax, double ymax,
                       double height);
  Qel_Transmitter* Clone() const override { return new Qel_Transmitter_Area(*this); }
  int Type() const override { return 1; }
  double DistanceArea() const override;
  int GetArea(double* out) const override;
  leda::point LowerLeft() const override { return leda::point(xmin, ymin); }
  leda::point UpperRight() const override { return leda::point(xmax, ymax); }
  void Draw(leda::drawable& d, int color) const override;
  using Qel_Transmitter::Draw;
  int Read() override;
  void Write() const override;

  // xmin, ymin, xmax, ymax = in[0..3]; the position stays.
  void SetArea(const double* in);
  // Moves to sample (ix, iy) of an nx x ny lattice spanning the rectangle
  // (ix 0 at xmin, nx - 1 at xmax; nx, ny >= 2); returns ny - iy - 1.
  int SampleArea(int ix, int nx, int iy, int ny);

  double xmin, ymin, xmax, ymax;
};

// The transmitter section of a result-file header, after its keyword
// `transmitter`: `simple` [index] i and one record, or `list` [number] n
// and n records.  Returns a new point transmitter of the wanted index
// (the caller owns it): a simple section's own (a Qel_Transmitter_Area
// when its record is an `area` record, as in voltage files), or record n
// of a list, every record consumed.  Null after "Index exceeds list size in file."
// (n not the simple section's index, or not below n), "Unknown transmitter
// type found in file.", or the first record or value that fails.
Qel_Transmitter_Point* TxReadIndex(int n);
// One transmitter record of a result-file header (ASCII): a new
// Qel_Transmitter_Area of that index when the record begins with `area`,
// else a new point transmitter (the caller owns it); null when the record
// fails.
Qel_Transmitter_Point* TxReadRecord(int index);

// "emitter simple point x y height h end" and a line end, for inspection.
std::ostream& operator<<(std::ostream& out, const Qel_Transmitter_Point& t);
std::istream& operator>>(std::istream& in, Qel_Transmitter_Point& t);

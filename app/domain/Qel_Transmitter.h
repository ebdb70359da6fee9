// Transmitters: an antenna at a position, and the area transmitter that
// also carries the rectangle the location optimiser may move it in.  This
// is the part the transmitter list of the configuration file needs (the
// records, copies and bounds); drawing, the hand-over to the kernel and
// the optimiser's operations come with the rest of the domain classes.
#pragma once
#include "app/domain/Qel_Antenna.h"
#include "platform/leda/point.h"

class Qel_Transmitter {
 public:
  explicit Qel_Transmitter(int index);
  virtual ~Qel_Transmitter();
  virtual Qel_Transmitter* Clone() const = 0;

  virtual int Type() const = 0;  // 0 point, 1 area
  virtual leda::point LowerLeft() const = 0;
  virtual leda::point UpperRight() const = 0;
  // The record after its kind keyword (which may be left out), then the
  // antenna section: 1, or 0 when the antenna section failed.
  virtual int Read() = 0;
  virtual void Write() const = 0;

  // Takes ownership of `a` (the old antenna is deleted).
  void SetAntenna(Qel_Antenna* a);

  int index;
  Qel_Antenna* antenna = nullptr;

 protected:
  Qel_Transmitter(const Qel_Transmitter& other);
  Qel_Transmitter& operator=(const Qel_Transmitter&) = delete;
  int ReadAntenna();
};

class Qel_Transmitter_Point : public Qel_Transmitter {
 public:
  Qel_Transmitter_Point(int index, double x, double y, double height);
  Qel_Transmitter* Clone() const override { return new Qel_Transmitter_Point(*this); }
  int Type() const override { return 0; }
  leda::point Point() const { return leda::point(x, y); }
  double Height() const { return height; }
  leda::point LowerLeft() const override { return Point(); }
  leda::point UpperRight() const override { return Point(); }
  int Read() override;
  void Write() const override;

  double x, y, height;

 protected:
  int ReadPosition();
  void WritePosition() const;
};

class Qel_Transmitter_Area : public Qel_Transmitter_Point {
 public:
  Qel_Transmitter_Area(int index, double xmin, double ymin, double xmax, double ymax,
                       double height);
  Qel_Transmitter* Clone() const override { return new Qel_Transmitter_Area(*this); }
  int Type() const override { return 1; }
  leda::point LowerLeft() const override { return leda::point(xmin, ymin); }
  leda::point UpperRight() const override { return leda::point(xmax, ymax); }
  int Read() override;
  void Write() const override;

  double xmin, ymin, xmax, ymax;
};

/*
 * Keeps point and area transmitters, each with an antenna of its own, and moves them between file
 * records, drawings and the kernel's settings. An area record is a rectangle followed by a point
 * record, so the area's Read and Write end in ReadPosition and WritePosition. TxReadIndex picks
 * one transmitter out of a result-file header, while TxReadRecord handles a single record; both
 * hand the caller an object to delete, or null.
 */
#include "app/domain/Qel_Transmitter.h"

#include <cmath>
#include <ostream>

#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "kernel/base/token.h"
#include "kernel/scene/antenna.h"
#include "kernel/scene/ui.h"
#include "platform/leda/ps_file.h"

// The antenna of the current settings is cloned, not shared, because the destructor deletes it.
Qel_Transmitter::Qel_Transmitter(int i)
    : index(i),
      antenna(uidata_cpp.tx_antenna ? uidata_cpp.tx_antenna->Clone()
                                    : new Qel_Antenna_Isotropic(ANTENNA_TRANSMITTING)) {}

Qel_Transmitter::Qel_Transmitter(const Qel_Transmitter& other)
    : index(other.index), antenna(other.antenna ? other.antenna->Clone() : nullptr) {}

Qel_Transmitter& Qel_Transmitter::operator=(const Qel_Transmitter& other) {
  if (this == &other) return *this;
  index = other.index;
  // The clone is made before SetAntenna deletes the old antenna.
  SetAntenna(other.antenna ? other.antenna->Clone() : nullptr);
  return *this;
}

Qel_Transmitter::~Qel_Transmitter() { delete antenna; }

// Takes ownership of a, which may be null but must not be the antenna already held, as that one is
// deleted first.
void Qel_Transmitter::SetAntenna(Qel_Antenna* a) {
  delete antenna;
  antenna = a;
}

void Qel_Transmitter::Draw(leda::ps_file* ps, int color) const {
  if (ps) Draw(static_cast<leda::drawable&>(*ps), color);
}

int Qel_Transmitter::ReadAntenna() {
  // The old antenna is gone even when the read fails; the transmitter then has none.
  SetAntenna(AntennaRead(ANTENNA_TRANSMITTING));
  return antenna != nullptr;
}

// ---- point transmitter

Qel_Transmitter_Point::Qel_Transmitter_Point(int i, double px, double py, double h)
    : Qel_Transmitter(i), x(px), y(py), height(h) {}

Qel_Transmitter_Point::Qel_Transmitter_Point(int i, const double* p)
    : Qel_Transmitter_Point(i, p[0], p[1], p[2]) {}

double Qel_Transmitter_Point::Distance(const leda::point& p) const {
  return std::hypot(x - p.xcoord(), y - p.ycoord());
}

void Qel_Transmitter_Point::Position(double* out) const {
  out[0] = x;
  out[1] = y;
  out[2] = height;
}

void Qel_Transmitter_Point::SetPosition(const double* in) {
  x = in[0];
  y = in[1];
  height = in[2];
}

void Qel_Transmitter_Point::Draw(leda::drawable& d, int color) const {
  d.draw_point(x, y, color);
  d.draw_node(x, y, color);
}

// An area transmitter goes to the kernel as a point at its position.
void Qel_Transmitter_Point::SetUidata() const {
  // Needs an antenna, so a transmitter whose ReadAntenna failed must not come here.
  antenna->SetUidata();
  double* p = UiIPointsCreate(1);
  p[0] = x;
  p[1] = y;
  p[2] = height;
  uidata.txheight = height;
}

// A value that fails leaves its error number set and ends the record
// before the antenna section, so that no caller takes it for a success.
int Qel_Transmitter_Point::ReadPosition() {
  SkipOptionalToken(TK_POINT);
  x = GetFiniteDouble();
  y = GetFiniteDouble();
  SkipOptionalToken(TK_HEIGHT);
  height = GetFiniteDouble();
  if (TokenErrorPeek()) return 0;
  // The error number is tested again because an antenna can be returned although one of its values
  // failed.
  return ReadAntenna() && !TokenErrorPeek();
}

void Qel_Transmitter_Point::WritePosition() const {
  PutToken(0, TK_POINT);
  TDVector2 p{x, y};
  PutVector2(&p);
  PutToken(0, TK_HEIGHT);
  PutDouble(height);
  PutToken(0, TOKEN_NEWLINE);
  if (antenna) antenna->Write();
}

int Qel_Transmitter_Point::Read() { return ReadPosition(); }
void Qel_Transmitter_Point::Write() const { WritePosition(); }

// ---- area transmitter

Qel_Transmitter_Area::Qel_Transmitter_Area(int i, double x0, double y0, double x1, double y1,
                                           double h)
    : Qel_Transmitter_Point(i, (x0 + x1) / 2, (y0 + y1) / 2, h),
      xmin(x0),
      ymin(y0),
      xmax(x1),
      ymax(y1) {}

// Adds the overshoot along both axes instead of taking the straight line: for a square from 0 to
// 10 the position (13, 14) gives 3 + 4 = 7. Inside or on the edge it is 0.
double Qel_Transmitter_Area::DistanceArea() const {
  const double dx = x < xmin ? xmin - x : x > xmax ? x - xmax : 0.0;
  const double dy = y < ymin ? ymin - y : y > ymax ? y - ymax : 0.0;
  return dx + dy;
}

int Qel_Transmitter_Area::GetArea(double* out) const {
  // A null out is allowed and leaves just the answer 1.
  if (out) {
    out[0] = xmin;
    out[1] = ymin;
    out[2] = xmax;
    out[3] = ymax;
  }
  return 1;
}

// The position is not moved with the rectangle and may lie outside it afterwards, which
// DistanceArea then measures.
void Qel_Transmitter_Area::SetArea(const double* in) {
  xmin = in[0];
  ymin = in[1];
  xmax = in[2];
  ymax = in[3];
}

// Moves the position to a node of an nx by ny raster whose outer nodes lie on the rectangle's
// edges. Both counts must be at least 2, since they divide less one. With xmin 0, xmax 100 and nx
// 5, ix 1 gives x = 25. The answer is the number of rows still to come, 0 on the last.
int Qel_Transmitter_Area::SampleArea(int ix, int nx, int iy, int ny) {
  x = ((nx - ix - 1) * xmin + ix * xmax) / (nx - 1);
  y = ((ny - iy - 1) * ymin + iy * ymax) / (ny - 1);
  return ny - iy - 1;
}

void Qel_Transmitter_Area::Draw(leda::drawable& d, int color) const {
  Qel_Transmitter_Point::Draw(d, color);
  d.draw_rectangle(xmin, ymin, xmax, ymax, color);
}

int Qel_Transmitter_Area::Read() {
  SkipOptionalToken(TK_AREA);
  xmin = GetFiniteDouble();
  ymin = GetFiniteDouble();
  xmax = GetFiniteDouble();
  ymax = GetFiniteDouble();
  // Stops before the point record, so position and antenna stay as they were when the rectangle
  // fails.
  if (TokenErrorPeek()) return 0;
  return ReadPosition();
}

void Qel_Transmitter_Area::Write() const {
  PutToken(1, TK_AREA);
  PutDouble(xmin);
  PutDouble(ymin);
  PutDouble(xmax);
  PutDouble(ymax);
  WritePosition();
}

// ---- result-file headers

// The voltage file keeps an area transmitter's rectangle.
Qel_Transmitter_Point* TxReadRecord(int index) {
  // The token is looked at and put back, because the area's own Read skips it.
  const bool area = NextToken() == TK_AREA;
  PopToken();
  Qel_Transmitter_Point* t = area ? new Qel_Transmitter_Area(index, 0, 0, 10, 10, 20)
                                  : new Qel_Transmitter_Point(index, 0, 0, 20);
  if (!t->Read()) {
    delete t;
    return nullptr;
  }
  return t;
}

// Records before and after the wanted one go through one scratch
// transmitter; the first record that fails ends the read, so a count that
// promises more records than the file holds costs one failed read.
Qel_Transmitter_Point* TxReadIndex(int n) {
  // The keyword chooses the form: a single transmitter with its index, or a list with its count.
  const int code = NextToken();
  if (code == TK_SIMPLE) {
    SkipOptionalToken(TK_INDEX);
    const int i = GetPosInt();
    if (TokenErrorPeek()) return nullptr;
    // callers keep only the paths of transmitter n: another index would
    // give a result of zeros
    if (i != n) {
      ErrorMessage(MESSAGE_ACKNOWLEDGE, "Index exceeds list size in file.");
      return nullptr;
    }
    return TxReadRecord(i);
  }
  if (code != TK_LIST) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Unknown transmitter type found in file.");
    return nullptr;
  }
  SkipOptionalToken(TK_NUMBER);
  const int count = GetPosInt();
  if (TokenErrorPeek()) return nullptr;
  if (n < 0 || n >= count) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Index exceeds list size in file.");
    return nullptr;
  }
  Qel_Transmitter_Point scratch(0, 0, 0, 20);
  Qel_Transmitter_Point* wanted = nullptr;
  // For n 2 of 5, records 0 and 1 go to scratch, 2 is kept, and 3 and 4 go to scratch again so
  // that the input ends up behind the list.
  for (int i = 0; i < count; ++i) {
    Qel_Transmitter_Point* t = i == n ? new Qel_Transmitter_Point(i, 0, 0, 20) : &scratch;
    if (i == n) wanted = t;
    if (!t->Read()) {
      // Null while the wanted record has not been reached, which delete accepts; later it frees
      // the one already read. It does not point at scratch, which lives on the stack.
      delete wanted;
      return nullptr;
    }
  }
  return wanted;
}

// The text gives position and height without the antenna, and endl flushes the stream.
std::ostream& operator<<(std::ostream& out, const Qel_Transmitter_Point& t) {
  return out << "emitter simple point " << t.x << " " << t.y << " height " << t.height
             << " end" << std::endl;
}

std::istream& operator>>(std::istream& in, Qel_Transmitter_Point&) { return in; }

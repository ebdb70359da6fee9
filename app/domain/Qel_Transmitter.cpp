#include "app/domain/Qel_Transmitter.h"

#include "kernel/base/token.h"
#include "kernel/scene/antenna.h"

Qel_Transmitter::Qel_Transmitter(int i) : index(i) {}

Qel_Transmitter::Qel_Transmitter(const Qel_Transmitter& other)
    : index(other.index), antenna(other.antenna ? other.antenna->Clone() : nullptr) {}

Qel_Transmitter::~Qel_Transmitter() { delete antenna; }

void Qel_Transmitter::SetAntenna(Qel_Antenna* a) {
  delete antenna;
  antenna = a;
}

int Qel_Transmitter::ReadAntenna() {
  SetAntenna(AntennaRead(ANTENNA_TRANSMITTING));
  return antenna != nullptr;
}

Qel_Transmitter_Point::Qel_Transmitter_Point(int i, double px, double py, double h)
    : Qel_Transmitter(i), x(px), y(py), height(h) {}

int Qel_Transmitter_Point::ReadPosition() {
  SkipOptionalToken(TK_POINT);
  x = GetFiniteDouble();
  y = GetFiniteDouble();
  SkipOptionalToken(TK_HEIGHT);
  height = GetFiniteDouble();
  return ReadAntenna();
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

Qel_Transmitter_Area::Qel_Transmitter_Area(int i, double x0, double y0, double x1, double y1,
                                           double h)
    : Qel_Transmitter_Point(i, (x0 + x1) / 2, (y0 + y1) / 2, h),
      xmin(x0),
      ymin(y0),
      xmax(x1),
      ymax(y1) {}

int Qel_Transmitter_Area::Read() {
  SkipOptionalToken(TK_AREA);
  xmin = GetFiniteDouble();
  ymin = GetFiniteDouble();
  xmax = GetFiniteDouble();
  ymax = GetFiniteDouble();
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

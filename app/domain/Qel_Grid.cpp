#include "app/domain/Qel_Grid.h"

#include "app/framework/message.h"
#include "kernel/base/token.h"

Qel_Grid::Qel_Grid() : Qel_Grid(0, 1, 0, 1, 2, 2, 1) {}

Qel_Grid::Qel_Grid(double x0, double x1, double y0, double y1, uint32_t cx, uint32_t cy,
                   double h)
    : xmin(x0), xmax(x1), ymin(y0), ymax(y1), dx(0), dy(0), height(h), nx(cx), ny(cy), n(0) {
  Derive();
}

void Qel_Grid::Derive() {
  dx = nx > 1 ? (xmax - xmin) / (nx - 1) : xmax - xmin;
  dy = ny > 1 ? (ymax - ymin) / (ny - 1) : ymax - ymin;
  n = nx * ny;
}

// One axis of the grid: "[lo_key] lo [hi_key] hi" with lo < hi.
static bool ReadInterval(int lo_key, int hi_key, double& lo, double& hi, const char* axis) {
  SkipOptionalToken(lo_key);
  lo = GetFiniteDouble();
  SkipOptionalToken(hi_key);
  hi = GetFiniteDouble();
  if (TokenErrorPeek()) return false;
  if (!(hi > lo)) {
    ErrorMessage(1, leda::string("No valid %s interval for grid specified in file.", axis));
    return false;
  }
  return true;
}

bool Qel_Grid::Read() {
  SkipOptionalToken(TK_GRID);
  SkipOptionalToken(TK_SIZE);
  int cx = GetPosInt();
  int cy = GetPosInt();
  if (TokenErrorPeek()) return false;
  if (cx < 2 || cy < 2) {
    ErrorMessage(1, "No grid specified in file.");
    return false;
  }
  nx = uint32_t(cx);
  ny = uint32_t(cy);
  if (!ReadInterval(TK_XMIN, TK_XMAX, xmin, xmax, "x")) return false;
  if (!ReadInterval(TK_YMIN, TK_YMAX, ymin, ymax, "y")) return false;
  SkipOptionalToken(TK_HEIGHT);
  height = GetFiniteDouble();
  if (TokenErrorPeek()) return false;
  Derive();
  return true;
}

void Qel_Grid::Write() const {
  PutToken(1, TK_GRID);
  PutToken(0, TK_SIZE);
  PutInt(int(nx));
  PutInt(int(ny));
  PutToken(0, TOKEN_NEWLINE);
  PutToken(0, TK_XMIN);
  PutDouble(xmin);
  PutToken(0, TK_XMAX);
  PutDouble(xmax);
  PutToken(0, TK_YMIN);
  PutDouble(ymin);
  PutToken(0, TK_YMAX);
  PutDouble(ymax);
  PutToken(0, TOKEN_NEWLINE);
  PutToken(0, TK_HEIGHT);
  PutDouble(height);
}

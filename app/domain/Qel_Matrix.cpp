/*
 * Manages a single matrix behind M: create replaces any earlier one, set drops writes without a
 * matrix or outside its bounds, and finish may be repeated.
 */
#include "app/domain/Qel_Matrix.h"

namespace {
Qel_ExtMatrix* M = nullptr;
}

void matrix_hack_create(int rows, int columns) {
  delete M;
  M = new Qel_ExtMatrix(unsigned(rows > 0 ? rows : 0), unsigned(columns > 0 ? columns : 0), true);
}

void matrix_hack_set(int x, int y, double value) {
  if (!M || x < 0 || y < 0 || unsigned(x) >= M->Columns() || unsigned(y) >= M->Rows()) return;
  (*M)(unsigned(x), unsigned(y)) = value;
}

int matrix_hack_finish(char*) {
  delete M;
  M = nullptr;
  return 0;
}

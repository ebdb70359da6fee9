// Rectangular receiver grid: nx x ny samples, row by row from the lower left.
#pragma once

struct TDGrid {
  double xmin, xmax, ymin, ymax;
  double dx, dy;          // (xmax - xmin) / (nx - 1), (ymax - ymin) / (ny - 1)
  double height;          // z of every sample
  double* gridheights;    // per-sample z replacing height, or null (application's)
  int nx, ny;
  int col, row;           // iterator: current sample
  int sample;             // iterator: its index col + nx row
};

// Lifecycle
TDGrid* GridCreate();
// Defaults: 0..10 x 0..10, 10 x 10 samples, height 3, no per-sample heights.
void GridClear(TDGrid* grid);
TDGrid* GridDestroy(TDGrid* grid);
void GridCopy(const TDGrid* source, TDGrid* target);

// Queries
// 0 unless the rectangle is wider and higher than 1e-7, nx and ny exceed 1
// and height is not negative; otherwise orders the bounds, recomputes the
// spacing and returns 1.
int GridCheck(TDGrid* grid);
// z of sample i: its per-sample height or the common height.
double GridHeight(const TDGrid* grid, int sample);

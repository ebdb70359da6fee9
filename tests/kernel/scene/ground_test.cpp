#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "kernel/base/zumem.h"
#include "scene_testing.h"
#include "kernel/scene/ground.h"

namespace {

// A grid over (0, 0)-(ncols - 1, nrows - 1) with the given heights at the
// four corner nodes and every other node unset.
TDTGround* Grid(int ncols, int nrows, double h00, double h10, double h11, double h01, double rms) {
  SceneKernelUp();
  TDTGround* g = TGroundCreate();
  g->corner[0] = {0, 0};
  g->corner[1] = {double(ncols - 1), 0};
  g->corner[2] = {double(ncols - 1), double(nrows - 1)};
  g->corner[3] = {0, double(nrows - 1)};
  g->rms = rms;
  TGroundGridPlace(g, ncols, nrows);
  auto at = [&](int c, int r) -> TDVector3& { return g->nodes[r * ncols + c]; };
  at(0, 0).z = h00;
  at(ncols - 1, 0).z = h10;
  at(ncols - 1, nrows - 1).z = h11;
  at(0, nrows - 1).z = h01;
  return g;
}

TEST(Terrain, BilinearPlacement) {
  SceneKernelUp();
  TDTGround* g = TGroundCreate();
  // a skewed quadrilateral: p0 (0,0), p1 (4,0), p2 (6,4), p3 (0,2)
  g->corner[0] = {0, 0};
  g->corner[1] = {4, 0};
  g->corner[2] = {6, 4};
  g->corner[3] = {0, 2};
  TGroundGridPlace(g, 3, 2);
  EXPECT_EQ(g->nnodes, 6);
  EXPECT_EQ(g->kind, TGROUND_GRID);
  // row 1 runs from p3 to p2; its middle node is their mean
  EXPECT_DOUBLE_EQ(g->nodes[4].x, 3.0);
  EXPECT_DOUBLE_EQ(g->nodes[4].y, 3.0);
  EXPECT_DOUBLE_EQ(g->nodes[1].x, 2.0);
  EXPECT_DOUBLE_EQ(g->nodes[1].y, 0.0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(g->nodes[i].z, TGROUND_UNSET);
  TDVector2 lo{DBL_MAX, DBL_MAX}, hi{-DBL_MAX, -DBL_MAX};
  TGroundBound(g, &lo, &hi);
  EXPECT_EQ(lo.x, 0.0);
  EXPECT_EQ(lo.y, 0.0);
  EXPECT_EQ(hi.x, 6.0);
  EXPECT_EQ(hi.y, 4.0);
  TGroundDestroy(g);
}

TEST(Terrain, FillWithoutSpreadGivesPlainMeans) {
  // 3 x 3, worked out by hand: row 0, column 0, centre, far row, far column
  TDTGround* g = Grid(3, 3, 0, 4, 8, 12, 0.0);
  TGroundRandomize(g);
  const double want[9] = {0, 2, 4, 6, 6, 6, 12, 10, 8};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(g->nodes[i].z, want[i]) << i;
  TGroundDestroy(g);

  // 4 x 2: the second half of the one-row cell is filled too
  g = Grid(4, 2, 0, 3, 9, 6, 0.0);
  TGroundRandomize(g);
  const double want2[8] = {0, 1.5, 2.25, 3, 6, 7.5, 8.25, 9};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g->nodes[i].z, want2[i]) << i;
  TGroundDestroy(g);

  g = Grid(3, 3, 0, 0, 0, 0, 0.0);
  TGroundRandomize(g);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(g->nodes[i].z, 0.0) << i;
  TGroundDestroy(g);
}

TEST(Terrain, FillLeavesNoUnsetNodeOnAnyGridSize) {
  for (int ncols = 2; ncols <= 39; ++ncols)
    for (int nrows = 2; nrows <= 39; ++nrows) {
      TDTGround* g = Grid(ncols, nrows, 10, 20, 30, 40, 0.5);
      TGroundRandomize(g);
      int unset = 0;
      for (int i = 0; i < g->nnodes; ++i) unset += g->nodes[i].z == TGROUND_UNSET;
      EXPECT_EQ(unset, 0) << ncols << " x " << nrows;
      TGroundDestroy(g);
    }
}

// Corners left unset start the fill at ground level: a grid given no
// heights at all and no spread is flat at 0, with no node keeping the mark.
TEST(Terrain, UnsetCornersStandAtGroundLevel) {
  for (int n : {2, 3, 6, 9}) {
    TDTGround* g = TGroundCreate();
    g->corner[1] = {10, 0};
    g->corner[2] = {10, 10};
    g->corner[3] = {0, 10};
    TGroundGridPlace(g, n, n);
    TGroundRandomize(g);
    for (int i = 0; i < g->nnodes; ++i) EXPECT_EQ(g->nodes[i].z, 0.0) << n << " node " << i;
    TGroundDestroy(g);
  }
  // one corner given: the others are 0, the midpoints their plain means
  TDTGround* g = TGroundCreate();
  g->corner[1] = {2, 0};
  g->corner[2] = {2, 2};
  g->corner[3] = {0, 2};
  TGroundGridPlace(g, 3, 3);
  g->nodes[8].z = 8.0;
  TGroundRandomize(g);
  const double want[9] = {0, 0, 0, 0, 2, 4, 0, 4, 8};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(g->nodes[i].z, want[i]) << i;
  TGroundDestroy(g);
}

TEST(Terrain, GivenHeightsAreKept) {
  TDTGround* g = Grid(5, 5, 1, 2, 3, 4, 0.7);
  g->nodes[2].z = 100.0;       // where the first row's midpoint falls
  g->nodes[2 * 5 + 2].z = -7;  // the centre
  TGroundRandomize(g);
  EXPECT_EQ(g->nodes[2].z, 100.0);
  EXPECT_EQ(g->nodes[12].z, -7.0);
  EXPECT_EQ(g->nodes[0].z, 1.0);
  EXPECT_EQ(g->nodes[24].z, 3.0);
  TGroundDestroy(g);
}

TEST(Terrain, MidpointHelpersAndMaxHeight) {
  TDVector3 a{0, 0, 2}, b{0, 0, 6}, c{0, 0, -4}, d{0, 0, 0}, out{};
  v3rndmid4(0.0, &a, &b, &out);
  EXPECT_EQ(out.z, 4.0);
  v3rndmid6(0.0, &a, &b, &c, &d, &out);
  EXPECT_EQ(out.z, 1.0);
  // with equal parents the spread vanishes whatever the factor
  v3rndmid4(5.0, &a, &a, &out);
  EXPECT_EQ(out.z, 2.0);
  v3rndmid6(5.0, &b, &b, &b, &b, &out);
  EXPECT_EQ(out.z, 6.0);

  EXPECT_EQ(TGroundMaxHeight(nullptr), 0.0);
  TDTGround* g = TGroundCreate();
  EXPECT_EQ(TGroundMaxHeight(g), -DBL_MAX);
  TGroundGridPlace(g, 3, 2);
  const double h[6] = {1, 5, 3, 0, 0, 0};
  for (int i = 0; i < 6; ++i) g->nodes[i].z = h[i];
  EXPECT_EQ(TGroundMaxHeight(g), 5.0);
  TGroundDestroy(g);
}

}  // namespace

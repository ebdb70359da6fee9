#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/propagation/cone.h"
#include "kernel/propagation/phi.h"
#include "wallcity_testing.h"

namespace {

struct Cell {
  int e, f;               // the codes the points must have
  double px, py, qx, qy;  // the wall, relative to the apex
  int result;
  double ox = 0, oy = 0;    // the cut point (out1 for 2, out2 for 4); 6: out1
  double o2x = 0, o2y = 0;  // 6: out2
};

TDCone Cone(int kind, double rx, double ry, double sx, double sy) {
  TDCone c{};
  c.kind = kind;
  c.first = {rx, ry};
  c.second = {sx, sy};
  return c;
}

void RunTable(const TDCone& c, const std::vector<Cell>& cells,
              int (*test)(const TDCone*, const TDVector2*, const TDVector2*, TDVector2*, TDVector2*)) {
  for (const Cell& k : cells) {
    TDVector2 p = {k.px, k.py}, q = {k.qx, k.qy};
    SCOPED_TRACE(testing::Message() << "cell " << k.e << " " << k.f);
    ASSERT_EQ(PhiCode(&c, &p), k.e);
    ASSERT_EQ(PhiCode(&c, &q), k.f);
    TDVector2 o1 = {-99, -99}, o2 = {-99, -99};
    EXPECT_EQ(test(&c, &p, &q, &o1, &o2), k.result);
    if (k.result == 2 || k.result == 6) {
      EXPECT_NEAR(o1.x, k.ox, 1e-12);
      EXPECT_NEAR(o1.y, k.oy, 1e-12);
    }
    if (k.result == 4) {
      EXPECT_NEAR(o2.x, k.ox, 1e-12);
      EXPECT_NEAR(o2.y, k.oy, 1e-12);
    }
    if (k.result == 6) {
      EXPECT_NEAR(o2.x, k.o2x, 1e-12);
      EXPECT_NEAR(o2.y, k.o2y, 1e-12);
    }
  }
}

}  // namespace

// A cone through a cell side: clockwise from (-1, 1) to (1, 1).
TEST(PhiInterval, QuadTableCellByCell) {
  PropagationKernelUp();
  const TDCone c = Cone(CONE_CELLSIDE, -1, 1, 1, 1);
  const std::vector<Cell> cells = {
      {0, 0, -0.5, 2, 0.5, 2, 1},
      {0, 1, -0.5, 2, 2, 2, 1},
      {0, 3, -0.5, 2, 4, 2, 4, 2, 2},
      {0, 7, -1, 3, 3, -3, 4, 0.6, 0.6},
      {0, 15, -1, 3, 2, -3, 4, 1.0 / 3, 1.0 / 3},
      {1, 3, 1, 1, 2, 0, 0},
      {1, 0, 1, 1, -0.5, 2, 0},  // a start on the second boundary is outside whatever its end
      {3, 7, 2, 1, 1, -1, 0},
      {4, 0, -1, 1, 0, 2, 1},
      {4, 1, -1, 1, 1, 1, 1},
      {4, 3, -1, 1, 3, 1, 4, 1, 1},
      {4, 4, -2, 2, -1, 1, 0},
      {7, 12, 1, -1, -1, 0, 0},
      {12, 0, -2, 0, 0, 2, 2, -1, 1},
      {12, 1, -2, 0, 1, 1, 2, -0.5, 0.5},
      {12, 3, -2, 1, 2, 1, 6, -1, 1, 1, 1},
      {12, 4, -2, 0, -1, 1, 0},
      {12, 12, -1, -0.5, -1, 0.5, 0},
      {13, 0, -1, -1, 0, 2, 2, -0.5, 0.5},
      {13, 4, -1, -1, -1, 1, 0},
      {13, 12, -1, -1, -2, 0, 0},
      {15, 0, 0, -1, -0.2, 1, 2, -1.0 / 9, 1.0 / 9},
      {15, 4, 0, -1, -1, 1, 0},
      {15, 12, 0, -1, -1, 0, 0},
      {15, 13, 0, -1, -1, -1, 0},
      {15, 15, 0, -1, -0.5, -1, 0},
  };
  RunTable(c, cells, InsidePhiIntervalQuad);
}

// A diffraction wedge of 270 degrees: clockwise from (-1, 1) to (-1, -1),
// the building filling the rest.
TEST(PhiInterval, DiffTableCellByCell) {
  PropagationKernelUp();
  const TDCone c = Cone(CONE_WEDGE, -1, 1, -1, -1);
  const std::vector<Cell> cells = {
      {0, 0, 1, 0.5, 1, -0.5, 1},
      {0, 4, 1, 0.5, 1, -1, 1},
      {0, 12, 1, 0.5, 0, -1, 1},
      {0, 13, 1, 0.5, -1, -1, 1},
      {0, 15, 1, 0.3, -1, -0.5, 4, -1.0 / 6, -1.0 / 6},
      {1, 0, 1, 1, 1, 0.5, 1},
      {1, 1, 1, 1, 2, 2, 1},
      {1, 4, 1, 1, 1, -1, 1},
      {1, 12, 1, 1, 0, -1, 1},
      {1, 15, 1, 1, -1, 0.2, 2, -3.0 / 7, 3.0 / 7},
      {3, 0, 0, 1, 1, 0.5, 1},
      {3, 1, 0, 1, 1, 1, 1},
      {3, 3, 0, 1, 0.5, 1, 1},
      {3, 4, 0, 1, 1, -1, 1},
      {3, 12, 0, 1, 0.5, -0.8660254037844386, 1},  // neither boundary met: inside
      {3, 13, 0, 1, -1, -1, 2, -1.0 / 3, 1.0 / 3},
      {3, 15, 0, 1, -1, 0, 2, -0.5, 0.5},
      {4, 4, 1, -1, 2, -2, 1},
      {4, 12, 1, -1, 0, -1, 1},
      {4, 13, 1, -1, -1, -1, 1},
      {4, 15, 1, -1, -1, -0.5, 4, -0.6, -0.6},
      {7, 0, -1, 1, 1, 0.5, 1},
      {7, 1, -1, 1, 1, 1, 1},
      {7, 3, -1, 1, 0, 1, 1},
      {7, 7, -1, 1, -2, 2, 0},
      {7, 12, -1, 1, 0, -1, 4, -1.0 / 3, -1.0 / 3},
      {7, 13, -1, 1, -1, -1, 0},
      {7, 15, -1, 1, -1, 0, 0},
      {12, 3, 0, -1, -0.2, 1, 6, -1.0 / 9, 1.0 / 9, -1.0 / 11, -1.0 / 11},
      {12, 7, 0, -1, -1, 1, 4, -1.0 / 3, -1.0 / 3},
      {12, 12, 0, -1, -0.5, -1, 1},
      {12, 13, 0, -1, -1, -1, 1},
      {12, 15, 0, -1, -1, 0, 4, -0.5, -0.5},
      {13, 3, -1, -1, 0, 1, 2, -1.0 / 3, 1.0 / 3},
      {13, 7, -1, -1, -1, 1, 0},
      {13, 12, -1, -1, 0, -1, 1},
      {13, 13, -1, -1, -2, -2, 0},
      {13, 15, -1, -1, -1, -0.5, 0},
      {15, 0, -1, 0, 1, 0.5, 2, -0.2, 0.2},
      {15, 1, -1, 0, 1, 1, 2, -1.0 / 3, 1.0 / 3},
      {15, 3, -1, 0, 0, 1, 2, -0.5, 0.5},
      {15, 7, -1, 0, -1, 1, 0},
      {15, 15, -1, 0, -1, 0.2, 0},
  };
  RunTable(c, cells, InsidePhiIntervalDiff);
}

TEST(PhiIntervalDeathTest, UnlistedCellsAreFatal) {
  PropagationKernelUp();
  const TDCone quad = Cone(CONE_CELLSIDE, -1, 1, 1, 1);
  const TDCone wedge = Cone(CONE_WEDGE, -1, 1, -1, -1);
  TDVector2 o1, o2;
  TDVector2 p7 = {1, -1}, p0 = {0, 1}, origin = {0, 0}, q12 = {-1, 0}, w1 = {1, 1}, w0 = {1, 0.5};
  EXPECT_DEATH(InsidePhiIntervalQuad(&quad, &p7, &p0, &o1, &o2), "impossible\\? P 7 Q 0");
  EXPECT_DEATH(InsidePhiIntervalQuad(&quad, &origin, &p0, &o1, &o2), "impossible\\? P 5 Q 0");
  EXPECT_DEATH(InsidePhiIntervalQuad(&quad, &p0, &q12, &o1, &o2), "impossible\\? P 0 Q C");
  EXPECT_DEATH(InsidePhiIntervalDiff(&wedge, &w0, &w1, &o1, &o2), "InsidePhiIntervalError\\(\\): exiting");
  TDCone bad = Cone(9, -1, 1, 1, 1);
  EXPECT_DEATH(InsidePhiInterval(&bad, &p0, &w0, &o1, &o2), "in InsidePhiInterval\\(\\): unexpected\\?");
  EXPECT_DEATH(InsideDeltaInterval(&bad, &p0, &w0, 3.0), "in InsideDeltaInterval\\(\\): unexpected\\?");
}

// A reflection cone seen from the image at the origin through the facet
// from (1, 2) to (-1, 2): the mirror line is y = 2.
TEST(PhiInterval, ReflectionConeSeesOnlyBeyondTheMirror) {
  PropagationKernelUp();
  const TDCone c = Cone(CONE_REFLECTION, -1, 2, 1, 2);
  struct Case {
    double px, py, qx, qy;
    int result;
    double ox = 0, oy = 0;
  };
  const Case cases[] = {
      {-0.5, 1, 0.5, 1, 0},       // in front, within the angles
      {-0.5, 3, 0.5, 3, 1},       // beyond
      {-0.5, 3, 0.5, 1, 4, 0, 2}, // start beyond: cut where it crosses the mirror line
      {-0.5, 1, 0.5, 3, 2, 0, 2}, // end beyond
      {-0.5, 2, 0.5, 2, 0},       // on the mirror line itself
      {-6, 6, 6, 6, 6},          // cut by both boundaries
  };
  for (const Case& k : cases) {
    TDVector2 p = {k.px, k.py}, q = {k.qx, k.qy}, o1 = {-9, -9}, o2 = {-9, -9};
    SCOPED_TRACE(testing::Message() << k.px << " " << k.py << " " << k.qx << " " << k.qy);
    const int r = InsidePhiIntervalRefl(&c, &p, &q, &o1, &o2);
    EXPECT_EQ(r, k.result);
    if (r == 4) {
      EXPECT_EQ(o2.x, k.ox);
      EXPECT_EQ(o2.y, k.oy);
    }
    if (r == 2) {
      EXPECT_EQ(o1.x, k.ox);
      EXPECT_EQ(o1.y, k.oy);
    }
    if (r == 6) {
      EXPECT_DOUBLE_EQ(o1.x, -3);
      EXPECT_DOUBLE_EQ(o1.y, 6);
      EXPECT_DOUBLE_EQ(o2.x, 3);
      EXPECT_DOUBLE_EQ(o2.y, 6);
    }
  }
  // a wall from beyond the mirror, out of the cone at its end, into the
  // front: first cut by the boundary, then at the mirror
  TDVector2 p = {-4, 4}, q = {2, 1}, o1, o2;
  EXPECT_EQ(InsidePhiIntervalRefl(&c, &p, &q, &o1, &o2), 6);
  EXPECT_DOUBLE_EQ(o1.x, -4.0 / 3);
  EXPECT_DOUBLE_EQ(o1.y, 8.0 / 3);
  EXPECT_DOUBLE_EQ(o2.x, 0);
  EXPECT_DOUBLE_EQ(o2.y, 2);
}

TEST(PhiInterval, DispatchAndShortPieces) {
  PropagationKernelUp();
  TDVector2 o1, o2;
  TDCone point = Cone(CONE_POINT, 0, 0, 0, 0);
  TDVector2 p = {5, 5}, q = {5, -5};
  EXPECT_EQ(InsidePhiInterval(&point, &p, &q, &o1, &o2), 1);
  // a cut that leaves 2e-8 of the wall inside counts as outside
  const TDCone c = Cone(CONE_CELLSIDE, -10, 10, 10, 10);
  TDVector2 a = {1, 1 + 2e-8}, b = {3, 1 + 2e-8};
  ASSERT_EQ(PhiCode(&c, &a), 0);
  EXPECT_EQ(InsidePhiIntervalQuad(&c, &a, &b, &o1, &o2), 4);
  EXPECT_EQ(InsidePhiInterval(&c, &a, &b, &o1, &o2), 0);
  // the same at the start
  TDVector2 s1 = {-3, 1 + 2e-8}, s2 = {-1, 1 + 2e-8};
  ASSERT_EQ(PhiCode(&c, &s2), 0);
  EXPECT_EQ(InsidePhiIntervalQuad(&c, &s1, &s2, &o1, &o2), 2);
  EXPECT_EQ(InsidePhiInterval(&c, &s1, &s2, &o1, &o2), 0);
  // a longer piece stays
  TDVector2 l1 = {-3, 2}, l2 = {3, 2};
  EXPECT_EQ(InsidePhiInterval(&c, &l1, &l2, &o1, &o2), 6);
}

TEST(PhiInterval, ElevationBound) {
  PropagationKernelUp();
  TDCone c = Cone(CONE_CELLSIDE, -1, 1, 1, 1);
  c.z = 2.0;
  TDVector2 p = {0, 10}, q = {5, 10};
  EXPECT_EQ(InsideDeltaInterval(&c, &p, &q, 1.0), 1);  // no bound
  c.boundflag = 1;
  c.bound = 0.5;  // visible above 2 + 0.5 r
  EXPECT_EQ(InsideDeltaInterval(&c, &p, &q, 7.0), 0);   // exactly at the bound at p, below at q
  EXPECT_EQ(InsideDeltaInterval(&c, &p, &q, 7.01), 1);
  c.bound = -0.1;
  EXPECT_EQ(InsideDeltaInterval(&c, &p, &q, 0.5), 0);   // (0.5 - 2) / 10 = -0.15
  EXPECT_EQ(InsideDeltaInterval(&c, &p, &q, 1.5), 1);
  c.kind = CONE_WEDGE;
  EXPECT_EQ(InsideDeltaInterval(&c, &p, &q, 0.0), 1);
}

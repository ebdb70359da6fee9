#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernel/base/physics.h"
#include "kernel/propagation/cone.h"
#include "kernel/propagation/sweep.h"
#include "visibility_testing.h"

namespace {

// The 2-D or 3-D search for the duration of a test.
struct Search {
  explicit Search(int twod) {
    PropagationKernelUp();
    tracecontrol.search2d = twod;
  }
  ~Search() { tracecontrol.search2d = 1; }
};

// Sweep walls from relative coordinates, released with the holder.
struct Walls2 {
  std::vector<TDSweepWall*> walls;
  ~Walls2() {
    for (TDSweepWall* w : walls) {
      SweepPointDestroy(w->start);
      SweepPointDestroy(w->end);
      SweepWallDestroy(w);
    }
  }
  TDSweepWall* Add(double x1, double y1, double x2, double y2, int num) {
    TDSweepWall* w = SweepWallCreate(10.0, SweepPointCreate2(x1, y1), SweepPointCreate2(x2, y2), nullptr,
                                     num, SWEEP_FRONT, num);
    walls.push_back(w);
    return w;
  }
};

// The walls' query from the centre (100, 100) of a 200 m box at height z.
TDRayPathPoint* QueryFromCentre(WallCity& c, double z) {
  c.SetBox(0, 0, 200, 200);
  c.Build(100, 100);
  TDRayPathPoint* p = AntennaPoint(100, 100, z);
  FindVisibleWalls(c.city(), p, 0);
  return p;
}

void ExpectFacet(const TDFacet* f, double x1, double y1, double x2, double y2, double low1,
                 double low2) {
  EXPECT_NEAR(f->x1, x1, 1e-9);
  EXPECT_NEAR(f->y1, y1, 1e-9);
  EXPECT_NEAR(f->x2, x2, 1e-9);
  EXPECT_NEAR(f->y2, y2, 1e-9);
  EXPECT_NEAR(f->low1, low1, 1e-9);
  EXPECT_NEAR(f->low2, low2, 1e-9);
}

}  // namespace

TEST(Visibility, EmptyCellSeesNothingAndMakesNoFurtherCone) {
  Search s(1);
  WallCity c;
  c.SetBox(0, 0, 100, 100);
  c.Build(100, 100);
  TDRayPathPoint* p = AntennaPoint(40, 60, 2);
  EXPECT_EQ(FindVisibleWalls(c.city(), p, 0), 1);
  EXPECT_EQ(Facets(p).size(), 0u);
  EXPECT_EQ(p->workfacets, nullptr);
  EXPECT_EQ(FindVisibleWalls2DCones(), 1);
  RayPathPointDestroy(p);
}

TEST(Visibility, EdgeOnWallIsNeverInserted) {
  Search s(1);
  WallCity c;
  c.AddWall(60, 50, 80, 50, 10);  // on the line through the apex
  c.AddWall(40, 70, 60, 70, 10);
  c.SetBox(0, 0, 100, 100);
  c.Build(100, 100);
  TDRayPathPoint* p = AntennaPoint(50, 50, 2);
  FindVisibleWalls(c.city(), p, 0);
  EXPECT_EQ(FacetsOf(p, 0).size(), 0u);
  EXPECT_EQ(FacetsOf(p, 1).size(), 1u);
  RayPathPointDestroy(p);
}

TEST(Visibility, TwoParallelWallsIn2D) {
  Search s(1);
  WallCity c;
  c.AddWall(95, 110, 105, 110, 5);   // near: y = 10 from -5 to 5 (relative)
  c.AddWall(80, 120, 120, 120, 20);  // far: y = 20 from -20 to 20
  TDRayPathPoint* p = QueryFromCentre(c, 1.5);
  const std::vector<TDFacet*> f = Facets(p);
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0]->index, 1);
  ExpectFacet(f[0], 80, 120, 90, 120, 0, 0);
  EXPECT_EQ(f[1]->index, 0);
  ExpectFacet(f[1], 95, 110, 105, 110, 0, 0);
  EXPECT_EQ(f[2]->index, 1);
  ExpectFacet(f[2], 110, 120, 120, 120, 0, 0);
  for (TDFacet* x : f) EXPECT_EQ(x->boundflag, 0);
  RayPathPointDestroy(p);
}

TEST(Visibility, TallWallBehindALowOneIn3D) {
  Search s(0);
  WallCity c;
  c.AddWall(95, 110, 105, 110, 5);
  c.AddWall(80, 120, 120, 120, 20);
  TDRayPathPoint* p = QueryFromCentre(c, 1.5);
  const std::vector<TDFacet*> f = Facets(p);
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0]->index, 1);
  ExpectFacet(f[0], 80, 120, 90, 120, 0, 0);
  EXPECT_EQ(f[1]->index, 0);
  ExpectFacet(f[1], 95, 110, 105, 110, 0, 0);
  EXPECT_EQ(f[2]->index, 1);
  ExpectFacet(f[2], 90, 120, 110, 120, 8.5, 8.5);  // 1.5 + 3.5 * 20 / 10
  EXPECT_EQ(f[3]->index, 1);
  ExpectFacet(f[3], 110, 120, 120, 120, 0, 0);
  // the middle facet bounds a cone through it by the low wall's top
  EXPECT_EQ(f[2]->boundflag, 1);
  EXPECT_NEAR(f[2]->bound, 7.0 / std::hypot(10.0, 20.0), 1e-12);
  RayPathPointDestroy(p);
}

TEST(Visibility, WallAcrossTheNegativeXAxisIsSplitThere) {
  for (int twod : {1, 0}) {
    Search s(twod);
    WallCity c;
    c.AddWall(90, 95, 90, 105, 10);  // x = -10 from y -5 to 5 (clockwise)
    c.SetBox(0, 0, 200, 200);
    c.Build(100, 100);
    TDRayPathPoint* p = AntennaPoint(100, 100, 1.5);
    FindVisibleWalls(c.city(), p, 0);
    const std::vector<TDFacet*> f = Facets(p);
    ASSERT_EQ(f.size(), 2u);
    ExpectFacet(f[0], 90, 100, 90, 105, 0, 0);  // from sector 0 up
    ExpectFacet(f[1], 90, 95, 90, 100, 0, 0);   // back to the axis at the end
    RayPathPointDestroy(p);
  }
}

TEST(Visibility, WallBehindADiffractionCornerGivesTwoPieces) {
  Search s(1);
  WallCity c;
  // a building in the lower-left quadrant of the corner at (100, 100)
  c.AddBuilding({{90, 90}, {100, 90}, {100, 100}, {90, 100}}, 10);
  c.AddWall(105, 70, 70, 105, 10);  // behind it: x + y = 175
  c.SetBox(0, 0, 200, 200);
  c.Build(100, 100);
  TDRayPathPoint* p = CornerPoint(c.segment(2)->start);  // the corner (100, 100)
  ASSERT_EQ(p->x, 100.0);
  FindVisibleWalls(c.city(), p, 0);
  const std::vector<TDFacet*> f = FacetsOf(p, 4);
  ASSERT_EQ(f.size(), 2u);
  // the piece after the second boundary (down), then the one before the first (left)
  ExpectFacet(f[0], 75, 100, 70, 105, 0, 0);
  ExpectFacet(f[1], 105, 70, 100, 75, 0, 0);
  for (TDFacet* x : Facets(p)) EXPECT_EQ(x->index, 4);  // the building's far walls are back faces
  RayPathPointDestroy(p);
}

TEST(Visibility, CrossingTopLinesChangeTheVisibleWall) {
  // from the apex (0, 0, 1.5): A at y = 10 (h 4) and B rising from y = 12
  // to 40 (h 8) show their tops at the same elevation straight ahead (90
  // degrees): B is seen above A before that direction, hidden after it
  Search s(0);
  WallCity c;
  c.AddWall(80, 110, 120, 110, 4);  // A
  c.AddWall(80, 112, 120, 140, 8);  // B
  TDRayPathPoint* p = QueryFromCentre(c, 1.5);
  const std::vector<TDFacet*> b = FacetsOf(p, 1);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NEAR(b[0]->x1, 80, 1e-9);
  EXPECT_NEAR(b[0]->x2, 100, 1e-6);  // up to the direction of equal elevation
  EXPECT_NEAR(b[0]->y2, 126, 1e-6);
  EXPECT_NEAR(b[0]->low2, 1.5 + 2.5 * 26 / 10, 1e-6);  // A's shadow line there: B's top
  const std::vector<TDFacet*> a = FacetsOf(p, 0);
  ASSERT_GE(a.size(), 1u);
  RayPathPointDestroy(p);
}

// Two walls crossing the negative x axis, the far one hidden behind the
// near one over exactly the near one's directions: the ends of the far
// wall's pieces lie in directions through the near wall's own ends.
TEST(VisibilityFault, EndsThroughAnotherWallsEnd) {
  Search s(0);
  WallCity c;
  c.AddWall(90, 95, 90, 105, 6);    // x = -10, y from -5 to 5
  c.AddWall(80, 90, 80, 110, 20);   // x = -20, y from -10 to 10
  TDRayPathPoint* p = QueryFromCentre(c, 1.5);
  const std::vector<TDFacet*> far = FacetsOf(p, 1);
  ASSERT_EQ(far.size(), 2u);
  double covered = 0;
  for (TDFacet* f : far) {
    EXPECT_NEAR(f->low1, 10.5, 1e-9);  // 1.5 + 4.5 * 20 / 10
    EXPECT_NEAR(f->low2, 10.5, 1e-9);
    covered += std::fabs(f->y2 - f->y1);
  }
  EXPECT_NEAR(covered, 20, 1e-9);
  for (TDFacet* f : FacetsOf(p, 0)) EXPECT_EQ(f->low1 + f->low2, 0.0);
  RayPathPointDestroy(p);
}

// After the top lines of A and B cross straight ahead, C behind them is
// seen over A: its lowest height from there on is A's shadow line.
TEST(VisibilityFault, WallBehindACrossingGetsItsNewLow) {
  Search s(0);
  WallCity c;
  c.AddWall(80, 110, 120, 110, 4);   // A
  c.AddWall(80, 112, 120, 140, 8);   // B
  c.AddWall(60, 160, 140, 160, 30);  // C
  TDRayPathPoint* p = QueryFromCentre(c, 1.5);
  bool found = false;
  for (TDFacet* f : FacetsOf(p, 2))
    if (std::fabs(f->x1 - 100) < 1e-6) {
      found = true;
      EXPECT_NEAR(f->low1, 16.5, 1e-6);  // 1.5 + 2.5 * 60 / 10
    }
  EXPECT_TRUE(found);
  RayPathPointDestroy(p);
}

// Below the apex, a wall starting on another at the same height rises
// above it just ahead (it is farther): it is seen, from its top down.
TEST(VisibilityFault, TieBelowTheApexFavoursTheFartherWall) {
  Search s(0);
  WallCity c;
  c.AddWall(90, 110, 110, 110, 30);
  c.AddWall(100, 110, 110, 130, 30);
  TDRayPathPoint* p = QueryFromCentre(c, 60);
  const std::vector<TDFacet*> f = FacetsOf(p, 1);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_NEAR(f[0]->x1, 100, 1e-9);
  EXPECT_NEAR(f[0]->x2, 110, 1e-9);
  EXPECT_NEAR(f[0]->low1, 30, 1e-9);  // hidden up to the top where it starts
  EXPECT_NEAR(f[0]->low2, 0, 1e-9);   // 60 - 30 * sqrt(1000) / (10 sqrt(10) / 3) < 0
  // and above the apex the nearer one counts as higher
  TDSweepElement a{}, b{};
  Walls2 w;
  a.wall = w.Add(-10, 10, 10, 10, 0);
  b.wall = w.Add(0, 10, 10, 30, 1);
  a.d = b.d = 5, a.d2 = b.d2 = 25, a.sign = b.sign = 1, a.r2 = b.r2 = 100;
  EXPECT_EQ(CompareHeight(&a, &b), 1);
  EXPECT_EQ(CompareHeight(&b, &a), -1);
  a.d = b.d = -5, a.sign = b.sign = -1;
  EXPECT_EQ(CompareHeight(&a, &b), -1);
  EXPECT_EQ(CompareHeight(&b, &a), 1);
  // a level wall between one above and one below; missing ones
  b.sign = 0;
  EXPECT_EQ(CompareHeight(&a, &b), -1);
  a.sign = 1;
  EXPECT_EQ(CompareHeight(&a, &b), 1);
  EXPECT_EQ(CompareHeight(nullptr, &a), -1);
  EXPECT_EQ(CompareHeight(&a, nullptr), 1);
  EXPECT_EQ(CompareHeight(nullptr, nullptr), 0);
  RayPathPointDestroy(p);
}

// A reflection cone carries a bound below the horizontal; the leaf
// behind the mirror lies wholly below the apex but its far wall rises
// above the bound.  The leaf must be swept.
TEST(VisibilityFault, LeafBelowTheApexIsSweptWhenItRisesAboveTheBound) {
  Search s(0);
  WallCity c;
  c.AddWall(60, 95, 90, 95, 30);  // the far wall, facing the image below
  c.AddWall(10, 10, 20, 10, 30);
  c.SetBox(0, 0, 100, 100);
  TDQuadtree* root = c.Build(1, 2);
  TDQuadtree* ur = root->child[1];
  TDFacet* mirror = FacetCreate();
  mirror->x1 = 85, mirror->y1 = 55, mirror->x2 = 65, mirror->y2 = 55;
  mirror->leaf = ur;
  mirror->boundflag = 1;
  mirror->bound = -0.7;
  mirror->index = 1;
  TDRayPathPoint* r = RayPathPointCreate();
  r->type = RPP_REFLECTION;
  r->image = {75, 0.5, 60};
  r->x = 75, r->y = 55;
  r->facet = mirror;
  r->prevpos = {85, 55, 0};
  r->nextpos = {65, 55, 0};
  FindVisibleWalls(c.city(), r, 0);
  // its elevation -30 / 94.5 = -0.32 lies above the bound -0.7
  EXPECT_EQ(FacetsOf(r, 0).size(), 1u);
  r->facet = nullptr;
  RayPathPointDestroy(r);
  FacetDestroy(mirror);
}

// More than 46,340 walls in one cell sweep: the pair of walls whose top
// lines cross is numbered past 50,000.
TEST(VisibilityFault, CrossingFoundAmongFiftyThousandWalls) {
  Search s(0);
  WallCity c;
  const int n = 50000;
  for (int i = 0; i < n; i++) {
    const double a = 2 * kPi * (i + 0.25) / n, b = a - 2 * kPi * 0.5 / n;
    c.AddWall(1000 + 500 * std::cos(a), 1000 + 500 * std::sin(a), 1000 + 500 * std::cos(b),
              1000 + 500 * std::sin(b), 0.5);
  }
  c.AddWall(980, 1010, 1020, 1010, 4);  // A
  c.AddWall(980, 1012, 1020, 1040, 8);  // B
  c.SetBox(0, 0, 2000, 2000);
  c.Build(100000, 100);
  TDRayPathPoint* p = AntennaPoint(1000, 1000, 1.5);
  FindVisibleWalls(c.city(), p, 0);
  const std::vector<TDFacet*> b = FacetsOf(p, n + 1);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NEAR(b[0]->x2, 1000, 1e-6);
  EXPECT_NEAR(b[0]->y2, 1026, 1e-6);
  RayPathPointDestroy(p);
}

// A wall 1e-9 m off the line through the apex: the whole wall is not
// edge-on (its corners' cross product is 2.3e-7), but its clipped pieces
// in the leaves are, within 1e-7: such pieces are dropped, so that no
// element is left behind and nothing of it is reported.
TEST(VisibilityFault, PiecesWithBothEndsInOneDirectionAreDropped) {
  for (int twod : {1, 0}) {
    Search s(twod);
    WallCity c;
    c.AddWall(160, 150 + 1e-9, 390, 150 + 1e-9, 30);  // nearly through the apex
    c.AddWall(180, 160, 180, 140, 10);                // behind its start, across it
    c.AddWall(40, 20, 20, 20, 5);
    c.AddWall(20, 380, 40, 380, 5);
    c.AddWall(300, 380, 320, 380, 5);
    c.AddWall(320, 20, 300, 20, 5);
    c.SetBox(0, 0, 400, 400);
    c.Build(1, 3);
    TDRayPathPoint* p = AntennaPoint(150, 150, 1.5);
    testing::internal::CaptureStderr();
    FindVisibleWalls(c.city(), p, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("wall to short"), std::string::npos);
    EXPECT_EQ(FacetsOf(p, 0).size(), 0u);
    // the wall across its line is seen whole, as one facet
    const std::vector<TDFacet*> f = FacetsOf(p, 1);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NEAR(f[0]->y1, 160, 1e-9);
    EXPECT_NEAR(f[0]->y2, 140, 1e-9);
    EXPECT_EQ(Facets(p).size(), 5u);
    RayPathPointDestroy(p);
  }
}

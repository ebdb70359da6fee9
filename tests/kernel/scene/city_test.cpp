/*
 * Tests the scene model against the one global city record, pcity: its bounding box, corner
 * geometry, point-in-polygon tests, materials and reset. Most cases build small entities by hand,
 * hang them on pcity->entities and compare the computed fields with values worked out from the
 * coordinates. Because pcity outlives a test, the fixture clears it on both sides of each case.
 * The fatal-error cases run in a child process without the fixture, so they start the kernel
 * themselves.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "kernel/base/list.h"
#include "kernel/base/physics.h"
#include "kernel/base/zumem.h"
#include "scene_testing.h"
#include "kernel/scene/city.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/geoinfo.h"
#include "kernel/scene/ground.h"
#include "kernel/scene/point.h"
#include "kernel/scene/tree.h"

namespace {

// CityClear leaves pcity->entities null, so SetUp must make a new list before Add can append to
// it.
class Model : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneKernelUp();
    CityClear();
    pcity->entities = ListCreate1(EntityDestroyData);
  }
  void TearDown() override { CityClear(); }

  // The type tells the model how to read object, and nothing here checks that the two match. Tests
  // do not free what they pass in, unlike the free-standing polygons of OrientationHelpers.
  TDEntity* Add(int type, void* object) {
    TDEntity* e = EntityCreate(type);
    e->object = object;
    ListAppend(pcity->entities, ItemCreate(e));
    return e;
  }
};

// Resets the whole record before setting x and y, so z and the derived fields start from their
// defaults.
TDPoint* Corner(double x, double y) {
  TDPoint* p = PointCreate();
  *p = TDPoint{};
  p->x = x;
  p->y = y;
  return p;
}

// Keeps the order given, which decides the ring's orientation. The ring closes by itself: the
// first corner is not repeated at the end.
TDFlattop* Polygon(const std::vector<std::pair<double, double>>& xy) {
  TDFlattop* f = FlattopCreate();
  for (auto [x, y] : xy) ListAppend(f->corners, ItemCreate(Corner(x, y)));
  return f;
}

TEST_F(Model, EmptyAndInfoOnlyEnvironmentsGetTheDefaultBox) {
  CitySetBox(pcity);
  EXPECT_EQ(pcity->xmin, 0.0);
  EXPECT_EQ(pcity->xmax, 100.0);
  EXPECT_EQ(pcity->ymin, 0.0);
  EXPECT_EQ(pcity->ymax, 100.0);

  // If these points counted, the box would shrink to about 5..50 by 5..70; the unchanged 0..100
  // shows that info entities are skipped.
  TDGeoinfo* g = GeoinfoCreate();
  ListAppend(g->points, ItemCreate(Corner(5, 5)));
  ListAppend(g->points, ItemCreate(Corner(50, 70)));
  Add(ENTITY_INFO, g);
  Add(ENTITY_INFO, nullptr);  // an info block refused for too few points
  CitySetBox(pcity);
  EXPECT_EQ(pcity->xmin, 0.0);
  EXPECT_EQ(pcity->xmax, 100.0);
  EXPECT_EQ(pcity->ymin, 0.0);
  EXPECT_EQ(pcity->ymax, 100.0);
}

TEST_F(Model, BoxIsWidenedFromTheWidenedMinimum) {
  // The flattop lies within the limits set by the others: the trunk gives xmax 200 and ymin 0, the
  // tree gives xmin 0 - 2 and ymax 100 + 2.
  Add(ENTITY_FLATTOP, Polygon({{10, 20}, {110, 20}, {110, 70}, {10, 70}}));
  const double trunkpos[3] = {200, 0, 5};
  TDEntity* trunk = Add(ENTITY_TRUNK, TrunkCreate(trunkpos, 0.3));
  const double treepos[3] = {0, 100, 8};
  TDEntity* tree = Add(ENTITY_TREE, TreeCreate(treepos, 2));
  const double ttpos[3] = {50, 50, 8};
  TDEntity* tt = Add(ENTITY_TRUNKTREE, TrunkTreeCreate(ttpos, 1, 3));
  CitySetBox(pcity);
  // a trunk's box is its bare point
  EXPECT_EQ(trunk->xmin, 200.0);
  EXPECT_EQ(trunk->xmax, 200.0);
  EXPECT_EQ(trunk->ymin, 0.0);
  EXPECT_EQ(trunk->ymax, 0.0);
  EXPECT_EQ(tree->xmin, -2.0);
  EXPECT_EQ(tree->ymax, 102.0);
  EXPECT_EQ(tt->xmin, 47.0);  // the larger radius
  // x: -2..200, y: 0..102
  const double k = 0.010345;
  // The minimum moves first: -2 - 202 * k = -4.0897. The maximum then uses the larger width
  // 204.0897 and becomes 202.1113; widening both from the old width would give 202.0897.
  double xmin = -2 - 202 * k;
  EXPECT_DOUBLE_EQ(pcity->xmin, xmin);
  EXPECT_DOUBLE_EQ(pcity->xmax, 200 + (200 - xmin) * k);
  double ymin = 0 - 102 * k;
  EXPECT_DOUBLE_EQ(pcity->ymin, ymin);
  EXPECT_DOUBLE_EQ(pcity->ymax, 102 + (102 - ymin) * k);
}

TEST_F(Model, HalfvectorAtASquareCorner) {
  // counter-clockwise unit square, corner (1, 1) between (1, 0) and (0, 1)
  TDPoint* prev = Corner(1, 0);
  TDPoint* next = Corner(0, 1);
  TDPoint* p = Corner(1, 1);
  PointHalfvectorAlpha(prev, next, p);
  EXPECT_DOUBLE_EQ(p->alpha, kPi / 2);
  // The open angle around the corner in units of pi: (2 pi - pi/2) / pi = 1.5.
  EXPECT_DOUBLE_EQ(p->wedge, 1.5);
  EXPECT_NEAR(p->halfvector.x, std::sqrt(0.5), 1e-15);  // away from the square
  EXPECT_NEAR(p->halfvector.y, std::sqrt(0.5), 1e-15);
  EXPECT_EQ(p->halfvector.z, 0.0);
  EXPECT_NEAR(p->hvangle, kPi / 4, 1e-15);
  // The argument order is prev, next, p, not ring order. From (1,0) to (0,1) to (1,1) the cross
  // product is -1 * 1 - 1 * 0 = -1, a clockwise turn.
  EXPECT_EQ(OrientationPoint(prev, next, p), -1);  // convex corner of a ccw ring

  // straight and folded corners and near-degenerate ones never give NaN
  struct Case { double px, py, nx, ny, x, y, alpha; };
  // Rounding can push the cosine of a straight or folded corner just past -1 or 1, where acos
  // gives NaN. In the last case the neighbours are 1e-12 apart, seen from about 3.6e-4 away, so
  // the true angle is near 1e-9 and passes as 0 within 1e-6.
  const Case cases[] = {{-1, 0, 1, 0, 0, 0, kPi},
                        {1, 0, 1, 0, 0, 0, 0.0},
                        {-3, 1e-9, 3, -1e-9, 0, 0, kPi},
                        {0.1, 0.3, 0.1 + 1e-12, 0.3, 0.1 + 1e-3 / 3, 0.3 + 1e-3 / 7, 0.0}};
  for (const Case& c : cases) {
    PointDestroy(prev);
    PointDestroy(next);
    prev = Corner(c.px, c.py);
    next = Corner(c.nx, c.ny);
    p->x = c.x;
    p->y = c.y;
    PointHalfvectorAlpha(prev, next, p);
    EXPECT_FALSE(std::isnan(p->alpha)) << c.px;
    EXPECT_NEAR(p->alpha, c.alpha, 1e-6) << c.px;
  }
  PointDestroy(prev);
  PointDestroy(next);
  PointDestroy(p);
}

TEST_F(Model, OrientationHelpers) {
  TDVector2 a{0, 0}, b{1, 0}, c{0, 1}, d{2, 1e-8};
  EXPECT_EQ(Orientation3(&a, &b, &c), 1);
  EXPECT_EQ(Orientation3(&a, &c, &b), -1);
  // The cross product is 1 * 1e-8, not zero, so Orientation3 treats nearly collinear points as
  // collinear.
  EXPECT_EQ(Orientation3(&a, &b, &d), 0);
  EXPECT_DOUBLE_EQ(Area(&a, &b, &c), 0.5);
  EXPECT_DOUBLE_EQ(Area(&a, &c, &b), -0.5);

  TDFlattop* ccw = Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  TDFlattop* cw = Polygon({{0, 0}, {0, 4}, {4, 4}, {4, 0}});
  EXPECT_EQ(OrientationList(ccw->corners), 1);
  // Clockwise is 0 here, whereas Orientation3 reports it as -1.
  EXPECT_EQ(OrientationList(cw->corners), 0);
  for (TDFlattop* f : {ccw, cw}) {
    // diag lies on the extended diagonal through two corners, where a crossing count could take a
    // corner twice or miss it.
    TDVector2 centre{2, 2}, outside{5, 2}, diag{-1, -1}, far{2, 9};
    EXPECT_EQ(FlattopInside(f, &centre), 1);
    EXPECT_EQ(FlattopInside(f, &outside), 0);
    EXPECT_EQ(FlattopInside(f, &diag), 0);
    EXPECT_EQ(FlattopInside(f, &far), 0);
  }
  // the notch of an L-shaped building is outside it
  TDFlattop* l = Polygon({{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}});
  // The notch lies inside the bounding box 0..6, so a box test alone would wrongly accept it.
  TDVector2 notch{4, 4}, leg{1, 5};
  EXPECT_EQ(FlattopInside(l, &notch), 0);
  EXPECT_EQ(FlattopInside(l, &leg), 1);
  // Inverted limits let the first corner replace both under a min/max update.
  TDVector2 lo{DBL_MAX, DBL_MAX}, hi{-DBL_MAX, -DBL_MAX};
  FlattopBound(l, &lo, &hi);
  EXPECT_EQ(lo.x, 0.0);
  EXPECT_EQ(hi.y, 6.0);
  FlattopDestroy(ccw);
  FlattopDestroy(cw);
  FlattopDestroy(l);

  // Entries 1 and 2 coincide, so the expected index 1 fixes that the first of equal distances
  // wins.
  TDPoint* pts[3] = {Corner(5, 5), Corner(1, 1), Corner(1, 1)};
  TDPoint* q = Corner(0, 0.5);
  EXPECT_EQ(PointFindClosest(q, pts, 3), 1);
  EXPECT_EQ(PointFindClosest(q, pts, 0), -1);
  for (TDPoint* p : pts) PointDestroy(p);
  PointDestroy(q);
}

TEST_F(Model, MaterialLookup) {
  TDMaterial* none = MaterialGet(pcity, 3);  // no array: a perfect conductor
  EXPECT_EQ(none->epsilon, -1.0);
  EXPECT_EQ(none->kind, 1);
  EXPECT_EQ(none->third, 1.0);

  pcity->nmaterials = 2;
  pcity->materials = static_cast<TDMaterial*>(ZuMemAllocArray(2, sizeof(TDMaterial)));
  pcity->materials[0] = TDMaterial{4.5, 0.02, 1.0, 0.01, 0.0, 0, 0};
  pcity->materials[1] = TDMaterial{7.0, 0.1, 1.0, 0.0, 0.0, 0, 1};
  EXPECT_EQ(MaterialGet(pcity, 1)->epsilon, 7.0);
  // Valid indices are 0 to nmaterials - 1; those outside, on either side, fall back to material 0.
  EXPECT_EQ(MaterialGet(pcity, 2), &pcity->materials[0]);  // index = nmaterials
  EXPECT_EQ(MaterialGet(pcity, -1), &pcity->materials[0]);
  MaterialOnlyConductor(pcity);
  EXPECT_EQ(pcity->nmaterials, 1);
  EXPECT_EQ(MaterialGet(pcity, 0)->epsilon, -1.0);
  EXPECT_EQ(MaterialGet(pcity, 0)->kind, 1);
}

TEST_F(Model, ClearReturnsToTheInitialRecord) {
  Add(ENTITY_FLATTOP, Polygon({{0, 0}, {1, 0}, {0, 1}}));
  TDTGround* g = TGroundCreate();
  Add(ENTITY_GROUND, g);
  // The same ground is now reachable through its entity and through pcity->ground, so clearing
  // must release it only once.
  pcity->ground = g;
  pcity->indoor = 1;
  pcity->crc = 77;
  // From the cleared limits the first height sets both maximum and minimum to 12; -3 then lowers
  // only the minimum.
  CityAdjustHeight(pcity, 12.0);
  CityAdjustHeight(pcity, -3.0);
  EXPECT_EQ(pcity->maxheight, 12.0);
  EXPECT_EQ(pcity->minheight, -3.0);
  CityClear();
  EXPECT_EQ(pcity->entities, nullptr);
  EXPECT_EQ(pcity->ground, nullptr);
  EXPECT_EQ(pcity->indoor, 0);
  EXPECT_EQ(pcity->crc, 0u);
  EXPECT_EQ(pcity->maxheight, -DBL_MAX);
  EXPECT_EQ(pcity->minheight, DBL_MAX);
  // The cleared box ends at 1, not at the 100 that CitySetBox gives an empty city.
  EXPECT_EQ(pcity->xmax, 1.0);
  EXPECT_EQ(pcity->ymax, 1.0);
}

TEST(ModelDeath, UnknownEntityTypeIsFatal) {
  EXPECT_EXIT(
      {
        SceneKernelUp();
        EntityDestroy(EntityCreate(3));
      },
      ::testing::ExitedWithCode(255), "in CleanupCity\\(\\): entity type\\?");
}

void BoxOfAnUnknownEntityType() {
  SceneKernelUp();
  CityClear();
  // No destroy function is set here, unlike in the fixture, and the expected message comes from
  // CitySetBox itself.
  pcity->entities = ListCreate1(nullptr);
  TDEntity* e = EntityCreate(3);
  ListAppend(pcity->entities, ItemCreate(e));
  CitySetBox(pcity);
}

TEST(ModelDeath, BoxOfAnUnknownEntityTypeIsFatal) {
  EXPECT_EXIT(BoxOfAnUnknownEntityType(), ::testing::ExitedWithCode(255), "in CitySetBox\\(\\): obj type\\?");
}

// The segments share both end points and differ only in the fourth argument, so that difference
// does not make them distinct to SegmentArrayCheck.
void CheckTwoEqualSegments() {
  SceneKernelUp();
  TDPoint a{}, b{};
  b.x = 1.5;
  TDSegment* s[2];
  s[0] = SegmentCreate(nullptr, &a, &b, 0, 0);
  s[1] = SegmentCreate(nullptr, &a, &b, 1, 0);
  SegmentArrayCheck(s, 2);
}

TEST(ModelDeath, EqualSegmentsAreFatal) {
  EXPECT_EXIT(CheckTwoEqualSegments(), ::testing::ExitedWithCode(255),
              "equal segments\\?(.|\n)*\\(0,0\\) \\(1.5,0\\)");
}

}  // namespace

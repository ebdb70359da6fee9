// The environment update (rings, orientation, wedges, normals, scatterers,
// the count checks, the quadtree hook) and the height queries.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/physics.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/ground.h"
#include "kernel/scene/point.h"
#include "kernel/scene/rayo.h"
#include "kernel/scene/engine/trace.h"
#include "kernel/scene/tree.h"
#include "tests/kernel/scene/city_text_testing.h"

namespace {

// SetUp resets both variables, so the count covers a single test: 1 after one Load, and still 1 if
// a later CityUpdate did not build again.
int quadtree_builds = 0;
TDCity* quadtree_city = nullptr;
// Installed as cityhooks.quadtreemake. It builds no tree and only records the call, so the tests
// see that CityUpdate reached the hook and which city it passed.
void CountQuadtreeBuild(TDCity* city) {
  ++quadtree_builds;
  quadtree_city = city;
}

// Each test works on the global city and the global hook table. The hooks are saved after
// SceneKernelUp and put back in TearDown, so a test may change them freely.
class Update : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneKernelUp();
    saved_ = cityhooks;
    cityhooks.quadtreemake = CountQuadtreeBuild;
    cityhooks.quadtreedestroy = nullptr;
    quadtree_builds = 0;
    quadtree_city = nullptr;
  }
  void TearDown() override {
    // The city is cleared while the null quadtreedestroy hook is still in force, because the
    // counting hook left no tree to destroy. Restoring the hooks first would change which destroy
    // hook the clearing sees.
    CityClear();
    cityhooks = saved_;
  }

  // Reads and updates; returns what both reported.
  static std::string Load(const std::string& body) {
    // The reader reports through msg and the update through stderr. Capturing starts only after
    // the read, so the result holds the reader's text first and then the update's. A failed read
    // marks the test as failed, but the update still runs.
    std::string msg;
    EXPECT_EQ(ReadCityText(body, &msg), 1) << msg;
    testing::internal::CaptureStderr();
    CityUpdate(0);
    return msg + testing::internal::GetCapturedStderr();
  }

  // Entities are kept in the order of the text, so with several buildings this is the one written
  // first. It returns nullptr if the environment has none.
  static TDFlattop* FirstFlattop() {
    for (TDItem* it = pcity->entities->first; it; it = it->succ) {
      TDEntity* e = static_cast<TDEntity*>(it->data);
      if (e->type == ENTITY_FLATTOP) return static_cast<TDFlattop*>(e->object);
    }
    return nullptr;
  }

  TDCityHooks saved_;
};

// Every corner's ring links agree with the arrays.
void ExpectRingsClosed(const TDCity* c) {
  // Wall i starts at corner i, so one index serves both arrays. The next and prev links wrap
  // within a building, not at the end of the array: with rings of 6 and 4 corners, corner 5 leads
  // back to 0 and corner 9 to 6.
  for (int i = 0; i < c->npoints; ++i) {
    const TDPoint* p = c->points[i];
    EXPECT_EQ(p->index, i);
    EXPECT_EQ(p->next->prev, p);
    EXPECT_EQ(p->prev->next, p);
    EXPECT_EQ(p->nextseg, c->segments[i]);
    EXPECT_EQ(p->nextseg->start, p);
    EXPECT_EQ(p->nextseg->end, p->next);
    EXPECT_EQ(p->prevseg->end, p);
    EXPECT_EQ(p->prevseg->start, p->prev);
  }
}

TEST_F(Update, ClockwiseSquareIsStoredCounterClockwiseWithItsWedgesAndWalls) {
  // The corners are given clockwise: the signed area from the cross products of successive corners
  // is -100. The stored order is the exact reverse, beginning with the corner that was given last,
  // (10, 0).
  std::string msg = Load("number 1\n" + FlattopText({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 20));
  EXPECT_EQ(msg, "");
  ASSERT_EQ(pcity->npoints, 4);
  ASSERT_EQ(pcity->nsegments, 4);
  const double expect[4][2] = {{10, 0}, {10, 10}, {0, 10}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    const TDPoint* p = pcity->points[i];
    EXPECT_EQ(p->x, expect[i][0]);
    EXPECT_EQ(p->y, expect[i][1]);
    EXPECT_EQ(p->index, i);
    EXPECT_EQ(p->orient, 1);
    EXPECT_EQ(p->alpha, kPi / 2);
    // The outside angle in units of pi: (2 pi - pi / 2) / pi = 1.5.
    EXPECT_EQ(p->wedge, 1.5);
    const TDSegment* s = pcity->segments[i];
    EXPECT_EQ(s->length, 10.0);
    EXPECT_EQ(s->top, 20.0);
    EXPECT_EQ(s->total, 4);
    EXPECT_EQ(s->position, i);
    EXPECT_EQ(s->index, i);
  }
  const TDSegment* s0 = pcity->segments[0];
  EXPECT_EQ(s0->start->x, 10.0);
  EXPECT_EQ(s0->start->y, 0.0);
  EXPECT_EQ(s0->end->x, 10.0);
  EXPECT_EQ(s0->end->y, 10.0);
  // Wall 0 runs from (10, 0) to (10, 10), so its direction is (0, 1). In a counter-clockwise ring
  // the building lies to the left, and a right turn (dy, -dx) divided by the length gives the
  // outward normal (1, 0).
  EXPECT_EQ(s0->normal.x, 1.0);
  EXPECT_EQ(s0->normal.y, 0.0);
  // the outward normals of the other three walls
  EXPECT_EQ(pcity->segments[1]->normal.y, 1.0);
  EXPECT_EQ(pcity->segments[2]->normal.x, -1.0);
  EXPECT_EQ(pcity->segments[3]->normal.y, -1.0);
  ExpectRingsClosed(pcity);
  EXPECT_EQ(FirstFlattop()->flags & FLATTOP_CONVEX, FLATTOP_CONVEX);
  EXPECT_EQ(pcity->updated, 1);
  EXPECT_NE(pcity->scene, nullptr);
  EXPECT_EQ(quadtree_builds, 1);
  EXPECT_EQ(quadtree_city, pcity);
}

TEST_F(Update, LShapeHasExactlyOneConcaveCornerAndLosesTheConvexFlag) {
  // The points array holds the corners of the buildings one after the other: 0 to 5 belong to the
  // L, 6 to 9 to the second building. The loops below rely on this split.
  Load("number 2\n" + FlattopText({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, 9) +
       FlattopText({{30, 0}, {40, 0}, {35, 0}, {35, 10}}, 5));  // a straight corner at (35, 0)
  ASSERT_EQ(pcity->npoints, 10);
  int concave = 0, straight = 0;
  for (int i = 0; i < 6; ++i) {
    const TDPoint* p = pcity->points[i];
    // At (10, 10) the walls lead towards (20, 10) and (10, 20), so the angle between them is pi /
    // 2, the same as at a convex right-angled corner. Only orient tells the two apart: 2 here, 1
    // there.
    if (p->orient == 2) {
      ++concave;
      EXPECT_EQ(p->x, 10.0);
      EXPECT_EQ(p->y, 10.0);
      EXPECT_NEAR(p->alpha, kPi / 2, 1e-15);  // angle between the walls, measured inside
    } else {
      EXPECT_EQ(p->orient, 1);
    }
  }
  // The value 0 is looked for only in the second building, since the loop above admits nothing but
  // 1 and 2 for the L.
  for (int i = 6; i < 10; ++i) straight += pcity->points[i]->orient == 0;
  EXPECT_EQ(concave, 1);
  EXPECT_EQ(FirstFlattop()->flags & FLATTOP_CONVEX, 0);
  EXPECT_GE(straight, 1);
  ExpectRingsClosed(pcity);
}

TEST_F(Update, VegetationGivesScattererRecordsInEntityOrder) {
  Load("number 4\n" + FlattopText({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 10) +
       "trunk { point 70 20 radius 0.3 height 4 material 2 }\n"
       "tree { point 35 25 radius 2.5 height 6 ground 1 material 2 }\n"
       "trunktree { point 65 10 radius 3 height 8 radius 0.4 material 2 }\n");
  ASSERT_EQ(pcity->nscatterers, 3);
  const TDScatterer* trunk = pcity->scatterarray[0];
  EXPECT_EQ(trunk->x, 70.0);
  EXPECT_EQ(trunk->y, 20.0);
  // A trunk's record sits at half its height, 4 / 2 = 2, whereas the trees below carry their full
  // height in z.
  EXPECT_EQ(trunk->z, 2.0);
  EXPECT_EQ(trunk->kind, ENTITY_TRUNK);
  EXPECT_EQ(trunk->object, nullptr);
  const TDScatterer* tree = pcity->scatterarray[1];
  // The ground height of 1 is not added to z: the tree's height 6 and its ground height arrive in
  // separate fields.
  EXPECT_EQ(tree->z, 6.0);
  EXPECT_EQ(tree->groundheight, 1.0);
  EXPECT_EQ(tree->kind, ENTITY_TREE);
  EXPECT_NE(tree->object, nullptr);  // its crown in the scene
  EXPECT_EQ(pcity->scatterarray[2]->kind, ENTITY_TRUNKTREE);
  EXPECT_EQ(pcity->scatterarray[2]->z, 8.0);
  // One tree among the vegetation is enough to switch scatterers on; the next test shows that a
  // trunk is not.
  EXPECT_EQ(control.scatterers, 1);
}

TEST_F(Update, TrunksAloneDoNotSwitchScatterersOn) {
  // Starting from 1 makes the check below meaningful: CityUpdate has to write the 0 itself, not
  // just leave the switch alone.
  control.scatterers = 1;  // left from an earlier environment
  Load("number 2\n" + FlattopText({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 10) +
       "trunk { point 70 20 radius 0.3 height 4 material 2 }\n");
  EXPECT_EQ(control.scatterers, 0);
  // The trunk still gets its record although the switch is off, so the array can be filled while
  // control.scatterers is 0.
  EXPECT_EQ(pcity->scatterarray[0]->z, 2.0);
}

TEST_F(Update, SecondUpdateChangesNothing) {
  Load("number 1\n" + FlattopText({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 10));
  TDPoint** points = pcity->points;
  TDSegment** segments = pcity->segments;
  TDMacro* scene = pcity->scene;
  std::vector<TDPoint> before;
  // Corners are copied by value, because the pointers in the array stay the same even if an update
  // changes what they point to.
  for (int i = 0; i < pcity->npoints; ++i) before.push_back(*points[i]);
  testing::internal::CaptureStderr();
  CityUpdate(0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(pcity->points, points);
  EXPECT_EQ(pcity->segments, segments);
  EXPECT_EQ(pcity->scene, scene);
  // The single build comes from Load; the second CityUpdate must not call the hook again.
  EXPECT_EQ(quadtree_builds, 1);
  // Comparing whole records bytewise covers the links and the computed values together, including
  // fields added to TDPoint later.
  for (int i = 0; i < pcity->npoints; ++i) EXPECT_EQ(std::memcmp(&before[size_t(i)], points[i], sizeof(TDPoint)), 0);
}

TEST_F(Update, VegetationOnlyEnvironmentWarnsAndStillUpdates) {
  std::string msg = Load("number 2\ntree { point 35 25 radius 2.5 height 6 material 2 }\n"
                         "trunk { point 70 20 radius 0.3 height 4 material 2 }\n");
  // Both warnings come from the update, points before segments. They are not fatal: scatterers,
  // scene and quadtree hook are still handled, and the two arrays stay null.
  EXPECT_EQ(msg, "in CityUpdate(): no points?\nin CityUpdate(): no segments?\n");
  EXPECT_EQ(pcity->updated, 1);
  EXPECT_EQ(pcity->points, nullptr);
  EXPECT_EQ(pcity->segments, nullptr);
  ASSERT_EQ(pcity->nscatterers, 2);
  EXPECT_NE(pcity->scatterarray[0]->object, nullptr);
  EXPECT_NE(pcity->scene, nullptr);
  EXPECT_EQ(quadtree_builds, 1);
}

TEST_F(Update, ShortWallIsReportedAndKeepsItsRawNormal) {
  // The repeated corner (10, 0) makes a wall of length 0. Dividing its direction by the length
  // would give NaN, so the normal has to stay the undivided (0, 0).
  std::string msg = Load("number 1\n" + FlattopText({{0, 0}, {10, 0}, {10, 0}, {0, 10}}, 10));
  EXPECT_NE(msg.find("Short segment at (10.000000,0.000000) detected, please delete from data file.\n"),
            std::string::npos)
      << msg;
  int shorts = 0;
  for (int i = 0; i < pcity->nsegments; ++i) {
    const TDSegment* s = pcity->segments[i];
    // An exact comparison works here, because both ends come from the same text and their
    // difference is exactly 0.
    if (s->length != 0.0) continue;
    ++shorts;
    EXPECT_EQ(s->normal.x, 0.0);
    EXPECT_EQ(s->normal.y, 0.0);
  }
  EXPECT_EQ(shorts, 1);
}

// The counts are checked before anything is written; a failed read leaves
// the entities with counts of 0, and an update must then stop with the
// count message rather than write past arrays of no entries.
using UpdateDeath = Update;
TEST_F(UpdateDeath, CountMismatchesAreFatalBeforeAnythingIsWritten) {
  // In this style the child process runs the test again from its start up to the death statement,
  // so it builds the city by the same reads and changes as the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string msg;
  // The first building is complete and the second breaks off at a word the reader rejects. That
  // leaves a list with entities next to counts of 0.
  ASSERT_EQ(ReadCityText("number 2\n" + FlattopText({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 10) +
                             "flattop { number 3 point 0 0 point 1 0 oops }\n",
                         &msg),
            0);
  ASSERT_NE(pcity->entities, nullptr);
  EXPECT_EQ(pcity->npoints, 0);
  // The call dies in a child process and leaves the parent's city as it was. The leading anchor
  // also demands that nothing was printed before the message.
  EXPECT_DEATH(CityUpdate(0), "^in CityUpdate\\(\\): number of segments\\?\n");
  CityClear();

  ASSERT_EQ(ReadCityText("number 1\n" + FlattopText({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 10)), 1);
  // From here one count at a time is spoilt and then put right again, so each message can come
  // only from its own check. Four corners against npoints = 3 must stop at the points check.
  pcity->npoints = 3;
  EXPECT_DEATH(CityUpdate(0), "^in CityUpdate\\(\\): number of points\\?\n");
  pcity->npoints = 4;
  pcity->nscatterers = 1;
  EXPECT_DEATH(CityUpdate(0), "^in CityUpdate\\(\\): number of scatterer\\?\n");
  pcity->nscatterers = 0;
  static_cast<TDEntity*>(pcity->entities->first->data)->type = 3;
  EXPECT_DEATH(CityUpdate(0), "^in CityUpdate\\(\\): entity type\\?\n");
  static_cast<TDEntity*>(pcity->entities->first->data)->type = ENTITY_FLATTOP;
  // CityUpdate ran only in child processes, so the parent's city must still be in the state the
  // read left it in.
  EXPECT_EQ(pcity->updated, 0);
  EXPECT_EQ(pcity->points, nullptr);
}

// A 5 x 4 grid on 10 m spacing from (0, 0) to (40, 30), node (col, row)
// at height 100 col + row, so that each cell's mean is its own.
TDTGround* Grid() {
  // Five columns over 40 m and four rows over 30 m give 10 m spacing. The heights are written
  // after TGroundGridPlace, row by row, with node (col, row) at row * 5 + col.
  TDTGround* g = TGroundCreate();
  g->corner[0] = {0, 0};
  g->corner[1] = {40, 0};
  g->corner[2] = {40, 30};
  g->corner[3] = {0, 30};
  TGroundGridPlace(g, 5, 4);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 5; ++col) g->nodes[row * 5 + col].z = 100.0 * col + row;
  return g;
}

// Mean of the cell whose lower-left node is (col, row).
double CellMean(int col, int row) { return 100.0 * col + row + 50.0 + 0.5; }

TEST(GroundLevel, GridCellHoldingThePointAndNothingBeyondTheGrid) {
  SceneKernelUp();
  TDTGround* g = Grid();
  struct Case {
    double x, y;
    int found;
    int col, row;  // cell expected
  };
  const double nan = std::nan("");
  // A grid of 5 x 4 nodes has only 4 x 3 cells. At x = 40 the quotient 40 / 10 = 4 names no cell,
  // so the far edge counts to cell 3. Truncation would turn -0.001 into cell 0, and converting
  // 1e300 or NaN to int is undefined, so the range has to be tested on the doubles, in a form that
  // NaN fails.
  const Case cases[] = {
      {12, 5, 1, 1, 0},      // the cell holding x = 12 on a 10 m grid, not the one before
      {0, 0, 1, 0, 0},       // the near corner
      {9.999, 29.999, 1, 0, 2},
      {40, 30, 1, 3, 2},     // the far corner: the last cell
      {40, 15, 1, 3, 1},     // the far edge
      {39.99, 15, 1, 3, 1},
      {45, 15, 0, 0, 0},     // half a cell beyond the far edge
      {54, 15, 0, 0, 0},     // 1.4 cells beyond
      {40.001, 15, 0, 0, 0},
      {20, 35, 0, 0, 0},
      {-0.001, 15, 0, 0, 0},
      {20, -3, 0, 0, 0},
      {1e300, 15, 0, 0, 0},  // far beyond int
      {-1e300, 15, 0, 0, 0},
      {nan, 15, 0, 0, 0},
      {20, nan, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TDVector2 p{c.x, c.y};
    // No cell has the mean -7, so the value shows whether a lookup that finds nothing leaves the
    // caller's height untouched.
    double h = -7.0;
    EXPECT_EQ(TGroundLevel(g, pcity, &p, &h), c.found) << c.x << " " << c.y;
    EXPECT_EQ(h, c.found ? CellMean(c.col, c.row) : -7.0) << c.x << " " << c.y;
  }
  TDVector2 p{20, 15};
  double h = -7.0;
  EXPECT_EQ(TGroundLevel(nullptr, pcity, &p, &h), 0);
  TDTGround none{};  // neither grid nor mesh: no height
  EXPECT_EQ(TGroundLevel(&none, pcity, &p, &h), 0);
  EXPECT_EQ(h, -7.0);
  TGroundDestroy(g);
}

// Terrain at 5 m everywhere with a building standing on it.
const std::string kOnTerrain =
    "number 2\n" + FlattopText({{20, 20}, {30, 20}, {30, 30}, {20, 30}}, 10, 5) +
    "ground { height number 3 number 3 point 0 0 point 50 0 point 50 50 point 0 50 "
    "index 0 5 index 1 5 index 2 5 index 3 5 index 4 5 index 5 5 index 6 5 index 7 5 index 8 5 "
    "material 0 }\n";

// A vertical line through a corner runs along both of its walls. TGroundPoint must get past them
// to the terrain and afterwards give each wall the mark it had before.
TEST_F(Update, GroundBelowACornerPassesItsWallsAndRestoresTheirMarks) {
  Load(kOnTerrain);
  ASSERT_NE(pcity->ground, nullptr);
  TDPoint* c = pcity->points[0];
  SetRayNumberSegment(c->nextseg, 7);  // a mark set by someone else
  double h = 0.0;
  ASSERT_EQ(TGroundPoint(pcity->ground, pcity, c, &h), 1);
  EXPECT_NEAR(h, 5.0, 1e-9);
  EXPECT_EQ(RayNumberSegment(c->prevseg), 0u);
  // The 7 must come back as 7: resetting the marks to 0 would pass for the previous wall but lose
  // this one.
  EXPECT_EQ(RayNumberSegment(c->nextseg), 7u);
  SetRayNumberSegment(c->nextseg, 0);
  // A ray numbered 1, as the ground-level tests trace, is stopped by every
  // wall of the corner again.
  for (const TDSegment* s : {c->prevseg, c->nextseg}) {
    double mx = (s->start->x + s->end->x) / 2, my = (s->start->y + s->end->y) / 2;
    TDRay ray;
    // The ray starts 5 m outside the middle of the wall, at height 6, above the terrain at 5. It
    // runs level against the outward normal, so it meets the wall after 5 m of its 10.
    ray.o = {mx + 5 * s->normal.x, my + 5 * s->normal.y, 6.0};
    ray.d = {-s->normal.x, -s->normal.y, 0.0};
    ray.length = 10.0;
    ray.number = 1;
    TDHit hit = {0.0, 0.0, nullptr};
    EXPECT_EQ(TraceRay(pcity->scene, &ray, &hit), 0);
    EXPECT_NEAR(hit.distance, 5.0, 1e-9);
  }
  // nothing below a corner beyond the terrain
  TDPoint out = *c;
  out.x = 60;
  // The copy shares the real corner's walls, so its links are cut before the call and no wall's
  // mark can be touched. x = 60 lies beyond the terrain, which ends at 50.
  out.prevseg = out.nextseg = nullptr;
  EXPECT_EQ(TGroundPoint(pcity->ground, pcity, &out, &h), 0);
}

TEST_F(Update, DiffractionHeightsAreLoweredOntoTheTerrain) {
  Load(kOnTerrain);
  TDPoint* a = pcity->points[0];
  TDPoint* b = pcity->points[1];
  // A negative value stands for a height not given. It is replaced by the roof at 15 less the
  // terrain at 5, which is 10, while the 4 of the other corner stays.
  a->diffraction = -1.0;
  b->diffraction = 4.0;  // given: kept
  CityLowerDiffHeights(pcity);
  EXPECT_NEAR(a->diffraction, 15.0 - 5.0, 1e-9);
  EXPECT_EQ(b->diffraction, 4.0);
}

TEST_F(Update, ElevateGroundTakesFootAndTreeHeightsFromTheGrid) {
  // Three nodes over 50 m give 25 m spacing and four cells, numbered row by row. The building's
  // centre lies in the first cell and the tree in the last, so their heights become 2 and 6.
  Load("number 3\n" + FlattopText({{5, 5}, {15, 5}, {15, 15}, {5, 15}}, 10) +
       "tree { point 45 45 radius 2 height 7 material 2 }\n"
       "ground { height number 3 number 3 point 0 0 point 50 0 point 50 50 point 0 50 "
       "index 0 0 index 1 2 index 2 4 index 3 2 index 4 4 index 5 6 index 6 4 index 7 6 index 8 8 "
       "material 0 }\n");
  CityElevateGround(pcity);
  const TDFlattop* f = FirstFlattop();
  EXPECT_EQ(f->groundheight, (0.0 + 2.0 + 2.0 + 4.0) / 4.0);  // centre (10, 10): nodes 0, 1, 3, 4
  const TDTree* t = static_cast<const TDTree*>(static_cast<TDEntity*>(pcity->entities->first->succ->data)->object);
  EXPECT_EQ(t->groundheight, (4.0 + 6.0 + 6.0 + 8.0) / 4.0);  // (45, 45): nodes 4, 5, 7, 8
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <random>
#include <vector>

#include "kernel/propagation/quadtree.h"
#include "tests/kernel/scene/city_text_testing.h"
#include "testsupport/restore.h"
#include "wallcity_testing.h"

namespace {

std::vector<TDQuadtree*> Leaves(TDQuadtree* n) {
  std::vector<TDQuadtree*> out;
  std::function<void(TDQuadtree*)> walk = [&](TDQuadtree* t) {
    if (!t->child[0]) {
      out.push_back(t);
      return;
    }
    for (TDQuadtree* c : t->child) walk(c);
  };
  walk(n);
  return out;
}

std::vector<TDQuadtree*> ListNodes(const TDQuadlist* l) {
  std::vector<TDQuadtree*> out;
  for (; l; l = l->next) out.push_back(l->node);
  return out;
}

// Brute-force neighbours of a leaf across one side: every other leaf whose
// box shares a piece of positive length of that side, in the lists' order
// (top and bottom sides right to left, left and right sides bottom to top).
std::vector<TDQuadtree*> BruteNeighbours(const std::vector<TDQuadtree*>& leaves, const TDQuadtree* a,
                                         char side) {
  std::vector<TDQuadtree*> out;
  for (TDQuadtree* b : leaves) {
    if (b == a) continue;
    const double ox = std::min(a->xmax, b->xmax) - std::max(a->xmin, b->xmin);
    const double oy = std::min(a->ymax, b->ymax) - std::max(a->ymin, b->ymin);
    bool hit = false;
    if (side == 'N') hit = b->ymin == a->ymax && ox > 0;
    if (side == 'S') hit = b->ymax == a->ymin && ox > 0;
    if (side == 'W') hit = b->xmax == a->xmin && oy > 0;
    if (side == 'E') hit = b->xmin == a->xmax && oy > 0;
    if (hit) out.push_back(b);
  }
  if (side == 'N' || side == 'S')
    std::sort(out.begin(), out.end(), [](auto* p, auto* q) { return p->xmin > q->xmin; });
  else
    std::sort(out.begin(), out.end(), [](auto* p, auto* q) { return p->ymin < q->ymin; });
  return out;
}

// Leaves of the tree along one side of the root (for the root's own lists).
std::vector<TDQuadtree*> RootSide(const std::vector<TDQuadtree*>& leaves, const TDQuadtree* r, char side) {
  std::vector<TDQuadtree*> out;
  for (TDQuadtree* b : leaves) {
    if ((side == 'N' && b->ymax == r->ymax) || (side == 'S' && b->ymin == r->ymin) ||
        (side == 'W' && b->xmin == r->xmin) || (side == 'E' && b->xmax == r->xmax))
      out.push_back(b);
  }
  if (side == 'N' || side == 'S')
    std::sort(out.begin(), out.end(), [](auto* p, auto* q) { return p->xmin > q->xmin; });
  else
    std::sort(out.begin(), out.end(), [](auto* p, auto* q) { return p->ymin < q->ymin; });
  return out;
}

// Every wall is covered by the clipped pieces of the leaves that hold its
// points: sample points along each wall, find their leaf, and look for a
// piece of that wall in it containing the point.  Also: every piece lies in
// its leaf's box and runs in the wall's direction.
void ExpectPiecesCoverWalls(WallCity& c, TDQuadtree* root, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (TDQuadtree* leaf : Leaves(root)) {
    ASSERT_LE(leaf->nsegments, leaf->nindices);
    ASSERT_EQ(leaf->nsegalloc, leaf->nindices);
    for (int i = 0; i < leaf->nsegments; i++) {
      const TDQuadSegment& q = leaf->segments[i];
      for (double x : {q.x1, q.x2}) EXPECT_TRUE(x >= leaf->xmin - 1e-9 && x <= leaf->xmax + 1e-9);
      for (double y : {q.y1, q.y2}) EXPECT_TRUE(y >= leaf->ymin - 1e-9 && y <= leaf->ymax + 1e-9);
      const TDSegment* s = c.segment(q.index);
      const double dot = (q.x2 - q.x1) * (s->end->x - s->start->x) + (q.y2 - q.y1) * (s->end->y - s->start->y);
      EXPECT_GT(dot, 0.0);
    }
  }
  for (int k = 0; k < c.nsegments(); k++) {
    const TDSegment* s = c.segment(k);
    for (int j = 0; j < 8; j++) {
      const double t = u(rng);
      TDVector2 p = {s->start->x + t * (s->end->x - s->start->x), s->start->y + t * (s->end->y - s->start->y)};
      TDQuadtree* leaf = QuadtreeFindLeaf(root, &p);
      ASSERT_NE(leaf, nullptr);
      bool found = false;
      for (int i = 0; i < leaf->nsegments && !found; i++) {
        const TDQuadSegment& q = leaf->segments[i];
        if (q.index != k) continue;
        const double len = std::hypot(q.x2 - q.x1, q.y2 - q.y1);
        const double d = std::hypot(p.x - q.x1, p.y - q.y1) + std::hypot(p.x - q.x2, p.y - q.y2);
        found = d - len < 1e-6;
      }
      EXPECT_TRUE(found) << "wall " << k << " at t " << t;
    }
  }
}

void ExpectNeighbourLists(TDQuadtree* root) {
  const std::vector<TDQuadtree*> leaves = Leaves(root);
  if (!root->child[0]) {
    EXPECT_EQ(root->north, nullptr);
    EXPECT_EQ(root->south, nullptr);
    EXPECT_EQ(root->west, nullptr);
    EXPECT_EQ(root->east, nullptr);
    return;
  }
  EXPECT_EQ(ListNodes(root->north), RootSide(leaves, root, 'N'));
  EXPECT_EQ(ListNodes(root->south), RootSide(leaves, root, 'S'));
  EXPECT_EQ(ListNodes(root->west), RootSide(leaves, root, 'W'));
  EXPECT_EQ(ListNodes(root->east), RootSide(leaves, root, 'E'));
  for (TDQuadtree* a : leaves) {
    EXPECT_EQ(ListNodes(a->north), BruteNeighbours(leaves, a, 'N'));
    EXPECT_EQ(ListNodes(a->south), BruteNeighbours(leaves, a, 'S'));
    EXPECT_EQ(ListNodes(a->west), BruteNeighbours(leaves, a, 'W'));
    EXPECT_EQ(ListNodes(a->east), BruteNeighbours(leaves, a, 'E'));
  }
}

// Four short walls, one in each quadrant of the box 0..100.
void FourWalls(WallCity& c) {
  c.AddWall(10, 80, 20, 80, 10);
  c.AddWall(80, 80, 90, 80, 12);
  c.AddWall(10, 20, 20, 20, 14);
  c.AddWall(80, 20, 90, 20, 16);
  c.SetBox(0, 0, 100, 100);
}

}  // namespace

TEST(Quadtree, LeafSizeAndDepthDecideTheSplit) {
  struct Case {
    int leafsize, depth;
    int height;  // levels below the root
  };
  const Case cases[] = {
      {4, 100, 0},  // n = leaf size: the root alone
      {3, 100, 1},  // one more wall than the leaf size splits
      {0, 1, 0},    // depth 1 never splits
      {0, 2, 1},    // depth 2 splits once
      {0, 3, 2},
  };
  for (const Case& k : cases) {
    WallCity c;
    FourWalls(c);
    TDQuadtree* root = c.Build(k.leafsize, k.depth);
    SCOPED_TRACE(testing::Message() << "leaf " << k.leafsize << " depth " << k.depth);
    EXPECT_EQ(root->height, k.height);
    EXPECT_EQ(root->top, 16.0);
    EXPECT_EQ(root->leaflimit, k.leafsize);
    if (k.height == 0) {
      // every wall clipped to the box, whole
      ASSERT_EQ(root->nsegments, 4);
      for (int i = 0; i < 4; i++) {
        EXPECT_EQ(root->segments[i].index, i);
        EXPECT_EQ(root->segments[i].cut, 0);
        EXPECT_EQ(root->segments[i].x1, c.segment(i)->start->x);
        EXPECT_EQ(root->segments[i].x2, c.segment(i)->end->x);
      }
    } else {
      // one wall per child, each child's top its wall's
      EXPECT_EQ(root->child[0]->top, 10.0);
      EXPECT_EQ(root->child[1]->top, 12.0);
      EXPECT_EQ(root->child[2]->top, 14.0);
      EXPECT_EQ(root->child[3]->top, 16.0);
      EXPECT_EQ(root->indices, nullptr);
      EXPECT_EQ(root->child[3]->quadrant, QUAD_LR);
      EXPECT_EQ(root->child[3]->depth, 1);
    }
    ExpectNeighbourLists(root);
  }
}

TEST(Quadtree, DiagonalIsClippedAtTheCentre) {
  WallCity c;
  c.AddWall(0, 0, 100, 100, 9);
  c.SetBox(0, 0, 100, 100);
  TDQuadtree* root = c.Build(0, 2);
  ASSERT_NE(root->child[0], nullptr);
  TDQuadtree *ul = root->child[0], *ur = root->child[1], *ll = root->child[2], *lr = root->child[3];
  ASSERT_EQ(ll->nsegments, 1);
  EXPECT_EQ(ll->segments[0].x1, 0.0);
  EXPECT_EQ(ll->segments[0].y1, 0.0);
  EXPECT_EQ(ll->segments[0].x2, 50.0);
  EXPECT_EQ(ll->segments[0].y2, 50.0);
  EXPECT_EQ(ll->segments[0].cut, 2);
  ASSERT_EQ(ur->nsegments, 1);
  EXPECT_EQ(ur->segments[0].x1, 50.0);
  EXPECT_EQ(ur->segments[0].y1, 50.0);
  EXPECT_EQ(ur->segments[0].x2, 100.0);
  EXPECT_EQ(ur->segments[0].y2, 100.0);
  EXPECT_EQ(ur->segments[0].cut, 1);
  // the corner-touching children keep the index but no piece
  for (TDQuadtree* t : {ul, lr}) {
    ASSERT_EQ(t->nindices, 1);
    EXPECT_EQ(t->indices[0], 0);
    EXPECT_EQ(t->nsegments, 0);
    EXPECT_EQ(t->nsegalloc, 1);
    EXPECT_EQ(t->top, 9.0);
  }
}

TEST(Quadtree, WallOnTheMidLineGoesToBothSides) {
  WallCity c;
  c.AddWall(50, 10, 50, 40, 5);   // on x = 50 in the lower half
  c.AddWall(10, 90, 20, 90, 5);
  c.SetBox(0, 0, 100, 100);
  TDQuadtree* root = c.Build(1, 2);
  TDQuadtree *ll = root->child[2], *lr = root->child[3];
  ASSERT_EQ(ll->nsegments, 1);
  ASSERT_EQ(lr->nsegments, 1);
  EXPECT_EQ(ll->segments[0].x1, 50.0);
  EXPECT_EQ(lr->segments[0].y2, 40.0);
  EXPECT_EQ(root->child[1]->nindices, 0);
}

TEST(Quadtree, NeighbourListsOfAnUnbalancedTree) {
  WallCity c;
  // three walls in the upper-left quadrant, in three of its sub-quadrants
  c.AddWall(5, 95, 10, 95, 3);
  c.AddWall(30, 95, 35, 95, 3);
  c.AddWall(5, 55, 10, 55, 3);
  c.SetBox(0, 0, 100, 100);
  TDQuadtree* root = c.Build(1, 3);
  TDQuadtree *ul = root->child[0], *ur = root->child[1], *ll = root->child[2], *lr = root->child[3];
  ASSERT_NE(ul->child[0], nullptr);
  ASSERT_EQ(ur->child[0], nullptr);
  TDQuadtree *g_ul = ul->child[0], *g_ur = ul->child[1], *g_ll = ul->child[2], *g_lr = ul->child[3];
  using V = std::vector<TDQuadtree*>;
  EXPECT_EQ(ListNodes(ur->west), (V{g_lr, g_ur}));   // bottom to top
  EXPECT_EQ(ListNodes(ll->north), (V{g_lr, g_ll}));  // right to left
  EXPECT_EQ(ListNodes(ur->south), (V{lr}));
  EXPECT_EQ(ListNodes(g_ur->east), (V{ur}));         // one larger leaf
  EXPECT_EQ(ListNodes(g_lr->south), (V{ll}));
  EXPECT_EQ(ListNodes(g_ur->north), V{});            // outer boundary
  EXPECT_EQ(ListNodes(g_ul->west), V{});
  EXPECT_EQ(ListNodes(root->north), (V{ur, g_ur, g_ul}));
  EXPECT_EQ(ListNodes(root->west), (V{ll, g_ll, g_ul}));
  EXPECT_EQ(ListNodes(ul->north), V{});              // inner nodes have none
  ExpectNeighbourLists(root);
}

TEST(Quadtree, FindLeafAndPositionCodes) {
  WallCity c;
  FourWalls(c);
  TDQuadtree* root = c.Build(1, 100);
  TDVector2 centre = {50, 50}, outside = {-1, 50}, edge = {100, 100}, midtop = {50, 100};
  EXPECT_EQ(QuadtreeFindLeaf(root, &centre), root->child[2]);  // lower-left first
  EXPECT_EQ(QuadtreeFindLeaf(root, &outside), nullptr);
  EXPECT_EQ(QuadtreeFindLeaf(root, &edge), root->child[1]);
  EXPECT_EQ(QuadtreeFindLeaf(root, &midtop), root->child[0]);
  struct Code {
    double x, y;
    int code;
  };
  const Code codes[] = {
      {50, 50, 15}, {-5, -5, 9}, {105, 105, 6}, {50, -5, 11}, {50, 105, 14},
      {-5, 50, 13}, {105, 50, 7}, {0, 0, 15}, {100, 100, 15},
  };
  for (const Code& k : codes) {
    TDVector2 p = {k.x, k.y};
    EXPECT_EQ(QuadtreeVisibleWalls(root, &p), k.code) << k.x << " " << k.y;
  }
}

TEST(Quadtree, RandomScenesAgainstBruteForce) {
  std::mt19937 rng(20261217);
  std::uniform_real_distribution<double> pos(0.0, 1000.0), len(1.0, 80.0), ang(0.0, 6.283185307179586);
  for (int scene = 0; scene < 12; scene++) {
    WallCity c;
    const int n = 20 + scene * 15;
    for (int i = 0; i < n; i++) {
      const double x = pos(rng), y = pos(rng), l = len(rng), a = ang(rng);
      // some walls on the mid lines and through the centre
      if (i % 7 == 0) c.AddWall(500, x, 500, std::min(1000.0, x + l), 10);
      else if (i % 11 == 0) c.AddWall(450, 450, 550, 550, 10);
      else c.AddWall(x, y, std::clamp(x + l * std::cos(a), 0.0, 1000.0), std::clamp(y + l * std::sin(a), 0.0, 1000.0), 10);
    }
    c.SetBox(0, 0, 1000, 1000);
    TDQuadtree* root = c.Build(scene % 3 == 0 ? 2 : 6, 9);
    SCOPED_TRACE(scene);
    ExpectPiecesCoverWalls(c, root, rng);
    ExpectNeighbourLists(root);
  }
}

TEST(Quadtree, WallsMeetingAtOnePointStayBounded) {
  // three buildings meeting at the box centre, with walls shared along the
  // mid lines, and a fourth one touching the same point
  WallCity c;
  c.AddBuilding({{0, 0}, {50, 0}, {50, 50}, {0, 50}}, 10);
  c.AddBuilding({{50, 0}, {100, 0}, {100, 50}, {50, 50}}, 12);
  c.AddBuilding({{50, 50}, {100, 50}, {100, 100}, {50, 100}}, 14);
  c.AddBuilding({{50, 50}, {20, 90}, {10, 60}}, 8);
  c.SetBox(0, 0, 100, 100);
  TDQuadtree* root = c.Build(4, 100);
  const int nodes = QuadtreeNodeCount(root);
  EXPECT_LT(nodes, 2000);
  EXPECT_LE(root->height, 64);
  std::mt19937 rng(7);
  ExpectPiecesCoverWalls(c, root, rng);
  ExpectNeighbourLists(root);
}

TEST(Quadtree, MunichAtTheSmallestLeafSizeStaysBounded) {
  WallCity c;
  if (!c.LoadMunich()) GTEST_SKIP() << "Munich data not found";
  ASSERT_EQ(c.nsegments(), 17445);
  TDQuadtree* root = c.Build(4, 100);
  const int nodes = QuadtreeNodeCount(root);
  RecordProperty("nodes", nodes);
  EXPECT_LT(nodes, 200000);
  EXPECT_LE(root->height, 64);
  std::mt19937 rng(11);
  ExpectPiecesCoverWalls(c, root, rng);
  // the default leaf size builds a shallower tree over the same walls
  TDQuadtree* coarse = c.Build(100, 100);
  EXPECT_LT(QuadtreeNodeCount(coarse), nodes);
  ExpectPiecesCoverWalls(c, coarse, rng);
}

TEST(Quadtree, EmptyEnvironmentIsOneLeaf) {
  WallCity c;
  c.SetBox(0, 0, 10, 10);
  TDQuadtree* root = c.Build(4, 100);
  EXPECT_EQ(root->height, 0);
  EXPECT_EQ(root->nsegments, 0);
  EXPECT_EQ(root->segments, nullptr);
  EXPECT_EQ(QuadtreeDestroy(nullptr), nullptr);
}

TEST(Quadtree, BuiltAndReleasedWithTheEnvironment) {
  const std::string body = "number 2\n" + FlattopText({{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 12) +
                           FlattopText({{30, 0}, {40, 0}, {40, 10}}, 8);
  ASSERT_EQ(ReadCityText(body), 1);
  Restore<TDCityHooks> hooks(cityhooks);
  QuadtreeHooksInstall();
  testing::internal::CaptureStderr();
  CityUpdate(0);
  testing::internal::GetCapturedStderr();
  ASSERT_NE(pcity->quadtree, nullptr);
  EXPECT_EQ(pcity->quadtree->top, pcity->maxheight);
  EXPECT_EQ(pcity->quadtree->xmin, pcity->xmin);
  EXPECT_EQ(pcity->quadtree->nsegments, 7);  // the default leaf size keeps one leaf
  CityClear();
  EXPECT_EQ(pcity->quadtree, nullptr);
}

TEST(Quadtree, WallsWithNonFiniteCornersAreLeftOut) {
  WallCity c;
  c.AddWall(10, 10, 20, 10, 5);
  c.AddWall(30, 30, HUGE_VAL, 30, 5);  // "1e999" in a file
  c.AddWall(40, 40, 50, std::nan(""), 5);
  c.AddWall(60, 60, 70, 60, 5);
  c.SetBox(0, 0, 100, 100);
  for (int leaf : {100, 1}) {
    TDQuadtree* root = c.Build(leaf, 100);
    std::vector<int> seen;
    for (TDQuadtree* l : Leaves(root))
      for (int i = 0; i < l->nsegments; i++) seen.push_back(l->segments[i].index);
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{0, 3}));
  }
}

// Where walls cross in the plan (a bow-tie footprint, two rectangles
// through each other), both walls of each crossing hold the same point,
// ordered along the wall, naming the other; walls that only touch (a
// T-junction, a shared corner) or run along each other cross nothing.
TEST(Quadtree, LeavesRecordWhereTheirWallsCross) {
  WallCity c;
  c.AddBuilding({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 10);            // walls 0-3: 0 and 2 cross at (5, 5)
  c.AddBuilding({{20, 0}, {30, 0}, {30, 10}, {20, 10}}, 10);          // walls 4-7
  c.AddBuilding({{25, 5}, {35, 5}, {35, 15}, {25, 15}}, 10);          // walls 8-11: 5 x 8 at (30, 5), 6 x 11 at (25, 10)
  c.AddWall(40, 0, 40, 10, 5);                                        // 12
  c.AddWall(35, 15, 40, 5, 5);                                        // 13: ends on 12 and on a corner
  c.AddWall(40, 2, 40, 12, 5);                                        // 14: along 12
  c.Finish();
  TDQuadtree* leaf = c.Build(1000, 100);
  ASSERT_EQ(leaf->child[0], nullptr);
  ASSERT_EQ(leaf->ncrossings, 6);
  auto crossings = [&](int wall) {
    std::vector<std::pair<TDVector2, int>> out;
    for (int i = 0; i < leaf->nsegments; i++)
      if (leaf->segments[i].index == wall)
        for (int k = leaf->crossfirst[i]; k < leaf->crossfirst[i + 1]; k++)
          out.push_back({leaf->crossings[k], leaf->segments[leaf->crossother[k]].index});
    return out;
  };
  struct Row {
    int wall;
    std::vector<std::pair<TDVector2, int>> want;
  } rows[] = {{0, {{{5, 5}, 2}}},  {2, {{{5, 5}, 0}}},  {5, {{{30, 5}, 8}}}, {8, {{{30, 5}, 5}}},
              {6, {{{25, 10}, 11}}}, {11, {{{25, 10}, 6}}}, {1, {}}, {4, {}}, {12, {}}, {13, {}}, {14, {}}};
  for (const Row& r : rows) {
    const auto got = crossings(r.wall);
    ASSERT_EQ(got.size(), r.want.size()) << "wall " << r.wall;
    for (size_t k = 0; k < got.size(); k++) {
      EXPECT_NEAR(got[k].first.x, r.want[k].first.x, 1e-12) << "wall " << r.wall;
      EXPECT_NEAR(got[k].first.y, r.want[k].first.y, 1e-12) << "wall " << r.wall;
      EXPECT_EQ(got[k].second, r.want[k].second) << "wall " << r.wall;
    }
  }
  // switched off, no leaf records any
  quadtree_crossings = 0;
  leaf = c.Build(1000, 100);
  quadtree_crossings = 1;
  EXPECT_EQ(leaf->ncrossings, 0);
  EXPECT_EQ(leaf->crossings, nullptr);
}

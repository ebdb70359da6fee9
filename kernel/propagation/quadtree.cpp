// Wall quadtree.
//
// Design note: the tree is built once per environment (Munich: 17,445
// walls, a few thousand leaves at the default leaf size) and queried for
// every visibility cone, so leaves hold flat arrays: the clipped walls the
// sweep reads, and the indices of every wall that reached the leaf.  A
// wall appears in every node its segment touches, closed boxes included.
// A leaf also records where its walls cross (overlapping or self-
// intersecting footprints), from a test of every pair of its walls whose
// boxes meet at build time; the sweep cuts the walls there.
//
// The neighbour lists are built by pushing at the head while walking a
// side left to right or top to bottom; their order (right to left along a
// top or bottom side, bottom to top along a left or right side) decides
// the order in which the sweep meets open cell sides, and so the order of
// result records.
//
// Termination: walls that meet at one point (corners shared by several
// buildings) or overlap on a split line stay together whatever the cell
// size, so besides the leaf size and depth settings the split stops at a
// cell side of 1 cm, at depth 64 (the recursion and the path stack of the
// neighbour search stay small), and where no child would lose a wall.
#include "kernel/propagation/quadtree.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "kernel/base/command.h"
#include "kernel/base/err.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/point.h"

namespace {

constexpr double kEps = 1e-7;
constexpr double kCellFloor = 0.01;  // metres: far below any wall length
constexpr int kMaxDepth = 64;

// Liang-Barsky parameters of one test; valid only inside it.
struct LBClip {
  double t0 = 0.0, t1 = 1.0;
};

int LBClipTest(LBClip* c, double p, double q) {
  if (std::fabs(p) <= kEps) return q >= 0.0;
  double r = q / p;
  if (p < 0.0) {
    if (r > c->t1) return 0;
    c->t0 = std::max(c->t0, r);
  } else {
    if (r < c->t0) return 0;
    c->t1 = std::min(c->t1, r);
  }
  return 1;
}

// The segment a -> b against the closed box; c gets the parameters.
int QuadtreeIntersect(double ax, double ay, double bx, double by, const TDQuadtree* n, LBClip* c) {
  const double dx = bx - ax, dy = by - ay;
  *c = LBClip();
  return LBClipTest(c, -dx, ax - n->xmin) && LBClipTest(c, dx, n->xmax - ax) &&
         LBClipTest(c, -dy, ay - n->ymin) && LBClipTest(c, dy, n->ymax - ay);
}

// The part of wall k, from (ax, ay) to (bx, by), inside the node's box: 1
// and the clipped record, or 0 when it misses the box.
int QuadSegmentClipAt(double ax, double ay, double bx, double by, int k, const TDQuadtree* n,
                      TDQuadSegment* out) {
  LBClip c;
  if (!QuadtreeIntersect(ax, ay, bx, by, n, &c)) return 0;
  *out = {ax, ay, bx, by, k, 0};
  if (c.t1 < 1.0) {
    out->x2 = ax + c.t1 * (bx - ax);
    out->y2 = ay + c.t1 * (by - ay);
    out->cut |= 2;
  }
  if (c.t0 > 0.0) {
    out->x1 = ax + c.t0 * (bx - ax);
    out->y1 = ay + c.t0 * (by - ay);
    out->cut |= 1;
  }
  return 1;
}

// The walls as the build reads them, one flat record per segment of the
// environment: a split reads every wall of a node once per level, and the
// segment's corners lie two pointers away.
struct TDQuadWall {
  double ax, ay, bx, by;  // start and end
  double top;
};

// The same for wall k.
int QuadSegmentClip(const TDQuadWall* walls, int k, const TDQuadtree* n, TDQuadSegment* out) {
  const TDQuadWall& w = walls[k];
  return QuadSegmentClipAt(w.ax, w.ay, w.bx, w.by, k, n, out);
}

int QuadSegmentLengthOk(const TDQuadSegment* s) {
  return std::fabs(s->x2 - s->x1) + std::fabs(s->y2 - s->y1) > kEps;
}

void SetBox(TDQuadtree* n, double xmin, double ymin, double xmax, double ymax) {
  n->xmin = xmin;
  n->ymin = ymin;
  n->xmax = xmax;
  n->ymax = ymax;
  n->cx = (xmin + xmax) / 2.0;
  n->cy = (ymin + ymax) / 2.0;
  n->radius = std::hypot(xmax - xmin, ymax - ymin) / 2.0;
}

int QuadtreeInside(const TDQuadtree* n, const TDVector2* p) {
  return p->x >= n->xmin && p->x <= n->xmax && p->y >= n->ymin && p->y <= n->ymax;
}

TDQuadtree* QuadtreeCreate(TDQuadtree* parent, int quadrant) {
  TDQuadtree* n = ZuNew<TDQuadtree>();
  *n = TDQuadtree{};
  n->parent = parent;
  n->quadrant = quadrant;
  if (parent) {
    n->depth = parent->depth + 1;
    n->leaflimit = parent->leaflimit;
  }
  return n;
}

void QuadlistPush(TDQuadlist** list, TDQuadtree* node) {
  TDQuadlist* cell = ZuNew<TDQuadlist>();
  cell->node = node;
  cell->next = *list;
  *list = cell;
}

TDQuadlist* QuadlistDestroy(TDQuadlist* list) {
  while (list) {
    TDQuadlist* next = list->next;
    ZuDelete(list);
    list = next;
  }
  return nullptr;
}

void FreeIndices(TDQuadtree* n) {
  if (n->indices) ZuMemFreeArray(n->indices, n->nindices, sizeof(int));
  n->indices = nullptr;
  n->nindices = 0;
}

void RecQuadtreeDestroy(TDQuadtree* n) {
  for (TDQuadtree* c : n->child)
    if (c) RecQuadtreeDestroy(c);
  n->north = QuadlistDestroy(n->north);
  n->south = QuadlistDestroy(n->south);
  n->west = QuadlistDestroy(n->west);
  n->east = QuadlistDestroy(n->east);
  if (n->segments) ZuMemFreeArray(n->segments, n->nsegalloc, sizeof(TDQuadSegment));
  if (n->crossings) ZuMemFreeArray(n->crossings, n->ncrossings, sizeof(TDVector2));
  if (n->crossother) ZuMemFreeArray(n->crossother, n->ncrossings, sizeof(int));
  if (n->crossfirst) ZuMemFreeArray(n->crossfirst, n->nsegments + 1, sizeof(int));
  FreeIndices(n);
  ZuDelete(n);
}

// Walls of the node with a piece longer than 1e-7 inside its box.
int OwnPieces(const TDQuadtree* n, const TDQuadWall* walls) {
  int pieces = 0;
  for (int j = 0; j < n->nindices; j++) {
    TDQuadSegment piece;
    pieces += QuadSegmentClip(walls, n->indices[j], n, &piece) && QuadSegmentLengthOk(&piece);
  }
  return pieces;
}

// Splits the node, whose walls have `ownpieces` pieces longer than 1e-7
// inside its box (the count its parent took for it while filling it).
void RecMakeQuadTree(TDQuadtree* n, const TDQuadWall* walls, int leafsize, int depth, int ownpieces) {
  // stay a leaf
  if (n->nindices <= leafsize || n->depth + 1 >= depth || n->depth + 1 >= kMaxDepth) return;
  if (!(std::max(n->xmax - n->xmin, n->ymax - n->ymin) >= kCellFloor)) return;

  // four children at the midpoints
  const double xm = (n->xmin + n->xmax) / 2.0, ym = (n->ymin + n->ymax) / 2.0;
  static const int kQuadrant[4] = {QUAD_UL, QUAD_UR, QUAD_LL, QUAD_LR};
  int* lists[4] = {nullptr, nullptr, nullptr, nullptr};
  int counts[4] = {0, 0, 0, 0};
  int pieces[4] = {0, 0, 0, 0};
  // the children belong to the node from their making; the lists go when
  // the build's command fails (kernel/base/command.h)
  CommandRelease drop([&] {
    for (int*& l : lists)
      if (l) ZuMemFreeArray(l, n->nindices, sizeof(int));
  });
  for (int i = 0; i < 4; i++) {
    TDQuadtree* c = QuadtreeCreate(n, kQuadrant[i]);
    const int left = i == 0 || i == 2, upper = i < 2;
    SetBox(c, left ? n->xmin : xm, upper ? ym : n->ymin, left ? xm : n->xmax, upper ? n->ymax : ym);
    n->child[i] = c;
    lists[i] = static_cast<int*>(ZuMemAllocArray(n->nindices, sizeof(int)));
  }
  // each wall to every child whose closed box it touches
  for (int j = 0; j < n->nindices; j++) {
    const int k = n->indices[j];
    const TDQuadWall& w = walls[k];
    for (int i = 0; i < 4; i++) {
      TDQuadtree* c = n->child[i];
      TDQuadSegment piece;
      if (!QuadSegmentClipAt(w.ax, w.ay, w.bx, w.by, k, c, &piece)) continue;
      lists[i][counts[i]++] = k;
      c->top = std::max(c->top, w.top);
      pieces[i] += QuadSegmentLengthOk(&piece);
    }
  }

  // a split that separates no wall from another is of no use
  const int useless = pieces[0] == ownpieces && pieces[1] == ownpieces && pieces[2] == ownpieces &&
                      pieces[3] == ownpieces;
  for (int i = 0; i < 4; i++) {
    TDQuadtree* c = n->child[i];
    if (useless || counts[i] == 0) {
      ZuMemFreeArray(lists[i], n->nindices, sizeof(int));
    } else {
      // keep the list at its used length, so that it is released with the
      // length it was made with
      c->indices = static_cast<int*>(ZuMemAllocArray(counts[i], sizeof(int)));
      std::copy(lists[i], lists[i] + counts[i], c->indices);
      c->nindices = counts[i];
      ZuMemFreeArray(lists[i], n->nindices, sizeof(int));
    }
    lists[i] = nullptr;
    if (useless) {
      RecQuadtreeDestroy(c);
      n->child[i] = nullptr;
    }
  }
  if (useless) return;
  FreeIndices(n);

  for (int i = 0; i < 4; i++) {
    TDQuadtree* c = n->child[i];
    RecMakeQuadTree(c, walls, leafsize, depth, pieces[i]);
    n->height = std::max(n->height, 1 + c->height);
  }
}

int IsLeaf(const TDQuadtree* n) { return n->child[0] == nullptr; }

// Where the clipped walls a and b cross each other strictly inside both;
// a wall ending on another (a T-junction) or running along it does not
// cross it.
int ProperCrossing(const TDQuadSegment& a, const TDQuadSegment& b, TDVector2* x) {
  const TDVector2 a1 = {a.x1, a.y1}, a2 = {a.x2, a.y2}, b1 = {b.x1, b.y1}, b2 = {b.x2, b.y2};
  if (std::max(a.x1, a.x2) < std::min(b.x1, b.x2) || std::max(b.x1, b.x2) < std::min(a.x1, a.x2) ||
      std::max(a.y1, a.y2) < std::min(b.y1, b.y2) || std::max(b.y1, b.y2) < std::min(a.y1, a.y2))
    return 0;
  if (Orientation3(&a1, &a2, &b1) * Orientation3(&a1, &a2, &b2) != -1) return 0;
  if (Orientation3(&b1, &b2, &a1) * Orientation3(&b1, &b2, &a2) != -1) return 0;
  const double dax = a.x2 - a.x1, day = a.y2 - a.y1, dbx = b.x2 - b.x1, dby = b.y2 - b.y1;
  const double den = dax * dby - day * dbx;
  if (den == 0.0) return 0;
  const double t = ((b.x1 - a.x1) * dby - (b.y1 - a.y1) * dbx) / den;
  if (!(t > 0.0 && t < 1.0)) return 0;
  *x = {a.x1 + t * dax, a.y1 + t * day};
  // a crossing that rounds onto an end of either wall splits nothing
  for (const TDVector2& e : {a1, a2, b1, b2})
    if (std::fabs(x->x - e.x) + std::fabs(x->y - e.y) <= kEps) return 0;
  return 1;
}

// The crossings of the leaf's walls.  The sweep orders walls near to far
// along each direction, an order that two walls crossing in the plan do
// not have; it sweeps them as the pieces between their crossings (with
// the walls it sweeps too).  Once per leaf and build; only walls whose
// boxes meet are tested as a pair.
void FindLeafCrossings(TDQuadtree* n) {
  if (!quadtree_crossings) return;
  const int m = n->nsegments;
  struct Crossing {
    double along;  // position along the wall, for the order
    TDVector2 x;
    int other;
  };
  // the pairs whose boxes meet, by a sweep along x over the walls ordered
  // by their left ends, then in the order of the pair loop (i < j
  // ascending), which is the order crossings are recorded in
  struct Span {
    double xlo, xhi, ylo, yhi;
  };
  std::vector<Span> span(static_cast<size_t>(m));
  std::vector<int> order(static_cast<size_t>(m));
  for (int i = 0; i < m; i++) {
    const TDQuadSegment& s = n->segments[i];
    span[size_t(i)] = {std::min(s.x1, s.x2), std::max(s.x1, s.x2), std::min(s.y1, s.y2), std::max(s.y1, s.y2)};
    order[size_t(i)] = i;
  }
  std::sort(order.begin(), order.end(), [&](int a, int b) { return span[size_t(a)].xlo < span[size_t(b)].xlo; });
  std::vector<std::pair<int, int>> pairs;
  for (int p = 0; p < m; p++) {
    const Span& a = span[size_t(order[size_t(p)])];
    for (int q = p + 1; q < m && span[size_t(order[size_t(q)])].xlo <= a.xhi; q++) {
      const Span& b = span[size_t(order[size_t(q)])];
      if (a.yhi < b.ylo || b.yhi < a.ylo) continue;
      pairs.push_back(std::minmax(order[size_t(p)], order[size_t(q)]));
    }
  }
  std::sort(pairs.begin(), pairs.end());
  std::vector<std::vector<Crossing>> at;
  int total = 0;
  for (const auto& [i, j] : pairs) {
    TDVector2 x;
    if (!ProperCrossing(n->segments[i], n->segments[j], &x)) continue;
    if (at.empty()) at.resize(static_cast<size_t>(m));
    for (int k : {i, j}) {
      const TDQuadSegment& s = n->segments[k];
      const double along = (x.x - s.x1) * (s.x2 - s.x1) + (x.y - s.y1) * (s.y2 - s.y1);
      at[size_t(k)].push_back({along, x, k == i ? j : i});
    }
    total += 2;
  }
  if (total == 0) return;
  n->ncrossings = total;
  n->crossings = static_cast<TDVector2*>(ZuMemAllocArray(total, sizeof(TDVector2)));
  n->crossother = static_cast<int*>(ZuMemAllocArray(total, sizeof(int)));
  n->crossfirst = static_cast<int*>(ZuMemAllocArray(m + 1, sizeof(int)));
  int next = 0;
  for (int i = 0; i < m; i++) {
    auto& v = at[size_t(i)];
    std::sort(v.begin(), v.end(), [](const Crossing& p, const Crossing& q) { return p.along < q.along; });
    n->crossfirst[i] = next;
    for (const Crossing& c : v) {
      n->crossother[next] = c.other;
      n->crossings[next++] = c.x;
    }
  }
  n->crossfirst[m] = next;
}

void ClipSegmentsInLeaves(TDQuadtree* n, const TDQuadWall* walls) {
  if (!IsLeaf(n)) {
    for (TDQuadtree* c : n->child) ClipSegmentsInLeaves(c, walls);
    return;
  }
  if (n->nindices == 0) return;
  n->segments = static_cast<TDQuadSegment*>(ZuMemAllocArray(n->nindices, sizeof(TDQuadSegment)));
  n->nsegalloc = n->nindices;
  n->nsegments = 0;
  for (int j = 0; j < n->nindices; j++) {
    TDQuadSegment piece;
    if (QuadSegmentClip(walls, n->indices[j], n, &piece) && QuadSegmentLengthOk(&piece))
      n->segments[n->nsegments++] = piece;
  }
  FindLeafCrossings(n);
}

// Leaves of `node` touching one of its sides, pushed at the head of the
// list: side 1 top, 2 bottom, 3 right, 4 left.
void FindAllLeaves(int side, TDQuadtree* node, TDQuadlist** list) {
  if (IsLeaf(node)) {
    QuadlistPush(list, node);
    return;
  }
  int a, b;  // child slots, in walking order
  switch (side) {
    case 1: a = 0, b = 1; break;
    case 2: a = 2, b = 3; break;
    case 3: a = 1, b = 3; break;
    case 4: a = 0, b = 2; break;
    default:
      ZuErrorHandler(ERR_FATAL, "in FindAllLeaves(): direction?");
      return;
  }
  FindAllLeaves(side, node->child[a], list);
  FindAllLeaves(side, node->child[b], list);
}

enum Direction { NORTH, SOUTH, WEST, EAST };

// Quadrants on the near side of a direction, their mirror across it, and
// the side of the neighbour that faces back.
int OnSide(Direction dir, int q) {
  switch (dir) {
    case NORTH: return q == QUAD_UL || q == QUAD_UR;
    case SOUTH: return q == QUAD_LL || q == QUAD_LR;
    case WEST: return q == QUAD_UL || q == QUAD_LL;
    case EAST: return q == QUAD_UR || q == QUAD_LR;
  }
  return 0;
}

int Mirror(Direction dir, int q) {
  if (dir == NORTH || dir == SOUTH) {
    static const int m[5] = {0, QUAD_LL, QUAD_LR, QUAD_UL, QUAD_UR};
    return m[q];
  }
  static const int m[5] = {0, QUAD_UR, QUAD_UL, QUAD_LR, QUAD_LL};
  return m[q];
}

int FacingSide(Direction dir) {
  switch (dir) {
    case NORTH: return 2;
    case SOUTH: return 1;
    case WEST: return 3;
    case EAST: return 4;
  }
  return 0;
}

// The leaves across one side of `leaf`: climb while on that side, step
// across, follow the path back down mirrored as far as the tree goes.
void LeafList(TDQuadtree* leaf, Direction dir, TDQuadlist** list) {
  int path[kMaxDepth + 1];
  int depth = 0;
  TDQuadtree* n = leaf;
  for (;;) {
    if (n->quadrant < QUAD_ROOT || n->quadrant > QUAD_LR)
      ZuErrorHandler(ERR_FATAL, "in MakeLeafList(): branch type?");
    if (n->quadrant == QUAD_ROOT) return;  // the outer boundary
    if (!OnSide(dir, n->quadrant)) break;
    path[depth++] = n->quadrant;
    n = n->parent;
  }
  n = n->parent->child[Mirror(dir, n->quadrant) - 1];
  while (depth > 0 && !IsLeaf(n)) n = n->child[Mirror(dir, path[--depth]) - 1];
  FindAllLeaves(FacingSide(dir), n, list);
}

// The lists grow in place: a cell made is in its list (and goes with the
// tree) also when the command fails before the list is whole.
void MakeLeafList(TDQuadtree* leaf) {
  LeafList(leaf, NORTH, &leaf->north);
  LeafList(leaf, SOUTH, &leaf->south);
  LeafList(leaf, WEST, &leaf->west);
  LeafList(leaf, EAST, &leaf->east);
}

void RecMakeNeighborLists(TDQuadtree* n) {
  if (IsLeaf(n)) {
    if (n->quadrant != QUAD_ROOT) MakeLeafList(n);
    return;
  }
  if (n->quadrant == QUAD_ROOT) {
    FindAllLeaves(1, n, &n->north);
    FindAllLeaves(2, n, &n->south);
    FindAllLeaves(4, n, &n->west);
    FindAllLeaves(3, n, &n->east);
  }
  for (TDQuadtree* c : n->child) RecMakeNeighborLists(c);
}

}  // namespace

int quadtree_crossings = 1;

// A build that cannot get its memory (the command failed,
// kernel/base/command.h) leaves no tree: what it made goes (every array
// with its length), and the next search builds the tree afresh.
void QuadtreeMake(TDCity* city) {
  city->quadtree = QuadtreeDestroy(city->quadtree);
  TDQuadtree* root = QuadtreeCreate(nullptr, QUAD_ROOT);
  CommandRelease drop_tree([root] { QuadtreeDestroy(root); });
  SetBox(root, city->xmin, city->ymin, city->xmax, city->ymax);
  root->top = city->maxheight;
  root->leaflimit = control.leafsegments;
  // walls with non-finite corners (an overflowing number in a file) belong
  // to no cell: they are left out, so no query meets them
  const int n = std::max(city->segments ? city->nsegments : 0, 0);
  if (n > 0) {
    int* all = static_cast<int*>(ZuMemAllocArray(n, sizeof(int)));
    int kept = 0;
    for (int k = 0; k < n; k++) {
      const TDSegment* s = city->segments[k];
      if (std::isfinite(s->start->x) && std::isfinite(s->start->y) && std::isfinite(s->end->x) &&
          std::isfinite(s->end->y))
        all[kept++] = k;
    }
    if (kept < n) {
      int* fit = nullptr;
      try {
        fit = kept ? static_cast<int*>(ZuMemAllocArray(kept, sizeof(int))) : nullptr;
      } catch (...) {
        ZuMemFreeArray(all, n, sizeof(int));
        throw;
      }
      std::copy(all, all + kept, fit);
      ZuMemFreeArray(all, n, sizeof(int));
      all = fit;
    }
    root->indices = all;
    root->nindices = kept;
  }
  TDQuadWall* walls = static_cast<TDQuadWall*>(ZuMemAllocArray(n > 0 ? n : 1, sizeof(TDQuadWall)));
  CommandRelease drop([&] { ZuMemFreeArray(walls, n > 0 ? n : 1, sizeof(TDQuadWall)); });
  for (int k = 0; k < n; k++) {
    const TDSegment* s = city->segments[k];
    walls[k] = {s->start->x, s->start->y, s->end->x, s->end->y, s->top};
  }
  RecMakeQuadTree(root, walls, control.leafsegments, control.depth, OwnPieces(root, walls));
  ClipSegmentsInLeaves(root, walls);
  RecMakeNeighborLists(root);
  ZuMemFreeArray(walls, n > 0 ? n : 1, sizeof(TDQuadWall));
  city->quadtree = root;
}

TDQuadtree* QuadtreeDestroy(TDQuadtree* tree) {
  if (tree) RecQuadtreeDestroy(tree);
  return nullptr;
}

void QuadtreeHooksInstall() {
  cityhooks.quadtreemake = QuadtreeMake;
  cityhooks.quadtreedestroy = [](TDQuadtree* tree) { QuadtreeDestroy(tree); };
}

TDQuadtree* QuadtreeFindLeaf(TDQuadtree* node, const TDVector2* p) {
  if (!node || !QuadtreeInside(node, p)) return nullptr;
  static const int kOrder[4] = {2, 3, 0, 1};  // lower-left, lower-right, upper-left, upper-right
  while (!IsLeaf(node)) {
    TDQuadtree* next = nullptr;
    for (int i : kOrder)
      if (QuadtreeInside(node->child[i], p)) {
        next = node->child[i];
        break;
      }
    if (!next) return nullptr;  // not reached for a point inside the parent
    node = next;
  }
  return node;
}

namespace {

void CollectLeaves(TDQuadtree* n, const TDVector2* p, TDQuadtree* leaves[4], int* count) {
  if (!QuadtreeInside(n, p)) return;
  if (IsLeaf(n)) {
    if (*count < 4) leaves[(*count)++] = n;
    return;
  }
  for (int i : {2, 3, 0, 1}) CollectLeaves(n->child[i], p, leaves, count);
}

}  // namespace

int QuadtreeFindLeaves(TDQuadtree* node, const TDVector2* p, TDQuadtree* leaves[4]) {
  int count = 0;
  if (node) CollectLeaves(node, p, leaves, &count);
  return count;
}

int QuadtreeVisibleWalls(const TDQuadtree* n, const TDVector2* p) {
  int code = 0;
  if (p->y <= n->ymax) code |= QUAD_TOP;
  if (p->x >= n->xmin) code |= QUAD_LEFT;
  if (p->y >= n->ymin) code |= QUAD_BOTTOM;
  if (p->x <= n->xmax) code |= QUAD_RIGHT;
  return code;
}

int QuadtreeNodeCount(const TDQuadtree* tree) {
  if (!tree) return 0;
  int count = 1;
  for (const TDQuadtree* c : tree->child) count += QuadtreeNodeCount(c);
  return count;
}

// The shared part of the angular sweeps.
//
// Design note: a query sweeps the cell that holds the apex, then every cell
// that the view enters through an open cell side, each within the narrower
// cone through that side, breadth first (the open sides are appended to
// the point's work list as they are found).  Cells are not marked visited:
// a cell reached through several sides is swept once per side.  One cell
// sweep holds a few hundred walls in a city (leaf size 100), so the
// distance list is a plain linked list; events are sorted once and
// crossing events are inserted at their place as they are found.
//
// Invariants: every sweep wall runs clockwise around the apex and spans
// less than 180 degrees without crossing the negative x axis (a wall that
// crosses it is split there); its two ends lie in different sweep
// directions (pieces whose ends lie in one direction are dropped: their
// end would be handled before their start).  No two sweep walls cross:
// walls that cross in the plan (overlapping or self-intersecting
// footprints) are swept as the pieces between their crossings, which the
// quadtree finds once per leaf.  Two crossing walls have no near-to-far
// order: the distance list would keep the order they had where the first
// of them started, and past the crossing a walk along it would miss the
// element it looks for and relink elements already in the visibility
// chain, closing it on itself.
#include "kernel/base/physics.h"
#include "kernel/propagation/segment.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/base/command.h"
#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/sortseq.h"
#include "kernel/base/zumem.h"
#include "kernel/propagation/cone.h"
#include "kernel/propagation/cross.h"
#include "kernel/propagation/facette.h"
#include "kernel/propagation/phi.h"
#include "kernel/propagation/quadtree.h"
#include "kernel/scene/city.h"
#include "kernel/scene/point.h"
#include "kernel/scene/rpp.h"

namespace {

constexpr double kEps = 1e-7;

double Cross(const TDVector2& a, const TDVector2& b) { return a.x * b.y - a.y * b.x; }

int OnNegativeX(const TDVector2& p) { return p.x < -kEps && std::fabs(p.y) <= kEps; }

// Where the wall crosses the negative x axis strictly between its ends.
int CrossingX(const TDVector2& p, const TDVector2& q, TDVector2* x) {
  return IntersectRay(-100.0, 0.0, &p, &q, x) == LINE_ON_SEGMENT && x->x < 0.0 &&
         std::fabs(x->y - p.y) > kEps && std::fabs(x->y - q.y) > kEps;
}

// One sweep wall from p to q with its two events.
void MakeWall(TDSweepState* st, const TDVector2& p, const TDVector2& q, int tp, int tq, double h,
              TDQuadtree* leaf, int index, int type, int start_sector0) {
  if (std::fabs(Cross(p, q)) <= kEps) return;  // both ends in one direction
  // the wall is the cell sweep's once in its list, each point once in the
  // sorted points; what the command's failure (kernel/base/command.h)
  // catches before that goes here
  TDSweepPoint* s = nullptr;
  TDSweepPoint* e = nullptr;
  bool s_in = false, e_in = false;
  try {
    s = SweepPointCreate1(&p);
    e = SweepPointCreate1(&q);
    if (start_sector0 || s->time == 8) s->time = 0;
    TDSweepWall* w = SweepWallCreate(h, s, e, leaf, index, type, st->wall_cnt++);
    ListAppendData(st->sweep_walls, w);
    SweepPointInsert(st, s, w, tp);
    s_in = true;
    SweepPointInsert(st, e, w, tq);
    e_in = true;
  } catch (...) {
    if (!s_in) SweepPointDestroy(s);
    if (!e_in) SweepPointDestroy(e);
    throw;
  }
}

// A piece p -> q (relative to the apex, clockwise), split where it crosses
// the negative x axis.
void SweepPointsInsert(TDSweepState* st, const TDVector2& p, const TDVector2& q, int tp, int tq,
                       double h, TDQuadtree* leaf, int index, int type) {
  TDVector2 x;
  if (!OnNegativeX(p) && !OnNegativeX(q) && CrossingX(p, q, &x)) {
    MakeWall(st, p, x, tp, 1, h, leaf, index, type, 0);
    MakeWall(st, x, q, 1, tq, h, leaf, index, type, 1);
    return;
  }
  MakeWall(st, p, q, tp, tq, h, leaf, index, type, 0);
}

// A wall (or cell side) against the cone: the pieces within it.
void InsertPieces(TDSweepState* st, const TDVector2& p, const TDVector2& q, int tp, int tq, double h,
                  TDQuadtree* leaf, int index, int type, int elevation) {
  const TDCone* c = st->cone;
  TDVector2 o1 = {0, 0}, o2 = {0, 0};
  auto piece = [&](const TDVector2& a, const TDVector2& b, int ta, int tb, int test) {
    if (test && !InsideDeltaInterval(c, &a, &b, h)) return;
    SweepPointsInsert(st, a, b, ta, tb, h, leaf, index, type);
  };
  switch (InsidePhiInterval(c, &p, &q, &o1, &o2)) {
    case 1:
      piece(p, q, tp, tq, elevation);
      break;
    case 2:
      piece(o1, q, 1, tq, elevation);
      break;
    case 4:
      piece(p, o2, tp, 1, elevation);
      break;
    case 6:
      if (c->kind == CONE_REFLECTION || c->kind == CONE_CELLSIDE) {
        piece(o1, o2, 1, 1, elevation);
      } else {  // a wedge: the excluded part lies between the two cuts
        piece(o1, q, 1, tq, 0);
        piece(p, o2, tp, 1, 0);
      }
      break;
    default:
      break;
  }
}

// One side of a cell as a sweep wall; kind 1 opens into `node`, kind 2 is
// an outer side (drawn reversed).  Only sides running clockwise around the
// apex are inserted.
void InsertQuadtreeWall(TDSweepState* st, TDQuadtree* node, int side, int kind) {
  const TDCone* c = st->cone;
  double x1, y1, x2, y2;
  switch (side) {
    case QUAD_TOP: x1 = node->xmax, y1 = node->ymax, x2 = node->xmin, y2 = node->ymax; break;
    case QUAD_LEFT: x1 = node->xmin, y1 = node->ymax, x2 = node->xmin, y2 = node->ymin; break;
    case QUAD_BOTTOM: x1 = node->xmin, y1 = node->ymin, x2 = node->xmax, y2 = node->ymin; break;
    default: x1 = node->xmax, y1 = node->ymin, x2 = node->xmax, y2 = node->ymax; break;
  }
  TDVector2 p = {x1 - c->x, y1 - c->y}, q = {x2 - c->x, y2 - c->y};
  if (kind == SWEEP_CELL_OUTER) std::swap(p, q);
  if (!(Cross(p, q) < -kEps)) return;
  InsertPieces(st, p, q, 3, 3, st->city->maxheight, node, -1, kind, 0);
}

void InsertSides(TDSweepState* st, TDQuadlist* list, int side, TDQuadtree* own, int ownside) {
  if (!list) {
    InsertQuadtreeWall(st, own, ownside, SWEEP_CELL_OUTER);
    return;
  }
  for (; list; list = list->next) InsertQuadtreeWall(st, list->node, side, SWEEP_CELL_OPEN);
}

// The sides of the leaf that bound the view: bottom, left, top, right.
void InsertQuadtreeBoundaries(TDSweepState* st, TDQuadtree* leaf) {
  const TDVector2 apex = {st->cone->x, st->cone->y};
  const int c = QuadtreeVisibleWalls(leaf, &apex);
  if (c & QUAD_BOTTOM) InsertSides(st, leaf->south, QUAD_TOP, leaf, QUAD_BOTTOM);
  if (c & QUAD_LEFT) InsertSides(st, leaf->west, QUAD_RIGHT, leaf, QUAD_LEFT);
  if (c & QUAD_TOP) InsertSides(st, leaf->north, QUAD_BOTTOM, leaf, QUAD_TOP);
  if (c & QUAD_RIGHT) InsertSides(st, leaf->east, QUAD_LEFT, leaf, QUAD_RIGHT);
}

// An apex outside the environment: the outer sides facing it.
void InsertQuadtreeCity(TDSweepState* st, TDQuadtree* root) {
  const TDVector2 apex = {st->cone->x, st->cone->y};
  const int c = QuadtreeVisibleWalls(root, &apex);
  auto sides = [&](TDQuadlist* list, int side) {
    if (!list) InsertQuadtreeWall(st, root, side, SWEEP_CELL_OPEN);
    for (; list; list = list->next) InsertQuadtreeWall(st, list->node, side, SWEEP_CELL_OPEN);
  };
  if (!(c & QUAD_BOTTOM)) sides(root->south, QUAD_BOTTOM);
  if (!(c & QUAD_LEFT)) sides(root->west, QUAD_LEFT);
  if (!(c & QUAD_TOP)) sides(root->north, QUAD_TOP);
  if (!(c & QUAD_RIGHT)) sides(root->east, QUAD_RIGHT);
}

// The sweep type of the leaf's wall i seen from the apex: front (or
// stealth), back when back faces are asked for, else 0 (left out, as is a
// wall, or its piece in the leaf, seen edge-on).
int QuadSegmentType(const TDSweepState* st, const TDQuadtree* leaf, int i) {
  const TDCone* c = st->cone;
  const TDQuadSegment& qs = leaf->segments[i];
  const TDSegment* s = st->city->segments[qs.index];
  const TDVector2 A = {s->start->x - c->x, s->start->y - c->y};
  const TDVector2 B = {s->end->x - c->x, s->end->y - c->y};
  const double f = Cross(A, B);
  if (std::fabs(f) <= kEps) return 0;  // seen edge-on
  const TDVector2 p = {qs.x1 - c->x, qs.y1 - c->y}, q = {qs.x2 - c->x, qs.y2 - c->y};
  if (std::fabs(Cross(p, q)) <= kEps) return 0;  // its piece here: dropped as well
  if (f < 0) return (s->start->flags & 1) ? SWEEP_STEALTH : SWEEP_FRONT;
  return st->three_d && st->include_backfaces ? SWEEP_BACK : 0;
}

// The leaf's clipped walls, front faces (and back faces when asked for).
void InsertQuadSegments(TDSweepState* st, TDQuadtree* leaf) {
  const TDCone* c = st->cone;
  TDSegment* const* segments = st->city->segments;
  std::vector<int>& types = st->leaftypes;
  types.resize(size_t(leaf->nsegments));
  for (int i = 0; i < leaf->nsegments; i++) types[size_t(i)] = QuadSegmentType(st, leaf, i);
  for (int i = 0; i < leaf->nsegments; i++) {
    const int type = types[size_t(i)];
    if (!type) continue;
    const TDQuadSegment& qs = leaf->segments[i];
    const TDSegment* s = segments[qs.index];
    // the pieces between the wall's crossings with the other walls of this
    // sweep, each inner end a cut
    TDVector2 from = {qs.x1 - c->x, qs.y1 - c->y};
    int tfrom = (qs.cut & 1) ? 1 : s->start->kind;
    const int first = leaf->crossfirst ? leaf->crossfirst[i] : 0;
    const int last = leaf->crossfirst ? leaf->crossfirst[i + 1] : 0;
    for (int k = first; k <= last; k++) {
      const bool end = k == last;
      if (!end && !types[size_t(leaf->crossother[k])]) continue;
      const TDVector2 to = end ? TDVector2{qs.x2 - c->x, qs.y2 - c->y}
                               : TDVector2{leaf->crossings[k].x - c->x, leaf->crossings[k].y - c->y};
      const int tto = !end ? 1 : (qs.cut & 2) ? 1 : s->end->kind;
      if (!end && std::fabs(to.x - from.x) + std::fabs(to.y - from.y) <= kEps) continue;
      if (type == SWEEP_BACK)  // drawn the other way; the cut marks travel with their ends
        InsertPieces(st, to, from, tto, tfrom, s->top, leaf, qs.index, type, st->three_d);
      else
        InsertPieces(st, from, to, tfrom, tto, s->top, leaf, qs.index, type, st->three_d);
      from = to;
      tfrom = tto;
    }
  }
}

// Nothing in the leaf rises above the cone's elevation bound: the highest
// elevation of its walls is at the nearest distance when their tops lie
// above the apex and at the farthest when below.
int LeafBelowBound(const TDCone* c, const TDQuadtree* leaf) {
  if (!c->boundflag) return 0;
  const double dc = std::hypot(leaf->cx - c->x, leaf->cy - c->y);
  const double dz = leaf->top - c->z;
  if (dz > 0.0) {
    const double a = dc - leaf->radius;
    return a > 0.0 && c->bound >= dz / a;
  }
  const double far = dc + leaf->radius;
  return far > 0.0 && c->bound >= dz / far;
}

void PolarSweep(TDSweepState* st, const TDSweepOps* ops) {
  TDItem* last = SortSeqMax(st->sweep_points);
  for (TDItem* it = SortSeqMin(st->sweep_points); it && !st->broken; it = it->succ) {
    st->current = it;
    TDSweepPoint* p = static_cast<TDSweepPoint*>(it->data);
    switch (p->order) {
      case SWEEP_END:
        ops->remove(st, p);
        break;
      case SWEEP_START:
        ops->insert(st, p);
        break;
      case SWEEP_CROSSING:
        if (ops->update) {
          ops->update(st, p);
          break;
        }
        [[fallthrough]];
      default:
        ZuErrorHandler(ERR_FATAL, "in PolarSweep(): order?");
    }
    if (it == last) break;
  }
  st->current = nullptr;
}

void ReleaseCellSweep(TDSweepState* st) {
  st->sweep_walls = ListDestroy(st->sweep_walls);
  st->wall_cnt = 0;
  if (st->sweep_points) {
    for (TDItem* it = st->sweep_points->first; it; it = it->succ)
      SweepPointDestroy(static_cast<TDSweepPoint*>(it->data));
    st->sweep_points = SortSeqDestroy(st->sweep_points);
  }
  // by the record of every element, not along the lists, which an
  // abandoned sweep may have left broken
  for (TDSweepElement* e : st->elements) ZuDelete(e);
  st->elements.clear();
  st->sweep_g_list = st->sweep_h_list = st->sweep_v_list = st->released = nullptr;
}

void SweepCone(TDSweepState* st, TDCone* cone, const TDSweepOps* ops) {
  // a sweep whose command fails on the way gives its lists back
  CommandRelease release([st] { ReleaseCellSweep(st); });
  st->cone = cone;
  st->cones++;
  st->pairs.clear();
  st->sweep_points = SortSeqCreate(SweepPointPointerCompare);
  st->sweep_walls = ListCreate1(SweepWallDestroy);
  if (st->sweep_v_list) ZuErrorHandler(ERR_FATAL, "in CreateVList(): sweep point list not empty?");
  TDQuadtree* root = st->city->quadtree;
  if (!cone->leaf) {
    if (!root->child[0])
      cone->leaf = root;
    else
      InsertQuadtreeCity(st, root);
  }
  if (cone->leaf) {
    InsertQuadtreeBoundaries(st, cone->leaf);
    if (!(st->three_d && LeafBelowBound(cone, cone->leaf))) InsertQuadSegments(st, cone->leaf);
  }
  if (!SortSeqEmpty(st->sweep_points)) {
    SortSeqSort(st->sweep_points);
    PolarSweep(st, ops);
  }
  ReleaseCellSweep(st);
}

// The cones over one leaf of an apex on its boundary: the cone's interval
// cut to each quadrant around the apex that the leaf's box covers, as
// cones through a cell side (each below 180 degrees).
void ConesOverLeaf(const TDCone* cone, TDQuadtree* leaf, std::vector<TDCone>* out) {
  constexpr double kTwoPi = 2.0 * kPi;
  const double x = cone->x, y = cone->y;
  // quadrants as counter-clockwise arcs [from, from + pi/2]
  const struct {
    int covered;
    double from;
  } quads[4] = {
      {x < leaf->xmax && y < leaf->ymax, 0.0},            // upper right
      {x > leaf->xmin && y < leaf->ymax, kPi / 2},       // upper left
      {x > leaf->xmin && y > leaf->ymin, kPi},           // lower left
      {x < leaf->xmax && y > leaf->ymin, 3 * kPi / 2},   // lower right
  };
  // the cone's interval as a counter-clockwise arc from its second
  // boundary to its first
  double a0 = 0.0, len = kTwoPi;
  if (cone->kind != CONE_POINT) {
    a0 = std::atan2(cone->second.y, cone->second.x);
    len = std::atan2(cone->first.y, cone->first.x) - a0;
    while (len <= 0.0) len += kTwoPi;
    while (len > kTwoPi) len -= kTwoPi;
  }
  for (const auto& q : quads) {
    if (!q.covered) continue;
    for (int k = -2; k <= 2; k++) {
      const double lo = std::max(a0, q.from + k * kTwoPi);
      const double hi = std::min(a0 + len, q.from + kPi / 2 + k * kTwoPi);
      if (hi - lo < 1e-9) continue;
      TDCone c = *cone;
      c.kind = CONE_CELLSIDE;
      c.leaf = leaf;
      c.first = {std::cos(hi), std::sin(hi)};
      c.second = {std::cos(lo), std::sin(lo)};
      // exact axis directions, so that walls along the cell sides meet
      // the boundary exactly
      for (TDVector2* v : {&c.first, &c.second}) {
        if (std::fabs(v->x) < 1e-12) v->x = 0.0;
        if (std::fabs(v->y) < 1e-12) v->y = 0.0;
      }
      out->push_back(c);
    }
  }
}

}  // namespace

int SweepWalkStep(TDSweepState* st, long* steps) {
  if (++*steps <= long(st->elements.size()) && !st->broken) return 1;
  if (!st->broken) {
    const TDCone* c = st->cone;
    ZuErrorHandler(ERR_WARNING, "in FindVisibleWalls(): sweep list closed at (%.9g, %.9g, %.9g)?", c->x, c->y,
                   c->z);
  }
  st->broken = 1;
  return 0;
}

TDSweepElement* SweepElementCreate(TDSweepState* st, TDSweepWall* wall) {
  TDSweepElement* e = ZuNew<TDSweepElement>();
  st->elements.push_back(e);
  *e = TDSweepElement{};
  e->lx = e->rx = wall->start->x;
  e->ly = e->ry = wall->start->y;
  e->r2 = wall->start->r2;
  e->d = wall->h - st->cone->z;
  e->d2 = e->d * e->d;
  e->sign = e->d > kEps ? 1 : (e->d < -kEps ? -1 : 0);
  e->wall = wall;
  e->leftisstart = e->rightisend = wall->type == SWEEP_FRONT;
  wall->element = e;
  return e;
}

void InsertInGroundList(TDSweepState* st, TDSweepElement* e) {
  TDSweepElement *prev = nullptr, *it = st->sweep_g_list;
  long steps = 0;
  while (it && SweepWalkStep(st, &steps) && SweepWallCompare(it->wall, e->wall) != 1) {
    prev = it;
    it = it->gnext;
  }
  e->gprev = prev;
  e->gnext = it;
  if (prev)
    prev->gnext = e;
  else
    st->sweep_g_list = e;
  if (it) it->gprev = e;
}

void DeleteSweepElement(TDSweepState* st, TDSweepElement* e) {
  if (e->gprev)
    e->gprev->gnext = e->gnext;
  else if (st->sweep_g_list == e)
    st->sweep_g_list = e->gnext;
  if (e->gnext) e->gnext->gprev = e->gprev;
  if (e->hprev)
    e->hprev->hnext = e->hnext;
  else if (st->sweep_h_list == e)
    st->sweep_h_list = e->hnext;
  if (e->hnext) e->hnext->hprev = e->hprev;
  e->gprev = e->hprev = e->hnext = nullptr;
  e->visible = 0;
  e->released = 1;
  e->wall->element = nullptr;
  e->gnext = st->released;
  st->released = e;
}

namespace {

// Where the line through the apex and P meets the element's wall: 1 and
// the point, at an end included.
int MeetWall(const TDSweepPoint* P, const TDSweepElement* e, TDVector2* out) {
  const TDVector2 d = {P->x, P->y};
  const TDVector2 s = {e->wall->start->x, e->wall->start->y};
  const TDVector2 t = {e->wall->end->x, e->wall->end->y};
  const int r = IntersectLine4(&d, &s, &t, out);
  return r == LINE_ON_SEGMENT || r == LINE_AT_END;
}

}  // namespace

void UpdateSweepElementRight2(const TDSweepPoint* P, TDSweepElement* e) {
  TDVector2 x;
  if (!MeetWall(P, e, &x)) x = {e->wall->end->x, e->wall->end->y};
  e->rx = x.x;
  e->ry = x.y;
  e->r2 = x.x * x.x + x.y * x.y;
  e->rightisend = 0;
}

void UpdateSweepElementLeft2(const TDSweepPoint* P, TDSweepElement* e) {
  TDVector2 x;
  if (!MeetWall(P, e, &x)) x = {e->wall->start->x, e->wall->start->y};
  e->lx = x.x;
  e->ly = x.y;
  e->r2 = x.x * x.x + x.y * x.y;
  e->leftisstart = 0;
}

void UpdateSweepElementRight1(TDSweepElement* e) {
  e->rx = e->wall->end->x;
  e->ry = e->wall->end->y;
  e->r2 = e->wall->end->r2;
  e->rightisend = 1;
}

void UpdateSweepElementLeft1(TDSweepElement* e) {
  e->lx = e->wall->start->x;
  e->ly = e->wall->start->y;
  e->r2 = e->wall->start->r2;
  e->leftisstart = 1;
}

void SweepPointInsert(TDSweepState* st, TDSweepPoint* point, TDSweepWall* wall, int type) {
  point->wall = wall;
  point->type = type;
  TDItem* item = ItemCreate(point);
  if (st->sweep_points->sorted && st->current)
    SortSeqInsertSorted(st->sweep_points, st->current, item);
  else
    SortSeqAppend(st->sweep_points, item);
}

namespace {

double sweep_reach = HUGE_VAL;

// Whether the cell side f lies within the reach of the apex (x, y), with a
// margin of 1 m far above the rounding of the distance.
bool WithinReach(const TDFacet* f, double x, double y) {
  if (!(sweep_reach < HUGE_VAL)) return true;
  const double dx = f->x2 - f->x1, dy = f->y2 - f->y1, l2 = dx * dx + dy * dy;
  double t = l2 > 0.0 ? ((x - f->x1) * dx + (y - f->y1) * dy) / l2 : 0.0;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  const double ex = f->x1 + t * dx - x, ey = f->y1 + t * dy - y;
  return !(std::sqrt(ex * ex + ey * ey) > sweep_reach + 1.0);
}

}  // namespace

void SweepSetReach(double reach) { sweep_reach = reach; }

int SweepQuery(TDSweepState* st, TDCity* city, TDRayPathPoint* point, const TDSweepOps* ops) {
  st->city = city;
  st->point = point;
  st->cones = 0;
  st->broken = 0;
  if (!city->quadtree) QuadtreeMake(city);
  TDQuadtree* root = city->quadtree;

  if (!point->borrowed) ListDestroy(point->facets);
  point->facets = nullptr;
  point->borrowed = 0;
  point->facets = ListCreate1(FacetDestroyData);
  point->workfacets = ListDestroy(point->workfacets);
  point->workfacets = ListCreate1(FacetDestroyData);

  // an apex on a cell side or corner looks into every leaf that holds it,
  // each within the part of the cone that lies over that leaf
  TDCone* cone = nullptr;
  // a query whose command fails (kernel/base/command.h) leaves no cone and
  // no work list
  CommandRelease release([&] {
    ConeDestroy(cone);
    point->workfacets = ListDestroy(point->workfacets);
  });
  cone = ConeCreate1(point, root);
  std::vector<TDCone> starts;
  TDQuadtree* leaves[4];
  const TDVector2 apex = {cone->x, cone->y};
  const int nleaves =
      cone->leaf && cone->kind != CONE_REFLECTION ? QuadtreeFindLeaves(root, &apex, leaves) : 0;
  if (nleaves > 1)
    for (int i = 0; i < nleaves; i++) ConesOverLeaf(cone, leaves[i], &starts);
  size_t next = 0;
  if (!starts.empty()) {
    *cone = starts[0];
    next = 1;
  }

  while (cone) {
    SweepCone(st, cone, ops);
    cone = ConeDestroy(cone);
    if (st->broken) break;
    if (next < starts.size()) {
      cone = ZuNew<TDCone>();
      *cone = starts[next++];
      continue;
    }
    // the next open cell side, breadth first
    TDList* work = point->workfacets;
    while (!cone && work->first) {
      TDFacet* f = static_cast<TDFacet*>(work->first->data);
      if (f->type == SWEEP_CELL_OPEN && WithinReach(f, apex.x, apex.y)) cone = ConeCreate2(point, f);
      ListDestroyHead(work);
    }
  }
  point->workfacets = ListDestroy(point->workfacets);
  if (st->broken) {
    ListDestroy(point->facets);
    point->facets = ListCreate1(FacetDestroyData);
    return 0;
  }
  return 1;
}

// The 3-D angular sweep.  Besides the distance list of the 2-D sweep it
// keeps the active elements in a height list (ascending elevation of their
// tops seen from the apex along the current direction) and the visibility
// chain: the nearest wall, then each wall seen above the one before it.
// Two walls' top lines that change their order in height between two
// events do so at a crossing event, found when they become neighbours in
// the height list and tested once per cell sweep and pair.
//
// The state lives in this module: one query runs at a time.
#include "kernel/propagation/polar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kernel/base/item.h"
#include "kernel/propagation/cone.h"
#include "kernel/propagation/cross.h"
#include "kernel/propagation/facette.h"
#include "kernel/propagation/polar2d.h"
#include "kernel/propagation/segment.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"

namespace {

constexpr double kEps = 1e-7;

TDSweepState state;

void Emit(TDSweepState* st, TDSweepElement* e) {
  FacetEmit(st->point, e, st->cone, st->city->segments);
}

void UpdateLowerLeft(TDSweepState* st, TDSweepElement* e) {
  e->low1 = FacetShadowHeight(st->cone->z, e->occluder, e->r2, e->wall->h);
}

// Whether e is seen above the chain; before = the last chain element in
// front of it, after = the first one behind and above it.
int IsVisible(TDSweepState* st, TDSweepElement* e, TDSweepElement** before, TDSweepElement** after) {
  *before = *after = nullptr;
  long steps = 0;
  for (TDSweepElement* v = st->sweep_v_list; v && SweepWalkStep(st, &steps); v = v->vnext) {
    const int v_nearer = SweepWallCompare(e->wall, v->wall) == 1;
    if (CompareHeight(e, v) != 1) {
      if (v_nearer) return 0;
      *after = v;
      return 1;
    }
    if (v_nearer) *before = v;
  }
  return 1;
}

// Two neighbours in the height list: when their top lines reach the same
// elevation ahead of the current direction, on the same side of the apex
// and within both walls, the crossing becomes an event.
void CheckForIntersection(TDSweepState* st, TDSweepElement* a, TDSweepElement* b) {
  if (!a || !b) return;
  const uint32_t na = uint32_t(a->wall->num), nb = uint32_t(b->wall->num);
  const uint64_t key = (uint64_t(std::min(na, nb)) << 32) | std::max(na, nb);
  if (!st->pairs.insert(key).second) return;
  TDVector2 dir;
  if (!CrossLine(a->wall, b->wall, st->cone, &dir)) return;
  const TDVector2 as = {a->wall->start->x, a->wall->start->y}, ae = {a->wall->end->x, a->wall->end->y};
  const TDVector2 bs = {b->wall->start->x, b->wall->start->y}, be = {b->wall->end->x, b->wall->end->y};
  double ax, ay, bx, by;
  if (IntersectLine5(&dir, &as, &ae, &ax, &ay) != LINE_ON_SEGMENT) return;
  if (IntersectLine5(&dir, &bs, &be, &bx, &by) != LINE_ON_SEGMENT) return;
  if (ax * bx + ay * by <= 0.0) return;  // on opposite sides of the apex
  const int a_first = ax * ax + ay * ay <= bx * bx + by * by;
  TDSweepPoint* x = a_first ? SweepPointCreate2(ax, ay) : SweepPointCreate2(bx, by);
  x->order = SWEEP_CROSSING;
  x->first = a_first ? a : b;
  x->second = a_first ? b : a;
  const TDSweepPoint* now = st->current ? static_cast<TDSweepPoint*>(st->current->data) : nullptr;
  if (!now || SweepPointCompare(now, x) != -1) {  // not ahead of the sweep
    SweepPointDestroy(x);
    return;
  }
  SweepPointInsert(st, x, nullptr, 1);
}

void InsertInHeightList(TDSweepState* st, TDSweepPoint* P, TDSweepElement* e) {
  TDSweepElement *prev = nullptr, *it = st->sweep_h_list;
  long steps = 0;
  for (; it && SweepWalkStep(st, &steps); prev = it, it = it->hnext) {
    UpdateSweepElementRight2(P, it);
    if (CompareHeight(it, e) == 1) break;
  }
  e->hprev = prev;
  e->hnext = it;
  if (prev)
    prev->hnext = e;
  else
    st->sweep_h_list = e;
  if (it) it->hprev = e;
  CheckForIntersection(st, e->hprev, e);
  CheckForIntersection(st, e, e->hnext);
  steps = 0;
  for (TDSweepElement* x = e->hnext; x && SweepWalkStep(st, &steps); x = x->hnext) {
    UpdateSweepElementRight2(P, x);
    if (x->visible) break;
  }
  steps = 0;
  for (TDSweepElement* v = st->sweep_v_list; v && SweepWalkStep(st, &steps); v = v->vnext)
    UpdateSweepElementRight2(P, v);
}

void InsertWall(TDSweepState* st, TDSweepPoint* P) {
  TDSweepElement* e = SweepElementCreate(st, P->wall);
  InsertInGroundList(st, e);
  InsertInHeightList(st, P, e);
  TDSweepElement *before, *after;
  if (!IsVisible(st, e, &before, &after) || st->broken) return;
  // the chain elements between before and after are hidden from here on
  long steps = 0;
  for (TDSweepElement* x = before ? before->vnext : st->sweep_v_list;
       x && x != after && SweepWalkStep(st, &steps);) {
    TDSweepElement* next = x->vnext;
    Emit(st, x);
    x->visible = 0;
    x->vnext = x->occluder = nullptr;
    x = next;
  }
  if (after) {
    Emit(st, after);
    UpdateSweepElementLeft2(P, after);
  }
  if (before)
    before->vnext = e;
  else
    st->sweep_v_list = e;
  e->vnext = after;
  e->occluder = before;
  e->visible = 1;
  if (after) {
    after->occluder = e;
    UpdateLowerLeft(st, after);
  }
  UpdateLowerLeft(st, e);
}

// E leaves the chain; the walls it hid that rise above its occluder join.
void UpdateVisibleList(TDSweepState* st, TDSweepPoint* P, TDSweepElement* e) {
  TDSweepElement* s = e->occluder;
  TDSweepElement* v = e->vnext;
  if (s) {
    s->vnext = v;
    UpdateSweepElementRight2(P, s);
  } else {
    st->sweep_v_list = v;
  }
  if (v) v->occluder = s;
  e->visible = 0;
  e->vnext = e->occluder = nullptr;
  long steps = 0;
  for (TDSweepElement* it = e->gnext; it && SweepWalkStep(st, &steps); it = it->gnext) {
    UpdateSweepElementLeft2(P, it);
    if (it == v) break;
    if (CompareHeight(s, it) != -1) continue;
    it->visible = 1;
    it->occluder = s;
    it->vnext = v;
    if (s)
      s->vnext = it;
    else
      st->sweep_v_list = it;
    if (v) v->occluder = it;
    UpdateLowerLeft(st, it);
    s = it;
  }
}

void DeleteWall(TDSweepState* st, TDSweepPoint* P) {
  TDSweepElement* e = P->wall->element;
  if (!e) return;
  CheckForIntersection(st, e->hprev, e->hnext);
  TDSweepElement* v = nullptr;
  if (e->visible) {
    if (e->occluder) UpdateSweepElementRight2(P, e->occluder);
    UpdateSweepElementRight1(e);
    Emit(st, e);
    v = e->vnext;
    if (v) {
      UpdateSweepElementRight2(P, v);
      Emit(st, v);
    }
    UpdateVisibleList(st, P, e);
  }
  DeleteSweepElement(st, e);
  if (v) UpdateLowerLeft(st, v);
}

// Exchanges two elements' places in the height list.
void SwapInHeightList(TDSweepState* st, TDSweepElement* a, TDSweepElement* b) {
  if (a->hnext == b || b->hnext == a) {
    if (b->hnext == a) std::swap(a, b);  // a directly below b
    TDSweepElement *p = a->hprev, *n = b->hnext;
    b->hprev = p;
    b->hnext = a;
    a->hprev = b;
    a->hnext = n;
    if (p) p->hnext = b; else st->sweep_h_list = b;
    if (n) n->hprev = a;
    return;
  }
  std::swap(a->hprev, b->hprev);
  std::swap(a->hnext, b->hnext);
  for (TDSweepElement* x : {a, b}) {
    if (x->hprev) x->hprev->hnext = x; else st->sweep_h_list = x;
    if (x->hnext) x->hnext->hprev = x;
  }
}

// Two top lines change their order in height here: A (nearer) and B.
void UpdateWall(TDSweepState* st, TDSweepPoint* P) {
  TDSweepElement *a = P->first, *b = P->second;
  if (!a || !b || a->released || b->released) return;
  if (a->visible) {
    UpdateSweepElementRight2(P, a);
    if (b->visible) {
      // B sinks behind A
      UpdateSweepElementRight2(P, b);
      Emit(st, b);
      TDSweepElement* c = b->vnext;
      TDSweepElement* o = b->occluder ? b->occluder : a;
      if (c) {
        UpdateSweepElementRight2(P, c);
        Emit(st, c);
        UpdateSweepElementLeft2(P, c);
      }
      o->vnext = c;
      if (c) c->occluder = o;
      b->visible = 0;
      b->vnext = b->occluder = nullptr;
      if (c) UpdateLowerLeft(st, c);
    } else {
      // B rises above A
      UpdateSweepElementLeft2(P, b);
      TDSweepElement* c = a->vnext;
      if (c) {
        UpdateSweepElementRight2(P, c);
        if (SweepWallCompare(c->wall, b->wall) == 1) {
          Emit(st, c);
          UpdateSweepElementLeft2(P, c);
          a->vnext = b;
          b->occluder = a;
          b->vnext = c;
          b->visible = 1;
          c->occluder = b;
          UpdateLowerLeft(st, b);
          UpdateLowerLeft(st, c);
        }
      } else {
        a->vnext = b;
        b->occluder = a;
        b->vnext = nullptr;
        b->visible = 1;
        UpdateLowerLeft(st, b);
      }
    }
  }
  SwapInHeightList(st, a, b);
  CheckForIntersection(st, a->hprev, a);
  CheckForIntersection(st, a, a->hnext);
  CheckForIntersection(st, b->hprev, b);
  CheckForIntersection(st, b, b->hnext);
}

const TDSweepOps kOps = {InsertWall, DeleteWall, UpdateWall};

}  // namespace

int CompareHeight(const TDSweepElement* a, const TDSweepElement* b) {
  if (!a) return b ? -1 : 0;
  if (!b) return 1;
  if (a->sign != b->sign) return a->sign > b->sign ? 1 : -1;
  if (a->sign == 0) return 0;
  const double k = a->d2 * b->r2 - b->d2 * a->r2;
  if (std::fabs(k) > kEps) return (k > 0.0) == (a->sign > 0) ? 1 : -1;
  const int c = SweepWallCompare(a->wall, b->wall);
  return a->sign > 0 ? -c : c;
}

int FindVisibleWalls3D(TDCity* city, TDRayPathPoint* point, int backfaces) {
  state.three_d = 1;
  state.include_backfaces = backfaces;
  return SweepQuery(&state, city, point, &kOps);
}

int FindVisibleWalls(TDCity* city, TDRayPathPoint* point, int backfaces) {
  if (tracecontrol.search2d) return FindVisibleWalls2D(city, point);
  return FindVisibleWalls3D(city, point, backfaces);
}

long FindVisibleWalls3DCones() { return state.cones; }

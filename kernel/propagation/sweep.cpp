// Sweep points and walls and their orders.
//
// Design note: the sweep sorts its events once per cell (a few hundred per
// cell in a city) and compares walls at every insertion into its lists, so
// both orders work on the stored relative coordinates, the precomputed
// squared distance and the sector, without trigonometry.  Sectors make the
// event order a plain integer comparison except within one quadrant or axis,
// where one cross product decides.
//
// Invariant of the wall order: walls run clockwise around the centre, so
// the centre lies right of every wall; a point right of a wall's line is on
// the centre's side, which makes the other wall nearer.
#include "kernel/base/physics.h"
#include "kernel/propagation/sweep.h"

#include <cmath>

#include "kernel/base/err.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/point.h"

namespace {

constexpr double kEps = 1e-7;

// Set while SweepPointCompare compares two partners after a tie.
int partner_compare_running = 0;

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Sweep rank of an event kind at one direction: ends, then crossings (and
// any other kind), then starts.
int OrderRank(int order) {
  if (order == SWEEP_END) return 0;
  if (order == SWEEP_START) return 2;
  return 1;
}

int IsEnvironmentWall(int type) {
  return type == SWEEP_FRONT || type == SWEEP_BACK || type == SWEEP_STEALTH;
}

// Which of two points (both wall starts or both wall ends) the sweep meets
// first: -1 a, 1 b, 0 one direction.
int DirectionOrder(const TDSweepPoint* a, const TDSweepPoint* b) {
  if (a->time != b->time) return a->time < b->time ? -1 : 1;
  double k = Cross(a->x, a->y, b->x, b->y);
  if (std::fabs(k) > kEps) return k < 0 ? -1 : 1;
  return 0;
}

int WallFinite(const TDSweepWall* w) {
  return std::isfinite(w->start->x) && std::isfinite(w->start->y) && std::isfinite(w->end->x) &&
         std::isfinite(w->end->y);
}

// Two walls whose points all lie on one line.  For finite walls this is a
// collinear overlap (facades of neighbouring houses, a tower flush with its
// base): any fixed order is right, since both show the same plane.  Only
// non-finite coordinates are a broken invariant.
int CollinearOrder(const TDSweepWall* v, const TDSweepWall* w, const char* fatal) {
  if (!WallFinite(v) || !WallFinite(w)) {
    SweepWallPrint(v);
    SweepWallPrint(w);
    ZuErrorHandler(ERR_FATAL, "%s", fatal);
  }
  int bv = v->type == SWEEP_BACK, bw = w->type == SWEEP_BACK;
  if (bv != bw) return bv ? -1 : 1;
  if (v->index != w->index) return v->index < w->index ? -1 : 1;
  if (v->num != w->num) return v->num < w->num ? -1 : 1;
  return 0;
}

// Near-to-far answer from the side on which `p` lies of the wall a -> b
// that the sweep met first: right (the centre's side) means the other wall
// is nearer.  0 when p lies on the line.
int SideAnswer(const TDSweepPoint* a, const TDSweepPoint* b, const TDSweepPoint* p, int first_is_v) {
  int o = Orientation(a, b, p);
  if (o == 0) return 0;
  // o == -1: the later wall's point is on the centre's side, so it is nearer
  int later_nearer = o == -1;
  if (first_is_v) return later_nearer ? 1 : -1;
  return later_nearer ? -1 : 1;
}

}  // namespace

namespace {

TDSweepPoint* SweepPointMake(double x, double y, const char* who) {
  TDSweepPoint* p = ZuNew<TDSweepPoint>();
  p->x = x;
  p->y = y;
  p->r2 = x * x + y * y;
  p->partner = nullptr;
  p->wall = nullptr;
  p->first = nullptr;
  p->second = nullptr;
  p->order = 0;
  p->type = 0;
  p->num = 0;
  TimeSweepPoint(p);
  if (std::fabs(p->r2) <= kEps)
    ZuErrorHandler(ERR_WARNING, "in %s(): point close to origin?", who);
  return p;
}

}  // namespace

TDSweepPoint* SweepPointCreate1(const TDVector2* v) {
  return SweepPointMake(v->x, v->y, "SweepPointCreate1");
}

TDSweepPoint* SweepPointCreate2(double x, double y) {
  return SweepPointMake(x, y, "SweepPointCreate2");
}

TDSweepPoint* SweepPointDestroy(TDSweepPoint* p) {
  ZuDelete(p);
  return nullptr;
}

TDSweepWall* SweepWallCreate(double h, TDSweepPoint* start, TDSweepPoint* end, TDQuadtree* leaf,
                             int index, int type, int num) {
  TDSweepWall* w = ZuNew<TDSweepWall>();
  w->h = h;
  w->start = start;
  w->end = end;
  w->element = nullptr;
  w->leaf = leaf;
  w->index = index;
  w->type = type;
  w->num = num;
  start->partner = end;
  end->partner = start;
  start->wall = w;
  end->wall = w;
  start->order = SWEEP_START;
  end->order = SWEEP_END;
  if (std::fabs(start->x - end->x) + std::fabs(start->y - end->y) <= kEps)
    ZuErrorHandler(ERR_WARNING, "in SweepWallCheck(): wall to short");
  return w;
}

void SweepWallDestroy(void* wall) { ZuDelete(static_cast<TDSweepWall*>(wall)); }

void TimeSweepPoint(TDSweepPoint* p) {
  double x = p->x, y = p->y;
  int xs = x < -kEps ? -1 : (x > kEps ? 1 : 0);
  int ys = y < -kEps ? -1 : (y > kEps ? 1 : 0);
  static const int kSector[3][3] = {
      // ys = -1, 0, 1
      {7, 8, 1},  // xs = -1
      {6, 9, 2},  // xs = 0
      {5, 4, 3},  // xs = 1
  };
  p->time = kSector[xs + 1][ys + 1];
  if (p->time == 9) ZuErrorHandler(ERR_WARNING, "In TimeSweepPoint(): to close to origin?");
}

int SweepPointCompare(const TDSweepPoint* p, const TDSweepPoint* q) {
  if (p == q) return 0;
  if (p->time == 9) {
    ZuErrorHandler(ERR_WARNING, "in SweepPointCompare(): p at origin");
    if (q->time == 9) {
      ZuErrorHandler(ERR_WARNING, "in SweepPointCompare(): both at origin");
      return 0;
    }
    return -1;
  }
  if (q->time == 9) {
    ZuErrorHandler(ERR_WARNING, "in SweepPointCompare(): q at origin");
    return 1;
  }
  // sector, then the direction within it
  if (p->time != q->time) return p->time < q->time ? -1 : 1;
  double k = Cross(p->x, p->y, q->x, q->y);
  if (std::fabs(k) > kEps) return k < 0 ? -1 : 1;
  // one direction: ends, crossings, starts
  int rp = OrderRank(p->order), rq = OrderRank(q->order);
  if (rp != rq) return rp < rq ? -1 : 1;
  int crossings = p->order == SWEEP_CROSSING && q->order == SWEEP_CROSSING;
  if (crossings && p->second && q->second) {
    int c = SweepWallCompare(p->second->wall, q->second->wall);
    if (c != 0) return c;
  }
  if (std::fabs(p->r2 - q->r2) > kEps) {
    int nearer_first = p->r2 < q->r2 ? -1 : 1;
    return p->order == SWEEP_END ? -nearer_first : nearer_first;
  }
  // two crossings of one wall at one place: by the other wall
  if (crossings) {
    if (p->first && q->first) return SweepWallCompare(p->first->wall, q->first->wall);
    return 0;
  }
  // one position and kind: the partners decide, once
  if (partner_compare_running || !p->partner || !q->partner) return 0;
  partner_compare_running = 1;
  int c = SweepPointCompare(p->partner, q->partner);
  partner_compare_running = 0;
  return c;
}

int SweepPointPointerCompare(const void* a, const void* b) {
  const TDSweepPoint* p = *static_cast<const TDSweepPoint* const*>(a);
  const TDSweepPoint* q = *static_cast<const TDSweepPoint* const*>(b);
  return SweepPointCompare(p, q);
}

int SweepWallCompare(const TDSweepWall* v, const TDSweepWall* w) {
  if (v == w) return 0;
  int ev = IsEnvironmentWall(v->type), ew = IsEnvironmentWall(w->type);
  if (ev != ew) return ev ? -1 : 1;

  int first = DirectionOrder(v->start, w->start);
  if (first == 0 && std::fabs(v->start->r2 - w->start->r2) > kEps)
    return v->start->r2 < w->start->r2 ? -1 : 1;
  if (first < 0) {
    int r = SideAnswer(v->start, v->end, w->start, 1);
    if (r == 0) r = SideAnswer(v->start, v->end, w->end, 1);
    if (r == 0) r = CollinearOrder(v, w, "in SweepwallCompare(): V_STARTS_LEFT impossible?");
    return r;
  }
  if (first > 0) {
    int r = SideAnswer(w->start, w->end, v->start, 0);
    if (r == 0) r = SideAnswer(w->start, w->end, v->end, 0);
    if (r == 0) r = CollinearOrder(v, w, "in SweepwallCompare(): W_STARTS_LEFT impossible?");
    return r;
  }

  // common start: which wall ends first
  int last = DirectionOrder(v->end, w->end);
  if (last == 0) {
    if (std::fabs(v->end->r2 - w->end->r2) > kEps) return v->end->r2 < w->end->r2 ? -1 : 1;
    return CollinearOrder(v, w, "compare with almost equal back Sweepwalls?");
  }
  if (last < 0) {
    int r = SideAnswer(v->start, v->end, w->end, 1);
    if (r == 0) r = SideAnswer(v->start, v->end, w->start, 1);
    if (r == 0) r = CollinearOrder(v, w, "in CompareSweepwalls(): V_ENDS_LEFT impossible?");
    return r;
  }
  int r = SideAnswer(w->start, w->end, v->end, 0);
  if (r == 0) r = SideAnswer(w->start, w->end, v->start, 0);
  if (r == 0) r = CollinearOrder(v, w, "in SweepwallCompare(): W_ENDS_LEFT impossible?");
  return r;
}

int Orientation(const TDVector2* a, const TDVector2* b, const TDVector2* c) {
  return Orientation3(a, b, c);
}

int Orientation(const TDSweepPoint* a, const TDSweepPoint* b, const TDSweepPoint* c) {
  TDVector2 va = {a->x, a->y}, vb = {b->x, b->y}, vc = {c->x, c->y};
  return Orientation3(&va, &vb, &vc);
}

void SweepPointPrint(const TDSweepPoint* p) {
  ZuErrorHandler(ERR_WARNING, "order %d, type %d, time %d, num %d", p->order, p->type, p->time,
                 p->num);
  ZuErrorHandler(ERR_WARNING, "x = %15.6f   y = %15.6f", p->x, p->y);
}

void SweepWallPrint(const TDSweepWall* w) {
  ZuErrorHandler(ERR_WARNING, "h        = %15.6g", w->h);
  // "% 15d": one blank flag, the same output as a repeated one
  ZuErrorHandler(ERR_WARNING, "index    = % 15d    type     = %15d", w->index, w->type);
  ZuErrorHandler(ERR_WARNING, "num      = % 15d", w->num);
  if (w->start) SweepPointPrint(w->start);
  if (w->end) SweepPointPrint(w->end);
}

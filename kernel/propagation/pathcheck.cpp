// Path checking and per-path processing: whether a candidate from the
// search is a ray path for a receiver, and what happens to an accepted one.
//
// Design note.
// Workload: the hottest code of a run.  On the Munich city each candidate
// of the search is checked against the receivers that can pass it (63 M
// checks for 40,401 receivers at 40 m), most failing a plan or height test within a few
// distance computations; the survivors trace their legs through the ray
// engine (2.6 M to 4.5 M rays), and the accepted paths go to ComputePath.
// A check: CalculateDistances (plan distances, the shadow-boundary and
// length limits), CalculatePath (heights on the unfolded ray, reflection
// points on their facets), then TracePath (each leg not already known to
// be clear is traced; a clear leg is known from the visibility graph's
// edge marks or the corner-to-receiver ground test), for the direct
// variant and then the ground-reflected one (CalculatePathGrd inserts a
// ground point and removes it again).
// Invariants: a check leaves the path as it came: the points it inserts
// (ground, ceiling) are removed before it returns, and what it writes into
// the points (path positions, distances, directions, reflection points) is
// scratch that the next check rewrites whole.  The receiver point at the
// end is one object reused from receiver to receiver (CheckRayPathAll
// rewrites its position; nothing may keep a value of the receiver before).
// The receiver index (rxindex) narrows the receivers a candidate is
// checked against but hands them over in the set's order, so the records
// come out in the same order as with every receiver: the order of
// ComputePath's calls is the order of the records in the result file, and
// files are compared byte for byte.
// Globals: reads `tracecontrol`, `tolerance`, `searchoptions` and
// `receiver`; calls the hooks installed in `control` (drawfunc,
// pathlistfunc, fieldfunc, powerfunc) for every accepted path; counts in
// `searchcounts`; the check mode, ceiling and the ground-test state are
// file-static from PathCheckBegin to PathCheckEnd.
#include "kernel/propagation/pathcheck.h"

#include <cfloat>
#include <cmath>

#include "kernel/base/command.h"
#include "kernel/base/barray.h"
#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/mth.h"
#include "kernel/propagation/angle.h"
#include "kernel/propagation/cross.h"
#include "kernel/propagation/dop.h"
#include "kernel/propagation/facette.h"
#include "kernel/propagation/field/field.h"
#include "kernel/propagation/graph.h"
#include "kernel/propagation/rpp.h"
#include "kernel/propagation/rxindex.h"
#include "kernel/propagation/vgraph.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/engine/int.h"
#include "kernel/scene/engine/trace.h"
#include "kernel/scene/loclist.h"
#include "kernel/scene/point.h"
#include "kernel/scene/receiver.h"

TDSearchCounts searchcounts = {0, 0, 0, 0, 0};
TDSearchOptions searchoptions = {1, 1};

namespace {
// The search the checks serve, set by PathCheckBegin.
PathMode check_mode = PATH_OUTDOOR;
double indoor_ceiling = 0.0;
int indoor_reuseclear = 0;
}  // namespace

void PathCheckBegin(PathMode mode, double ceiling, int reuseclear) {
  check_mode = mode;
  indoor_ceiling = ceiling;
  indoor_reuseclear = reuseclear;
}

void PathCheckEnd() { PathCheckBegin(PATH_OUTDOOR, 0.0, 0); }

namespace {

constexpr double kEps = 1e-7;

inline TDRayPathPoint* P(const TDItem* item) { return static_cast<TDRayPathPoint*>(item->data); }

inline bool IsAntenna(int type) { return type == RPP_RECEIVER || type == RPP_TRANSMITTER; }
inline bool IsCorner(int type) { return type == RPP_VDIFFRACTION || type == RPP_ADJVDIFFRACTION; }

inline TDVector3 Ref(const TDRayPathPoint* p) { return {p->x, p->y, p->z}; }

// Takes a point the check inserted (a ground point) out of the path again
// and frees its item and the point: the path is as before the insertion.
// Nothing for a null item (no point was inserted).
void RemoveInsertedPoint(TDList* path, TDItem* item) {
  if (!item) return;
  TDRayPathPoint* point = P(item);
  ListRemoveItem(path, item);
  ItemDestroy(item);
  RayPathPointDestroy(point);
}

double PlanDistance(const TDRayPathPoint* a, const TDRayPathPoint* b) {
  return std::hypot(b->x - a->x, b->y - a->y);
}

// Plan distance of r to o and o's cumulative distance.
void SetPlan(TDRayPathPoint* r, TDRayPathPoint* o) {
  r->distance = PlanDistance(r, o);
  o->cumdistance = r->cumdistance + r->distance;
}

// The path-length limit at the point just reached.
int LengthStatus(const TDRayPathPoint* o) {
  if (!(o->cumdistance <= tracecontrol.maxpathlength))
    return IsAntenna(o->type) ? PATH_TOO_LONG_ANTENNA : PATH_TOO_LONG;
  return 0;
}

// Whether the plan direction from the corner point r to o lies within the
// shadow-boundary width; always so when the filter is off.
bool ShadowPass(TDRayPathPoint* r, const TDRayPathPoint* o) {
  const double w = tracecontrol.shadowboundary;
  if (w == 0.0) return true;
  const double a = std::atan2(o->y - r->y, o->x - r->x);
  if (r->type == RPP_VDIFFRACTION) {
    RayPathPointReflAngle(r);
    if (AngleInInterval(w, r->reflangle1, a)) return true;
    return AngleInInterval(w, r->twoboundaries ? r->reflangle2 : r->inangle, a) != 0;
  }
  return AngleInInterval(w, r->inangle, a) != 0;
}

bool Coincide(double x0, double y0, double x1, double y1) {
  return std::fabs(x0 - x1) <= kEps && std::fabs(y0 - y1) <= kEps;
}

// The reflection point of x on its facet for the ray from x's image towards
// the point after x, written into x's reference x and y.  A facet end that
// is not an end of the wall itself is a split point shared with the next
// facet of the same wall: it belongs to that facet only, so that a ray
// through it is found once.
bool ReflectionPoint(TDRayPathPoint* x, const TDRayPathPoint* next) {
  const TDFacet* f = x->facet;
  if (!f) return false;
  const TDVector2 p{x->image.x, x->image.y};
  const TDVector2 d{next->x - p.x, next->y - p.y};
  TDVector2 out{0.0, 0.0};
  const double dx = f->x2 - f->x1, dy = f->y2 - f->y1;
  const double len2 = dx * dx + dy * dy;
  if (!(len2 > kEps * kEps)) return false;
  if (std::fabs(d.y * dx - d.x * dy) <= kEps) return false;  // parallel
  IntersectFacet(f, &p, &d, &out);
  if (!std::isfinite(out.x) || !std::isfinite(out.y)) return false;
  const double t = ((out.x - f->x1) * dx + (out.y - f->y1) * dy) / len2;
  const double tol = kEps / std::sqrt(len2);
  if (t < -tol) return false;
  bool realend = true;
  if (pcity && pcity->segments && f->index >= 0 && f->index < pcity->nsegments) {
    const TDSegment* s = pcity->segments[f->index];
    realend = Coincide(f->x2, f->y2, s->start->x, s->start->y) || Coincide(f->x2, f->y2, s->end->x, s->end->y);
  }
  if (realend ? t > 1.0 + tol : t >= 1.0 - tol) return false;
  x->x = out.x;
  x->y = out.y;
  return true;
}

bool FiniteV(const TDVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

double Dist3(const TDVector3& a, const TDVector3& b) {
  return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
}

// Segment length (and, indoors, the unit direction) of r towards s; false
// for a leg shorter than 1e-7 or one that is not finite.
bool SetLeg(TDRayPathPoint* r, const TDRayPathPoint* s, PathMode mode) {
  if (!FiniteV(r->pathpos) || !FiniteV(s->pathpos)) return false;
  const double l = Dist3(r->pathpos, s->pathpos);
  if (!(l >= kEps)) return false;
  r->seglength = l;
  if (mode == PATH_INDOOR) {
    r->direction = {(s->pathpos.x - r->pathpos.x) / l, (s->pathpos.y - r->pathpos.y) / l,
                    (s->pathpos.z - r->pathpos.z) / l};
  }
  return true;
}

// Height validity of the interaction points on the unfolded ray.
bool ValidCornerHeight(const TDRayPathPoint* x, double h) {
  const double top = x->z;
  const double diff = x->corner ? x->corner->diffraction : top;
  return h > top - diff + tolerance.diffheight + kEps && h < top - kEps;
}

bool ValidReflectionHeight(const TDRayPathPoint* x, double h) {
  const TDFacet* f = x->facet;
  if (!f) return false;
  return h > tolerance.reflheight + kEps && h < f->h - kEps && !(h < f->low1 && h < f->low2);
}

TDRayPathPoint* GroundPointCreate() {
  TDRayPathPoint* g = RayPathPointCreate();
  g->type = RPP_GROUND;
  g->index = -1;
  g->material = 0;
  g->normal1 = {0.0, 0.0, 1.0};
  g->normal2 = {0.0, 0.0, 1.0};
  return g;
}

// A new ground point in *g and its item, not yet linked; neither when the
// command fails on the way (kernel/base/command.h).  The only records
// CalculatePathGrd makes.
TDItem* GroundItem(TDRayPathPoint** g) {
  *g = GroundPointCreate();
  try {
    return ItemCreate(*g);
  } catch (...) {
    *g = RayPathPointDestroy(*g);
    throw;
  }
}

// Places g in plan at the fraction f of the way from a to b, at height
// `height`.
void PlaceBetween(TDRayPathPoint* g, const TDRayPathPoint* a, const TDRayPathPoint* b, double f, double height) {
  g->x = a->pathpos.x + f * (b->pathpos.x - a->pathpos.x);
  g->y = a->pathpos.y + f * (b->pathpos.y - a->pathpos.y);
  g->z = height;
  g->pathpos = {g->x, g->y, height};
  g->cumdistance = a->cumdistance + f * (b->cumdistance - a->cumdistance);
}

// Every leg of the path from its path positions; false at a degenerate one.
bool SetLegs(TDList* path, PathMode mode) {
  for (TDItem* it = path->first; it && it->succ; it = it->succ)
    if (!SetLeg(P(it), P(it->succ), mode)) return false;
  return true;
}

// The engine's answer for one segment.
bool TraceSegment(TDRayPathPoint* first, const TDVector3& o, const TDVector3& d, double length) {
  TDRay ray;
  ray.o = o;
  ray.d = d;
  ray.length = kTracedShare * length;
  ray.number = RayNumberNext();
  TDHit hit{0.0, 0.0, nullptr};
  searchcounts.traces++;
  if (!pcity || !pcity->scene) return true;
  // without crowns nothing adds to the distance inside: the clear flag is all
  if (pcity->scene->volumes == 0) return TraceRayClear(pcity->scene, &ray) == 1;
  if (!TraceRay(pcity->scene, &ray, &hit)) return false;
  first->transdis += hit.inside;
  return true;
}

// A leg between two corners that both lie on the outline of a third
// building, below its roof, may run through that building without meeting
// a surface (it starts and ends on its walls, and a hit at distance 0 is
// no hit).  A leg that met nothing lies wholly inside or outside each
// building, so its midpoint decides, by the inside test of the outdoor
// antennas: something above it.
bool InsideBuilding(const TDVector3& a, const TDVector3& b) {
  if (!pcity) return false;
  searchcounts.traces++;
  return !VGraphClearAbove(pcity, 0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.5 * (a.z + b.z));
}

bool Bit(const TDBarray* b, int i) { return i >= 0 && i < b->nbits && ((b->words[i / 32] >> (i % 32)) & 1u); }

// 1 when the corner of `node` sees the receiver of `rx` clear at ground
// level, for a corner whose graph asks for ground-level tests.  Lean: a
// pair is tested when a path needs it the second time (a leg needed once
// is cheaper traced than tested), and the answer kept: two bits per
// receiver, 00 not yet needed, 01 needed once, 10 tested blocked, 11
// tested clear.  Otherwise every receiver of the corner at once.
int ReceiverGroundClear(TDNode* node, const TDRayPathPoint* rx) {
  if (!(node->flags & (VGN_RXGROUND | VGN_RXGROUND_PENDING)) || !pcity || !node->corner) return 0;
  const int i = rx->index;
  if (!searchoptions.lean) {
    if (node->flags & VGN_RXGROUND_PENDING) VGraphRxGroundVisibilityCheck(pcity, node);
    return node->rxclear && Bit(node->rxclear, i) ? 1 : 0;
  }
  const int n = receiver ? ReceiverNumber(receiver) : 0;
  if (i >= n) return 0;
  if (!node->rxclear || node->rxclear->nbits != 2 * n) {
    node->rxclear = BarrayDestroy(node->rxclear);
    node->rxclear = BarrayCreate(2 * n);
    node->flags = (node->flags & ~VGN_RXGROUND_PENDING) | VGN_RXGROUND;
  }
  TDBarray* b = node->rxclear;
  const bool lo = Bit(b, 2 * i), hi = Bit(b, 2 * i + 1);
  if (hi) return lo ? 1 : 0;
  if (!lo) {
    BarraySet(b, 2 * i);  // needed once
    return 0;
  }
  BarraySet(b, 2 * i + 1);
  if (!VGraphReceiverGroundClear(pcity, node->corner->x, node->corner->y, rx->x, rx->y)) BarrayUnSet(b, 2 * i);
  return Bit(b, 2 * i) ? 1 : 0;
}

}  // namespace

int RayGoesNotInside(const TDPoint* p, const TDRayPathPoint* c, const TDPoint* n, const TDVector2* v) {
  if (!p || !n) return 1;
  const double e1x = p->x - c->x, e1y = p->y - c->y;
  const double e2x = n->x - c->x, e2y = n->y - c->y;
  const double c1 = v->x * e1y - v->y * e1x;  // cross(v, e1)
  const double c2 = e2x * v->y - e2y * v->x;  // cross(e2, v)
  return (c1 > kEps && c2 > kEps) ? 0 : 1;
}

int CalculateDistances(TDList* path, PathMode mode) {
  if (!path || !path->first) return PATH_DEGENERATE;
  P(path->first)->cumdistance = 0.0;
  for (TDItem* it = path->first; it->succ; it = it->succ) {
    TDRayPathPoint* r = P(it);
    TDItem* oi = it->succ;
    TDRayPathPoint* o = P(oi);
    switch (o->type) {
      case RPP_RECEIVER:
      case RPP_TRANSMITTER:
        if (IsCorner(r->type)) {
          if (!ShadowPass(r, o)) return PATH_SHADOW;
          const TDVector2 v{o->x - r->x, o->y - r->y};
          if (r->corner && !RayGoesNotInside(r->corner->prev, r, r->corner->next, &v)) return PATH_INTO_BUILDING;
        } else if (r->type == RPP_REFLECTION) {
          const TDVector2 q{o->x, o->y};
          if (!r->facet || !RightOfFacet(&q, r->facet)) return PATH_BEHIND_FACET;
        }
        SetPlan(r, o);
        break;
      case RPP_VDIFFRACTION:
      case RPP_ADJVDIFFRACTION:
        SetPlan(r, o);
        break;
      case RPP_ROOFEDGE:
      case RPP_ACROSSROOF:
        if (mode == PATH_INDOOR) {
          ZuErrorHandler(ERR_FATAL, "in CalculateDistances(): point type?");
          return PATH_BAD_TYPE;
        }
        SetPlan(r, o);
        break;
      case RPP_REFLECTION: {
        TDItem* last = oi;
        while (last->succ && P(last->succ)->type == RPP_REFLECTION) last = last->succ;
        TDItem* after = last->succ;
        const int at = after ? P(after)->type : 0;
        if (!after || !(IsAntenna(at) || at == RPP_VDIFFRACTION)) {
          ZuErrorHandler(ERR_FATAL, "in CalculateDistances(): point type after reflection?");
          return PATH_BAD_TYPE;
        }
        for (TDItem* xi = last;; xi = xi->pred) {
          if (!ReflectionPoint(P(xi), P(xi->succ))) return PATH_OFF_FACET;
          if (xi == oi) break;
        }
        if (at == RPP_VDIFFRACTION && r->type == RPP_VDIFFRACTION && !ShadowPass(r, o))
          return PATH_SHADOW;
        for (TDItem* xi = it; xi != last; xi = xi->succ) {
          SetPlan(P(xi), P(xi->succ));
          if (int s = LengthStatus(P(xi->succ))) return s;
        }
        it = last->pred;  // the loop steps to the last reflection
        continue;
      }
      default:
        ZuErrorHandler(ERR_FATAL, "in CalculateDistances(): point type?");
        return PATH_BAD_TYPE;
    }
    if (!std::isfinite(o->cumdistance)) return PATH_DEGENERATE;
    if (int s = LengthStatus(o)) return s;
  }
  return 0;
}

int CalculatePath(TDList* path, PathMode mode) {
  TDRayPathPoint* first = P(path->first);
  TDRayPathPoint* last = P(path->last);
  const double a = first->z, b = last->z, L = last->cumdistance;
  first->pathpos = Ref(first);
  last->seglength = 0.0;
  TDRayPathPoint* prev = first;
  for (TDItem* it = path->first->succ; it && it != path->last; it = it->succ) {
    TDRayPathPoint* x = P(it);
    if (!(L >= kEps)) return PATH_DEGENERATE;
    const double h = a + x->cumdistance * (b - a) / L;
    switch (x->type) {
      case RPP_VDIFFRACTION:
      case RPP_ADJVDIFFRACTION:
        if (!ValidCornerHeight(x, h)) return PATH_HEIGHT;
        x->pathpos = {x->x, x->y, h};
        break;
      case RPP_ROOFEDGE:
      case RPP_ACROSSROOF:
        if (mode == PATH_INDOOR) {
          ZuErrorHandler(ERR_FATAL, "in CalculatePath(): type?");
          return PATH_BAD_TYPE;
        }
        x->pathpos = Ref(x);
        break;
      case RPP_REFLECTION:
        if (!ValidReflectionHeight(x, h)) return PATH_HEIGHT;
        x->pathpos = {x->x, x->y, h};
        break;
      default:
        ZuErrorHandler(ERR_FATAL, "in CalculatePath(): type?");
        return PATH_BAD_TYPE;
    }
    if (!SetLeg(prev, x, mode)) return PATH_DEGENERATE;
    prev = x;
  }
  last->pathpos = Ref(last);
  if (!SetLeg(prev, last, mode)) return PATH_DEGENERATE;
  return 0;
}

int CalculatePathGrd(TDList* path, GroundKind groundkind, TDItem** item, PathMode mode) {
  *item = nullptr;
  TDRayPathPoint* first = P(path->first);
  TDRayPathPoint* last = P(path->last);
  const double a = first->z, b = last->z, L = last->cumdistance;
  const double tr = tolerance.reflheight;
  const double k = (a + b) / L;
  if (!(L >= kEps) || !(k > 0.0) || !std::isfinite(k)) return PATH_DEGENERATE;
  const double c = a / k;
  // The ground point lies at least tr (plan) from both ends.
  if (!(c >= tr) || !(L - c >= tr)) return PATH_GROUND_CLOSE;
  first->pathpos = Ref(first);
  // Set before the walk: a ground point after a roof edge is placed on the
  // line to the last point (the point is reused from receiver to receiver,
  // so what it held before belongs to another one).
  last->pathpos = Ref(last);
  last->seglength = 0.0;

  TDRayPathPoint* g = nullptr;
  TDItem* gi = nullptr;
  int status = 0;
  auto insert_before = [&](TDItem* xi, TDRayPathPoint* p, TDRayPathPoint* x) {
    // p -> ground -> x; the ground point divides p -> x at the fraction
    // e / (e + p's height) measured from x.
    const double e = x->pathpos.z, hp = p->pathpos.z;
    gi = GroundItem(&g);
    PlaceBetween(g, x, p, e / (e + hp), 0.0);
    g->cumdistance = p->cumdistance + (x->cumdistance - p->cumdistance) * hp / (e + hp);
    ListInsertAsPred(path, xi, gi);
  };
  // x at the height |e| of the unfolded line, where `valid` allows it; a
  // point below the ground (e < 0) gets the ground point before it.
  auto lift = [&](TDItem* xi, TDRayPathPoint* p, TDRayPathPoint* x, double e, bool valid) {
    if (!valid) {
      status = PATH_HEIGHT;
      return;
    }
    x->pathpos.z = std::fabs(e);
    if (e < 0.0 && !g) insert_before(xi, p, x);
  };
  for (TDItem* it = path->first->succ; it && it != path->last && !status; it = it->succ) {
    TDRayPathPoint* x = P(it);
    TDRayPathPoint* p = P(it->pred);
    const double s = x->cumdistance;
    switch (x->type) {
      case RPP_VDIFFRACTION:
      case RPP_ADJVDIFFRACTION: {
        const bool second = x->type == RPP_ADJVDIFFRACTION && p->type == RPP_ADJVDIFFRACTION;
        if (std::fabs(c - s) < tr) {
          status = PATH_GROUND_CLOSE;
          break;
        }
        const double e = a - k * s;
        x->pathpos.x = x->x;
        x->pathpos.y = x->y;
        if (second && e < 0.0 && !g) {
          status = PATH_GROUND_ADJACENT;
          break;
        }
        lift(it, p, x, e, ValidCornerHeight(x, std::fabs(e)));
        break;
      }
      case RPP_ROOFEDGE:
      case RPP_ACROSSROOF: {
        if (mode == PATH_INDOOR) {
          ZuErrorHandler(ERR_FATAL, "in CalculatePathGrd(): type?");
          return PATH_BAD_TYPE;
        }
        x->pathpos = Ref(x);
        // The second point of an across-roof pair follows the first on
        // the roof; the ground point goes with the first, as for a roof edge.
        if (x->type == RPP_ACROSSROOF && p->type == RPP_ACROSSROOF) break;
        if (g) break;
        if (groundkind == GROUND_BEFORE_EDGE) {
          insert_before(it, p, x);
        } else if (groundkind == GROUND_AFTER_EDGE) {
          // x -> ground -> next, dividing x -> last at b / (b + x.z) from the last point.
          const double f = b / (b + x->z);
          gi = GroundItem(&g);
          PlaceBetween(g, last, x, f, 0.0);
          g->cumdistance = x->cumdistance + (1.0 - f) * (last->cumdistance - x->cumdistance);
          ListInsertAsSucc(path, it, gi);
          it = gi;  // the walk goes on after the ground point
        }
        break;
      }
      case RPP_REFLECTION: {
        if (std::fabs(c - s) < tr) {
          status = PATH_GROUND_CLOSE;
          break;
        }
        x->pathpos.x = x->x;
        x->pathpos.y = x->y;
        const double e = a - k * s;
        lift(it, p, x, e, ValidReflectionHeight(x, std::fabs(e)));
        break;
      }
      default:
        ZuErrorHandler(ERR_FATAL, "in CalculatePathGrd(): type?");
        status = PATH_BAD_TYPE;
        break;
    }
  }
  if (!status && !g) {
    TDItem* pi = path->last->pred;
    TDRayPathPoint* p = P(pi);
    const double hp = p == first ? a : p->pathpos.z;
    if (std::fabs(L - c) < tr) {
      status = PATH_GROUND_CLOSE;
    } else {
      gi = GroundItem(&g);
      last->pathpos = Ref(last);
      PlaceBetween(g, p, last, hp / (hp + b), 0.0);
      ListInsertAsSucc(path, pi, gi);
    }
  }
  if (!status) {
    last->pathpos = Ref(last);
    // The ground point lies at least tr (plan) from its neighbours.
    const TDRayPathPoint* gp = P(gi->pred);
    const TDRayPathPoint* gn = P(gi->succ);
    if (!(std::hypot(g->x - gp->pathpos.x, g->y - gp->pathpos.y) >= tr) ||
        !(std::hypot(gn->pathpos.x - g->x, gn->pathpos.y - g->y) >= tr))
      status = PATH_GROUND_CLOSE;
    else if (!SetLegs(path, mode))
      status = PATH_DEGENERATE;
  }
  if (status) {
    RemoveInsertedPoint(path, gi);
    return status;
  }
  *item = gi;
  return 0;
}

TDList* CalculatePathCeil(const TDList* path, double H) {
  const TDRayPathPoint* first = P(path->first);
  const TDRayPathPoint* last = P(path->last);
  const double a = first->z, b = last->z, L = last->cumdistance;
  if (!(L >= kEps)) return nullptr;
  const double k = (2.0 * H - (a + b)) / L;
  if (!(k > 0.0) || !std::isfinite(k)) return nullptr;
  const double sc = (H - a) / k;
  // The ceiling point lies inside the path, clear of both ends.
  if (!(sc >= tolerance.reflheight) || !(L - sc >= tolerance.reflheight)) return nullptr;

  TDList* v = ListCreate1(RayPathPointDestroyData);
  // the list owns its points: a list that cannot be made whole goes
  CommandRelease drop([&v] { ListDestroy(v); });
  auto append = [&](TDRayPathPoint* q) {
    if (v->last) {
      TDRayPathPoint* r = P(v->last);
      r->distance = std::hypot(q->pathpos.x - r->pathpos.x, q->pathpos.y - r->pathpos.y);
    }
    ListAppendData(v, q);
  };
  TDRayPathPoint* q = RayPathPointCopy(first);
  q->pathpos = Ref(first);
  append(q);
  const TDItem* it = path->first->succ;
  for (; it != path->last && P(it)->cumdistance < sc; it = it->succ) {
    q = RayPathPointCopy(P(it));
    q->pathpos = {q->x, q->y, H - (sc - q->cumdistance) * k};
    append(q);
  }
  const TDRayPathPoint* pp = P(v->last);
  const TDRayPathPoint* nn = P(it);
  TDRayPathPoint* c = RayPathPointCreate();
  c->type = RPP_CEILING;
  c->index = -1;
  c->normal1 = c->normal2 = {0.0, 0.0, -1.0};
  const double span = nn->cumdistance - pp->cumdistance;
  const double w = span > 0.0 ? (sc - pp->cumdistance) / span : 0.0;
  c->x = pp->pathpos.x + w * (nn->x - pp->pathpos.x);
  c->y = pp->pathpos.y + w * (nn->y - pp->pathpos.y);
  c->z = H;
  c->pathpos = {c->x, c->y, H};
  c->cumdistance = sc;
  c->clear = pp->clear;  // the plan line of the leg is unchanged
  append(c);
  for (; it != path->last; it = it->succ) {
    q = RayPathPointCopy(P(it));
    q->pathpos = {q->x, q->y, H - (q->cumdistance - sc) * k};
    append(q);
  }
  q = RayPathPointCopy(last);
  q->pathpos = Ref(last);
  q->seglength = 0.0;
  append(q);
  if (!SetLegs(v, PATH_INDOOR)) return RayPathListDestroy(v);
  return v;
}

int TracePath(TDList* path, PathMode mode) {
  TDRayPathPoint* first = P(path->first);
  first->transdis = 0.0;
  int before = 0;  // known-clear value of the segment before
  for (TDItem* it = path->first; it->succ; it = it->succ) {
    TDRayPathPoint* r = P(it);
    TDRayPathPoint* s = P(it->succ);
    int known = (r->type == RPP_GROUND || r->type == RPP_CEILING) ? before : r->clear;
    switch (s->type) {
      case RPP_RECEIVER:
        if (r->type == RPP_VDIFFRACTION && r->node && s->index >= 0) {
          const int k = ReceiverGroundClear(r->node, s);
          if (k) ++searchcounts.groundskips;
          known += k;
        }
        break;
      case RPP_TRANSMITTER:
      case RPP_VDIFFRACTION:
      case RPP_GROUND:
        break;
      case RPP_CEILING:
        if (mode != PATH_INDOOR) {
          ZuErrorHandler(ERR_FATAL, "in TracePath(): not implemented?");
          return 0;
        }
        break;
      case RPP_ADJVDIFFRACTION:
        if (r->type == RPP_ADJVDIFFRACTION) known += 1;
        break;
      case RPP_ACROSSROOF:
      case RPP_ROOFEDGE:
      case RPP_SCATTERER:
        if (mode == PATH_INDOOR) {
          ZuErrorHandler(ERR_FATAL, "in TracePath(): not implemented?");
          return 0;
        }
        known = (s->type == RPP_ACROSSROOF && r->type == RPP_ACROSSROOF) ? 1 : 0;
        break;
      case RPP_REFLECTION:
        known = 0;
        break;
      default:
        ZuErrorHandler(ERR_FATAL, "in TracePath(): not implemented?");
        return 0;
    }
    before = known;
    double len;
    if (mode == PATH_INDOOR) {
      len = r->seglength;
    } else {
      const TDVector3 d{s->pathpos.x - r->pathpos.x, s->pathpos.y - r->pathpos.y, s->pathpos.z - r->pathpos.z};
      len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      if (!(len >= kEps) || !std::isfinite(len)) return 0;
      r->direction = {d.x / len, d.y / len, d.z / len};
    }
    if (!known && !TraceSegment(first, r->pathpos, r->direction, len)) return 0;
    if (!known && mode == PATH_OUTDOOR && r->type == RPP_VDIFFRACTION && s->type == RPP_VDIFFRACTION &&
        InsideBuilding(r->pathpos, s->pathpos))
      return 0;
  }
  return 1;
}

void ComputePath(int ground, TDList* path, PathMode mode) {
  if (mode == PATH_OUTDOOR && (control.runflags & RUNFLAG_DOP)) DopAppend(path);
  if (tracecontrol.matchnumber) {
    const int n = tracecontrol.maxinteractions;
    const int want = (tracecontrol.countground || !ground) ? n + 2 : n + 3;
    if (path->count != want) return;
  }
  // Nothing that is not finite leaves the kernel.
  for (const TDItem* it = path->first; it; it = it->succ)
    if (!FiniteV(P(it)->pathpos)) return;
  searchcounts.paths++;
  if (control.drawfunc) control.drawfunc(path);
  if (control.pathlistfunc) control.pathlistfunc(path);
  if (control.fieldfunc || control.powerfunc) {
    TDField* field = FieldCompute(path);
    if (field) {
      if (control.fieldfunc) control.fieldfunc(field);
      if (control.powerfunc) control.powerfunc(field);
      FieldDestroy(field);
    }
  }
}

namespace {

}  // namespace

int CheckRayPathIndoor(TDList* path, int direct, GroundKind ground) {
  searchcounts.candidates++;
  int s = CalculateDistances(path, PATH_INDOOR);
  if (s) return s;
  bool clear = false;
  if (direct) {
    s = CalculatePath(path, PATH_INDOOR);
    if (!s) {
      if (TracePath(path, PATH_INDOOR)) {
        ComputePath(0, path, PATH_INDOOR);
        clear = true;
      } else {
        s = PATH_BLOCKED;
      }
    }
  }
  if (!ground) return s;
  // A clear direct ray says nothing about the floor and ceiling variants
  // when an object stops below the ceiling.
  clear = clear && indoor_reuseclear;
  TDItem* gi = nullptr;
  const int g = CalculatePathGrd(path, GROUND_ANY, &gi, PATH_INDOOR);
  try {
    if (g) {
      s |= g;
    } else if (clear || TracePath(path, PATH_INDOOR)) {
      ComputePath(1, path, PATH_INDOOR);
      clear = indoor_reuseclear;
    } else {
      s |= PATH_GROUND_BLOCKED;
    }
  } catch (...) {
    RemoveInsertedPoint(path, gi);
    throw;
  }
  RemoveInsertedPoint(path, gi);
  TDList* v = CalculatePathCeil(path, indoor_ceiling);
  try {
    if (v && (clear || TracePath(v, PATH_INDOOR)))
      ComputePath(1, v, PATH_INDOOR);
    else
      s |= PATH_CEILING;
  } catch (...) {
    RayPathListDestroy(v);
    throw;
  }
  RayPathListDestroy(v);
  return s;
}

int CheckRayPath(TDList* path, int direct, GroundKind groundkind) {
  if (check_mode == PATH_INDOOR) return CheckRayPathIndoor(path, direct, groundkind);
  searchcounts.candidates++;
  int s = CalculateDistances(path);
  if (s) return s;
  if (direct) {
    s = CalculatePath(path);
    if (!s) {
      if (TracePath(path))
        ComputePath(0, path);
      else
        s = PATH_BLOCKED;
    }
  }
  if (groundkind) {
    TDItem* gi = nullptr;
    const int g = CalculatePathGrd(path, groundkind, &gi);
    try {
      if (!g) {
        if (TracePath(path))
          ComputePath(1, path);
        else
          s |= PATH_GROUND_BLOCKED;
      } else {
        s |= g;
      }
    } catch (...) {
      RemoveInsertedPoint(path, gi);
      throw;
    }
    RemoveInsertedPoint(path, gi);
  }
  return s;
}

namespace {

// The plan distance from the corner c, the last point of the candidate
// `path` before its receiver, beyond which no receiver can pass the height
// and length tests of an outdoor check, or -1 when there is no such bound.
// On the unfolded ray from the first point (height a) to a receiver
// (height b) at plan distance r from the corner, the ray's height at the
// corner is a + s (b - a) / (s + r), s the corner's cumulative plan
// distance; the direct variant needs it below the corner's top T, which
// from a first point above the top holds only for r < s (T - b) / (a - T),
// the ground variant (the receiver unfolded to -b) only for
// r < s (T + b) / (a - T); the path-length limit asks r <= limit - s.
// The bound is taken over the receivers' heights and widened far beyond
// rounding.  s is known before the receiver only when no point before the
// corner is a reflection (whose place the corner's own place fixes only
// once the distances are calculated): otherwise no bound.
double CornerReach(const TDList* path, const TDRayPathPoint* c, int direct, GroundKind groundkind) {
  if (check_mode != PATH_OUTDOOR || (!direct && !groundkind)) return -1.0;
  double s = 0.0;
  for (const TDItem* it = path->first; it->succ && P(it) != c; it = it->succ) {
    if (P(it)->type == RPP_REFLECTION) return -1.0;
    s += PlanDistance(P(it), P(it->succ));
  }
  const double a = P(path->first)->z, top = c->z;
  double zlo, zhi;
  RxIndexHeights(&zlo, &zhi);
  double reach = HUGE_VAL;
  if (a - top >= 1e-3) {
    const double r = std::fmax(direct ? s * (top - zlo) : -HUGE_VAL, groundkind ? s * (top + zhi) : -HUGE_VAL);
    reach = std::fmax(r / (a - top), 0.0);
  }
  if (tracecontrol.maxpathlength < DBL_MAX) reach = std::fmin(reach, std::fmax(tracecontrol.maxpathlength - s, 0.0));
  if (!std::isfinite(reach)) return -1.0;
  return reach * (1.0 + 1e-9) + 1e-6;
}

// The plan distance from the image of `last`, the last of the reflections
// that make up the candidate `path` between its first point and its
// receiver, beyond which no receiver can pass the height and length tests
// of an outdoor check, or -1 when there is no such bound.  Unfolded, the
// path runs straight from that image (height a) to the receiver (height
// b), L long in plan, and reaches reflection i after s_i, the plan distance
// from its own image to its point on the facet, at most the distance to
// the farther facet end.  Its height there, a + s_i (b - a) / L, must stay
// below the wall's top T_i; from a first point above the top that holds
// only for L < s_i (a - b) / (a - T_i) (the ground variant, the receiver
// unfolded to -b: L < s_i (a + b) / (a - T_i)); the path-length limit asks
// L <= limit.  Taken over the receivers' heights, widened beyond rounding.
double ReflectionReach(const TDList* path, const TDRayPathPoint* last, int direct, GroundKind groundkind) {
  if (check_mode != PATH_OUTDOOR || (!direct && !groundkind)) return -1.0;
  const double a = P(path->first)->z;
  double zlo, zhi;
  RxIndexHeights(&zlo, &zhi);
  double reach = tracecontrol.maxpathlength < DBL_MAX ? tracecontrol.maxpathlength : HUGE_VAL;
  for (const TDItem* it = path->first->succ;; it = it->succ) {
    const TDRayPathPoint* x = P(it);
    if (x->type != RPP_REFLECTION || !x->facet) return -1.0;
    const TDFacet* f = x->facet;
    const double top = f->h;
    if (a - top >= 1e-3) {
      const double s = std::fmax(std::hypot(f->x1 - x->image.x, f->y1 - x->image.y),
                                 std::hypot(f->x2 - x->image.x, f->y2 - x->image.y)) +
                       1e-6;  // the point may lie 1e-7 beyond an end
      const double l = std::fmax(direct ? s * (a - zlo) : -HUGE_VAL, groundkind ? s * (a + zhi) : -HUGE_VAL);
      reach = std::fmin(reach, std::fmax(l / (a - top), 0.0));
    }
    if (x == last) break;
  }
  if (!std::isfinite(reach)) return -1.0;
  return reach * (1.0 + 1e-9) + 1e-6;
}

// Every free receiver through the set's iterator, a copy of each position.
int CheckRayPathEachReceiver(TDList* path, int direct, GroundKind groundkind) {
  TDRayPathPoint* point = RayPathPointCreate();
  TDItem* it = nullptr;
  TDAposition pos;
  int s = 0;
  try {
    for (TDAposition* a = ReceiverFirstIn(receiver, &pos); a; a = ReceiverNextIn(receiver, &pos)) {
      RayPathPointSetAntenna(point, a, RPP_RECEIVER);
      it = ItemCreate(point);
      ListAppend(path, it);
      s |= CheckRayPath(path, direct, groundkind);
      ListRemoveItem(path, it);
      ItemDestroy(it);
      it = nullptr;
    }
  } catch (...) {
    // the command failed (kernel/base/command.h): the point leaves the path
    if (it) {
      ListRemoveItem(path, it);
      ItemDestroy(it);
    }
    RayPathPointDestroy(point);
    throw;
  }
  RayPathPointDestroy(point);
  return s;
}

}  // namespace

int CheckRayPathAll(TDList* path, int direct, GroundKind groundkind) {
  if (!receiver) return 0;
  if (!searchoptions.prefilter || !RxIndexReady(receiver) || !path->last)
    return CheckRayPathEachReceiver(path, direct, groundkind);
  // One receiver point stays appended; each check rewrites its position.
  TDRayPathPoint* before = P(path->last);
  TDRayPathPoint* point = RayPathPointCreate();
  TDItem* it = nullptr;
  int s = 0;
  try {
    it = ItemCreate(point);
    ListAppend(path, it);
    auto check = [&](int k) {
      RxIndexPoint(k, point);
      s |= CheckRayPath(path, direct, groundkind);
    };
    // After a reflection only receivers in the wedge from its image through
    // its facet can pass the reflection-point test.  Either query answers -1
    // where it cannot answer safely: then every receiver.
    const int* candidates = nullptr;
    int n = -1;
    if (before->type == RPP_REFLECTION && before->facet) {
      const TDVector2 image{before->image.x, before->image.y};
      n = RxIndexWedge(&image, before->facet, &candidates, ReflectionReach(path, before, direct, groundkind));
    } else if (before->type == RPP_VDIFFRACTION && before->corner && tracecontrol.shadowboundary != 0.0) {
      // After a corner only receivers in the sectors of its shadow-boundary
      // test (ShadowPass) can pass.
      RayPathPointReflAngle(before);
      const double centres[2] = {before->reflangle1, before->twoboundaries ? before->reflangle2 : before->inangle};
      const TDVector2 apex{before->x, before->y};
      n = RxIndexSectors(&apex, centres, 2, tracecontrol.shadowboundary, &candidates);
    } else if (before->type == RPP_VDIFFRACTION) {
      // After a corner that the ray passes from above, only receivers near
      // enough for the ray to stay below its top (CornerReach).
      const double reach = CornerReach(path, before, direct, groundkind);
      const TDVector2 centre{before->x, before->y};
      if (reach >= 0.0) n = RxIndexDisk(&centre, reach, &candidates);
    }
    if (n >= 0) {
      for (int i = 0; i < n; ++i) check(candidates[i]);
    } else {
      for (int k = 0, all = RxIndexCount(); k < all; ++k) check(k);
    }
  } catch (...) {
    // the command failed (kernel/base/command.h): the point leaves the path
    if (it) {
      ListRemoveItem(path, it);
      ItemDestroy(it);
    }
    RayPathPointDestroy(point);
    throw;
  }
  ListRemoveItem(path, it);
  ItemDestroy(it);
  RayPathPointDestroy(point);
  return s;
}

double SearchReach(const TDList* path) {
  if (!searchoptions.prefilter || !receiver || !RxIndexReady(receiver) || !path->last) return -1.0;
  const TDTracecontrol& t = tracecontrol;
  const GroundKind ground = (t.reflectionground || t.vdiffground) ? GROUND_ANY : GROUND_NONE;
  return ReflectionReach(path, P(path->last), t.reflection || t.vdiff, ground);
}

double FresnelStartRate(double z1, double z2, double length, double s) {
  const double h = std::fmin(z1, z2);
  if (!(h > 0.0)) return 0.0;  // an end on the ground has no clearance
  const double d = std::fabs(z1 - z2);
  const double q = d / h;
  const double span = (length - d * d / length) * s;
  if (!(span > 0.0) || !std::isfinite(span)) return 1.0;  // vertical link
  const double k = h / std::sqrt(span);
  double roots[2] = {0.0, 0.0};
  double t;
  double F = 1.0;
  const double qa = q * (q + 2.0);
  int n;
  if (qa == 0.0) {
    roots[0] = 0.5;  // 2 t - 1 = 0
    n = 1;
  } else {
    const TDVector3 coef{qa, 2.0, -1.0};
    n = QuadraticRoot(&coef, roots);
  }
  if (n >= 1) {
    if (n == 1)
      t = roots[0];
    else
      t = (roots[0] >= 0.0 && roots[0] <= 1.0) ? roots[0] : roots[1];
    if (t > 0.0 && t < 1.0) F = k * (q * t + 1.0) / std::sqrt(t * (1.0 - t));
  }
  if (!std::isfinite(F) || F > 1.0) F = 1.0;
  if (F < 0.0) F = 0.0;
  return F;
}

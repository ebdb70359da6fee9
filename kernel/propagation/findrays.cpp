// Outdoor ray-path search: the candidate paths from each transmitter,
// depth first.
//
// Design note.
// Workload: on the Munich city with a transmitter at 13 m or 40 m and
// 40,401 receivers on a 5 m grid (line of sight, 2 reflections, 1
// diffraction) the search builds candidate paths without their receiver
// and checks each against the receivers that can pass it (63 M checks
// at 40 m); a check costs a few distance computations, and the
// survivors ask the ray engine 2.6 M (13 m) to 4.5 M (40 m) rays.  So
// the search never copies a path: one list per transmitter grows and
// shrinks as the recursion goes (a point is inserted after the one it
// continues and unlinked again before the next is tried), and the
// receiver is one point appended at the end and rewritten for each
// receiver (ForEachReceiver here, CheckRayPathAll in pathcheck.cpp).
// Invariants: a candidate leaves every function as it came (same points,
// same order, each point's own fields as before except the scratch the
// checks rewrite); a point inserted here is destroyed here.  The order of
// the phases per transmitter (line of sight, adjacent corner pairs,
// scatterers, roof edges, across roofs, then reflections and corners
// depth first, corners before walls at each level) and the receivers in
// their set's order inside each is the order of the records in the result
// files, which are compared byte for byte: a faster way through must keep
// it.
// Globals: reads `tracecontrol` (the interaction switches and depths),
// `searchoptions`, `receiver` and `control.runflags`; the file-static
// search state (the city, its visibility graph, the mode and two mark
// arrays) lives from SearchBegin to SearchEnd; counts go to
// `searchcounts`.  Receiver-first runs (multi-line-of-sight, DOP) take
// FromReceivers and line of sight alone.
#include "kernel/propagation/findrays.h"

#include <cmath>
#include <initializer_list>

#include "kernel/base/command.h"
#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/larray.h"
#include "kernel/base/list.h"
#include "kernel/propagation/angle.h"
#include "kernel/propagation/cross.h"
#include "kernel/propagation/dop.h"
#include "kernel/propagation/facette.h"
#include "kernel/propagation/findindoor.h"
#include "kernel/propagation/graph.h"
#include "kernel/propagation/pathcheck.h"
#include "kernel/propagation/rpp.h"
#include "kernel/propagation/rxindex.h"
#include "kernel/propagation/segment.h"
#include "kernel/propagation/vgraph.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/loclist.h"
#include "kernel/scene/point.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"

namespace {

TDCity* city = nullptr;             // the environment being searched
TDVGraph* search_vgraph = nullptr;  // its visibility graph
PathMode search_mode = PATH_OUTDOOR;  // the outdoor or the indoor search
TDLarray* facet_indices = nullptr;  // segments used as a first roof edge for this receiver
TDLarray* point_indices = nullptr;  // corners gathered behind the current reflection

bool Marked(const TDLarray* a, int index) { return index >= 0 && index < a->nentries && a->entries[index].item; }

inline TDRayPathPoint* P(const TDItem* item) { return static_cast<TDRayPathPoint*>(item->data); }

// Inserts the point p, which the caller made and owns, after `item`.  When
// its item cannot be had (the run's command failed, kernel/base/command.h)
// p is released on the way out.
TDItem* InsertAfter(TDList* path, TDItem* item, TDRayPathPoint* p) {
  TDItem* it;
  try {
    it = ItemCreate(p);
  } catch (...) {
    RayPathPointDestroy(p);
    throw;
  }
  return ListInsertAsSucc(path, item, it);
}

void Unlink(TDList* path, TDItem* item) {
  ListRemoveItem(path, item);
  ItemDestroy(item);
}

// Takes the point of `item` out of the path and releases it.
void Drop(TDList* path, TDItem* item) {
  TDRayPathPoint* p = static_cast<TDRayPathPoint*>(item->data);
  Unlink(path, item);
  RayPathPointDestroy(p);
}

// Calls f(path) with the point p, which the caller made, appended: taken
// out and released afterwards, also when the command fails on the way.
template <class F>
void WithAppended(TDList* path, TDRayPathPoint* p, F f) {
  TDItem* it = nullptr;
  try {
    it = ItemCreate(p);
    ListAppend(path, it);
    f(path);
  } catch (...) {
    if (it) Unlink(path, it);
    RayPathPointDestroy(p);
    throw;
  }
  Drop(path, it);
}

// Calls f(path) with every free receiver appended as the last point.  The
// search's own points leave the path again also when the run's command
// fails on the way: every scope that inserts a point takes it out again.
template <class F>
void ForEachReceiver(TDList* path, F f) {
  if (!receiver) return;
  TDRayPathPoint* rp = RayPathPointCreate();
  TDItem* it = nullptr;
  try {
    TDAposition pos;
    for (TDAposition* a = ReceiverFirstIn(receiver, &pos); a; a = ReceiverNextIn(receiver, &pos)) {
      RayPathPointSetAntenna(rp, a, RPP_RECEIVER);
      it = ItemCreate(rp);
      ListAppend(path, it);
      f(path);
      Unlink(path, it);
      it = nullptr;
    }
  } catch (...) {
    if (it) Unlink(path, it);
    RayPathPointDestroy(rp);
    throw;
  }
  RayPathPointDestroy(rp);
}

// The variant over the ground that a switch asks for on a path without
// roof-edge points.
GroundKind GroundIf(int on) { return on ? GROUND_ANY : GROUND_NONE; }

// The point's target edges: the node's edges of the kind, in their order.
void TargetsFromNode(TDRayPathPoint* p, TDNode* node, int kind) {
  if (p->edges) p->edges = ListDestroy(p->edges);
  p->edges = ListCreate();
  for (TDEdge* e = node ? node->out[kind] : nullptr; e; e = e->nextout) ListAppend(p->edges, ItemCreate(e));
}

bool IsFrontFace(const TDFacet* f) { return f->type == 4; }

TDRayPathPoint* RoofPoint(int type, const TDSegment* s, double x, double y) {
  TDRayPathPoint* p = RayPathPointCreate();
  p->type = type;
  p->x = x;
  p->y = y;
  p->z = s->top;
  p->index = s->index;
  p->material = s->material;
  SetNormals(p, s);
  return p;
}

// Across-roof pair on the roof plane: the straight line between the two
// unfolded points u (unfolded about ea) and v (about eb) must cross edge ea
// at p and edge eb at q.
bool AcrossRoofPoints(const TDFlattop* f, const TDSegment* ea, const TDSegment* eb, const TDVector3& u,
                      const TDVector3& v, TDVector2* p, TDVector2* q) {
  const TDVector2 uu{u.x, u.y}, vv{v.x, v.y};
  const TDVector2 a0{ea->start->x, ea->start->y}, a1{ea->end->x, ea->end->y};
  const TDVector2 b0{eb->start->x, eb->start->y}, b1{eb->end->x, eb->end->y};
  if (!IntersectSegments(&uu, &vv, &a0, &a1, p)) return false;
  if (!IntersectSegments(&uu, &vv, &b0, &b1, q)) return false;
  if (f->flags & FLATTOP_CONVEX) return true;
  return !IntersectOtherRoofEdges(f, ea->start, eb->start, p, q);
}

bool Unfold(const TDRayPathPoint* pt, double z, const TDSegment* e, TDVector3* out) {
  const TDVector3 p{pt->x, pt->y, z};
  const TDVector3 n{0.0, 0.0, 1.0};
  const TDVector3 a{e->start->x, e->start->y, e->top};
  const TDVector3 b{e->end->x, e->end->y, e->top};
  return RotatePointIntoPlane(&p, &n, &a, &b, out) != 0;
}

}  // namespace

void SearchBegin(TDCity* c, TDVGraph* vg, PathMode mode) {
  city = c;
  search_vgraph = vg;
  search_mode = mode;
  if (mode == PATH_INDOOR)
    PathCheckBegin(mode, c->maxheight, IndoorFullHeight(c));
  else
    PathCheckBegin(mode, 0.0, 0);
  facet_indices = LarrayCreate(c->nsegments + 5);
  point_indices = LarrayCreate(c->npoints > 0 ? c->npoints : 1);
  RxIndexBuild(receiver);
}

void SearchEnd() {
  city = nullptr;
  search_vgraph = nullptr;
  search_mode = PATH_OUTDOOR;
  PathCheckEnd();
  facet_indices = LarrayDestroy(facet_indices);
  point_indices = LarrayDestroy(point_indices);
  RxIndexDestroy();
}

void SearchRun(TDCity* c, TDVGraph* vg, PathMode mode, int saved2d, void (*find)(TDVGraph*)) {
  // the way out of both a finished and a thrown search
  struct Release {
    TDVGraph* vg;
    int saved2d;
    ~Release() {
      SearchEnd();
      VGraphEmitterDestroy(vg);
      VGraphDestroy(vg);
      tracecontrol.search2d = saved2d;
    }
  } release{vg, saved2d};
  SearchBegin(c, vg, mode);
  uidata.progresstotal = (long long)(emitter ? EmitterNumber(emitter) : 0) * (receiver ? ReceiverNumber(receiver) : 0);
  if (emitter && receiver) find(vg);
}

int SearchActive() {
  return city || search_vgraph || facet_indices || point_indices || RxIndexCount() > 0;
}

void SetNormals(TDRayPathPoint* p, const TDSegment* s) {
  p->normal1 = {s->normal.x, s->normal.y, 0.0};
  p->normal2 = {0.0, 0.0, 1.0};
}

void SetCornerNormals(TDRayPathPoint* p) {
  const TDPoint* c = p->corner;
  if (!c) return;
  if (c->prevseg) p->normal1 = {c->prevseg->normal.x, c->prevseg->normal.y, 0.0};
  if (c->nextseg) p->normal2 = {c->nextseg->normal.x, c->nextseg->normal.y, 0.0};
}

int DepthAllows(const TDList* path) {
  const int n = tracecontrol.maxinteractions;
  return n == 0 || path->count < n + 1;
}

int LOSPaths(TDList* path) {
  const int s = CheckRayPath(path, tracecontrol.los, GroundIf(tracecontrol.losground));
  if (s && (control.runflags & RUNFLAG_MULTILOS) && control.pathlistfunc) control.pathlistfunc(nullptr);
  return s;
}

void FindLOSPaths(TDVGraph* vg, TDList* path) {
  if (tracecontrol.txfirst) {
    ForEachReceiver(path, [](TDList* p) { LOSPaths(p); });
    return;
  }
  for (TDNode* n = vg->egraph ? vg->egraph->firstnode : nullptr; n; n = n->next)
    WithAppended(path, VGraphNode2RPPoint(n), [](TDList* p) { LOSPaths(p); });
}

void AdjVDiffPath(TDList* path, const TDRayPathPoint* t, TDPoint* n) {
  TDRayPathPoint* a = RayPathPointCopy(t);
  a->type = RPP_ADJVDIFFRACTION;
  TDItem* ai = InsertAfter(path, path->first, a);
  TDItem* bi = nullptr;
  try {
    TDRayPathPoint* b = nullptr;
    if (n->gnode) {
      b = VGraphNode2RPPoint(n->gnode);
    } else {
      b = RayPathPointCreate();
      b->corner = n;
      b->index = n->index;
      b->material = n->material;
      b->x = n->x, b->y = n->y, b->z = n->z;
    }
    b->type = RPP_ADJVDIFFRACTION;
    SetCornerNormals(b);
    b->inangle = RayPathPointAngle(a, b);
    bi = InsertAfter(path, ai, b);
    CheckRayPath(path, tracecontrol.adjvdiff, GroundIf(tracecontrol.adjvdiffground));
  } catch (...) {
    if (bi) Drop(path, bi);
    Drop(path, ai);
    throw;
  }
  Drop(path, bi);
  Drop(path, ai);
}

void FindAdjVDiffPaths(TDVGraph*, TDList* path) {
  TDRayPathPoint* first = P(path->first);
  if (!first->edges || !tracecontrol.txfirst) return;
  ForEachReceiver(path, [first](TDList* p) {
    for (TDItem* ei = first->edges->first; ei; ei = ei->succ) {
      TDEdge* e = static_cast<TDEdge*>(ei->data);
      if (!e->to) continue;
      TDRayPathPoint* t = VGraphTargetNode2RPPoint(e);
      CommandRelease drop([t] { RayPathPointDestroy(t); });
      t->inangle = e->angle;
      SetCornerNormals(t);
      first->clear = (e->mark & EDGEMARK_CLEAR) != 0;  // the leg to the corner is the edge's
      for (TDPoint* n : {t->corner->prev, t->corner->next})
        if (n && n->orient == 1 && n->kind != POINT_NODIFFRACTION) AdjVDiffPath(p, t, n);
      first->clear = 0;
      RayPathPointDestroy(t);
    }
  });
}

void ScattererPaths(TDList* path) {
  if (!city || !city->scatterarray) return;
  TDRayPathPoint* sp = RayPathPointCreate();
  sp->type = RPP_SCATTERER;
  TDItem* si = InsertAfter(path, path->first, sp);
  CommandRelease drop([&] { Drop(path, si); });
  TDRayPathPoint* first = P(path->first);
  TDRayPathPoint* last = P(path->last);
  auto try_at = [&](double x, double y, double z, int material) {
    sp->x = x, sp->y = y, sp->z = z;
    sp->material = material;
    first->pathpos = {first->x, first->y, first->z};
    sp->pathpos = {x, y, z};
    last->pathpos = {last->x, last->y, last->z};
    first->cumdistance = 0.0;
    first->distance = std::hypot(x - first->x, y - first->y);
    sp->cumdistance = first->distance;
    sp->distance = std::hypot(last->x - x, last->y - y);
    last->cumdistance = sp->cumdistance + sp->distance;
    auto len = [](const TDVector3& a, const TDVector3& b) {
      return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    };
    first->seglength = len(first->pathpos, sp->pathpos);
    sp->seglength = len(sp->pathpos, last->pathpos);
    last->seglength = 0.0;
    if (!(first->seglength >= 1e-7) || !(sp->seglength >= 1e-7)) return;  // degenerate leg
    if (!(last->cumdistance <= tracecontrol.maxpathlength)) return;  // the path-length limit
    if (TracePath(path)) ComputePath(0, path);
  };
  for (int i = 0; i < city->nscatterers; ++i) {
    const TDScatterer* s = city->scatterarray[i];
    const int m = s->entity ? s->entity->material : 0;
    sp->index = i;
    switch (s->kind) {
      case ENTITY_TREE:
        try_at(s->x, s->y, s->z, m);
        break;
      case ENTITY_TRUNKTREE:
        try_at(s->x, s->y, s->groundheight + (s->z - s->groundheight) / 2.0, m + 1);
        try_at(s->x, s->y, s->z, m);
        break;
      case ENTITY_TRUNK:
        try_at(s->x, s->y, s->groundheight + (s->z - s->groundheight) / 2.0, m + 1);
        break;
      default:
        ZuErrorHandler(ERR_FATAL, "in ScattererPaths(): scatterer type?");
    }
  }
  Unlink(path, si);
  RayPathPointDestroy(sp);
}

void FindScattererPaths(TDVGraph*, TDList* path) {
  if (tracecontrol.txfirst) {
    ForEachReceiver(path, [](TDList* p) { ScattererPaths(p); });
    return;
  }
  for (TDNode* n = search_vgraph && search_vgraph->egraph ? search_vgraph->egraph->firstnode : nullptr; n;
       n = n->next)
    WithAppended(path, VGraphNode2RPPoint(n), [](TDList* p) { ScattererPaths(p); });
}

void HDiffPath(TDList* path, const TDFacet* f) {
  const TDSegment* s = city->segments[f->index];
  const TDRayPathPoint* first = P(path->first);
  const TDRayPathPoint* last = P(path->last);
  const TDVector3 a{last->x, last->y, last->z};
  const TDVector3 b{first->x, first->y, first->z};
  TDHDiffEdge out{};
  const int bits = IntersectHDiffEdge(0, s, &a, &b, &out);
  if (!bits) return;
  struct Variant {
    int bit, on;
    double at;
    int direct;
    GroundKind ground;
  } variants[] = {
      {1, tracecontrol.roofedge, out.dd, 1, GROUND_NONE},
      {4, tracecontrol.roofedgeground, out.id, 0, GROUND_AFTER_EDGE},
      {2, tracecontrol.roofedgeground, out.di, 0, GROUND_BEFORE_EDGE},
  };
  for (const Variant& v : variants) {
    if (!(bits & v.bit) || !v.on) continue;
    TDRayPathPoint* r = RoofPoint(RPP_ROOFEDGE, s, out.ox + v.at * out.ex, out.oy + v.at * out.ey);
    TDItem* ri = InsertAfter(path, path->first, r);
    CommandRelease drop([&] { Drop(path, ri); });
    CheckRayPath(path, v.direct, v.ground);
    Unlink(path, ri);
    RayPathPointDestroy(r);
  }
}

int IntersectOtherRoofEdges(const TDFlattop* f, const TDPoint* a, const TDPoint* b, const TDVector2* p,
                            const TDVector2* q) {
  for (const TDItem* it = f->corners->first; it; it = it->succ) {
    const TDPoint* m = static_cast<const TDPoint*>(it->data);
    if (m == a || m == b || !m->next) continue;
    const TDVector2 c{m->x, m->y}, d{m->next->x, m->next->y};
    TDVector2 x;
    if (IntersectSegments(p, q, &c, &d, &x)) return 1;
  }
  return 0;
}

void AdjHDiffPathFlattop(TDList* path, TDSegment* e1) {
  const TDFlattop* f = static_cast<const TDFlattop*>(e1->entity->object);
  TDRayPathPoint* first = P(path->first);
  const TDRayPathPoint* last = P(path->last);
  // Construction 1 unfolds the first point about e1 and the last about e2,
  // construction 2 the last point about e1 and the first about e2; each
  // second edge gets both in turn (and the ground variant: construction 1
  // with the first point's image below the ground).  The two roof points
  // go into the path in path order.
  auto check = [&](const TDSegment* e2, bool firstabout1, const TDVector3& u, const TDVector3& v, int direct,
                   GroundKind ground) {
    TDVector2 p, q;
    if (!AcrossRoofPoints(f, e1, e2, u, v, &p, &q)) return;
    TDRayPathPoint* r1 = RoofPoint(RPP_ACROSSROOF, e1, p.x, p.y);
    TDRayPathPoint* r2 = nullptr;
    TDItem* ni = nullptr;
    TDItem* fi = nullptr;
    // what is not yet in the path goes when the command fails
    CommandRelease drop([&] {
      if (fi) Unlink(path, fi);
      if (ni) Unlink(path, ni);
      RayPathPointDestroy(r2);
      RayPathPointDestroy(r1);
    });
    r2 = RoofPoint(RPP_ACROSSROOF, e2, q.x, q.y);
    r1->material = r2->material = e1->entity->material;
    TDRayPathPoint* near = firstabout1 ? r1 : r2;
    TDRayPathPoint* far = firstabout1 ? r2 : r1;
    TDItem* item = ItemCreate(near);
    ni = ListInsertAsSucc(path, path->first, item);
    item = ItemCreate(far);
    fi = ListInsertAsSucc(path, ni, item);
    CheckRayPath(path, direct, ground);
    Unlink(path, fi);
    Unlink(path, ni);
    RayPathPointDestroy(r2);
    RayPathPointDestroy(r1);
  };
  TDVector3 u1, u2, ug;
  const bool c1 = tracecontrol.acrossroof && Unfold(first, first->z, e1, &u1);
  const bool c2 = tracecontrol.acrossroof && e1->top < first->z && Unfold(last, last->z, e1, &u2);
  const bool cg = tracecontrol.acrossroofground && Unfold(first, -first->z, e1, &ug);
  if (!c1 && !c2 && !cg) return;
  for (const TDItem* it = f->corners->first; it; it = it->succ) {
    const TDPoint* m = static_cast<const TDPoint*>(it->data);
    if (m == e1->start || !m->nextseg) continue;
    const TDSegment* e2 = m->nextseg;
    if (Marked(facet_indices, e2->index)) continue;
    TDVector3 v;
    if (c1 && Unfold(last, last->z, e2, &v)) check(e2, true, u1, v, 1, GROUND_NONE);
    if (c2 && Unfold(first, first->z, e2, &v)) check(e2, false, u2, v, 1, GROUND_NONE);
    if (cg && Unfold(last, last->z, e2, &v)) check(e2, true, ug, v, 0, GROUND_BEFORE_EDGE);
  }
}

void AdjHDiffPath(TDList* path, const TDFacet* f) {
  TDSegment* s = city->segments[f->index];
  if (!s->entity || s->entity->type != ENTITY_FLATTOP) ZuErrorHandler(ERR_FATAL, "in AdjHDiffPath(): entity type?");
  AdjHDiffPathFlattop(path, s);
}

void FindHDiffPaths(TDVGraph*, TDList* path, int kind) {
  if (!tracecontrol.txfirst) ZuErrorHandler(ERR_FATAL, "in FindHDiffPaths(): not implemented!");
  TDRayPathPoint* first = P(path->first);
  if (!first->facets) return;
  ForEachReceiver(path, [first, kind](TDList* p) {
    LarrayClear1(facet_indices);
    for (TDItem* it = first->facets->first; it; it = it->succ) {
      const TDFacet* f = static_cast<const TDFacet*>(it->data);
      if ((f->type != 4 && f->type != 8) || f->index < 0 || f->index >= city->nsegments) continue;
      if (Marked(facet_indices, f->index)) continue;
      LarrayDefine(facet_indices, f->index, 1);
      if (kind == RPP_ROOFEDGE)
        HDiffPath(p, f);
      else
        AdjHDiffPath(p, f);
    }
  });
}

int FacetVisibility(TDCity* c, TDRayPathPoint* m) {
  const TDFacet* f = m->facet;
  m->prevpos = {f->x1, f->y1, f->low1};
  m->nextpos = {f->x2, f->y2, f->low2};
  if (!vgraph_sweep) return 0;
  searchcounts.sweeps++;
  return vgraph_sweep(c, m, 0);
}

void GatherDPoints(TDRayPathPoint* m) {
  if (m->edges) m->edges = ListDestroy(m->edges);
  m->edges = ListCreate1(TargetEdgeDestroy);
  if (!m->facets) return;
  for (TDItem* it = m->facets->first; it;) {
    TDFacet* f = static_cast<TDFacet*>(it->data);
    if (!IsFrontFace(f)) {
      it = ListDestroyItem(m->facets, it);
      continue;
    }
    if (f->index >= 0 && f->index < city->nsegments) {
      const TDSegment* s = city->segments[f->index];
      const TDPoint* ends[2] = {f->startdiff ? s->start : nullptr, f->enddiff ? s->end : nullptr};
      for (const TDPoint* c : ends) {
        if (!c || !c->gnode || Marked(point_indices, c->index)) continue;
        LarrayDefine(point_indices, c->index, 1);
        TDEdge* e = TargetEdgeCreate(c->gnode);
        e->angle = std::atan2(c->y - m->image.y, c->x - m->image.x);
        ListAppendData(m->edges, e);
      }
    }
    it = it->succ;
  }
  LarrayClear1(point_indices);
}

void ReleaseDPoints(TDRayPathPoint* m) {
  if (m->edges) m->edges = ListDestroy(m->edges);
}

int RecFindRayPaths(TDList* path, TDItem* item, int R, int D) {
  TDRayPathPoint* q = P(item);
  const int dr = tracecontrol.diffreflection;
  const double w = tracecontrol.shadowboundary;
  // What a diffraction target's own continuation uses: its corner lines
  // when it may diffract again, its walls when it may reflect.
  const int wanted =
      searchoptions.lean ? ((D > 1 ? VGN_EDGES : 0) | ((dr && R > 0) ? VGN_FACETS : 0))
                  : ((R > 1 || (dr && R + D > 1)) ? (VGN_EDGES | VGN_FACETS) : (D >= 2 ? VGN_EDGES : 0));
  const bool groundtests = searchoptions.lean && (search_vgraph->flags & (VG_EGROUND | VG_RXGROUND));
  if (D > 0 && q->edges) {
    if (q->type == RPP_VDIFFRACTION) RayPathPointReflAngle(q);
    for (TDItem* ei = q->edges->first; ei; ei = ei->succ) {
      TDEdge* e = static_cast<TDEdge*>(ei->data);
      q->outangle = e->angle;
      // A line between corners is ground-tested once, when first used.
      if (groundtests && e->from && q->type == RPP_VDIFFRACTION && !(e->mark & EDGEMARK_TESTED)) {
        VGraphEdgeGroundVisibilityCheck(search_vgraph, e);
        e->mark |= EDGEMARK_TESTED;
      }
      q->clear = (e->mark & EDGEMARK_CLEAR) != 0;
      if (q->type == RPP_VDIFFRACTION && w != 0.0 &&
          !(AngleInInterval(w, q->reflangle1, e->angle) ||
            AngleInInterval(w, q->twoboundaries ? q->reflangle2 : q->inangle, e->angle)))
        continue;
      if (!e->to) continue;
      const int before = e->to->flags;
      VGraphTargetNodeVisibility(search_vgraph, e, wanted);
      if ((e->to->flags & wanted) != (before & wanted)) searchcounts.sweeps++;
      TDRayPathPoint* t = VGraphTargetNode2RPPoint(e);
      t->inangle = q->outangle;
      SetCornerNormals(t);
      TDItem* ti = InsertAfter(path, item, t);
      try {
        CheckRayPathAll(path, tracecontrol.vdiff, GroundIf(tracecontrol.vdiffground));
        if (D > 1 || (dr && R > 0)) {
          TargetsFromNode(t, t->node, GRAPH_CORNER);
          if (t->edges->count && DepthAllows(path)) RecFindRayPaths(path, ti, dr ? R : 0, D - 1);
        }
      } catch (...) {
        Drop(path, ti);
        throw;
      }
      Unlink(path, ti);
      RayPathPointDestroy(t);
    }
    q->clear = 0;
  }
  if (R > 0 && q->facets) {
    q->clear = 0;
    for (TDItem* fi = q->facets->first; fi; fi = fi->succ) {
      TDFacet* f = static_cast<TDFacet*>(fi->data);
      if (!IsFrontFace(f) || f->index < 0 || f->index >= city->nsegments) continue;
      if (q->type == RPP_VDIFFRACTION && w != 0.0 && !FacetInSBInterval(f, q)) continue;
      const TDSegment* s = city->segments[f->index];
      TDRayPathPoint* m = RayPathPointMirror(q, f, city->segments);
      m->material = s->material;
      m->normal1 = {s->normal.x, s->normal.y, 0.0};
      TDItem* mi = InsertAfter(path, item, m);
      try {
        CheckRayPathAll(path, tracecontrol.reflection, GroundIf(tracecontrol.reflectionground));
        if (R > 1 || (dr && D > 0)) {
          // no later point of a path lies farther from the image than the
          // path's reach (SearchReach): the sweep need not look beyond it
          const double reach = SearchReach(path);
          SweepSetReach(reach >= 0.0 ? reach : HUGE_VAL);
          const int seen = FacetVisibility(city, m);
          SweepSetReach(HUGE_VAL);
          if (seen) {
            GatherDPoints(m);
            if (DepthAllows(path)) RecFindRayPaths(path, mi, R - 1, dr ? D : 0);
            ReleaseDPoints(m);
          }
        }
      } catch (...) {
        SweepSetReach(HUGE_VAL);  // the next search sweeps without bound
        Drop(path, mi);
        throw;
      }
      Unlink(path, mi);
      RayPathPointDestroy(m);
    }
  }
  return 1;
}

namespace {

// The candidate path of one transmitter (or receiver): its first point,
// and the list that the search grows and shrinks.  Both go at the end of
// the scope, also when the run's command fails on the way (the points the
// search inserted have left the list by then).
class Candidate {
 public:
  explicit Candidate(TDRayPathPoint* first) : first_(first) {
    try {
      path_ = ListCreate();
      ListAppend(path_, ItemCreate(first));
    } catch (...) {
      ListDestroy(path_);
      RayPathPointDestroy(first);
      throw;
    }
  }
  ~Candidate() {
    ListDestroy(path_);
    RayPathPointDestroy(first_);
  }
  Candidate(const Candidate&) = delete;
  Candidate& operator=(const Candidate&) = delete;
  TDList* path() const { return path_; }

 private:
  TDRayPathPoint* first_;
  TDList* path_ = nullptr;
};

void FromTransmitters(TDVGraph* vg) {
  const TDTracecontrol& t = tracecontrol;
  for (TDNode* n = vg->egraph ? vg->egraph->firstnode : nullptr; n; n = n->next) {
    // A transmitter inside an object radiates nothing into the environment.
    if (n->aposition && n->aposition->inside) continue;
    TDRayPathPoint* tp = VGraphNode2RPPoint(n);
    Candidate candidate(tp);
    TDList* path = candidate.path();
    if (t.los || t.losground) FindLOSPaths(vg, path);
    if (t.adjvdiff || t.adjvdiffground) {
      TargetsFromNode(tp, n, GRAPH_EMITTER);
      FindAdjVDiffPaths(vg, path);
    }
    if (search_mode == PATH_OUTDOOR) {  // indoors there are no roofs and no trees
      if (t.scatterer) FindScattererPaths(vg, path);
      if (t.roofedge || t.roofedgeground) FindHDiffPaths(vg, path, RPP_ROOFEDGE);
      if (t.acrossroof || t.acrossroofground) FindHDiffPaths(vg, path, RPP_ACROSSROOF);
    }
    if (t.maxreflections > 0 || t.maxvdiffractions > 0) {
      TargetsFromNode(tp, n, GRAPH_EMITTER);
      const int R = (t.reflection || t.reflectionground) ? t.maxreflections : 0;
      const int D = (t.vdiff || t.vdiffground) ? t.maxvdiffractions : 0;
      RecFindRayPaths(path, path->first, R, D);
    }
  }
}

void FromReceivers(TDVGraph* vg) {
  const TDTracecontrol& t = tracecontrol;
  const bool mcv = control.runflags & RUNFLAG_MULTILOS;
  const bool dop = control.runflags & RUNFLAG_DOP;
  const int ntx = emitter ? EmitterNumber(emitter) : 0;
  TDAposition pos;
  for (TDAposition* a = ReceiverFirst(receiver, &pos); a; a = ReceiverNext(receiver, &pos)) {
    if (!mcv && a->inside) {
      if (dop) {
        DopBegin(a->index);
        DopCompute(a->index);
      }
      uidata.progress += ntx;
      continue;
    }
    if (dop) DopBegin(a->index);
    TDNode* rn = VGraphReceiverInsert(vg, a, NodeFlagsFor(t, 0));  // no paths over roofs from here
    {
      Candidate candidate(VGraphNode2RPPoint(rn));
      TDList* path = candidate.path();
      TDRayPathPoint* rp = P(path->first);
      if (t.los || t.losground) FindLOSPaths(vg, path);
      if (t.adjvdiff || t.adjvdiffground) {
        TargetsFromNode(rp, rn, GRAPH_RECEIVER);
        FindAdjVDiffPaths(vg, path);
      }
      if (t.scatterer) FindScattererPaths(vg, path);
      if (t.roofedge || t.roofedgeground || t.acrossroof || t.acrossroofground)
        ZuErrorHandler(ERR_WARNING, "in FindHDiffPaths(): not implemented!");
      if (t.maxreflections > 0 || t.maxvdiffractions > 0) ZuErrorHandler(ERR_WARNING, "RtoE version not implemented");
    }
    GraphNodeDestroy(vg->rgraph, rn);
    uidata.progress += ntx;
    if (dop) DopCompute(a->index);
  }
}

}  // namespace

void FindRayPaths(TDVGraph* vg) {
  VGraphReceiverBuild(vg);
  if (tracecontrol.txfirst)
    FromTransmitters(vg);
  else if (receiver)
    FromReceivers(vg);
  VGraphReceiverDestroy(vg);
}

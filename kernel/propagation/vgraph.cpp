// Visibility graph of a run.
//
// Design note: the corner graph holds one node per convex diffracting
// corner (about 8,000 of Munich's 17,445 corners); an angular sweep, the
// costly step (~10^3 walls looked at), is made for a corner only when the
// search first reaches it as a diffraction target, at most once per
// visibility bit, and its edges are kept for the rest of the run.  A line of
// sight between an antenna and a corner is stored twice, once in each
// graph, so that both ends find it in their own out-list; a corner edge is
// stored once per direction, made when its from-node is swept.  Ground
// marks (EDGEMARK_CLEAR) are set only for rays traced clear, or,
// for transmitter edges in the 2-D search, for a transmitter that stands
// outside every object: its sweep saw the corner directly, so the line is
// clear at any height below the roofs.
#include "kernel/propagation/vgraph.h"

#include <cmath>

#include "kernel/base/barray.h"
#include "kernel/base/err.h"
#include "kernel/base/list.h"
#include "kernel/base/zumem.h"
#include "kernel/propagation/facette.h"
#include "kernel/propagation/polar.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/loclist.h"
#include "kernel/scene/point.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/rpp.h"
#include "kernel/scene/engine/trace.h"

TDVGraphSweep vgraph_sweep = FindVisibleWalls;

namespace {

uint64_t ground_traces = 0;  // rays traced by the ground-level tests

// Facet types that the sweep reports for environment walls.
constexpr int kFrontFace = 4;
constexpr int kBackFace = 8;

int Sweep(TDCity* city, TDRayPathPoint* point, int backfaces) {
  if (!vgraph_sweep) ZuErrorHandler(ERR_FATAL, "in VGraphSweep(): no visibility query?");
  return vgraph_sweep(city, point, backfaces);
}

// Walks the point's visible facets in order, removing those of other types
// than front faces (and back faces when `keepback`); for each front face
// and each of its two ends in order (the wall's start corner, then its end
// corner) that diffracts and lies below the height limit (a negative limit
// links every end), calls link(corner).
template <class Link>
void LinkFacets(const TDCity* city, TDRayPathPoint* point, int keepback, double maxheight, Link link) {
  TDList* list = point->facets;
  for (TDItem* it = list ? list->first : nullptr; it;) {
    const TDFacet* f = static_cast<const TDFacet*>(it->data);
    if (f->type != kFrontFace && !(keepback && f->type == kBackFace)) {
      it = ListDestroyItem(list, it);
      continue;
    }
    if (f->type == kFrontFace && f->index >= 0 && f->index < city->nsegments) {
      const TDSegment* s = city->segments[f->index];
      if (f->startdiff && (maxheight < 0.0 || maxheight > f->low1)) link(s->start);
      if (f->enddiff && (maxheight < 0.0 || maxheight > f->low2)) link(s->end);
    }
    it = it->succ;
  }
}

// Length, angle and unit vector of an edge from (x0, y0) to (x1, y1).
void EdgeGeometry(TDEdge* e, double x0, double y0, double x1, double y1) {
  double dx = x1 - x0, dy = y1 - y0;
  e->length = std::hypot(dx, dy);
  e->angle = std::atan2(dy, dx);
  e->unit[0] = e->length > 0.0 ? dx / e->length : 0.0;
  e->unit[1] = e->length > 0.0 ? dy / e->length : 0.0;
}

// The type-4 point of a corner node, without the node's facets.
TDRayPathPoint* CornerPoint(TDNode* node) {
  const TDPoint* c = node->corner;
  TDRayPathPoint* p = RayPathPointCreate();
  p->type = RPP_VDIFFRACTION;
  p->corner = node->corner;
  p->material = c->material;
  p->x = c->x;
  p->y = c->y;
  p->z = c->z;
  if (c->prev) p->prevpos = {c->prev->x, c->prev->y, c->prev->z};
  if (c->next) p->nextpos = {c->next->x, c->next->y, c->next->z};
  p->node = node;
  p->index = node->index;
  return p;
}

// The point of an antenna node, without the node's facets.
TDRayPathPoint* AntennaPoint(TDNode* node, int type) {
  const TDAposition* a = node->aposition;
  TDRayPathPoint* p = RayPathPointCreate();
  p->type = type;
  p->x = a->x;
  p->y = a->y;
  p->z = a->z;
  p->aposition = node->aposition;
  p->node = node;
  p->index = node->index;
  return p;
}

// An antenna node of `graph` with an owned copy of the position.
TDNode* AntennaNode(TDGraph* graph, const TDAposition* position, int flags) {
  TDNode* node = GraphNodeCreate(graph);
  node->flags = flags;
  node->index = position->index;
  node->aposition = ApositionCreate();
  ApositionCopy(position, node->aposition);
  return node;
}

int FacetCount(const TDRayPathPoint* p) { return p->facets ? p->facets->count : 0; }

// Links the antenna `node` (edges of `kind`) both ways to the diffracting
// corners that the point's facets show.
void LinkAntenna(TDVGraph* vg, TDNode* node, TDRayPathPoint* point, int kind, int keepback) {
  LinkFacets(vg->city, point, keepback, vg->maxheight, [&](TDPoint* corner) {
    TDNode* target = corner->gnode;
    if (!target || NodeHasKindEdge(node, target, kind)) return;
    TDGraph* own = kind == GRAPH_EMITTER ? vg->egraph : vg->rgraph;
    TDEdge* out = GraphKindEdgeCreate(own, kind, node, target);
    TDEdge* back = GraphKindEdgeCreate(vg->graph, kind, target, node);
    EdgeGeometry(out, point->x, point->y, corner->x, corner->y);
    EdgeGeometry(back, corner->x, corner->y, point->x, point->y);
  });
}

// Sweeps an antenna point and links its node; see VGraphEmitterInsert.
// Returns 0 after a failed sweep, else 1.
int SweepAntenna(TDVGraph* vg, TDNode* node, int type, int flags, int backfaces, int kind, int keepback,
                 const char* failure) {
  TDRayPathPoint* point = AntennaPoint(node, type);
  // the point goes also when the run's command fails (kernel/base/command.h)
  try {
    if (!Sweep(vg->city, point, backfaces)) {
      ZuErrorHandler(ERR_WARNING, failure, node->aposition->x, node->aposition->y);
      RayPathPointDestroy(point);
      return 0;
    }
    if (FacetCount(point) > 0) {
      LinkAntenna(vg, node, point, kind, keepback);
      if (FacetCount(point) > 0 && (flags & VGN_FACETS)) {
        node->facets = point->facets;
        point->facets = nullptr;
      }
    }
  } catch (...) {
    RayPathPointDestroy(point);
    throw;
  }
  RayPathPointDestroy(point);
  return 1;
}

// Moves `e` behind `after` in the node's out-list of `kind` (to the head
// when `after` is null).
void MoveAfter(TDNode* n, int kind, TDEdge* e, TDEdge* after) {
  if (e->prevout)
    e->prevout->nextout = e->nextout;
  else
    n->out[kind] = e->nextout;
  if (e->nextout) e->nextout->prevout = e->prevout;
  e->prevout = after;
  e->nextout = after ? after->nextout : n->out[kind];
  if (e->nextout) e->nextout->prevout = e;
  if (after)
    after->nextout = e;
  else
    n->out[kind] = e;
}

void SortNode(TDNode* n, int kind) {
  TDEdge* e = n->out[kind] ? n->out[kind]->nextout : nullptr;
  while (e) {
    TDEdge* next = e->nextout;
    if (e->angle < e->prevout->angle) {
      TDEdge* after = e->prevout;
      while (after && !(after->angle < e->angle)) after = after->prevout;
      MoveAfter(n, kind, e, after);
    }
    e = next;
  }
}

void SortGraph(TDGraph* g, int kind) {
  for (TDNode* n = g ? g->firstnode : nullptr; n; n = n->next) SortNode(n, kind);
}

}  // namespace

int NodeFlagsFor(const TDTracecontrol& t, int roofs) {
  const bool overroofs = roofs && (t.roofedge || t.roofedgeground || t.acrossroof || t.acrossroofground);
  int flags = 0;
  if (((t.vdiff || t.vdiffground) && t.maxvdiffractions > 0) || t.adjvdiff || t.adjvdiffground) flags |= VGN_EDGES;
  if (((t.reflection || t.reflectionground) && t.maxreflections > 0) || overroofs) flags |= VGN_FACETS;
  if (overroofs) flags |= VGN_BACKFACES;
  return flags;
}

TDVGraph* VGraphCreate() {
  TDVGraph* vg = ZuNew<TDVGraph>();
  *vg = TDVGraph{};
  vg->maxheight = -1.0;
  return vg;
}

TDVGraph* VGraphDestroy(TDVGraph* vg) {
  if (!vg) return nullptr;
  if (vg->city && vg->city->vgraph == vg) vg->city->vgraph = nullptr;
  vg->rgraph = GraphDestroy(vg->rgraph);
  vg->egraph = GraphDestroy(vg->egraph);
  if (vg->graph)
    for (TDNode* n = vg->graph->firstnode; n; n = n->next)
      if (n->corner && n->corner->gnode == n) n->corner->gnode = nullptr;
  vg->graph = GraphDestroy(vg->graph);
  ZuDelete(vg);
  return nullptr;
}

TDVGraph* VGraphBuild(double maxheight, TDCity* city, int flags) {
  if (!(flags & VG_DYNAMIC)) ZuErrorHandler(ERR_FATAL, "in VGraphBuild(): not dynamic?");
  if (city->vgraph) VGraphDestroy(city->vgraph);
  TDVGraph* vg = VGraphCreate();
  vg->maxheight = maxheight;
  vg->city = city;
  vg->flags = flags;
  // the environment holds the graph from the start: a build that cannot
  // get its memory leaves it there for VGraphDestroy (or CityClear)
  city->vgraph = vg;
  vg->graph = GraphCreate();
  for (int i = 0; i < city->npoints && city->points; ++i) {
    TDPoint* p = city->points[i];
    p->gnode = nullptr;
    if (p->orient != 1 || (p->kind != POINT_DIFFRACTION && p->kind != POINT_DIFFRACTION_BELOW)) continue;
    TDNode* n = GraphNodeCreate(vg->graph);
    n->flags = VGN_CORNER;
    n->index = i;
    n->corner = p;
    p->gnode = n;
  }
  return vg;
}

void VGraphEmitterBuild(TDVGraph* vg, TDEmitter* set, int flags) {
  if (vg->egraph) VGraphEmitterDestroy(vg);
  vg->egraph = GraphCreate();
  TDAposition pos;
  for (TDAposition* p = EmitterFirst(set, &pos); p; p = EmitterNext(set, &pos)) VGraphEmitterInsert(vg, p, flags);
  VGraphSortEEdges(vg->egraph);
  VGraphSortEEdges(vg->graph);
  if (vg->flags & VG_EGROUND) VGraphEGroundVisibilityCheck(vg);
}

void VGraphEmitterDestroy(TDVGraph* vg) { vg->egraph = GraphDestroy(vg->egraph); }

TDNode* VGraphEmitterInsert(TDVGraph* vg, const TDAposition* position, int flags) {
  TDNode* node = AntennaNode(vg->egraph, position, flags | VGN_EMITTER);
  if (!(flags & (VGN_EDGES | VGN_FACETS))) return node;
  // A transmitter whose sweep leaves no facet (only stealth walls in view)
  // keeps its node: it still has its line of sight and its scatterers.
  if (!SweepAntenna(vg, node, RPP_TRANSMITTER, flags, (flags & VGN_BACKFACES) ? 1 : 0, GRAPH_EMITTER,
                    1,
                    "in VGraphEmitterInsert(): no visibility for point at (%g %g)?")) {
    GraphNodeDestroy(vg->egraph, node);
    return nullptr;
  }
  return node;
}

void VGraphReceiverBuild(TDVGraph* vg) {
  if (vg->rgraph) VGraphReceiverDestroy(vg);
  vg->rgraph = GraphCreate();
}

void VGraphReceiverDestroy(TDVGraph* vg) { vg->rgraph = GraphDestroy(vg->rgraph); }

TDNode* VGraphReceiverInsert(TDVGraph* vg, const TDAposition* position, int flags) {
  TDNode* node = AntennaNode(vg->rgraph, position, flags | VGN_RECEIVER);
  if (!(flags & (VGN_EDGES | VGN_FACETS))) return node;
  SweepAntenna(vg, node, RPP_RECEIVER, flags, 0, GRAPH_RECEIVER, 0,
               "in VGraphReceiverInsert(): no visibility for point at (%g %g)?");
  return node;
}

void AddDiffPoints(TDVGraph* vg, TDNode* node, TDRayPathPoint* point) {
  LinkFacets(vg->city, point, 0, vg->maxheight, [&](TDPoint* corner) {
    TDNode* target = corner->gnode;
    if (!target || target == node || NodeHasEdge(node, target)) return;
    TDEdge* e = GraphEdgeCreate(vg->graph, node, target);
    EdgeGeometry(e, point->x, point->y, corner->x, corner->y);
  });
}

void VGraphTargetNodeVisibility(TDVGraph* vg, TDEdge* edge, int wanted) {
  TDNode* node = edge->to;
  if (!node) return;
  if ((vg->flags & (VG_EGROUND | VG_RXGROUND)) && !(node->flags & VGN_RXGROUND))
    node->flags |= VGN_RXGROUND_PENDING;
  if ((node->flags & wanted) == wanted) return;
  TDRayPathPoint* point = CornerPoint(node);
  if (vg->maxheight > 0.0 && vg->maxheight < point->z) point->z = vg->maxheight;
  if (!Sweep(vg->city, point, 0))
    ZuErrorHandler(ERR_WARNING, "in VGraphTargetNodeVisibility(): error in sweep?");
  if (FacetCount(point) > 0) AddDiffPoints(vg, node, point);
  if (wanted & VGN_FACETS) {
    ListDestroy(node->facets);
    node->facets = point->facets;
    point->facets = nullptr;
  }
  VGraphSortNodeEdges(node);
  node->flags |= wanted;
  RayPathPointDestroy(point);
}

void VGraphREClear(TDVGraph* vg) {
  if (vg->egraph) ZuErrorHandler(ERR_FATAL, "in VGraphREClear(): e_graph?");
  if (vg->rgraph) ZuErrorHandler(ERR_FATAL, "in VGraphREClear(): r_graph?");
  TDGraph* g = vg->graph;
  while (TDEdge* e = g->first[GRAPH_EMITTER]) {
    if (e->to) ZuErrorHandler(ERR_FATAL, "in VGraphREClear(): still target emitter?");
    GraphEEdgeDestroy(g, e);
  }
  while (TDEdge* e = g->first[GRAPH_RECEIVER]) {
    if (e->to) ZuErrorHandler(ERR_FATAL, "in VGraphREClear(): still target receiver?");
    GraphREdgeDestroy(g, e);
  }
}

TDRayPathPoint* VGraphNode2RPPoint(TDNode* node) {
  TDRayPathPoint* p = nullptr;
  if (node->flags & VGN_CORNER)
    p = CornerPoint(node);
  else if (node->flags & VGN_RECEIVER)
    p = AntennaPoint(node, RPP_RECEIVER);
  else if (node->flags & VGN_EMITTER)
    p = AntennaPoint(node, RPP_TRANSMITTER);
  if (!p) ZuErrorHandler(ERR_FATAL, "in VGraphNode2RPPoint(): not implemented?");
  p->facets = node->facets;
  p->borrowed = node->facets ? 1 : 0;
  return p;
}

TDRayPathPoint* VGraphTargetNode2RPPoint(TDEdge* edge) {
  if (!edge->to || !(edge->to->flags & VGN_CORNER))
    ZuErrorHandler(ERR_FATAL, "in VGraphTargetNode2RPPoint(): node?");
  TDRayPathPoint* p = VGraphNode2RPPoint(edge->to);
  p->edge = edge;
  return p;
}

namespace {

// One ray at the tolerance's diffraction height from (x0, y0) towards
// (x1, y1), `length` long (plan): 1 when it meets nothing.
int GroundRay(const TDCity* city, double x0, double y0, double x1, double y1, double length) {
  double dx = x1 - x0, dy = y1 - y0, d = std::hypot(dx, dy);
  // no scene to ask, or no direction: nothing is claimed
  if (!city->scene || !(d > 1e-7)) return 0;
  TDRay ray;
  ray.o = {x0, y0, tolerance.diffheight};
  ray.d = {dx / d, dy / d, 0.0};
  ray.length = length > 0.0 ? length : 0.0;
  ray.number = 1;
  ++ground_traces;
  return TraceRayClear(city->scene, &ray);
}

}  // namespace

int VGraphGroundClear(const TDCity* city, double x0, double y0, double x1, double y1) {
  return GroundRay(city, x0, y0, x1, y1, std::hypot(x1 - x0, y1 - y0) - tolerance.diffheight);
}

// A corner's leg to a receiver is traced over kTracedShare of its length;
// the ground ray that stands in for it covers the same plan extent.  Walls
// stand on the (flat) ground, so every wall the leg meets the ground ray
// meets too, also one just in front of the receiver: a leg that enters a
// neighbouring building at a shared corner (no hit at distance 0) leaves
// it there, and a ray stopping the diffraction height short missed that.
int VGraphReceiverGroundClear(const TDCity* city, double x0, double y0, double x1, double y1) {
  return GroundRay(city, x0, y0, x1, y1, kTracedShare * std::hypot(x1 - x0, y1 - y0));
}

int VGraphClearAbove(const TDCity* city, double x, double y, double z) {
  TDAposition at{};
  at.x = x, at.y = y, at.z = z;
  return !ApositionBlockedAbove(&at, city, nullptr);
}

uint64_t VGraphGroundTraces() { return ground_traces; }

void VGraphRxGroundVisibilityCheck(TDCity* city, TDNode* node) {
  TDReceiver* set = receiver;
  node->rxclear = BarrayDestroy(node->rxclear);
  node->rxclear = BarrayCreate(set ? ReceiverNumber(set) : 0);
  if (set) {
    const TDPoint* c = node->corner;
    ReceiverPushIterator(set);
    TDAposition pos;
    for (TDAposition* p = ReceiverFirst(set, &pos); p; p = ReceiverNext(set, &pos))
      if (!p->inside && VGraphReceiverGroundClear(city, c->x, c->y, p->x, p->y)) BarraySet(node->rxclear, p->index);
    ReceiverPopIterator(set);
  }
  node->flags = (node->flags & ~VGN_RXGROUND_PENDING) | VGN_RXGROUND;
}

void VGraphEGroundVisibilityCheck(TDVGraph* vg) {
  for (TDEdge* e = vg->egraph ? vg->egraph->first[GRAPH_EMITTER] : nullptr; e; e = e->next) {
    // A transmitter inside a building sees out through its own walls (its
    // sweep skips their back faces): its lines are traced like any other.
    if ((vg->flags & VG_ECLEAR) && !e->from->aposition->inside)
      e->mark |= EDGEMARK_CLEAR;
    else
      VGraphEEdgeGroundVisibilityCheck(vg, e);
  }
}

void VGraphEEdgeGroundVisibilityCheck(TDVGraph* vg, TDEdge* e) {
  if (!e->to || !e->from->aposition) return;
  const TDAposition* a = e->from->aposition;
  const TDPoint* c = e->to->corner;
  if (VGraphGroundClear(vg->city, a->x, a->y, c->x, c->y)) e->mark |= EDGEMARK_CLEAR;
}

void VGraphGroundVisibilityCheck(TDVGraph* vg) {
  for (TDEdge* e = vg->graph->first[GRAPH_CORNER]; e; e = e->next) VGraphEdgeGroundVisibilityCheck(vg, e);
}

// A line between two corners may run inside a third building that has
// both corners on its outline (a diagonal of a building filling the gap
// between two others), or along one of its walls: starting and ending on
// its walls, the ground ray meets none of them (a wall along the ray is no
// hit), while the traced leg meets its roof or grazes its wall.  With no
// wall met over the traced extent, the line lies inside or outside each
// building alike, so two points beside its midpoint, kSideMargin to either
// side, decide: clear only when nothing stands above either.
namespace {
constexpr double kSideMargin = 1e-3;
}  // namespace

void VGraphEdgeGroundVisibilityCheck(TDVGraph* vg, TDEdge* e) {
  if (!e->to) return;
  const TDPoint* a = e->from->corner;
  const TDPoint* b = e->to->corner;
  const TDCity* city = vg->city;
  const double d = std::hypot(b->x - a->x, b->y - a->y);
  if (!GroundRay(city, a->x, a->y, b->x, b->y, kTracedShare * d)) return;
  const double nx = -(b->y - a->y) / d * kSideMargin, ny = (b->x - a->x) / d * kSideMargin;
  for (double side : {-1.0, 1.0}) {
    ++ground_traces;
    if (!VGraphClearAbove(city, 0.5 * (a->x + b->x) + side * nx, 0.5 * (a->y + b->y) + side * ny,
                          tolerance.diffheight))
      return;
  }
  e->mark |= EDGEMARK_CLEAR;
}

void VGraphSortNodeEdges(TDNode* node) { SortNode(node, GRAPH_CORNER); }
void VGraphSortNodeEEdges(TDNode* node) { SortNode(node, GRAPH_EMITTER); }
void VGraphSortNodeREdges(TDNode* node) { SortNode(node, GRAPH_RECEIVER); }
void VGraphSortEdges(TDGraph* graph) { SortGraph(graph, GRAPH_CORNER); }
void VGraphSortEEdges(TDGraph* graph) { SortGraph(graph, GRAPH_EMITTER); }
void VGraphSortREdges(TDGraph* graph) { SortGraph(graph, GRAPH_RECEIVER); }

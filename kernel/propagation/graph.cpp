// Directed-graph store of the visibility graph.
//
// Design note: a run makes one node per diffracting corner (a few thousand
// in a city) and adds the corner edges of a node only when the search first
// reaches it, so the edge lists grow during the run and are never searched
// by key except for the short duplicate check of one node's out-list.  The
// three edge kinds share every operation through the kind index.  Every
// edge sits in two doubly linked lists (the graph's and its from-node's), so
// unlinking is O(1).  Transmitter and receiver edges come in pairs across
// two graphs (antenna -> corner in the antenna's graph, corner -> antenna in
// the corner graph); destroying one end leaves the other edge in place with
// its target cleared, never pointing at a freed node.
#include "kernel/propagation/graph.h"

#include <vector>

#include "kernel/base/barray.h"
#include "kernel/base/list.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/loclist.h"

namespace {
int nodes_alive = 0;
int edges_alive = 0;
}  // namespace

int GraphNodesAlive() { return nodes_alive; }
int GraphEdgesAlive() { return edges_alive; }

TDGraph* GraphCreate() {
  TDGraph* g = ZuNew<TDGraph>();
  *g = TDGraph{};
  return g;
}

TDGraph* GraphDestroy(TDGraph* graph) {
  if (!graph) return nullptr;
  // Nothing is released before every antenna edge of another graph that
  // leads here has lost its target; then the edges go all at once, since a
  // node-by-node release would follow edges into nodes already released.
  for (TDNode* n = graph->firstnode; n; n = n->next)
    for (int kind : {GRAPH_EMITTER, GRAPH_RECEIVER})
      for (TDEdge* e = n->out[kind]; e; e = e->nextout)
        if (e->to)
          for (TDEdge* back = e->to->out[kind]; back; back = back->nextout)
            if (back->to == n) back->to = nullptr;
  for (int kind = 0; kind < GRAPH_KINDS; ++kind)
    while (graph->first[kind]) GraphKindEdgeDestroy(graph, kind, graph->first[kind]);
  while (graph->firstnode) GraphNodeDestroy(graph, graph->firstnode);
  ZuDelete(graph);
  return nullptr;
}

TDNode* NodeCreate() {
  TDNode* n = ZuNew<TDNode>();
  *n = TDNode{};
  ++nodes_alive;
  n->index = -1;
  return n;
}

TDNode* NodeDestroy(TDNode* node) {
  if (!node) return nullptr;
  ListDestroy(node->facets);
  if (node->aposition) ApositionDestroy(node->aposition);
  BarrayDestroy(node->rxclear);
  ZuDelete(node);
  --nodes_alive;
  return nullptr;
}

TDNode* GraphNodeCreate(TDGraph* graph) {
  TDNode* n = NodeCreate();
  n->id = graph->nnodes;
  n->prev = graph->lastnode;
  if (graph->lastnode)
    graph->lastnode->next = n;
  else
    graph->firstnode = n;
  graph->lastnode = n;
  ++graph->nnodes;
  return n;
}

TDNode* GraphNodeDestroy(TDGraph* graph, TDNode* node) {
  if (!node) return nullptr;
  // corner edges into the node (the back edges, and any without one) and out of it
  for (TDEdge* e = graph->first[GRAPH_CORNER]; e;) {
    TDEdge* next = e->next;
    if (e->to == node) GraphEdgeDestroy(graph, e);
    e = next;
  }
  while (node->out[GRAPH_CORNER]) GraphEdgeDestroy(graph, node->out[GRAPH_CORNER]);
  // antenna edges: the partner edge in the other graph stays, targetless,
  // and so does any edge of this graph that leads here
  for (int kind : {GRAPH_EMITTER, GRAPH_RECEIVER}) {
    while (TDEdge* e = node->out[kind]) {
      if (e->to)
        for (TDEdge* back = e->to->out[kind]; back; back = back->nextout)
          if (back->to == node) back->to = nullptr;
      GraphKindEdgeDestroy(graph, kind, e);
    }
    for (TDEdge* e = graph->first[kind]; e; e = e->next)
      if (e->to == node) e->to = nullptr;
  }
  if (node->prev)
    node->prev->next = node->next;
  else
    graph->firstnode = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else
    graph->lastnode = node->prev;
  --graph->nnodes;
  return NodeDestroy(node);
}

TDEdge* EdgeCreate() {
  TDEdge* e = ZuNew<TDEdge>();
  *e = TDEdge{};
  ++edges_alive;
  e->length = -1.0;
  e->angle = -10.0;
  return e;
}

TDEdge* EdgeDestroy(TDEdge* edge) {
  if (!edge) return nullptr;
  ZuDelete(edge);
  --edges_alive;
  return nullptr;
}

TDEdge* TargetEdgeCreate(TDNode* node) {
  TDEdge* e = EdgeCreate();
  e->to = node;
  return e;
}

void TargetEdgeDestroy(void* edge) { EdgeDestroy(static_cast<TDEdge*>(edge)); }

TDEdge* GraphKindEdgeCreate(TDGraph* graph, int kind, TDNode* from, TDNode* to) {
  TDEdge* e = EdgeCreate();
  e->from = from;
  e->to = to;
  e->prev = graph->last[kind];
  if (graph->last[kind])
    graph->last[kind]->next = e;
  else
    graph->first[kind] = e;
  graph->last[kind] = e;
  ++graph->nedges[kind];
  e->nextout = from->out[kind];
  if (from->out[kind]) from->out[kind]->prevout = e;
  from->out[kind] = e;
  ++from->nout[kind];
  return e;
}

TDEdge* GraphEdgeCreate(TDGraph* graph, TDNode* from, TDNode* to) {
  return GraphKindEdgeCreate(graph, GRAPH_CORNER, from, to);
}
TDEdge* GraphEEdgeCreate(TDGraph* graph, TDNode* from, TDNode* to) {
  return GraphKindEdgeCreate(graph, GRAPH_EMITTER, from, to);
}
TDEdge* GraphREdgeCreate(TDGraph* graph, TDNode* from, TDNode* to) {
  return GraphKindEdgeCreate(graph, GRAPH_RECEIVER, from, to);
}

void GraphKindEdgeDestroy(TDGraph* graph, int kind, TDEdge* e) {
  if (e->prev)
    e->prev->next = e->next;
  else
    graph->first[kind] = e->next;
  if (e->next)
    e->next->prev = e->prev;
  else
    graph->last[kind] = e->prev;
  --graph->nedges[kind];
  TDNode* from = e->from;
  if (e->prevout)
    e->prevout->nextout = e->nextout;
  else
    from->out[kind] = e->nextout;
  if (e->nextout) e->nextout->prevout = e->prevout;
  --from->nout[kind];
  EdgeDestroy(e);
}

void GraphEdgeDestroy(TDGraph* graph, TDEdge* edge) { GraphKindEdgeDestroy(graph, GRAPH_CORNER, edge); }
void GraphEEdgeDestroy(TDGraph* graph, TDEdge* edge) { GraphKindEdgeDestroy(graph, GRAPH_EMITTER, edge); }
void GraphREdgeDestroy(TDGraph* graph, TDEdge* edge) { GraphKindEdgeDestroy(graph, GRAPH_RECEIVER, edge); }

TDEdge* NodeHasKindEdge(const TDNode* from, const TDNode* to, int kind) {
  if (!from || !to) return nullptr;
  for (TDEdge* e = from->out[kind]; e; e = e->nextout)
    if (e->to == to) return e;
  return nullptr;
}

TDEdge* NodeHasEdge(const TDNode* from, const TDNode* to) { return NodeHasKindEdge(from, to, GRAPH_CORNER); }
TDEdge* NodeHasEEdge(const TDNode* from, const TDNode* to) { return NodeHasKindEdge(from, to, GRAPH_EMITTER); }
TDEdge* NodeHasREdge(const TDNode* from, const TDNode* to) { return NodeHasKindEdge(from, to, GRAPH_RECEIVER); }

namespace {

// Stable counting sort of the edges by key(edge) in 0 .. range-1.
template <class Key>
void CountingSort(std::vector<TDEdge*>& edges, int range, Key key) {
  std::vector<int> start(size_t(range) + 1, 0);
  for (TDEdge* e : edges) ++start[size_t(key(e)) + 1];
  for (int k = 0; k < range; ++k) start[size_t(k) + 1] += start[size_t(k)];
  std::vector<TDEdge*> out(edges.size());
  for (TDEdge* e : edges) out[size_t(start[size_t(key(e))]++)] = e;
  edges.swap(out);
}

}  // namespace

void GraphMakeSimple(TDGraph* graph) {
  if (graph->nedges[GRAPH_CORNER] <= 1) return;
  int range = 0;
  for (TDNode* n = graph->firstnode; n; n = n->next)
    if (n->id + 1 > range) range = n->id + 1;
  // edges without a target cannot be compared; they are left alone
  std::vector<TDEdge*> edges;
  for (TDEdge* e = graph->first[GRAPH_CORNER]; e; e = e->next)
    if (e->to) edges.push_back(e);
  CountingSort(edges, range, [](const TDEdge* e) { return e->from->id; });
  CountingSort(edges, range, [](const TDEdge* e) { return e->to->id; });
  const TDEdge* kept = nullptr;  // first edge of the current (from, to) run
  for (TDEdge* e : edges) {
    if (kept && kept->from == e->from && kept->to == e->to)
      GraphEdgeDestroy(graph, e);
    else
      kept = e;
  }
}

// The directed-graph store: lists and counts of every edge kind, node
// destruction across graphs, parallel-edge removal.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/base/barray.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/propagation/graph.h"
#include "kernel/scene/loclist.h"
#include "tests/kernel/scene/scene_testing.h"

namespace {

// The edges of one kind as the graph's list and as each node's out-list
// give them, checked against each other and against the counts.
std::vector<TDEdge*> CheckedEdges(const TDGraph* g, int kind) {
  std::vector<TDEdge*> list;
  const TDEdge* prev = nullptr;
  for (TDEdge* e = g->first[kind]; e; e = e->next) {
    EXPECT_EQ(e->prev, prev);
    prev = e;
    list.push_back(e);
  }
  EXPECT_EQ(g->last[kind], prev);
  EXPECT_EQ(int(list.size()), g->nedges[kind]);
  size_t out = 0;
  for (const TDNode* n = g->firstnode; n; n = n->next) {
    int count = 0;
    const TDEdge* p = nullptr;
    for (TDEdge* e = n->out[kind]; e; e = e->nextout, ++count) {
      EXPECT_EQ(e->from, n);
      EXPECT_EQ(e->prevout, p);
      p = e;
    }
    EXPECT_EQ(count, n->nout[kind]);
    out += size_t(count);
  }
  EXPECT_EQ(out, list.size());
  return list;
}

class Graph : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneKernelUp();
    nodes_ = GraphNodesAlive();
    edges_ = GraphEdgesAlive();
  }
  void TearDown() override {
    EXPECT_EQ(GraphNodesAlive(), nodes_);
    EXPECT_EQ(GraphEdgesAlive(), edges_);
  }
  int nodes_ = 0, edges_ = 0;
};

TEST_F(Graph, NodesAndEdgesOfEveryKindKeepTheirListsAndCounts) {
  TDGraph* g = GraphCreate();
  TDNode* n[4];
  for (int i = 0; i < 4; ++i) {
    n[i] = GraphNodeCreate(g);
    EXPECT_EQ(n[i]->id, i);
    EXPECT_EQ(n[i]->index, -1);
  }
  EXPECT_EQ(g->nnodes, 4);
  EXPECT_EQ(g->firstnode, n[0]);
  EXPECT_EQ(g->lastnode, n[3]);

  using Create = TDEdge* (*)(TDGraph*, TDNode*, TDNode*);
  using Has = TDEdge* (*)(const TDNode*, const TDNode*);
  using Destroy = void (*)(TDGraph*, TDEdge*);
  const struct {
    int kind;
    Create create;
    Has has;
    Destroy destroy;
  } kinds[] = {{GRAPH_CORNER, GraphEdgeCreate, NodeHasEdge, GraphEdgeDestroy},
               {GRAPH_EMITTER, GraphEEdgeCreate, NodeHasEEdge, GraphEEdgeDestroy},
               {GRAPH_RECEIVER, GraphREdgeCreate, NodeHasREdge, GraphREdgeDestroy}};
  for (const auto& k : kinds) {
    TDEdge* a = k.create(g, n[0], n[1]);
    TDEdge* b = k.create(g, n[0], n[2]);
    TDEdge* c = k.create(g, n[2], n[0]);
    EXPECT_EQ(a->length, -1.0);
    EXPECT_EQ(a->angle, -10.0);
    EXPECT_EQ(a->mark, 0);
    // the graph's list in creation order, the node's with the newest first
    EXPECT_EQ(CheckedEdges(g, k.kind), (std::vector<TDEdge*>{a, b, c}));
    EXPECT_EQ(n[0]->out[k.kind], b);
    EXPECT_EQ(b->nextout, a);
    EXPECT_EQ(k.has(n[0], n[1]), a);
    EXPECT_EQ(k.has(n[2], n[0]), c);
    EXPECT_EQ(k.has(n[1], n[0]), nullptr);
    EXPECT_EQ(k.has(nullptr, n[0]), nullptr);
    EXPECT_EQ(k.has(n[0], nullptr), nullptr);
    for (const auto& later : kinds) {  // kinds not made yet see nothing
      if (later.kind > k.kind) {
        EXPECT_EQ(later.has(n[0], n[1]), nullptr);
      }
    }
    k.destroy(g, b);
    EXPECT_EQ(CheckedEdges(g, k.kind), (std::vector<TDEdge*>{a, c}));
    EXPECT_EQ(n[0]->out[k.kind], a);
  }
  GraphDestroy(g);
}

TEST_F(Graph, DestroyingACornerNodeRemovesEveryCornerEdgeAtIt) {
  TDGraph* g = GraphCreate();
  TDNode* a = GraphNodeCreate(g);
  TDNode* b = GraphNodeCreate(g);
  TDNode* c = GraphNodeCreate(g);
  GraphEdgeCreate(g, a, b);
  GraphEdgeCreate(g, b, a);  // the back edge
  TDEdge* cb = GraphEdgeCreate(g, c, b);
  GraphEdgeCreate(g, a, c);  // c has not seen a: no back edge
  GraphNodeDestroy(g, c);
  // the edge a -> c without a partner goes too: nothing points at c
  EXPECT_EQ(CheckedEdges(g, GRAPH_CORNER).size(), 2u);
  EXPECT_EQ(NodeHasEdge(a, b)->to, b);
  (void)cb;
  EXPECT_EQ(g->nnodes, 2);
  EXPECT_EQ(g->firstnode, a);
  EXPECT_EQ(g->lastnode, b);
  GraphNodeDestroy(g, a);
  EXPECT_EQ(g->nedges[GRAPH_CORNER], 0);
  EXPECT_EQ(b->out[GRAPH_CORNER], nullptr);
  EXPECT_EQ(b->nout[GRAPH_CORNER], 0);
  GraphDestroy(g);
}

TEST_F(Graph, GraphWithOneWayEdgesIsDestroyedWithoutTouchingFreedNodes) {
  // Destroyed node by node, an edge into a node released earlier would be
  // followed to look for its back edge (the sanitizers see it).
  TDGraph* g = GraphCreate();
  std::vector<TDNode*> n;
  for (int i = 0; i < 5; ++i) n.push_back(GraphNodeCreate(g));
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < i; ++j) GraphEdgeCreate(g, n[size_t(i)], n[size_t(j)]);
  GraphDestroy(g);
}

TEST_F(Graph, AntennaEdgesOfADestroyedNodeLeaveTheirPartnersTargetless) {
  TDGraph* corners = GraphCreate();
  TDGraph* receivers = GraphCreate();
  TDNode* c1 = GraphNodeCreate(corners);
  TDNode* c2 = GraphNodeCreate(corners);
  TDNode* r = GraphNodeCreate(receivers);
  r->aposition = ApositionCreate();
  r->rxclear = BarrayCreate(40);
  r->facets = ListCreate();
  for (TDNode* c : {c1, c2}) {
    GraphREdgeCreate(receivers, r, c);
    GraphREdgeCreate(corners, c, r);
  }
  GraphEEdgeCreate(corners, c1, r);  // another kind to the same node stays as it is
  GraphNodeDestroy(receivers, r);
  EXPECT_EQ(receivers->nedges[GRAPH_RECEIVER], 0);
  EXPECT_EQ(receivers->nnodes, 0);
  std::vector<TDEdge*> back = CheckedEdges(corners, GRAPH_RECEIVER);
  ASSERT_EQ(back.size(), 2u);
  for (TDEdge* e : back) EXPECT_EQ(e->to, nullptr);
  EXPECT_EQ(c1->out[GRAPH_EMITTER]->to, r);  // not a receiver edge: untouched
  c1->out[GRAPH_EMITTER]->to = nullptr;
  // and the other way: the corner graph goes first
  TDNode* r2 = GraphNodeCreate(receivers);
  GraphREdgeCreate(receivers, r2, c2);
  GraphREdgeCreate(corners, c2, r2);
  GraphDestroy(corners);
  EXPECT_EQ(r2->out[GRAPH_RECEIVER]->to, nullptr);
  GraphDestroy(receivers);
}

TEST_F(Graph, TargetEdgesBelongToTheListThatHoldsThem) {
  TDGraph* g = GraphCreate();
  TDNode* a = GraphNodeCreate(g);
  TDList* targets = ListCreate1(TargetEdgeDestroy);
  for (int i = 0; i < 3; ++i) ListAppend(targets, ItemCreate(TargetEdgeCreate(a)));
  TDEdge* t = static_cast<TDEdge*>(targets->first->data);
  EXPECT_EQ(t->to, a);
  EXPECT_EQ(t->from, nullptr);
  EXPECT_EQ(g->nedges[GRAPH_CORNER], 0);
  EXPECT_EQ(a->nout[GRAPH_CORNER], 0);
  ListDestroy(targets);
  GraphDestroy(g);
}

TEST_F(Graph, MakeSimpleKeepsTheFirstOfEveryParallelRun) {
  TDGraph* g = GraphCreate();
  TDNode* n[3];
  for (TDNode*& x : n) x = GraphNodeCreate(g);
  TDEdge* single = GraphEdgeCreate(g, n[0], n[1]);
  GraphMakeSimple(g);  // one edge: nothing to do
  EXPECT_EQ(g->nedges[GRAPH_CORNER], 1);
  TDEdge* e01b = GraphEdgeCreate(g, n[0], n[1]);
  TDEdge* e21 = GraphEdgeCreate(g, n[2], n[1]);
  TDEdge* e10 = GraphEdgeCreate(g, n[1], n[0]);
  TDEdge* e01c = GraphEdgeCreate(g, n[0], n[1]);
  TDEdge* e21b = GraphEdgeCreate(g, n[2], n[1]);
  (void)e01b;
  (void)e01c;
  (void)e21b;
  GraphMakeSimple(g);
  EXPECT_EQ(CheckedEdges(g, GRAPH_CORNER), (std::vector<TDEdge*>{single, e21, e10}));
  GraphDestroy(g);
}

}  // namespace

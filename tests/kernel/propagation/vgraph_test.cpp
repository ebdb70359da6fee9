// The visibility graph: corner nodes, edges from a point's visible facets
// (transmitters, receivers, corners on demand), sorting, node points, the
// ground-level marks, and its release by a run or by the environment's
// clear-down.  The visibility query is replaced by a scripted one that
// hands out chosen facets, so that each rule is seen on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kernel/base/barray.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/propagation/facette.h"
#include "kernel/propagation/polar.h"
#include "kernel/propagation/vgraph.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/engine/trace.h"
#include "kernel/scene/loclist.h"
#include "kernel/scene/point.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/rpp.h"
#include "tests/kernel/propagation/wallcity_testing.h"
#include "tests/kernel/scene/city_text_testing.h"
#include "testsupport/restore.h"

namespace {

// One facet the scripted query reports.
struct Seen {
  // In these tests 4 is a front face that may link its corners, 8 a back face, 16 a stealth wall,
  // and 1 with segment -1 a cell side.
  int type;
  // Position of the wall in the city's segments, as WallFrom returns it; -1 where the facet
  // belongs to no wall.
  int segment;
  // Nonzero where that end of the wall may be linked as a corner; {4, south, 1, 0} links the
  // wall's start and leaves its end alone.
  int startdiff, enddiff;
  // Heights from which the start and the end are seen. They matter once the graph has a height
  // limit: with a limit of 10 an end at 9.99 is linked, one at 10.0 is not.
  double low1, low2;
};

struct Script {
  int calls = 0;
  // The sweep is passed 0 or 1, so -1 shows that no sweep has run yet.
  int backfaces = -1;
  std::vector<TDRayPathPoint> points;  // copies of the swept points
  // Chosen by each test and run inside the sweep, so expectations placed in it check the point as
  // the graph hands it over. Left empty, it means that nothing is seen.
  std::function<std::vector<Seen>(const TDRayPathPoint*)> answer;
};
// Global because ScriptedSweep has no argument through which a test could pass its own state;
// SetUp resets it, so counts and answers do not carry over between tests.
Script script;

// Records the call, then turns the chosen answer into a facet list on the point. Facet coordinates
// are not filled in, so the corners that get linked must be found through the segment index.
int ScriptedSweep(TDCity*, TDRayPathPoint* point, int backfaces) {
  ++script.calls;
  script.backfaces = backfaces;
  script.points.push_back(*point);
  point->facets = ListCreate1(FacetDestroyData);
  // An unset answer has to be tested first, since calling an empty std::function throws. The loop
  // keeps the temporary vector alive until it ends.
  for (const Seen& s : script.answer ? script.answer(point) : std::vector<Seen>{}) {
    TDFacet* f = FacetCreate();
    f->type = s.type;
    f->index = s.segment;
    f->startdiff = s.startdiff;
    f->enddiff = s.enddiff;
    f->low1 = s.low1;
    f->low2 = s.low2;
    ListAppend(point->facets, ItemCreate(f));
  }
  return 1;
}

// Keeps the given order, which the tests rely on: the first transmitter gets index 0, and bit i of
// a corner's receiver marks stands for the i-th position.
TDLoclist* Positions(std::initializer_list<TDVector3> xyz) {
  TDLoclist* l = LoclistCreate();
  for (const TDVector3& p : xyz) {
    TDAposition* a = ApositionCreate();
    a->x = p.x;
    a->y = p.y;
    a->z = p.z;
    ListAppend(l->list, ItemCreate(a));
  }
  return l;
}

// Gives each test the scripted query and a clean script, and checks that the number of living
// nodes and edges is the same after the test as before it.
class VGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    PropagationKernelUp();
    vgraph_sweep = ScriptedSweep;
    script = Script{};
    // Taken as a baseline rather than assumed to be zero, so that the check in TearDown measures
    // this test alone.
    nodes_ = GraphNodesAlive();
    edges_ = GraphEdgesAlive();
  }
  void TearDown() override {
    emitter = EmitterDestroy(emitter);
    receiver = ReceiverDestroy(receiver);
    // Must come before the counts are compared: clearing the city also releases a graph that is
    // still attached to it, as the last test of this fixture shows.
    CityClear();
    EXPECT_EQ(GraphNodesAlive(), nodes_);
    EXPECT_EQ(GraphEdgesAlive(), edges_);
  }

  // The assertion leaves Load alone, not the calling test, which goes on after a failed read.
  static void Load(const std::string& body) {
    std::string msg;
    ASSERT_EQ(ReadCityText(body, &msg), 1) << msg;
    CityUpdate(0);
  }

  // Fills the global emitter that TearDown releases. A test that calls this more than once has to
  // destroy the previous emitter itself between the calls.
  static void Transmitters(std::initializer_list<TDVector3> xyz) {
    emitter = EmitterCreate();
    EmitterLoclist(emitter, Positions(xyz));
  }
  static void Receivers(std::initializer_list<TDVector3> xyz) {
    receiver = ReceiverCreate();
    ReceiverLoclist(receiver, Positions(xyz));
  }

  // The corner at (x, y).
  static TDPoint* At(double x, double y) {
    // Exact comparison of doubles works because the corners looked up here have small whole
    // coordinates, which a double holds without rounding.
    for (int i = 0; i < pcity->npoints; ++i)
      if (pcity->points[i]->x == x && pcity->points[i]->y == y) return pcity->points[i];
    ADD_FAILURE() << "no corner at " << x << " " << y;
    return nullptr;
  }
  // The wall that starts at (x, y).
  static int WallFrom(double x, double y) { return At(x, y)->nextseg->position; }

  // Puts the former query back when the fixture object is destroyed, which is after TearDown, so a
  // test may set the hook to anything, even null.
  Restore<TDVGraphSweep> sweep_{vgraph_sweep};  // constructed before SetUp plants its own
  int nodes_ = 0, edges_ = 0;
};

// Lists the angles in the order of the node's chain for one kind of edge, so a comparison checks
// the order of the chain as well as its content.
std::vector<double> Angles(const TDNode* n, int kind) {
  std::vector<double> a;
  for (const TDEdge* e = n->out[kind]; e; e = e->nextout) a.push_back(e->angle);
  return a;
}

// A square (3,4)-(13,14), an L-shape with a concave corner, a wall of
// corners without diffraction and one diffracting below a height.
const std::string kBlocks = "number 3\n" + FlattopText({{3, 4}, {13, 4}, {13, 14}, {3, 14}}, 20) +
                            FlattopText({{30, 0}, {50, 0}, {50, 10}, {40, 10}, {40, 20}, {30, 20}}, 9) +
                            "flattop { number 3 point 60 0 nodiffraction point 70 0 diffraction 4 "
                            "point 65 8 nodiffraction height 12 material 0 }\n";

TEST_F(VGraph, CornerNodesOnlyForConvexDiffractingCorners) {
  Load(kBlocks);
  // The value is a marker that must not be followed. This corner gets no node, so the null found
  // further down proves that the build resets the pointer of skipped corners too.
  At(65, 8)->gnode = reinterpret_cast<TDNode*>(8);  // stale from elsewhere
  TDVGraph* vg = VGraphBuild(-1.0, pcity, VG_DYNAMIC);
  EXPECT_EQ(pcity->vgraph, vg);
  std::vector<int> indices;
  // The index is the corner's place in the city's points, the id a running number in the graph.
  // They part after the first skipped corner: id 7 has index 8, and id 9 has index 11.
  for (const TDNode* n = vg->graph->firstnode; n; n = n->next) {
    EXPECT_EQ(n->flags, VGN_CORNER);
    EXPECT_EQ(n->corner, pcity->points[n->index]);
    EXPECT_EQ(n->corner->gnode, n);
    EXPECT_EQ(n->id, int(indices.size()));
    indices.push_back(n->index);
  }
  // square 0-3; L-shape 4-9 without its concave corner (40, 10) = 7;
  // the triangle: only (70, 0), of kind 5
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8, 9, 11}));
  EXPECT_EQ(At(70, 0)->kind, POINT_DIFFRACTION_BELOW);
  for (TDPoint* p : {At(40, 10), At(60, 0), At(65, 8)}) EXPECT_EQ(p->gnode, nullptr);
  // The build also leaves the city with a quadtree.
  EXPECT_NE(pcity->quadtree, nullptr);
  VGraphDestroy(vg);
  EXPECT_EQ(pcity->vgraph, nullptr);
  for (int i = 0; i < pcity->npoints; ++i) EXPECT_EQ(pcity->points[i]->gnode, nullptr);
}

TEST_F(VGraph, BuildWithoutDynamicFlagAndSweepWithoutQueryAreFatal) {
  Load(kBlocks);
  // A death test runs its statement in a child process, so the city here is untouched and a proper
  // graph can be built next.
  EXPECT_DEATH(VGraphBuild(-1.0, pcity, VG_EGROUND), "in VGraphBuild\\(\\): not dynamic\\?\n");
  // a sweep asked without a visibility query
  TDVGraph* vg = VGraphBuild(-1.0, pcity, VG_DYNAMIC);
  VGraphReceiverBuild(vg);
  // The missing query is noticed when a sweep is asked for, not when the graph or the receiver
  // graph is built.
  vgraph_sweep = nullptr;
  TDAposition pos{};
  EXPECT_DEATH(VGraphReceiverInsert(vg, &pos, VGN_EDGES), "in VGraphSweep\\(\\): no visibility query\\?\n");
  EXPECT_NE(VGraphReceiverInsert(vg, &pos, 0), nullptr);  // none asked: none needed
  VGraphDestroy(vg);
}

TEST_F(VGraph, TransmitterEdgesBothWaysWithPlanLengthAndAngles) {
  Load(kBlocks);
  Transmitters({{0, 0, 1.5}});
  TDVGraph* vg = VGraphBuild(-1.0, pcity, VG_DYNAMIC);
  const int south = WallFrom(3, 4);
  script.answer = [&](const TDRayPathPoint* p) {
    EXPECT_EQ(p->type, RPP_TRANSMITTER);
    return std::vector<Seen>{{4, south, 1, 0, 0, 0}, {8, WallFrom(13, 14), 1, 1, 0, 0}, {1, -1, 0, 0, 0, 0}};
  };
  VGraphEmitterBuild(vg, emitter, VGN_EDGES | VGN_FACETS | VGN_BACKFACES);
  EXPECT_EQ(script.calls, 1);
  // VGN_BACKFACES among the requested flags reaches the query as its last argument.
  EXPECT_EQ(script.backfaces, 1);
  ASSERT_EQ(vg->egraph->nnodes, 1);
  TDNode* tx = vg->egraph->firstnode;
  // The node keeps the requested flags and gains the one that tells its kind.
  EXPECT_EQ(tx->flags, VGN_EDGES | VGN_FACETS | VGN_BACKFACES | VGN_EMITTER);
  EXPECT_EQ(tx->index, 0);
  EXPECT_EQ(tx->aposition->z, 1.5);
  ASSERT_EQ(tx->nout[GRAPH_EMITTER], 1);  // the back face links nothing
  TDEdge* out = tx->out[GRAPH_EMITTER];
  TDNode* corner = At(3, 4)->gnode;
  EXPECT_EQ(out->to, corner);
  // Lengths are measured in plan: from (0, 0) to (3, 4) is 5, and the transmitter's height of 1.5
  // does not enter. The unit vector is (3/5, 4/5) and the angle atan2(4, 3).
  EXPECT_EQ(out->length, 5.0);
  EXPECT_EQ(out->angle, 0.9272952180016122);
  EXPECT_EQ(out->unit[0], 0.6);
  EXPECT_EQ(out->unit[1], 0.8);
  // The opposite edge hangs on the corner node and so belongs to the main graph, which is why it
  // outlives the transmitter graph below. Its angle is the outward one less pi: 0.927 - 3.142 =
  // -2.214.
  TDEdge* back = NodeHasEEdge(corner, tx);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->length, 5.0);
  EXPECT_EQ(back->angle, -2.214297435588181);
  // the kept list holds the front and the back face, not the cell side
  ASSERT_NE(tx->facets, nullptr);
  EXPECT_EQ(tx->facets->count, 2);
  VGraphEmitterDestroy(vg);
  EXPECT_EQ(back->to, nullptr);  // targetless until the graph goes
}

TEST_F(VGraph, SortingByAngleAndTheOrderOfEqualAngles) {
  TDGraph* g = GraphCreate();
  TDNode* a = GraphNodeCreate(g);
  TDNode* b = GraphNodeCreate(g);
  // edges are pushed at the front: made in reverse, the list reads 0.5, -1, 2, -3
  for (double angle : {-3.0, 2.0, -1.0, 0.5}) GraphEdgeCreate(g, a, b)->angle = angle;
  EXPECT_EQ(Angles(a, GRAPH_CORNER), (std::vector<double>{0.5, -1, 2, -3}));
  VGraphSortNodeEdges(a);
  EXPECT_EQ(Angles(a, GRAPH_CORNER), (std::vector<double>{-3, -1, 0.5, 2}));
  // equal angles: a later edge goes before the earlier equal ones
  std::vector<TDEdge*> e;
  // Pushed at the front, these read e[2], e[1], e[0] before sorting. Of the two equal angles e[0]
  // stands later in that list and is therefore moved ahead of e[1].
  for (double angle : {0.0, 0.0, 1.0}) {
    e.push_back(GraphEEdgeCreate(g, b, a));
    e.back()->angle = angle;
  }
  VGraphSortEEdges(g);
  ASSERT_EQ(Angles(b, GRAPH_EMITTER), (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(b->out[GRAPH_EMITTER], e[0]);
  EXPECT_EQ(b->out[GRAPH_EMITTER]->nextout, e[1]);
  // Sorting relinks a doubly linked chain, so the backward links are checked as well, for each
  // kind of edge and for empty chains too.
  for (TDNode* n : {a, b})
    for (int kind = 0; kind < GRAPH_KINDS; ++kind) {
      const TDEdge* p = nullptr;
      for (const TDEdge* x = n->out[kind]; x; x = x->nextout) {
        EXPECT_EQ(x->prevout, p);
        p = x;
      }
    }
  // This graph was made by hand and is not attached to the city, so clearing the city would not
  // release it.
  GraphDestroy(g);
}

TEST_F(VGraph, HeightLimitLinksOnlyEndsSeenBelowIt) {
  Load(kBlocks);
  const int south = WallFrom(3, 4);
  struct Case {
    double limit;
    double low1, low2;
    std::vector<double> linked;  // x of the corners linked
  };
  const Case cases[] = {
      {-1.0, 10.0, 25.0, {3, 13}},  // no limit: every diffracting end
      {10.0, 10.0, 9.99, {13}},     // the start is seen from 10 m up only
      {10.0, 9.99, 10.0, {3}},
      {10.0, 12.0, 12.0, {}},
      {10.0, 0.0, 0.0, {3, 13}},
  };
  // The limit is fixed when the graph is built, so each case needs a graph of its own.
  for (const Case& c : cases) {
    TDVGraph* vg = VGraphBuild(c.limit, pcity, VG_DYNAMIC);
    VGraphReceiverBuild(vg);
    // The wall runs from (3, 4) to (13, 4), so low1 decides about x = 3 and low2 about x = 13.
    script.answer = [&](const TDRayPathPoint*) { return std::vector<Seen>{{4, south, 1, 1, c.low1, c.low2}}; };
    TDAposition pos{};
    pos.x = 8;
    pos.y = -10;
    pos.index = 3;
    TDNode* rx = VGraphReceiverInsert(vg, &pos, VGN_EDGES);
    std::vector<double> linked;
    // Inserting at the front turns the order round: the chain runs to (13, 4) and then (3, 4), and
    // the vector reads 3, 13.
    for (const TDEdge* e = rx->out[GRAPH_RECEIVER]; e; e = e->nextout) linked.insert(linked.begin(), e->to->corner->x);
    EXPECT_EQ(linked, c.linked) << c.limit << " " << c.low1 << " " << c.low2;
    // Each link has a counterpart on the corner's side, and those are counted in the main graph.
    EXPECT_EQ(vg->graph->nedges[GRAPH_RECEIVER], int(c.linked.size()));
    // The receiver graph is still there at this point and has to go along with the main one.
    VGraphDestroy(vg);
  }
}

TEST_F(VGraph, CornerVisibilitySweepsOncePerBitWithoutDuplicateEdges) {
  Load(kBlocks);
  TDVGraph* vg = VGraphBuild(15.0, pcity, VG_DYNAMIC | VG_RXGROUND);
  TDNode* from = At(13, 14)->gnode;
  // Visibility is asked for the node an edge leads to, so an edge arriving at (13, 14) is needed
  // to name that corner.
  TDEdge* arrival = GraphEdgeCreate(vg->graph, At(3, 4)->gnode, from);
  script.answer = [&](const TDRayPathPoint* p) {
    EXPECT_EQ(p->type, RPP_VDIFFRACTION);
    EXPECT_EQ(p->corner, from->corner);
    EXPECT_EQ(p->prevpos.x, 13.0);  // (13, 4)
    EXPECT_EQ(p->nextpos.x, 3.0);   // (3, 14)
    EXPECT_EQ(p->z, 15.0);          // its top (20) capped at the limit
    // The third wall ends at (30, 20), where the first one starts, but has enddiff 0. The two
    // front faces thus name three corners, each once.
    return std::vector<Seen>{{4, WallFrom(30, 20), 1, 1, 0, 0}, {16, WallFrom(50, 0), 1, 1, 0, 0},
                             {4, WallFrom(40, 20), 1, 0, 0, 0}};
  };
  VGraphTargetNodeVisibility(vg, arrival, VGN_EDGES);
  EXPECT_EQ(script.calls, 1);
  EXPECT_EQ(script.backfaces, 0);
  // The graph was built with VG_RXGROUND, so the sweep marks the receiver test at this corner as
  // still to be done; VGraphRxGroundVisibilityCheck clears that mark.
  EXPECT_EQ(from->flags, VGN_CORNER | VGN_EDGES | VGN_RXGROUND_PENDING);
  // (30, 20) -> (30, 0) and (40, 20): the stealth facet links nothing
  EXPECT_EQ(from->nout[GRAPH_CORNER], 3);
  // The facets were not asked for, so the list is dropped once the edges have been made from it.
  EXPECT_EQ(from->facets, nullptr);
  std::vector<double> a = Angles(from, GRAPH_CORNER);
  EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
  EXPECT_EQ(NodeHasEdge(from, At(30, 0)->gnode)->length, std::hypot(17.0, 14.0));
  // What has been done is remembered in the node's flags. Asking again for edges, or for nothing,
  // costs no sweep.
  VGraphTargetNodeVisibility(vg, arrival, VGN_EDGES);
  EXPECT_EQ(script.calls, 1);
  VGraphTargetNodeVisibility(vg, arrival, 0);
  EXPECT_EQ(script.calls, 1);
  // One requested bit is still missing, so a second sweep runs. It reports the same walls, yet the
  // count stays at 3 because corners already linked are skipped.
  VGraphTargetNodeVisibility(vg, arrival, VGN_EDGES | VGN_FACETS);
  EXPECT_EQ(script.calls, 2);
  EXPECT_EQ(from->nout[GRAPH_CORNER], 3);
  ASSERT_NE(from->facets, nullptr);
  EXPECT_EQ(from->facets->count, 2);  // the front faces
  EXPECT_EQ(from->flags & (VGN_EDGES | VGN_FACETS), VGN_EDGES | VGN_FACETS);
  VGraphTargetNodeVisibility(vg, arrival, VGN_FACETS);
  EXPECT_EQ(script.calls, 2);
  // the corner's point borrows the kept list
  TDRayPathPoint* p = VGraphTargetNode2RPPoint(arrival);
  EXPECT_EQ(p->facets, from->facets);
  EXPECT_EQ(p->borrowed, 1);
  EXPECT_EQ(p->edge, arrival);
  EXPECT_EQ(p->node, from);
  EXPECT_EQ(p->index, from->index);
  EXPECT_EQ(p->material, from->corner->material);
  // A borrowed list belongs to the node, so destroying the point must leave it intact; the count
  // afterwards checks that.
  RayPathPointDestroy(p);
  EXPECT_EQ(from->facets->count, 2);
  VGraphDestroy(vg);
}

TEST_F(VGraph, NodePointsOfEveryKind) {
  Load(kBlocks);
  TDVGraph* vg = VGraphBuild(-1.0, pcity, VG_DYNAMIC);
  VGraphReceiverBuild(vg);
  TDAposition pos{};
  pos.x = 1;
  pos.y = 2;
  pos.z = 3;
  pos.index = 7;
  TDNode* rx = VGraphReceiverInsert(vg, &pos, 0);
  EXPECT_EQ(script.calls, 0);  // no visibility asked: no sweep
  TDRayPathPoint* p = VGraphNode2RPPoint(rx);
  EXPECT_EQ(p->type, RPP_RECEIVER);
  EXPECT_EQ(p->x, 1.0);
  EXPECT_EQ(p->y, 2.0);
  EXPECT_EQ(p->z, 3.0);
  EXPECT_EQ(p->index, 7);
  EXPECT_EQ(p->aposition, rx->aposition);
  EXPECT_EQ(p->facets, nullptr);
  EXPECT_EQ(p->borrowed, 0);
  RayPathPointDestroy(p);
  TDNode* corner = At(13, 4)->gnode;
  p = VGraphNode2RPPoint(corner);
  EXPECT_EQ(p->type, RPP_VDIFFRACTION);
  EXPECT_EQ(p->x, 13.0);
  EXPECT_EQ(p->y, 4.0);
  // Without a height limit the point stands at the full top of 20; in the test above the limit
  // cuts it to 15.
  EXPECT_EQ(p->z, 20.0);
  // The neighbours along the outline of (13, 4) are (3, 4) before it and (13, 14) after it.
  EXPECT_EQ(p->prevpos.x, 3.0);
  EXPECT_EQ(p->nextpos.y, 14.0);
  RayPathPointDestroy(p);
  // This node has not been set up as a corner, transmitter or receiver, so no point can be made
  // from it and the call ends the program.
  TDNode* bare = GraphNodeCreate(vg->rgraph);
  EXPECT_DEATH(VGraphNode2RPPoint(bare), "in VGraphNode2RPPoint\\(\\): not implemented\\?\n");
  GraphREdgeCreate(vg->rgraph, rx, corner);  // antenna edges come in pairs
  TDEdge* toreceiver = GraphREdgeCreate(vg->graph, corner, rx);
  // This conversion refuses an edge that leads to a receiver node; such a node is converted with
  // VGraphNode2RPPoint.
  EXPECT_DEATH(VGraphTargetNode2RPPoint(toreceiver), "in VGraphTargetNode2RPPoint\\(\\): node\\?\n");
  VGraphDestroy(vg);
}

TEST_F(VGraph, ReceiverNodesStayWithTheirFrontFacesAndLeaveTargetlessEdges) {
  Load(kBlocks);
  TDVGraph* vg = VGraphBuild(-1.0, pcity, VG_DYNAMIC);
  VGraphReceiverBuild(vg);
  script.answer = [&](const TDRayPathPoint* p) {
    EXPECT_EQ(p->type, RPP_RECEIVER);
    return std::vector<Seen>{{16, WallFrom(3, 4), 1, 1, 0, 0}, {8, WallFrom(13, 4), 1, 1, 0, 0}};
  };
  TDAposition pos{};
  pos.x = 8;
  pos.y = -10;
  // Back faces are not requested here, so neither the stealth wall nor the back face is kept, and
  // the node holds a null pointer instead of an empty list.
  TDNode* rx = VGraphReceiverInsert(vg, &pos, VGN_EDGES | VGN_FACETS);
  ASSERT_NE(rx, nullptr);  // no facet left, the node stays
  EXPECT_EQ(rx->flags, VGN_EDGES | VGN_FACETS | VGN_RECEIVER);
  EXPECT_EQ(rx->nout[GRAPH_RECEIVER], 0);
  EXPECT_EQ(rx->facets, nullptr);
  script.answer = [&](const TDRayPathPoint*) { return std::vector<Seen>{{4, WallFrom(3, 4), 1, 1, 0, 0}}; };
  TDNode* rx2 = VGraphReceiverInsert(vg, &pos, VGN_EDGES);
  EXPECT_EQ(rx2->nout[GRAPH_RECEIVER], 2);
  EXPECT_EQ(vg->graph->nedges[GRAPH_RECEIVER], 2);
  // Destroying the node takes its own edges away but leaves the two on the corners' side, still
  // counted and now without a target.
  GraphNodeDestroy(vg->rgraph, rx2);
  EXPECT_EQ(vg->graph->nedges[GRAPH_RECEIVER], 2);
  for (const TDEdge* e = vg->graph->first[GRAPH_RECEIVER]; e; e = e->next) EXPECT_EQ(e->to, nullptr);
  // emptied of antenna edges once the antenna graphs are gone
  EXPECT_DEATH(VGraphREClear(vg), "in VGraphREClear\\(\\): r_graph\\?\n");
  // The receiver graph has to go first: VGraphREClear ends the program while an antenna graph
  // exists, and afterwards empties the corners of their leftover edges.
  VGraphReceiverDestroy(vg);
  VGraphREClear(vg);
  EXPECT_EQ(vg->graph->nedges[GRAPH_RECEIVER], 0);
  for (const TDNode* n = vg->graph->firstnode; n; n = n->next) {
    EXPECT_EQ(n->out[GRAPH_RECEIVER], nullptr);
    EXPECT_EQ(n->nout[GRAPH_RECEIVER], 0);
  }
  VGraphDestroy(vg);
}

TEST_F(VGraph, REClearRefusesEdgesThatStillHaveTargets) {
  Load(kBlocks);
  TDVGraph* vg = VGraphBuild(-1.0, pcity, VG_DYNAMIC);
  TDNode* c = vg->graph->firstnode;
  // An antenna edge planted between two corners keeps its target, which an edge left over from a
  // destroyed antenna graph would not.
  GraphEEdgeCreate(vg->graph, c, c->next);
  EXPECT_DEATH(VGraphREClear(vg), "in VGraphREClear\\(\\): still target emitter\\?\n");
  // The planted edge is still there, as the death test ran in a child process. The other message
  // now appears, so the antenna graphs are checked before the targets.
  vg->egraph = GraphCreate();
  EXPECT_DEATH(VGraphREClear(vg), "in VGraphREClear\\(\\): e_graph\\?\n");
  VGraphDestroy(vg);
}

// The fault: a transmitter that sees only "stealth" walls lost its node,
// and with it every path, the line of sight included.
TEST_F(VGraph, TransmitterSeeingOnlyStealthWallsKeepsItsNode) {
  Load("number 1\nflattop { number 4 point 0 0 stealth point 10 0 point 10 10 point 0 10 height 10 material 0 }\n");
  Transmitters({{5, -20, 2}});
  Receivers({{20, -20, 2}});
  TDVGraph* vg = VGraphBuild(-1.0, pcity, VG_DYNAMIC);
  const int south = WallFrom(0, 0);
  script.answer = [&](const TDRayPathPoint*) { return std::vector<Seen>{{16, south, 0, 1, 0, 0}}; };
  VGraphEmitterBuild(vg, emitter, VGN_EDGES);  // the kernel defaults: vertical diffraction
  ASSERT_EQ(vg->egraph->nnodes, 1);
  TDNode* tx = vg->egraph->firstnode;
  EXPECT_EQ(tx->nout[GRAPH_EMITTER], 0);
  TDRayPathPoint* p = VGraphNode2RPPoint(tx);
  EXPECT_EQ(p->type, RPP_TRANSMITTER);
  EXPECT_EQ(p->x, 5.0);
  RayPathPointDestroy(p);
  // and its line of sight to the receiver is open
  TDRay ray;
  ray.o = {5, -20, 2};
  ray.d = {1, 0, 0};
  // Fifteen metres along x lead from (5, -20) to the receiver at (20, -20), well south of the
  // building, which begins at y = 0. The result 1 therefore means an open line.
  ray.length = 15;
  ray.number = 1;
  TDHit hit = {0, 0, nullptr};
  EXPECT_EQ(TraceRay(pcity->scene, &ray, &hit), 1);
  VGraphEmitterDestroy(vg);
  VGraphDestroy(vg);
}

// Buildings A (0,0)-(10,10), B (30,0)-(40,10) and a low wall C from
// (20, 12) to (21, 30).
const std::string kInside = "number 3\n" + FlattopText({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 10) +
                            FlattopText({{30, 0}, {40, 0}, {40, 10}, {30, 10}}, 10) +
                            FlattopText({{20, 12}, {21, 12}, {21, 30}, {20, 30}}, 3);

struct MarkCase {
  const char* what;
  int flags;
  double tx, ty;
  int inside;
  int traces;               // rays the ground test traces
  std::vector<int> marked;  // marks of the edges to (30, 0), (30, 10), (40, 10)
};

TEST_F(VGraph, GroundMarksOnlyForRaysTracedClear) {
  const MarkCase cases[] = {
      // 3-D: every edge traced; the line to (40, 10) runs through B
      {"3-D outside", VG_DYNAMIC | VG_EGROUND | VG_RXGROUND, 15, -10, 0, 3, {1, 1, 0}},
      // 2-D without a terrain: a transmitter outside needs no trace
      {"2-D outside", VG_DYNAMIC | VG_EGROUND | VG_RXGROUND | VG_ECLEAR, 15, -10, 0, 0, {1, 1, 1}},
      // the fault: inside its building, its lines run through its own walls
      {"2-D inside", VG_DYNAMIC | VG_EGROUND | VG_RXGROUND | VG_ECLEAR, 5, 5, 1, 3, {0, 0, 0}},
      {"2-D, no ground test", VG_DYNAMIC | VG_ECLEAR, 15, -10, 0, 0, {0, 0, 0}},
  };
  for (const MarkCase& c : cases) {
    // Loaded afresh for each case because the end of the loop clears the city.
    Load(kInside);
    Transmitters({{c.tx, c.ty, 2}});
    EXPECT_EQ(EmitterInsideOutside(emitter, pcity), c.inside);
    TDVGraph* vg = VGraphBuild(-1.0, pcity, c.flags);
    script.answer = [&](const TDRayPathPoint*) {
      // The first wall gives (30, 10) and (30, 0), the second adds (40, 10). That makes three
      // edges, hence three traces when every edge is tested. From (15, -10) the line to (40, 10)
      // enters B at x = 30, y = 2.
      return std::vector<Seen>{{4, WallFrom(30, 10), 1, 1, 0, 0}, {4, WallFrom(40, 10), 1, 0, 0, 0}};
    };
    // The trace counter keeps running across graphs and tests, so the difference is what counts.
    const uint64_t before = VGraphGroundTraces();
    VGraphEmitterBuild(vg, emitter, VGN_EDGES);
    EXPECT_EQ(int(VGraphGroundTraces() - before), c.traces) << c.what;
    TDNode* tx = vg->egraph->firstnode;
    std::vector<int> marks;
    for (TDPoint* corner : {At(30, 0), At(30, 10), At(40, 10)}) {
      TDEdge* e = NodeHasEEdge(tx, corner->gnode);
      ASSERT_NE(e, nullptr) << c.what;
      marks.push_back(e->mark);
      EXPECT_EQ(NodeHasEEdge(corner->gnode, tx)->mark, 0);  // the corner's side is not marked
    }
    EXPECT_EQ(marks, c.marked) << c.what;
    VGraphEmitterDestroy(vg);
    VGraphDestroy(vg);
    emitter = EmitterDestroy(emitter);
    CityClear();
  }
}

TEST_F(VGraph, ReceiversClearAtGroundFromACorner) {
  Load(kInside);
  // seen from A's corner (10, 10): (50, 5) behind B, (35, 5) inside B,
  // (40, 40) behind C, (30, -40) in the open
  Receivers({{50, 5, 1.5}, {35, 5, 1.5}, {40, 40, 1.5}, {30, -40, 1.5}});
  // Sorts out the receivers inside buildings beforehand; the check below then traces three rays
  // for four receivers.
  ReceiverInsideOutside(receiver, pcity);
  TDVGraph* vg = VGraphBuild(-1.0, pcity, VG_DYNAMIC | VG_RXGROUND);
  TDNode* corner = At(10, 10)->gnode;
  TDAposition pos;
  ReceiverFirst(receiver, &pos);  // an iteration under way is kept
  const uint64_t before = VGraphGroundTraces();
  VGraphRxGroundVisibilityCheck(pcity, corner);
  EXPECT_EQ(VGraphGroundTraces() - before, 3u);  // not the one inside
  EXPECT_EQ(corner->flags & (VGN_RXGROUND | VGN_RXGROUND_PENDING), VGN_RXGROUND);
  ASSERT_EQ(BarraySize(corner->rxclear), 4);
  std::vector<int> bits;
  // Bit i belongs to receiver i. From (10, 10) the line to (50, 5) is at y = 7.5 where it meets B,
  // and the line to (40, 40) meets C at (20, 20); the fourth line passes no building.
  for (int i = 0; i < 4; ++i) bits.push_back(int((corner->rxclear->words[0] >> i) & 1u));
  EXPECT_EQ(bits, (std::vector<int>{0, 0, 0, 1}));
  // ReceiverFirst stood at index 0, and the check has gone through the receivers since. Index 1
  // shows that it put the iteration back.
  EXPECT_EQ(ReceiverNext(receiver, &pos)->index, 1);
  VGraphDestroy(vg);
}

TEST_F(VGraph, ReleasedByTheRunOrByTheEnvironmentClearDown) {
  for (int byclear = 0; byclear < 2; ++byclear) {
    Load(kBlocks);
    Transmitters({{0, 0, 1.5}, {80, 30, 1.5}});
    Receivers({{20, 30, 1.5}});
    TDVGraph* vg = VGraphBuild(-1.0, pcity, VG_DYNAMIC | VG_EGROUND | VG_RXGROUND);
    script.answer = [&](const TDRayPathPoint*) {
      return std::vector<Seen>{{4, WallFrom(3, 4), 1, 1, 0, 0}, {4, WallFrom(30, 20), 1, 1, 0, 0}};
    };
    VGraphEmitterBuild(vg, emitter, VGN_EDGES | VGN_FACETS);
    VGraphReceiverBuild(vg);
    TDAposition pos;
    ReceiverFirst(receiver, &pos);
    TDNode* rx = VGraphReceiverInsert(vg, &pos, VGN_EDGES | VGN_FACETS);
    // Gives a corner its own edges and facets as well, so that the release has to deal with
    // antenna nodes, corner nodes and kept lists together.
    VGraphTargetNodeVisibility(vg, rx->out[GRAPH_RECEIVER], VGN_EDGES | VGN_FACETS);
    VGraphRxGroundVisibilityCheck(pcity, rx->out[GRAPH_RECEIVER]->to);
    if (byclear) {
      CityClear();  // while the run's graphs are all still there
      EXPECT_EQ(pcity->vgraph, nullptr);
    } else {
      // The order of a run: the receiver node, the two antenna graphs, then the main graph. Edges
      // on the corners' side lose their targets on the way and go with the main graph.
      GraphNodeDestroy(vg->rgraph, rx);
      VGraphReceiverDestroy(vg);
      VGraphEmitterDestroy(vg);
      VGraphDestroy(vg);
      EXPECT_EQ(pcity->vgraph, nullptr);
      CityClear();
    }
    // Compared in each round, so a leak shows up under the way of release that caused it.
    EXPECT_EQ(GraphNodesAlive(), nodes_);
    EXPECT_EQ(GraphEdgesAlive(), edges_);
    emitter = EmitterDestroy(emitter);
    receiver = ReceiverDestroy(receiver);
  }
}

// The same rules with the visibility query itself, in the 2-D search.
class VGraphSwept : public VGraph {
 protected:
  void SetUp() override {
    VGraph::SetUp();
    // Has to follow the base SetUp, which plants the scripted query.
    vgraph_sweep = FindVisibleWalls;
    search2d_.emplace(tracecontrol.search2d);
    tracecontrol.search2d = 1;
  }
  void TearDown() override {
    // The search switch is put back before the base class clears the city, in the reverse order of
    // SetUp.
    search2d_.reset();
    VGraph::TearDown();
  }
  std::optional<Restore<int>> search2d_;  // made once the kernel is up
};

TEST_F(VGraphSwept, TransmitterSeesTheNearCornersOfASquare) {
  Load("number 1\n" + FlattopText({{3, 4}, {13, 4}, {13, 14}, {3, 14}}, 20));
  Transmitters({{0, 0, 1.5}});
  TDVGraph* vg = VGraphBuild(-1.0, pcity, VG_DYNAMIC);
  VGraphEmitterBuild(vg, emitter, VGN_EDGES);
  ASSERT_EQ(vg->egraph->nnodes, 1);
  TDNode* tx = vg->egraph->firstnode;
  // the south and west walls face it: their three corners, by angle
  std::vector<std::pair<double, double>> seen;
  for (const TDEdge* e = tx->out[GRAPH_EMITTER]; e; e = e->nextout) seen.push_back({e->to->corner->x, e->to->corner->y});
  // The angles are about 0.30, 0.93 and 1.36, so the chain runs from (13, 4) round to (3, 14).
  // Both walls end at (3, 4), which is linked once.
  EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{{13, 4}, {3, 4}, {3, 14}}));
  TDEdge* e = NodeHasEEdge(tx, At(3, 4)->gnode);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->length, 5.0);
  EXPECT_EQ(e->angle, 0.9272952180016122);
  EXPECT_EQ(NodeHasEEdge(At(3, 4)->gnode, tx)->angle, -2.214297435588181);
  // This corner lies between the two walls that face away from the transmitter.
  EXPECT_EQ(NodeHasEEdge(tx, At(13, 14)->gnode), nullptr);
  VGraphEmitterDestroy(vg);
  VGraphDestroy(vg);
}

TEST_F(VGraphSwept, TransmitterSeeingOnlyAStealthWallKeepsItsNode) {
  Load("number 1\nflattop { number 4 point 0 0 stealth point 10 0 point 10 10 point 0 10 height 10 material 0 }\n");
  // With x = 5 between the side walls at 0 and 10, the stealth wall on the south side is the one
  // that faces the transmitter.
  Transmitters({{5, -20, 2}});
  TDVGraph* vg = VGraphBuild(-1.0, pcity, VG_DYNAMIC | VG_EGROUND | VG_RXGROUND | VG_ECLEAR);
  VGraphEmitterBuild(vg, emitter, VGN_EDGES);
  ASSERT_EQ(vg->egraph->nnodes, 1);
  EXPECT_EQ(vg->egraph->firstnode->nout[GRAPH_EMITTER], 0);
  VGraphEmitterDestroy(vg);
  VGraphDestroy(vg);
}

TEST_F(VGraphSwept, TransmitterInsideABuildingGetsItsLinesTraced) {
  Load(kInside);
  Transmitters({{5, 5, 2}});
  EXPECT_EQ(EmitterInsideOutside(emitter, pcity), 1);
  TDVGraph* vg = VGraphBuild(-1.0, pcity, VG_DYNAMIC | VG_EGROUND | VG_RXGROUND | VG_ECLEAR);
  const uint64_t before = VGraphGroundTraces();
  VGraphEmitterBuild(vg, emitter, VGN_EDGES);
  TDNode* tx = vg->egraph->firstnode;
  // the 2-D sweep looks through its own walls and links corners beyond them
  ASSERT_GT(tx->nout[GRAPH_EMITTER], 0);
  // Being inside, the transmitter gets one trace for each edge in spite of VG_ECLEAR, which spares
  // them for one outside.
  EXPECT_EQ(int(VGraphGroundTraces() - before), tx->nout[GRAPH_EMITTER]);
  // Each line has to leave building A through its own walls, so no edge is marked clear at ground
  // level.
  for (const TDEdge* e = tx->out[GRAPH_EMITTER]; e; e = e->nextout) EXPECT_EQ(e->mark, 0);
  VGraphEmitterDestroy(vg);
  VGraphDestroy(vg);
}

}  // namespace

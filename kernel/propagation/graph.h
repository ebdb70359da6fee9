// A plain directed-graph store: nodes in creation order, and edges of three
// kinds (between corners, between a corner and a transmitter, between a
// corner and a receiver), each kind in one list of the graph and in one
// out-list of its from-node.  The visibility graph (`vgraph`) is built on it.
#pragma once

struct TDPoint;
struct TDAposition;
struct TDList;
struct TDBarray;
struct TDNode;

// Edge kinds; each indexes the per-kind lists and counts below.
enum GraphEdgeKind : int {
  GRAPH_CORNER = 0,    // corner to corner
  GRAPH_EMITTER = 1,   // corner and transmitter, either way
  GRAPH_RECEIVER = 2,  // corner and receiver, either way
  GRAPH_KINDS = 3,
};

// Bits of an edge's `mark`, set by the ground-level tests of the
// visibility graph and read by the search.
enum EdgeMark : int {
  EDGEMARK_CLEAR = 0x1,   // clear at ground level: the leg needs no obstruction test
  EDGEMARK_TESTED = 0x2,  // a corner line already ground-tested (the lean search tests on first use)
};

struct TDEdge {
  TDEdge* next;        // the graph's list of this kind
  TDEdge* prev;
  TDNode* from;        // null for a target edge
  TDNode* to;          // null once the target node was destroyed
  TDEdge* nextout;     // the from-node's out-list of this kind
  TDEdge* prevout;
  double length;       // plan distance of the two ends (m); -1 when made
  double angle;        // plan direction (atan2) from `from` to `to`; -10 when made
  double unit[2];      // unit plan vector from `from` to `to`; 0 when made
  int mark;            // EdgeMark bits
};

struct TDNode {
  TDNode* next;        // the graph's node list
  TDNode* prev;
  TDEdge* out[GRAPH_KINDS];   // first outgoing edge of each kind
  int nout[GRAPH_KINDS];
  int id;              // the graph's node count when the node was made
  TDPoint* corner;     // corner node: the building corner (not owned)
  TDAposition* aposition;  // antenna node: owned copy of the position
  TDList* facets;      // TDFacet kept from the node's sweep (owned), or null
  TDBarray* rxclear;   // receivers seen clear at ground level (owned), or null
  int flags;           // VGraphNodeFlags
  int index;           // corner, transmitter or receiver index; -1 when made
};

struct TDGraph {
  TDNode* firstnode;
  TDNode* lastnode;
  TDEdge* first[GRAPH_KINDS];
  TDEdge* last[GRAPH_KINDS];
  int nnodes;
  int nedges[GRAPH_KINDS];
};

// Lifecycle
TDGraph* GraphCreate();                  // empty
// Releases every edge and node, then the record; returns null.  Transmitter
// and receiver edges of other graphs that lead here lose their target.
TDGraph* GraphDestroy(TDGraph* graph);
TDNode* NodeCreate();                    // zeroed, index -1
// Frees the node's facet list, antenna position and bit array, then the
// node; its edges are the caller's (GraphNodeDestroy handles them).
TDNode* NodeDestroy(TDNode* node);
// Appends a new node; its id is the node count before the append.
TDNode* GraphNodeCreate(TDGraph* graph);
// Destroys the node's edges (see the .cpp), unlinks and destroys the node;
// returns null.
TDNode* GraphNodeDestroy(TDGraph* graph, TDNode* node);

TDEdge* EdgeCreate();                    // length -1, angle -10, the rest 0
TDEdge* EdgeDestroy(TDEdge* edge);
// An edge that names only its target: an entry of a ray-path point's list
// of diffraction targets, in no graph list.
TDEdge* TargetEdgeCreate(TDNode* node);
void TargetEdgeDestroy(void* edge);      // destroy callback of such a list

// A new edge of the kind from `from` to `to`, appended to the graph's list
// and pushed at the front of `from`'s out-list.
TDEdge* GraphEdgeCreate(TDGraph* graph, TDNode* from, TDNode* to);
TDEdge* GraphEEdgeCreate(TDGraph* graph, TDNode* from, TDNode* to);
TDEdge* GraphREdgeCreate(TDGraph* graph, TDNode* from, TDNode* to);
TDEdge* GraphKindEdgeCreate(TDGraph* graph, int kind, TDNode* from, TDNode* to);
// Unlink from both lists, decrement both counts, free.
void GraphEdgeDestroy(TDGraph* graph, TDEdge* edge);
void GraphEEdgeDestroy(TDGraph* graph, TDEdge* edge);
void GraphREdgeDestroy(TDGraph* graph, TDEdge* edge);
void GraphKindEdgeDestroy(TDGraph* graph, int kind, TDEdge* edge);

// Removes parallel corner edges, keeping the first of each (from, to) pair
// in list order.  Not used by the search.
void GraphMakeSimple(TDGraph* graph);

// Queries
// The first edge of the kind from `from` whose target is `to`; null when
// there is none or either node is null.
TDEdge* NodeHasEdge(const TDNode* from, const TDNode* to);
TDEdge* NodeHasEEdge(const TDNode* from, const TDNode* to);
TDEdge* NodeHasREdge(const TDNode* from, const TDNode* to);
TDEdge* NodeHasKindEdge(const TDNode* from, const TDNode* to, int kind);

// Diagnostics: nodes and edges (target edges included) made and not yet
// destroyed, over all graphs.
int GraphNodesAlive();
int GraphEdgesAlive();

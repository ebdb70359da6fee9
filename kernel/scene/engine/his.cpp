// History tree of a trace and the pools of history and ray nodes.
#include "kernel/scene/engine/his.h"

#include <cstdio>
#include <initializer_list>

#include "kernel/base/cprint.h"
#include "kernel/base/zumem.h"

TDHNode* history = nullptr;
static TDHNode* hnode_head = nullptr;
static TDHNode* hnode_tail = nullptr;
static TDHNode* gbg_history = nullptr;
static TDRNode* gbg_ray = nullptr;

void InitHis() {
  history = nullptr;
  hnode_head = hnode_tail = nullptr;
  gbg_history = nullptr;
  gbg_ray = nullptr;
}

TDRNode* GetRNode() {
  TDRNode* r = gbg_ray;
  if (r) gbg_ray = r->link;
  else r = ZuNew<TDRNode>();
  *r = TDRNode{};
  r->mode = 0;
  return r;
}

TDHNode* GetHNode() {
  TDHNode* h = gbg_history;
  if (h) gbg_history = h->next;
  else h = ZuNew<TDHNode>();
  *h = TDHNode{};
  try {
    h->ray = h->first = GetRNode();
  } catch (...) {
    h->next = gbg_history;  // a refused ray node: the node goes to the pool
    gbg_history = h;
    throw;
  }
  return h;
}

void ReleaseRNode(TDRNode* ray) {
  while (ray) {
    TDRNode* nx = ray->next;
    ray->link = gbg_ray;
    gbg_ray = ray;
    ray = nx;
  }
}

void ReleaseHNode(TDHNode* node) {
  if (!node) return;
  ReleaseRNode(node->first);
  node->ray = node->first = nullptr;
  node->next = gbg_history;
  gbg_history = node;
}

// Post-order without recursion: a chain is as long as the crowns a ray
// crosses, which the input decides.  Two stacks threaded through the nodes
// themselves (`next` for the walk, `parent` for the release order, both
// dead once a node is released) give the order of the recursive walk:
// third, mirrored and pass-through subtree, then the node.
TDHNode* ReleaseHTree(TDHNode* node) {
  if (!node) return nullptr;
  TDHNode* walk = node;
  walk->next = nullptr;
  TDHNode* order = nullptr;
  while (walk) {
    TDHNode* n = walk;
    walk = n->next;
    n->parent = order;
    order = n;
    for (TDHNode* c : {n->third, n->mirror, n->pass}) {
      if (!c) continue;
      c->next = walk;
      walk = c;
    }
  }
  while (order) {
    TDHNode* n = order;
    order = n->parent;
    ReleaseHNode(n);
  }
  return nullptr;
}

void CleanHNode() {
  while (gbg_history) {
    TDHNode* nx = gbg_history->next;
    ZuDelete(gbg_history);
    gbg_history = nx;
  }
  if (history) {
    // the root's tree goes through the free list first, then back to the allocator
    ReleaseHTree(history);
    history = nullptr;
    while (gbg_history) {
      TDHNode* nx = gbg_history->next;
      ZuDelete(gbg_history);
      gbg_history = nx;
    }
  }
  hnode_head = hnode_tail = nullptr;
}

void CleanRNode() {
  while (gbg_ray) {
    TDRNode* nx = gbg_ray->link;
    ZuDelete(gbg_ray);
    gbg_ray = nx;
  }
  hnode_head = hnode_tail = nullptr;
}

void AppendHNode(TDHNode* node) {
  node->next = nullptr;
  if (hnode_tail) hnode_tail->next = node;
  else hnode_head = node;
  hnode_tail = node;
}

void ClearHNodeQueue() { hnode_head = hnode_tail = nullptr; }

TDHNode* NextHNode() {
  TDHNode* h = hnode_head;
  if (!h) return nullptr;
  hnode_head = h->next;
  if (!hnode_head) hnode_tail = nullptr;
  h->next = nullptr;
  return h;
}

// A history tree is a chain (a node has a mirrored or a pass-through child,
// never both), so the subtree prints bottom-up by walking to its end and
// back up the parent links; a node without a hit ends the walk down.
void PrintHistory(TDHNode* node) {
  if (!node || !node->ray || !node->ray->hit) return;
  TDHNode* last = node;
  for (;;) {
    TDHNode* c = last->mirror ? last->mirror : last->pass;
    if (!c || !c->ray || !c->ray->hit) break;
    last = c;
  }
  for (TDHNode* n = last;; n = n->parent) {
    ZuPrintC("type %d tree_index %d object %d: point %g %g %g\n", n->ray->mode, n->index,
             n->hitobj ? n->hitobj->id : -1, n->point.x, n->point.y, n->point.z);
    if (n == node) break;
  }
}

// History tree of a trace and the pools of history and ray nodes.
#include "kernel/scene/engine/his.h"

#include <cstdio>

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
  h->ray = h->first = GetRNode();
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

TDHNode* ReleaseHTree(TDHNode* node) {
  if (!node) return nullptr;
  ReleaseHTree(node->third);
  ReleaseHTree(node->mirror);
  ReleaseHTree(node->pass);
  ReleaseHNode(node);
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

TDHNode* NextHNode() {
  TDHNode* h = hnode_head;
  if (!h) return nullptr;
  hnode_head = h->next;
  if (!hnode_head) hnode_tail = nullptr;
  h->next = nullptr;
  return h;
}

void PrintHistory(TDHNode* node) {
  if (!node || !node->ray || !node->ray->hit) return;
  PrintHistory(node->mirror);
  PrintHistory(node->pass);
  ZuPrintC("type %d tree_index %d object %d: point %g %g %g\n", node->ray->mode, node->index,
         node->hitobj ? node->hitobj->id : -1, node->point.x, node->point.y, node->point.z);
}

// Ray tracing through a prepared scene.
//
// Design note: a trace is a queue of segments; a crown hit ends a segment
// and queues the next one from the hit point.  Each segment knows how many
// crowns it runs inside: the root counts the crowns holding the origin
// (found through the start state, so only when the scene has crowns at
// all), and every crown surface adds one on the way in and takes one on
// the way out.  The distance inside crowns is the length of the segments
// inside at least one, i.e. the length inside the union of the crowns,
// whatever the overlap and wherever the ray starts or ends.  A solid hit
// ends the trace at once.  The previous trace's tree is released only when
// the next trace starts, so a caller may examine `history` after a trace.
// A scene of solid objects without crowns needs no tree: one segment
// answers, held on the stack, and `history` is null after such a trace
// (the search asks millions of these; resetting a tree for each cost some
// 6% of the nearest hit).
#include "kernel/scene/engine/trace.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

#include "kernel/base/err.h"
#include "kernel/scene/engine/bvh.h"
#include "kernel/scene/engine/ctrl.h"
#include "kernel/scene/engine/hit.h"
#include "kernel/scene/engine/int.h"
#include "kernel/scene/engine/pint.h"
#include "kernel/scene/engine/plane.h"

// A component so small that 1/c or o/c overflows for a finite origin (|c|
// below about |o| / 1.8e308) counts as 0: along that axis the ray moves less than
// |o| * length / 1.8e308 over its whole length, far below the 1e-7 the boxes
// are widened by, while the plane distances pos/c - o/c would be inf - inf.
void DirCalc(TDRNode* r) {
  const double c[3] = {r->d.x, r->d.y, r->d.z};
  const double o[3] = {r->o.x, r->o.y, r->o.z};
  r->zero = 0;
  for (int ax = 0; ax < 3; ++ax) {
    const double inv = c[ax] != 0 ? 1 / c[ax] : 0;
    const double oinv = o[ax] * inv;
    const bool overflows = std::isfinite(o[ax]) && !(std::isfinite(inv) && std::isfinite(oinv));
    if (c[ax] != 0 && !overflows) {
      r->step[ax] = c[ax] > 0 ? 1 : -1;
      r->inv[ax] = inv;
      r->oinv[ax] = oinv;
    } else {
      r->step[ax] = 0;
      r->inv[ax] = 0;
      r->oinv[ax] = 0;
      r->zero = 1;
    }
  }
}

static TDHNode* RootNode(const TDRay* ray) {
  TDHNode* h = history;
  if (h && !h->mirror && !h->pass && !h->third && h->ray == h->first && !h->first->next) {
    // a lone root with one ray: releasing it and taking two nodes again
    // would hand back these very nodes (the free lists are last in, first
    // out), cleared
    TDRNode* r = h->first;
    *h = TDHNode{};
    *r = TDRNode{};
    h->ray = h->first = r;
  } else {
    history = ReleaseHTree(history);
    h = GetHNode();
  }
  h->depth = 1;
  h->index = 0;
  h->start = nullptr;
  h->hitobj = nullptr;
  h->inside = 0;
  h->crowns = 0;
  TDRNode* r = h->ray;
  r->o = ray->o;
  r->d = ray->d;
  r->length = ray->length;
  r->mode = RMODE_NORMAL;
  h->seglen = ray->length;
  ray_number = ray->number;
  history = h;
  return h;
}

// Tree index of child k (1 mirrored, 2 pass-through) of node i, or -1 when
// it does not fit (a chain of more than 30 surfaces).
static int ChildIndex(int i, int k) {
  if (i < 0 || i > (INT_MAX - k) / 2) return -1;
  return 2 * i + k;
}

static TDHNode* Child(TDHNode* h, TDObject* hitobj) {
  TDHNode* c = GetHNode();
  c->depth = h->depth + 1;
  c->parent = h;
  c->start = hitobj;
  c->hitobj = nullptr;
  return c;
}

static void ChildRay(TDHNode* h, TDHNode* c) {
  TDRNode* r = c->ray;
  r->o = h->point;
  if (h->seglen == DBL_MAX) {
    r->length = c->seglen = DBL_MAX;
  } else {
    r->length = c->seglen = h->seglen - h->ray->length;
  }
  AppendHNode(c);
}

static int last_route = ROUTE_OFF;
void (*trace_log)(const TDRay*, int) = nullptr;

int TraceRoute() { return last_route; }

// The route for a segment of the scene: the hierarchy, or why not.
static inline int RouteOf(const TDMacro* scene, const TDRNode* r) {
  if (!scene->bvh || (control_rayo && !control_rayo->bvh)) return scene->bvh ? ROUTE_OFF : scene->route;
  return BvhRayRoute(scene->bvh, r);
}

// One segment by the hierarchy when it can answer, else by the plane walk
// (which alone reads the per-axis values of DirCalc).
static void Traverse(TDMacro* scene, TDHNode* h, TDRNode* r) {
  last_route = RouteOf(scene, r);
  if (last_route == ROUTE_BVH) {
    BvhTraversal(scene->bvh, h, r, false);
  } else {
    DirCalc(r);
    PlaneTraversal(scene, h, r);
  }
}

int Trace(TDMacro* scene) {
  while (TDHNode* h = NextHNode()) {
    TDRNode* r = h->ray;
    r->hit = 0;
    Traverse(scene, h, r);
    if (!r->hit) continue;
    TDObject* o = h->hitobj;
    if (o->type == RAYO_PASS) {
      TDHNode* c = Child(h, o);
      c->index = ChildIndex(h->index, 2);
      h->pass = c;
      HitCalculate(h);
      c->ray->d = r->d;
      bool leaving = RoDot(h->normal, r->d) > 0;
      c->crowns = h->crowns;
      if (VolumeKind(o->kind)) c->crowns += leaving ? -1 : 1;
      if (c->crowns < 0) c->crowns = 0;  // a grazing exit the origin test missed
      c->inside = c->crowns > 0;
      // the mode follows the surface just crossed: after an entry the crown
      // is tested again for its far side, after an exit it is not
      c->ray->mode = leaving ? RMODE_NORMAL : RMODE_INSIDE;
      ChildRay(h, c);
    } else if (o->type == RAYO_GROUND) {
      TDHNode* c = Child(h, o);
      c->index = ChildIndex(h->index, 1);
      h->mirror = c;
      HitCalculate(h);
      c->ray->d = {r->d.x, r->d.y, -r->d.z};
      c->ray->mode = RMODE_NORMAL;
      c->inside = h->inside;
      c->crowns = h->crowns;
      ChildRay(h, c);
    } else {
      // blocked: drop what is still queued (it belongs to the tree)
      while (NextHNode()) {
      }
      return 0;
    }
  }
  return 1;
}

double TransDistance(const TDHNode* n, int toggle) {
  double d = 0;
  while (n) {
    if (n->inside != toggle) d += n->ray->length;
    if (n->mirror && n->pass) return -1;
    n = n->mirror ? n->mirror : n->pass;
  }
  return d;
}

// One segment on the stack for a scene of solid objects without crowns
// whose hierarchy answers the ray: no history node, nothing queued (a
// blocking hit ends the trace, and nothing adds to the distance inside).
// False, with nothing traced, where the plane walk must answer instead.
static bool LoneSegment(TDMacro* scene, const TDRay* ray, bool first, TDHNode* h, TDRNode* r) {
  if (!scene || scene->volumes != 0 || !BvhAllSolid(scene->bvh)) return false;
  r->hit = 0;
  r->mode = RMODE_NORMAL;
  r->length = ray->length;
  r->o = ray->o;
  r->d = ray->d;
  r->trans = nullptr;
  r->link = r->next = nullptr;
  ray_number = ray->number;
  last_route = RouteOf(scene, r);
  if (last_route != ROUTE_BVH) return false;
  h->ray = h->first = r;
  h->start = h->hitobj = nullptr;
  h->seglen = ray->length;
  BvhTraversal(scene->bvh, h, r, first);
  return true;
}

static int Traced(TDMacro* scene, const TDRay* ray, TDHit* hit) {
  TDHNode* root = RootNode(ray);
  if (scene && scene->volumes > 0) {
    root->crowns = PlaneInsideCount(scene, root->ray);
    root->inside = root->crowns > 0;
  }
  AppendHNode(root);
  int r;
  try {
    r = Trace(scene);
  } catch (...) {
    // the command failed under way: the tree stays with `history` (the
    // next trace releases it), the queue must not reach that trace
    ClearHNodeQueue();
    throw;
  }
  if (r == 1) {
    double d = TransDistance(root, 0);
    if (d < 0) ZuErrorHandler(ERR_FATAL, "in TraceRay(): negative distance?");
    hit->inside += d;
  }
  hit->distance = root->ray->length;
  hit->object = root->hitobj;
  return r;
}

int TraceRay(TDMacro* scene, const TDRay* ray, TDHit* hit) {
  if (trace_log) trace_log(ray, 0);
  TDRNode r;
  TDHNode h;
  if (LoneSegment(scene, ray, false, &h, &r)) {
    // the last trace's tree goes now, as a traced root's would: no history
    // describes another ray than the last
    if (history) history = ReleaseHTree(history);
    if (!r.hit) hit->inside += 0.0;  // no crowns passed: nothing inside, added as the chain's sum is
    hit->distance = r.length;
    hit->object = h.hitobj;
    return !r.hit;
  }
  return Traced(scene, ray, hit);
}

int TraceRayClear(TDMacro* scene, const TDRay* ray) {
  if (trace_log) trace_log(ray, 1);
  TDRNode r;
  TDHNode h;
  if (LoneSegment(scene, ray, true, &h, &r)) return !r.hit;
  TDHit hit{0.0, 0.0, nullptr};
  return Traced(scene, ray, &hit);
}

double TraceFresnelRay(TDMacro* scene, const TDRay* ray, double nlambda, double rate) {
  SetNLambda(nlambda, rate);
  TDHNode* root = RootNode(ray);
  DirCalc(root->ray);
  root->ray->hit = 0;
  PPlaneTraversal(scene, root, root->ray);
  return gl_min_rate;
}

// Bounding-volume hierarchy of an obstruction scene (see the header's note).
#include "kernel/scene/engine/bvh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kernel/base/zumem.h"
#include "kernel/scene/engine/bv.h"
#include "kernel/scene/engine/int.h"

namespace {

// Bins of the surface-area heuristic.
constexpr int kBins = 16;
// Below this depth the heuristic chooses the cuts; deeper ranges are halved
// by count, which bounds the depth and so the traversal stack.
constexpr int kSahDepth = 48;
constexpr int kStack = 128;
// Widening of the float boxes beyond the objects' own 1e-7.
constexpr double kWiden = 1e-7;
// Stands in for 1/0 on an axis the ray does not move along: the slab
// distances then keep their signs, are infinite or huge, never NaN.
constexpr double kHugeInverse = 1e300;

}  // namespace

// Child c of a node: box[c], reference ref[c] (node index, or
// ~object index for a leaf).
struct TDBvhNode {
  float box[2][6];  // low x, y, z, high x, y, z
  int32_t ref[2];
};

struct TDBvh {
  TDBvhNode* nodes;
  int nnodes;
  TDObject** objs;
  int nobjs;
  int32_t root;       // reference of the root
  float box[6];       // the root's box
  double c[3];        // centre the float boxes are relative to
  int allsolid;
};

namespace {

struct Prim {
  double lo[3], hi[3];
  TDObject* obj;
  double Centre(int ax) const { return 0.5 * (lo[ax] + hi[ax]); }
};

struct Box3 {
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
  double hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  void Add(const double* l, const double* h) {
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], l[a]);
      hi[a] = std::max(hi[a], h[a]);
    }
  }
  double Area() const {
    double dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
    if (dx < 0) return 0;
    return dx * dy + dy * dz + dz * dx;
  }
};

bool LeafKind(unsigned char k) {
  return k == KIND_TRIANGLE || k == KIND_PARALLELO || k == KIND_PATCH3 || k == KIND_POLYGON || k == KIND_SPHERE ||
         k == KIND_ECYLINDER12 || k == KIND_ECYLINDER;
}

// Leaf objects of a universe, sub-scenes flattened; 0 or the reason the
// hierarchy cannot stand in for the walk.
int Collect(const TDUnivers* u, std::vector<Prim>* out) {
  for (TDObject* o = u->objects; o; o = o->next) {
    if (o->kind == KIND_MACRO) {
      const TDMacro* m = static_cast<const TDMacro*>(o->record);
      if ((m->flags & 1) || m->transform) return ROUTE_TRANSFORM;
      if (!m->head) continue;
      if (int r = Collect(m->head, out)) return r;
      continue;
    }
    if (!LeafKind(o->kind)) return ROUTE_KIND;
    Prim p;
    TDVector3 mn, mx;
    BoundingVolume(0, o, &mn, &mx);
    p.lo[0] = mn.x - kWiden;
    p.lo[1] = mn.y - kWiden;
    p.lo[2] = mn.z - kWiden;
    p.hi[0] = mx.x + kWiden;
    p.hi[1] = mx.y + kWiden;
    p.hi[2] = mx.z + kWiden;
    p.obj = o;
    out->push_back(p);
  }
  return 0;
}

// The largest float not above v, the smallest not below it.
float Down(double v) {
  float f = static_cast<float>(v);
  while (static_cast<double>(f) > v) f = std::nextafter(f, -HUGE_VALF);
  return f;
}
float Up(double v) {
  float f = static_cast<float>(v);
  while (static_cast<double>(f) < v) f = std::nextafter(f, HUGE_VALF);
  return f;
}

struct Builder {
  std::vector<Prim>& prims;
  std::vector<TDBvhNode> nodes;
  const double* c;

  Box3 BoxOf(int begin, int end) const {
    Box3 b;
    for (int i = begin; i < end; ++i) b.Add(prims[i].lo, prims[i].hi);
    return b;
  }

  void Store(const Box3& b, float* box) const {
    for (int a = 0; a < 3; ++a) {
      box[a] = Down(b.lo[a] - c[a]);
      box[3 + a] = Up(b.hi[a] - c[a]);
    }
  }

  // Cut position of [begin, end): the first index of the right part.
  int Split(int begin, int end, int depth) {
    const int n = end - begin, half = begin + n / 2;
    Box3 cb;
    for (int i = begin; i < end; ++i) {
      double p[3] = {prims[i].Centre(0), prims[i].Centre(1), prims[i].Centre(2)};
      cb.Add(p, p);
    }
    int ax = 0;
    for (int a = 1; a < 3; ++a)
      if (cb.hi[a] - cb.lo[a] > cb.hi[ax] - cb.lo[ax]) ax = a;
    const double ext = cb.hi[ax] - cb.lo[ax];
    auto by_centre = [ax](const Prim& a, const Prim& b) { return a.Centre(ax) < b.Centre(ax); };
    if (!(ext > 0) || depth >= kSahDepth) {
      std::nth_element(prims.begin() + begin, prims.begin() + half, prims.begin() + end, by_centre);
      return half;
    }
    Box3 bins[kBins];
    int counts[kBins] = {};
    const double scale = kBins / ext;
    auto bin_of = [&](const Prim& p) {
      int b = static_cast<int>((p.Centre(ax) - cb.lo[ax]) * scale);
      return std::clamp(b, 0, kBins - 1);
    };
    for (int i = begin; i < end; ++i) {
      int b = bin_of(prims[i]);
      counts[b]++;
      bins[b].Add(prims[i].lo, prims[i].hi);
    }
    // cost of cutting after bin k: left area * count + right area * count
    double right_area[kBins];
    int right_count[kBins];
    Box3 acc;
    int cnt = 0;
    for (int k = kBins - 1; k > 0; --k) {
      acc.Add(bins[k].lo, bins[k].hi);
      cnt += counts[k];
      right_area[k] = acc.Area();
      right_count[k] = cnt;
    }
    Box3 left;
    int lcnt = 0, best = -1;
    double best_cost = HUGE_VAL;
    for (int k = 0; k < kBins - 1; ++k) {
      left.Add(bins[k].lo, bins[k].hi);
      lcnt += counts[k];
      if (lcnt == 0 || right_count[k + 1] == 0) continue;
      double cost = left.Area() * lcnt + right_area[k + 1] * right_count[k + 1];
      if (cost < best_cost) {
        best_cost = cost;
        best = k;
      }
    }
    if (best < 0) {
      std::nth_element(prims.begin() + begin, prims.begin() + half, prims.begin() + end, by_centre);
      return half;
    }
    auto mid = std::partition(prims.begin() + begin, prims.begin() + end,
                              [&](const Prim& p) { return bin_of(p) <= best; });
    return static_cast<int>(mid - prims.begin());
  }

  // Reference of the subtree over [begin, end).
  int32_t Build(int begin, int end, int depth) {
    if (end - begin == 1) return ~begin;
    const int cut = Split(begin, end, depth);
    const int32_t index = static_cast<int32_t>(nodes.size());
    nodes.emplace_back();
    Box3 lb = BoxOf(begin, cut), rb = BoxOf(cut, end);
    int32_t l = Build(begin, cut, depth + 1);
    int32_t r = Build(cut, end, depth + 1);
    TDBvhNode& node = nodes[index];
    Store(lb, node.box[0]);
    Store(rb, node.box[1]);
    node.ref[0] = l;
    node.ref[1] = r;
    return index;
  }
};

}  // namespace

TDBvh* BvhBuild(TDMacro* scene, int* route) {
  std::vector<Prim> prims;
  if (int r = Collect(scene->head, &prims)) {
    *route = r;
    return nullptr;
  }
  *route = ROUTE_BVH;
  TDBvh* b = ZuNew<TDBvh>();
  *b = TDBvh{};
  b->allsolid = 1;
  Box3 all;
  for (const Prim& p : prims) {
    all.Add(p.lo, p.hi);
    if (p.obj->type != RAYO_SOLID) b->allsolid = 0;
  }
  for (int a = 0; a < 3; ++a) b->c[a] = prims.empty() ? 0 : 0.5 * (all.lo[a] + all.hi[a]);
  b->nobjs = static_cast<int>(prims.size());
  if (prims.empty()) return b;
  Builder bl{prims, {}, b->c};
  bl.nodes.reserve(prims.size());
  b->root = bl.Build(0, b->nobjs, 0);
  bl.Store(all, b->box);
  b->objs = static_cast<TDObject**>(ZuMemAllocArray(b->nobjs, sizeof(TDObject*)));
  for (int i = 0; i < b->nobjs; ++i) b->objs[i] = prims[i].obj;
  b->nnodes = static_cast<int>(bl.nodes.size());
  if (b->nnodes > 0) {
    b->nodes = static_cast<TDBvhNode*>(ZuMemAllocArray(b->nnodes, sizeof(TDBvhNode)));
    std::copy(bl.nodes.begin(), bl.nodes.end(), b->nodes);
  }
  return b;
}

TDBvh* BvhDestroy(TDBvh* b) {
  if (!b) return nullptr;
  if (b->nodes) ZuMemFreeArray(b->nodes, b->nnodes, sizeof(TDBvhNode));
  if (b->objs) ZuMemFreeArray(b->objs, b->nobjs, sizeof(TDObject*));
  ZuDelete(b);
  return nullptr;
}

int BvhAllSolid(const TDBvh* b) { return b && b->allsolid; }

size_t BvhBytes(const TDBvh* b) {
  if (!b) return 0;
  return sizeof(TDBvh) + static_cast<size_t>(b->nnodes) * sizeof(TDBvhNode) +
         static_cast<size_t>(b->nobjs) * sizeof(TDObject*);
}

int BvhObjects(const TDBvh* b) { return b ? b->nobjs : 0; }

int BvhRayRoute(const TDBvh* b, const TDRNode* r) {
  if (ray_number == 0) return ROUTE_NUMBER0;
  if (r->mode == RMODE_ANY) return ROUTE_ANYMODE;
  // one test for the usual ray: origin near, no direction component in
  // (0, 1e-300) by magnitude, nothing NaN (every comparison with NaN fails)
  const double ox = std::fabs(r->o.x - b->c[0]), oy = std::fabs(r->o.y - b->c[1]), oz = std::fabs(r->o.z - b->c[2]);
  const double dx = std::fabs(r->d.x), dy = std::fabs(r->d.y), dz = std::fabs(r->d.z);
  const bool near = ox <= kFarOrigin && oy <= kFarOrigin && oz <= kFarOrigin;
  auto ok = [](double d) { return d == 0 || (d >= 1e-300 && d <= 1e300); };
  if (near && ok(dx) && ok(dy) && ok(dz) && r->length == r->length) return ROUTE_BVH;
  return ROUTE_RAY;
}

namespace {

// The ray in the hierarchy's frame: origin relative to the centre, inverse
// direction, and per axis the offsets of the box side met first and last
// in a box of six floats (low x, y, z, high x, y, z).
struct Slab {
  double o[3], inv[3];
  int near[3], far[3];

  // The entry distance of the box when the ray meets it before `limit`.
  inline bool Enter(const float* box, double limit, double* tn) const {
    double n0 = (box[near[0]] - o[0]) * inv[0], f0 = (box[far[0]] - o[0]) * inv[0];
    double n1 = (box[near[1]] - o[1]) * inv[1], f1 = (box[far[1]] - o[1]) * inv[1];
    double n2 = (box[near[2]] - o[2]) * inv[2], f2 = (box[far[2]] - o[2]) * inv[2];
    double a = n0 > n1 ? n0 : n1;
    a = a > n2 ? a : n2;
    double z = f0 < f1 ? f0 : f1;
    z = z < f2 ? z : f2;
    *tn = a;
    return a <= z && z >= 0 && a <= limit;
  }
};

struct Entry {
  int32_t ref;
  double tn;
};

}  // namespace

void BvhTraversal(const TDBvh* b, TDHNode* h, TDRNode* r, bool first) {
  if (!b || b->nobjs == 0) return;
  Slab s;
  const double o[3] = {r->o.x, r->o.y, r->o.z}, d[3] = {r->d.x, r->d.y, r->d.z};
  for (int a = 0; a < 3; ++a) {
    s.o[a] = o[a] - b->c[a];
    s.inv[a] = d[a] == 0 ? kHugeInverse : 1 / d[a];
    s.near[a] = s.inv[a] >= 0 ? a : 3 + a;
    s.far[a] = s.inv[a] >= 0 ? 3 + a : a;
  }
  double tn;
  if (!s.Enter(b->box, r->length, &tn)) return;
  Entry stack[kStack];
  int sp = 0;
  int32_t cur = b->root;
  for (;;) {
    if (cur < 0) {
      TDObject* obj = b->objs[~cur];
      InterSect[obj->kind](h, r, obj);
      if (first && r->hit) return;
    } else {
      const TDBvhNode& nd = b->nodes[cur];
      double t0, t1;
      const double limit = r->length;
      const bool h0 = s.Enter(nd.box[0], limit, &t0);
      const bool h1 = s.Enter(nd.box[1], limit, &t1);
      if (h0 && h1) {
        if (t0 <= t1) {
          stack[sp++] = {nd.ref[1], t1};
          cur = nd.ref[0];
        } else {
          stack[sp++] = {nd.ref[0], t0};
          cur = nd.ref[1];
        }
        continue;
      }
      if (h0) {
        cur = nd.ref[0];
        continue;
      }
      if (h1) {
        cur = nd.ref[1];
        continue;
      }
    }
    // next deferred subtree still before the current length
    do {
      if (sp == 0) return;
      --sp;
    } while (stack[sp].tn > r->length);
    cur = stack[sp].ref;
  }
}

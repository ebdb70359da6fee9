// Bounding-volume hierarchy of an obstruction scene (see the header's note).
#include "kernel/scene/engine/bvh.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kernel/base/zumem.h"
#include "kernel/scene/engine/bv.h"
#include "kernel/scene/engine/int.h"

namespace {

// Bins of the surface-area heuristic.
constexpr int kBins = 16;
// Below this depth the heuristic chooses the cuts; deeper ranges are halved
// by count, which bounds the depth (48 + 31 binary levels) and so the
// traversal stack: a node pushes at most three children.
constexpr int kSahDepth = 48;
constexpr int kStack = 256;
// Widening of the object boxes beyond the objects' own 1e-7.
constexpr double kWiden = 1e-7;
// Stands in for 1/0 on an axis the ray does not move along in the double
// test: the slab distances then keep their signs, are infinite or huge,
// never NaN.
constexpr double kHugeInverse = 1e300;
// The same in the float test; with direction components of at least
// kFloatDir and origins within the float radius E every other distance
// stays below (E + H + W) / kFloatDir, far below this inverse times W / 2
// (W >= 8 u (E + H), the note in the header).
constexpr float kHugeInverseF = 1e30f;
constexpr double kFloatDir = 1e-12;
// Unit roundoff of float.
constexpr double kFloatU = 1.0 / 16777216.0;

}  // namespace

// Four children: their boxes by rows (low x, y, z, high x, y, z), one
// column per child, and their references (node index, ~leaf index, or 0
// for an empty slot, whose box is empty: low +inf, high -inf).
struct alignas(64) TDBvhNode {
  float b[6][4];
  int32_t ref[4];
};
static_assert(sizeof(TDBvhNode) == 128, "two cache lines per node");

struct TDBvh {
  TDBvhNode* nodes;   // aligned inside `block`
  void* block;
  size_t blockbytes;
  int nnodes;
  TDObject** objs;
  int nobjs;
  double c[3];        // centre the float boxes are relative to
  double fradius;     // origins this close to the centre take the float test
  double widen;       // the float boxes' widening beyond the objects' boxes
  int allsolid;
  // the object that ended the last search with a hit, tested first by the
  // next one (the search is single-threaded, as the ray numbers are)
  mutable TDObject* last;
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
  void Add(const Box3& b) { Add(b.lo, b.hi); }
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

// The largest float not above v, the smallest not below it (v not NaN;
// beyond the float range FLT_MAX and infinity).
float Down(double v) {
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -HUGE_VALF;
  float f = static_cast<float>(v);
  while (static_cast<double>(f) > v) f = std::nextafter(f, -HUGE_VALF);
  return f;
}
float Up(double v) {
  if (v > FLT_MAX) return HUGE_VALF;
  if (v < -FLT_MAX) return -FLT_MAX;
  float f = static_cast<float>(v);
  while (static_cast<double>(f) < v) f = std::nextafter(f, HUGE_VALF);
  return f;
}

// A node of the binary tree the build cuts first.
struct BNode {
  Box3 box;
  int32_t ref[2];
};

struct Builder {
  std::vector<Prim>& prims;
  std::vector<BNode> bnodes;
  std::vector<TDBvhNode> nodes;
  const double* c;
  double widen;

  Box3 BoxOf(int begin, int end) const {
    Box3 b;
    for (int i = begin; i < end; ++i) b.Add(prims[i].lo, prims[i].hi);
    return b;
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
      acc.Add(bins[k]);
      cnt += counts[k];
      right_area[k] = acc.Area();
      right_count[k] = cnt;
    }
    Box3 left;
    int lcnt = 0, best = -1;
    double best_cost = HUGE_VAL;
    for (int k = 0; k < kBins - 1; ++k) {
      left.Add(bins[k]);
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

  // Reference of the binary subtree over [begin, end).
  int32_t Build(int begin, int end, int depth) {
    if (end - begin == 1) return ~begin;
    const int cut = Split(begin, end, depth);
    const int32_t index = static_cast<int32_t>(bnodes.size());
    bnodes.emplace_back();
    const int32_t l = Build(begin, cut, depth + 1);
    const int32_t r = Build(cut, end, depth + 1);
    BNode& node = bnodes[index];
    node.ref[0] = l;
    node.ref[1] = r;
    node.box = BoxOf(begin, end);
    return index;
  }

  Box3 BoxOfRef(int32_t ref) const {
    if (ref >= 0) return bnodes[ref].box;
    return BoxOf(~ref, ~ref + 1);
  }

  // The wide node over the binary reference `ref` (a node, or a lone leaf
  // at the root): the binary node's children, the largest inner child
  // opened up until there are four.
  int32_t Collapse(int32_t ref) {
    int32_t kids[4];
    int n = 0;
    if (ref < 0) {
      kids[n++] = ref;
    } else {
      kids[n++] = bnodes[ref].ref[0];
      kids[n++] = bnodes[ref].ref[1];
    }
    while (n < 4) {
      int open = -1;
      double area = -1;
      for (int k = 0; k < n; ++k)
        if (kids[k] >= 0 && bnodes[kids[k]].box.Area() > area) {
          area = bnodes[kids[k]].box.Area();
          open = k;
        }
      if (open < 0) break;
      const BNode& bn = bnodes[kids[open]];
      kids[open] = bn.ref[0];
      kids[n++] = bn.ref[1];
    }
    const int32_t index = static_cast<int32_t>(nodes.size());
    nodes.emplace_back();
    int32_t refs[4] = {0, 0, 0, 0};
    for (int k = 0; k < n; ++k) refs[k] = kids[k] < 0 ? kids[k] : Collapse(kids[k]);
    TDBvhNode& node = nodes[index];
    for (int k = 0; k < 4; ++k) {
      node.ref[k] = refs[k];
      if (k >= n) {
        for (int a = 0; a < 3; ++a) {
          node.b[a][k] = HUGE_VALF;
          node.b[3 + a][k] = -HUGE_VALF;
        }
        continue;
      }
      const Box3 b = BoxOfRef(kids[k]);
      for (int a = 0; a < 3; ++a) {
        node.b[a][k] = Down(b.lo[a] - c[a] - widen);
        node.b[3 + a][k] = Up(b.hi[a] - c[a] + widen);
      }
    }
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
  // the float test's reach and the widening that keeps it conservative
  // (the note's bound: 8 u (E + H))
  double half = 0;
  for (int a = 0; a < 3; ++a) {
    b->c[a] = prims.empty() ? 0 : 0.5 * (all.lo[a] + all.hi[a]);
    if (!prims.empty()) half = std::max(half, 0.5 * (all.hi[a] - all.lo[a]));
  }
  b->fradius = std::min(4 * half + 1e3, kFarOrigin);
  b->widen = std::max(8 * kFloatU * (b->fradius + half), 1e-6);
  b->nobjs = static_cast<int>(prims.size());
  if (prims.empty()) return b;
  Builder bl{prims, {}, {}, b->c, b->widen};
  bl.bnodes.reserve(prims.size());
  const int32_t broot = bl.Build(0, b->nobjs, 0);
  bl.nodes.reserve(prims.size() / 2 + 1);
  bl.Collapse(broot);  // the root is node 0
  b->objs = static_cast<TDObject**>(ZuMemAllocArray(b->nobjs, sizeof(TDObject*)));
  for (int i = 0; i < b->nobjs; ++i) b->objs[i] = prims[i].obj;
  b->nnodes = static_cast<int>(bl.nodes.size());
  b->blockbytes = static_cast<size_t>(b->nnodes) * sizeof(TDBvhNode) + alignof(TDBvhNode);
  b->block = ZuMemAlloc(b->blockbytes);
  const uintptr_t at = (reinterpret_cast<uintptr_t>(b->block) + alignof(TDBvhNode) - 1) &
                       ~static_cast<uintptr_t>(alignof(TDBvhNode) - 1);
  b->nodes = reinterpret_cast<TDBvhNode*>(at);
  std::copy(bl.nodes.begin(), bl.nodes.end(), b->nodes);
  return b;
}

TDBvh* BvhDestroy(TDBvh* b) {
  if (!b) return nullptr;
  if (b->block) ZuMemFree(b->block, b->blockbytes);
  if (b->objs) ZuMemFreeArray(b->objs, b->nobjs, sizeof(TDObject*));
  ZuDelete(b);
  return nullptr;
}

int BvhAllSolid(const TDBvh* b) { return b && b->allsolid; }

size_t BvhBytes(const TDBvh* b) {
  if (!b) return 0;
  return sizeof(TDBvh) + b->blockbytes + static_cast<size_t>(b->nobjs) * sizeof(TDObject*);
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

// A deferred subtree: its entry distance's bits in the high word (the
// distances are >= +0, so they order like their bits) and its reference in
// the low word; one 64-bit word, so the sort below compares and moves
// whole entries.
using Key = uint64_t;
inline Key MakeKey(float tn, int32_t ref) {
  return (static_cast<uint64_t>(std::bit_cast<uint32_t>(tn)) << 32) | static_cast<uint32_t>(ref);
}
inline int32_t RefOf(Key k) { return static_cast<int32_t>(static_cast<uint32_t>(k)); }
inline float TnOf(Key k) { return std::bit_cast<float>(static_cast<uint32_t>(k >> 32)); }
inline void Order(Key& a, Key& b) {
  const Key lo = a < b ? a : b, hi = a < b ? b : a;
  a = lo;
  b = hi;
}

// The limit as a float not below it (+inf for DBL_MAX).
inline float LimitUp(double limit) {
  if (limit > FLT_MAX) return HUGE_VALF;
  float f = static_cast<float>(limit);
  if (static_cast<double>(f) < limit) f = std::nextafter(f, HUGE_VALF);
  return f;
}

// The ray in the hierarchy's frame: origin relative to the centre and
// inverse direction in T, and per axis the rows of the box sides met first
// and last.  The float test where SSE2 is missing, and the double test for
// origins beyond the float radius and directions with a component in
// (0, kFloatDir).
template <class T>
struct ScalarRay {
  T o[3], inv[3];
  int near[3], far[3];

  // Children of the node the ray meets before `limit`: a bit per child,
  // their entry distances (>= +0, rounded down to float) in tn[].
  inline int Enter(const TDBvhNode& nd, float limit, float tn[4]) const {
    int mask = 0;
    for (int k = 0; k < 4; ++k) {
      const T nx = (nd.b[near[0]][k] - o[0]) * inv[0], fx = (nd.b[far[0]][k] - o[0]) * inv[0];
      const T ny = (nd.b[near[1]][k] - o[1]) * inv[1], fy = (nd.b[far[1]][k] - o[1]) * inv[1];
      const T nz = (nd.b[near[2]][k] - o[2]) * inv[2], fz = (nd.b[far[2]][k] - o[2]) * inv[2];
      const T n = std::max(T{0}, std::max(std::max(nx, ny), nz));
      const T f = std::min(std::min(fx, fy), std::min(fz, static_cast<T>(limit)));
      if constexpr (std::is_same_v<T, float>) tn[k] = n;
      else tn[k] = Down(n);
      mask |= (n <= f) << k;
    }
    return mask;
  }
};
using DoubleRay = ScalarRay<double>;

#if defined(__SSE2__)
// The float test, the four children at once: origin and inverse direction
// in all four lanes.
struct FloatRay {
  __m128 o[3], inv[3];
  int near[3], far[3];

  // As ScalarRay<float>::Enter, in the same operations.
  inline int Enter(const TDBvhNode& nd, float limit, float tn[4]) const {
    const __m128 nx = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(nd.b[near[0]]), o[0]), inv[0]);
    const __m128 ny = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(nd.b[near[1]]), o[1]), inv[1]);
    const __m128 nz = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(nd.b[near[2]]), o[2]), inv[2]);
    const __m128 fx = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(nd.b[far[0]]), o[0]), inv[0]);
    const __m128 fy = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(nd.b[far[1]]), o[1]), inv[1]);
    const __m128 fz = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(nd.b[far[2]]), o[2]), inv[2]);
    // maxps gives its second operand on equal zeros: +0, never -0
    const __m128 n = _mm_max_ps(_mm_max_ps(nx, ny), _mm_max_ps(nz, _mm_setzero_ps()));
    const __m128 f = _mm_min_ps(_mm_min_ps(fx, fy), _mm_min_ps(fz, _mm_set1_ps(limit)));
    _mm_store_ps(tn, n);
    return _mm_movemask_ps(_mm_cmple_ps(n, f));
  }
};
#else
using FloatRay = ScalarRay<float>;
#endif

// Bits set in a 4-bit mask (popcount is a library call below SSE4.2).
constexpr int kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// The descent, front to back, with the ray's box test `s`.
template <bool kFirst, class Ray>
inline void Descend(const TDBvh* b, TDHNode* h, TDRNode* r, const Ray& s) {
  // the last blocker first: a blocked leg often meets the wall the one
  // before it met.  Its hit ends a first-hit search at once and lowers the
  // nearest-hit search's limit; its test again in the descent is refused
  // (not nearer than itself), so the answer does not depend on it.
  if (TDObject* last = b->last) {
    if (InterSect[last->kind](h, r, last) && kFirst) return;
  }
  if constexpr (kFirst) {
    // any accepted hit ends the search: children in slot order, the limit
    // fixed, the deferred subtrees by reference alone
    const float limit = LimitUp(r->length);
    int32_t stack[kStack];
    int sp = 0;
    int32_t cur = 0;
    for (;;) {
      if (cur < 0) {
        TDObject* obj = b->objs[~cur];
        if (InterSect[obj->kind](h, r, obj)) {
          b->last = obj;
          return;
        }
      } else {
        const TDBvhNode& nd = b->nodes[cur];
        alignas(16) float tn[4];
        int mask = s.Enter(nd, limit, tn);
        if (mask != 0) {
          cur = nd.ref[__builtin_ctz(static_cast<unsigned>(mask))];
          for (mask &= mask - 1; mask != 0; mask &= mask - 1)
            stack[sp++] = nd.ref[__builtin_ctz(static_cast<unsigned>(mask))];
          continue;
        }
      }
      if (sp == 0) return;
      cur = stack[--sp];
    }
  }
  Key stack[kStack];
  int sp = 0;
  float limit = LimitUp(r->length);
  int32_t cur = 0;
  for (;;) {
    if (cur < 0) {
      // test the leaf's object
      TDObject* obj = b->objs[~cur];
      if (InterSect[obj->kind](h, r, obj)) limit = LimitUp(r->length);
    } else {
      // enter the children the ray meets
      const TDBvhNode& nd = b->nodes[cur];
      alignas(16) float tn[4];
      const int mask = s.Enter(nd, limit, tn);
      if (mask != 0) {
        const int count = kBits[mask];
        if (count == 1) {
          cur = nd.ref[__builtin_ctz(static_cast<unsigned>(mask))];
          continue;
        }
        if (count == 2) {
          const int j = __builtin_ctz(static_cast<unsigned>(mask));
          const int l = __builtin_ctz(static_cast<unsigned>(mask & (mask - 1)));
          Key a = MakeKey(tn[j], nd.ref[j]), c = MakeKey(tn[l], nd.ref[l]);
          Order(a, c);
          stack[sp++] = c;
          cur = RefOf(a);
          continue;
        }
        // missed children sort last and are not pushed
        Key k[4];
        for (int j = 0; j < 4; ++j) k[j] = (mask >> j) & 1 ? MakeKey(tn[j], nd.ref[j]) : ~Key{0};
        Order(k[0], k[1]);
        Order(k[2], k[3]);
        Order(k[0], k[2]);
        Order(k[1], k[3]);
        Order(k[1], k[2]);
        for (int j = count - 1; j > 0; --j) stack[sp++] = k[j];
        cur = RefOf(k[0]);
        continue;
      }
    }
    // next deferred subtree still before the current limit
    do {
      if (sp == 0) {
        if (r->hit) b->last = h->hitobj;
        return;
      }
      --sp;
    } while (TnOf(stack[sp]) > limit);
    cur = RefOf(stack[sp]);
  }
}

}  // namespace

void BvhTraversal(const TDBvh* b, TDHNode* h, TDRNode* r, bool first) {
  if (!b || b->nobjs == 0) return;
  const double o[3] = {r->o.x - b->c[0], r->o.y - b->c[1], r->o.z - b->c[2]};
  const double d[3] = {r->d.x, r->d.y, r->d.z};
  bool fl = true;
  for (int a = 0; a < 3; ++a) {
    const double ad = std::fabs(d[a]);
    fl = fl && std::fabs(o[a]) <= b->fradius && (ad == 0 || ad >= kFloatDir);
  }
  if (fl) {
    FloatRay s;
    for (int a = 0; a < 3; ++a) {
      const float inv = d[a] == 0 ? kHugeInverseF : static_cast<float>(1 / d[a]);
#if defined(__SSE2__)
      s.o[a] = _mm_set1_ps(static_cast<float>(o[a]));
      s.inv[a] = _mm_set1_ps(inv);
#else
      s.o[a] = static_cast<float>(o[a]);
      s.inv[a] = inv;
#endif
      s.near[a] = inv >= 0 ? a : 3 + a;
      s.far[a] = inv >= 0 ? 3 + a : a;
    }
    if (first) Descend<true>(b, h, r, s);
    else Descend<false>(b, h, r, s);
    return;
  }
  DoubleRay s;
  for (int a = 0; a < 3; ++a) {
    s.o[a] = o[a];
    s.inv[a] = d[a] == 0 ? kHugeInverse : 1 / d[a];
    s.near[a] = s.inv[a] >= 0 ? a : 3 + a;
    s.far[a] = s.inv[a] >= 0 ? 3 + a : a;
  }
  if (first) Descend<true>(b, h, r, s);
  else Descend<false>(b, h, r, s);
}

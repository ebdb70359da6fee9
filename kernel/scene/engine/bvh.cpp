// Bounding-volume hierarchy of an obstruction scene (see the header's note).
#include "kernel/scene/engine/bvh.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#define KOLV_BVH_AVX2 1
#endif

#include "kernel/base/zumem.h"
#include "kernel/scene/engine/bv.h"
#include "kernel/scene/engine/int.h"
#include "kernel/scene/engine/int_flat.h"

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

// W children: their boxes by rows (low x, y, z, high x, y, z), one column
// per child, and their references (node index, ~leaf index, or 0 for an
// empty slot, whose box is empty: low +inf, high -inf).
template <int W>
struct alignas(64) TDBvhNodeW {
  float b[6][W];
  int32_t ref[W];
};
using TDBvhNode = TDBvhNodeW<4>;
static_assert(sizeof(TDBvhNodeW<4>) == 128, "two cache lines per node");
static_assert(sizeof(TDBvhNodeW<8>) == 256, "four cache lines per node");

int bvh_wide = 1;

struct TDBvh {
  void* nodes;        // TDBvhNodeW<width>, aligned inside `block`
  void* block;
  size_t blockbytes;
  int nnodes;
  int width;          // children per node: 4 or 8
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

// Objects Collect would take from a universe, sub-scenes flattened (the
// room to reserve: growing the array copied it some ten times).
size_t CountLeaves(const TDUnivers* u) {
  size_t n = 0;
  for (const TDObject* o = u->objects; o; o = o->next) {
    if (o->kind != KIND_MACRO) {
      ++n;
      continue;
    }
    const TDMacro* m = static_cast<const TDMacro*>(o->record);
    if (m->head) n += CountLeaves(m->head);
  }
  return n;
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

template <int W>
struct Builder {
  std::vector<Prim>& prims;
  std::vector<BNode> bnodes;
  std::vector<TDBvhNodeW<W>> nodes;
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
    // the union of the two halves' boxes is the range's box, exactly
    Box3 box = BoxOfRef(l);
    box.Add(BoxOfRef(r));
    BNode& node = bnodes[index];
    node.ref[0] = l;
    node.ref[1] = r;
    node.box = box;
    return index;
  }

  Box3 BoxOfRef(int32_t ref) const {
    if (ref >= 0) return bnodes[ref].box;
    return BoxOf(~ref, ~ref + 1);
  }

  // The wide node over the binary reference `ref` (a node, or a lone leaf
  // at the root): the binary node's children, the largest inner child
  // opened up until there are W.
  int32_t Collapse(int32_t ref) {
    int32_t kids[W];
    int n = 0;
    if (ref < 0) {
      kids[n++] = ref;
    } else {
      kids[n++] = bnodes[ref].ref[0];
      kids[n++] = bnodes[ref].ref[1];
    }
    while (n < W) {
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
    int32_t refs[W] = {};
    for (int k = 0; k < n; ++k) refs[k] = kids[k] < 0 ? kids[k] : Collapse(kids[k]);
    TDBvhNodeW<W>& node = nodes[index];
    for (int k = 0; k < W; ++k) {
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

// The tree of W-wide nodes over the leaves (ordered by the build) in one
// aligned block.
template <int W>
void Lay(TDBvh* b, std::vector<Prim>& prims) {
  using Node = TDBvhNodeW<W>;
  Builder<W> bl{prims, {}, {}, b->c, b->widen};
  bl.bnodes.reserve(prims.size());
  const int32_t broot = bl.Build(0, b->nobjs, 0);
  // each wide node stands for a binary one of its own (or the lone leaf)
  bl.nodes.reserve(bl.bnodes.size() + 1);
  bl.Collapse(broot);  // the root is node 0
  b->nnodes = static_cast<int>(bl.nodes.size());
  b->blockbytes = static_cast<size_t>(b->nnodes) * sizeof(Node) + alignof(Node);
  b->block = ZuMemAlloc(b->blockbytes);
  const uintptr_t at = (reinterpret_cast<uintptr_t>(b->block) + alignof(Node) - 1) &
                       ~static_cast<uintptr_t>(alignof(Node) - 1);
  Node* nodes = reinterpret_cast<Node*>(at);
  std::copy(bl.nodes.begin(), bl.nodes.end(), nodes);
  b->nodes = nodes;
}

}  // namespace

int BvhWideAvailable() {
#if defined(KOLV_BVH_AVX2)
  static const int avx2 = __builtin_cpu_supports("avx2") ? 1 : 0;
  return avx2;
#else
  return 0;
#endif
}

int BvhWidth(const TDBvh* b) { return b ? b->width : 0; }

TDBvh* BvhBuild(TDMacro* scene, int* route) {
  std::vector<Prim> prims;
  prims.reserve(CountLeaves(scene->head));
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
  b->width = bvh_wide && BvhWideAvailable() ? 8 : 4;
  if (prims.empty()) return b;
  if (b->width == 8) Lay<8>(b, prims);
  else Lay<4>(b, prims);
  b->objs = static_cast<TDObject**>(ZuMemAllocArray(b->nobjs, sizeof(TDObject*)));
  for (int i = 0; i < b->nobjs; ++i) b->objs[i] = prims[i].obj;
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

// The limit as a float not below it (+inf for DBL_MAX).  The next float
// up by its bits (no library call: this runs at every accepted hit): one
// more in magnitude above 0, one less below, the least subnormal after 0.
inline float LimitUp(double limit) {
  if (limit > FLT_MAX) return HUGE_VALF;
  float f = static_cast<float>(limit);
  if (static_cast<double>(f) < limit) {
    if (f == 0) return std::numeric_limits<float>::denorm_min();
    const uint32_t u = std::bit_cast<uint32_t>(f);
    f = std::bit_cast<float>(f > 0 ? u + 1 : u - 1);
  }
  return f;
}

// The ray in the hierarchy's frame: origin relative to the centre and
// inverse direction in T, and per axis the rows of the box sides met first
// and last.  The float test where SSE2 is missing, and the double test for
// origins beyond the float radius and directions with a component in
// (0, kFloatDir).
template <class T, int W>
struct ScalarRay {
  static constexpr int kWidth = W;
  T o[3], inv[3];
  int near[3], far[3];

  // Children of the node the ray meets before `limit`: a bit per child,
  // their entry distances (>= +0, rounded down to float) in tn[].
  inline int Enter(const TDBvhNodeW<W>& nd, float limit, float tn[W]) const {
    int mask = 0;
    for (int k = 0; k < W; ++k) {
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
template <int W>
using DoubleRay = ScalarRay<double, W>;

#if defined(__SSE2__)
// The float test, the four children at once: origin and inverse direction
// in all four lanes.
struct FloatRay {
  static constexpr int kWidth = 4;
  __m128 o[3], inv[3];
  int near[3], far[3];

  // As ScalarRay<float, 4>::Enter, in the same operations.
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
using FloatRay = ScalarRay<float, 4>;
#endif

namespace sse {
#include "kernel/scene/engine/bvh_walk.inc"
}  // namespace sse

#if defined(KOLV_BVH_AVX2)
// The 8-wide walk: everything in this region is compiled for AVX2 and runs
// only where BvhWideAvailable() says the processor has it.
#pragma GCC push_options
#pragma GCC target("avx2")
// The float test of an 8-wide node with AVX2, chosen at run time: the
// operations of FloatRay, eight lanes.
struct FloatRay8 {
  static constexpr int kWidth = 8;
  __m256 o[3], inv[3];
  int near[3], far[3];

  inline int Enter(const TDBvhNodeW<8>& nd, float limit, float tn[8]) const {
    const __m256 nx = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(nd.b[near[0]]), o[0]), inv[0]);
    const __m256 ny = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(nd.b[near[1]]), o[1]), inv[1]);
    const __m256 nz = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(nd.b[near[2]]), o[2]), inv[2]);
    const __m256 fx = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(nd.b[far[0]]), o[0]), inv[0]);
    const __m256 fy = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(nd.b[far[1]]), o[1]), inv[1]);
    const __m256 fz = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(nd.b[far[2]]), o[2]), inv[2]);
    const __m256 n = _mm256_max_ps(_mm256_max_ps(nx, ny), _mm256_max_ps(nz, _mm256_setzero_ps()));
    const __m256 f = _mm256_min_ps(_mm256_min_ps(fx, fy), _mm256_min_ps(fz, _mm256_set1_ps(limit)));
    _mm256_store_ps(tn, n);
    return _mm256_movemask_ps(_mm256_cmp_ps(n, f, _CMP_LE_OQ));
  }
};

namespace avx2 {
#include "kernel/scene/engine/bvh_walk.inc"
}  // namespace avx2

void FloatWalk8(const TDBvh* b, TDHNode* h, TDRNode* r, bool first, const double o[3],
                                        const double d[3]) {
  FloatRay8 s;
  for (int a = 0; a < 3; ++a) {
    const float inv = d[a] == 0 ? kHugeInverseF : static_cast<float>(1 / d[a]);
    s.o[a] = _mm256_set1_ps(static_cast<float>(o[a]));
    s.inv[a] = _mm256_set1_ps(inv);
    s.near[a] = inv >= 0 ? a : 3 + a;
    s.far[a] = inv >= 0 ? 3 + a : a;
  }
  if (first) avx2::Descend<true>(b, h, r, s);
  else avx2::Descend<false>(b, h, r, s);
}
#pragma GCC pop_options
#endif

// The float ray of the hierarchy's frame in the lanes of `Ray`.
template <class Ray, class Splat>
inline void FloatSetup(Ray* s, const double o[3], const double d[3], Splat splat) {
  for (int a = 0; a < 3; ++a) {
    const float inv = d[a] == 0 ? kHugeInverseF : static_cast<float>(1 / d[a]);
    splat(&s->o[a], static_cast<float>(o[a]));
    splat(&s->inv[a], inv);
    s->near[a] = inv >= 0 ? a : 3 + a;
    s->far[a] = inv >= 0 ? 3 + a : a;
  }
}

template <int W>
void DoubleWalk(const TDBvh* b, TDHNode* h, TDRNode* r, bool first, const double o[3], const double d[3]) {
  DoubleRay<W> s;
  for (int a = 0; a < 3; ++a) {
    s.o[a] = o[a];
    s.inv[a] = d[a] == 0 ? kHugeInverse : 1 / d[a];
    s.near[a] = s.inv[a] >= 0 ? a : 3 + a;
    s.far[a] = s.inv[a] >= 0 ? 3 + a : a;
  }
  if (first) sse::Descend<true>(b, h, r, s);
  else sse::Descend<false>(b, h, r, s);
}

void FloatWalk4(const TDBvh* b, TDHNode* h, TDRNode* r, bool first, const double o[3], const double d[3]) {
  FloatRay s;
#if defined(__SSE2__)
  FloatSetup(&s, o, d, [](__m128* v, float x) { *v = _mm_set1_ps(x); });
#else
  FloatSetup(&s, o, d, [](float* v, float x) { *v = x; });
#endif
  if (first) sse::Descend<true>(b, h, r, s);
  else sse::Descend<false>(b, h, r, s);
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
#if defined(KOLV_BVH_AVX2)
  if (b->width == 8) {
    if (fl) FloatWalk8(b, h, r, first, o, d);
    else DoubleWalk<8>(b, h, r, first, o, d);
    return;
  }
#endif
  if (fl) FloatWalk4(b, h, r, first, o, d);
  else DoubleWalk<4>(b, h, r, first, o, d);
}

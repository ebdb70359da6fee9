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

#include "kernel/base/command.h"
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

// The float next to a finite f towards minus (sign -1) or plus infinity,
// as nextafter gives it, in integer steps on the bits.
float FloatStep(float f, int sign) {
  if (f == 0) return sign < 0 ? -std::numeric_limits<float>::denorm_min() : std::numeric_limits<float>::denorm_min();
  uint32_t bits = std::bit_cast<uint32_t>(f);
  // away from zero is one up in the magnitude's bits, towards it one down
  bits += (f < 0) == (sign < 0) ? 1 : uint32_t(-1);
  return std::bit_cast<float>(bits);
}

// The largest float not above v, the smallest not below it (v not NaN;
// beyond the float range FLT_MAX and infinity).  The nearest float is at
// most one step off.
float Down(double v) {
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -HUGE_VALF;
  float f = static_cast<float>(v);
  while (static_cast<double>(f) > v) f = FloatStep(f, -1);
  return f;
}
float Up(double v) {
  if (v > FLT_MAX) return HUGE_VALF;
  if (v < -FLT_MAX) return -FLT_MAX;
  float f = static_cast<float>(v);
  while (static_cast<double>(f) < v) f = FloatStep(f, 1);
  return f;
}

// The nodes of the binary tree the build cuts first are two arrays, their
// boxes and their children's references: each then fits a block of the
// kind the plane arrays freed just before (a megabyte for Munich).
struct BRefs {
  int32_t ref[2];
};

// Scratch array of the build from the kernel allocator, released with its
// owner: the allocator's blocks come in huge pages, where a fresh vector of
// a megabyte takes a page fault for every 4 KiB of it.  Elements are not
// constructed; the build writes each before reading it.
template <class T>
class Scratch {
 public:
  static_assert(std::is_trivially_copyable_v<T>);
  explicit Scratch(size_t count)
      : n_(count ? count : 1), p_(static_cast<T*>(ZuMemAllocArray(n_, sizeof(T)))) {}
  ~Scratch() { ZuMemFreeArray(p_, n_, sizeof(T)); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  T* data() { return p_; }

 private:
  size_t n_;
  T* p_;
};

// How Split cut a range: the first index of the right part, and the boxes
// of the two parts' centres where the binning gave them.
struct Cut {
  int at;
  bool centres;
  Box3 lcb, rcb;
};

template <int W>
struct Builder {
  Prim* prims;
  double (*ctr)[3];        // the prims' centres, moved with them
  Box3* bbox;              // binary nodes, n - 1 for n prims
  BRefs* bref;
  int nbnodes;
  TDBvhNodeW<W>* nodes;    // the laid-out tree, in the order Collapse numbers
  int nnodes;
  const double* c;
  double widen;

  Box3 BoxOf(int begin, int end) const {
    Box3 b;
    for (int i = begin; i < end; ++i) b.Add(prims[i].lo, prims[i].hi);
    return b;
  }

  Box3 CentreBox(int begin, int end) const {
    Box3 cb;
    for (int i = begin; i < end; ++i) cb.Add(ctr[i], ctr[i]);
    return cb;
  }

  // Halves [begin, end) by count along axis ax (the centres' order).
  int Median(int begin, int end, int ax) {
    const int half = begin + (end - begin) / 2;
    auto by_centre = [ax](const Prim& a, const Prim& b) { return a.Centre(ax) < b.Centre(ax); };
    std::nth_element(prims + begin, prims + half, prims + end, by_centre);
    for (int i = begin; i < end; ++i)
      for (int a = 0; a < 3; ++a) ctr[i][a] = prims[i].Centre(a);
    return half;
  }

  // Cut of [begin, end), whose centres span cb.  A cut by the heuristic
  // also gives the parts' centre boxes (min and max are exact, so they are
  // the boxes a pass over each part would find).
  Cut Split(int begin, int end, int depth, const Box3& cb) {
    Cut cut{0, false, {}, {}};
    int ax = 0;
    for (int a = 1; a < 3; ++a)
      if (cb.hi[a] - cb.lo[a] > cb.hi[ax] - cb.lo[ax]) ax = a;
    const double ext = cb.hi[ax] - cb.lo[ax];
    if (!(ext > 0) || depth >= kSahDepth) {
      cut.at = Median(begin, end, ax);
      return cut;
    }
    Box3 bins[kBins], cbins[kBins];
    int counts[kBins] = {};
    const double scale = kBins / ext, base = cb.lo[ax];
    auto bin_of = [&](const double* q) {
      int b = static_cast<int>((q[ax] - base) * scale);
      return std::clamp(b, 0, kBins - 1);
    };
    // bin the centres; a run of neighbours in one bin (the ranges come
    // out of earlier cuts in order) is gathered in registers first: a bound
    // is the least or greatest of its values in any grouping
    for (int i = begin; i < end;) {
      const int b = bin_of(ctr[i]);
      double lo[3], hi[3], clo[3], chi[3];
      for (int a = 0; a < 3; ++a) {
        lo[a] = prims[i].lo[a];
        hi[a] = prims[i].hi[a];
        clo[a] = chi[a] = ctr[i][a];
      }
      const int first = i;
      for (++i; i < end && bin_of(ctr[i]) == b; ++i)
        for (int a = 0; a < 3; ++a) {
          lo[a] = std::min(lo[a], prims[i].lo[a]);
          hi[a] = std::max(hi[a], prims[i].hi[a]);
          clo[a] = std::min(clo[a], ctr[i][a]);
          chi[a] = std::max(chi[a], ctr[i][a]);
        }
      counts[b] += i - first;
      bins[b].Add(lo, hi);
      cbins[b].Add(clo, chi);
    }
    // the bins in use, in order: a cut after an empty bin costs what the
    // cut after the bin in use below it costs, and is never strictly
    // cheaper, so only cuts after bins in use are weighed
    int used[kBins], m = 0;
    for (int k = 0; k < kBins; ++k)
      if (counts[k]) used[m++] = k;
    // cost of cutting after bin used[t]: left area * count + right area * count
    double right_area[kBins];
    int right_count[kBins];
    Box3 acc;
    int cnt = 0;
    for (int t = m - 1; t > 0; --t) {
      acc.Add(bins[used[t]]);
      cnt += counts[used[t]];
      right_area[t] = acc.Area();
      right_count[t] = cnt;
    }
    Box3 left;
    int lcnt = 0, best = -1;
    double best_cost = HUGE_VAL;
    for (int t = 0; t < m - 1; ++t) {
      left.Add(bins[used[t]]);
      lcnt += counts[used[t]];
      double cost = left.Area() * lcnt + right_area[t + 1] * right_count[t + 1];
      if (cost < best_cost) {
        best_cost = cost;
        best = used[t];
      }
    }
    if (best < 0) {
      cut.at = Median(begin, end, ax);
      return cut;
    }
    // partition from both ends, the left part's bins first
    int i = begin, j = end;
    for (;;) {
      while (i != j && bin_of(ctr[i]) <= best) ++i;
      if (i == j) break;
      --j;
      while (i != j && bin_of(ctr[j]) > best) --j;
      if (i == j) break;
      std::swap(prims[i], prims[j]);
      for (int a = 0; a < 3; ++a) std::swap(ctr[i][a], ctr[j][a]);
      ++i;
    }
    cut.at = i;
    cut.centres = true;
    for (int t = 0; t < m; ++t) (used[t] <= best ? cut.lcb : cut.rcb).Add(cbins[used[t]]);
    return cut;
  }

  // Reference of the binary subtree over [begin, end), whose centres span cb.
  int32_t Build(int begin, int end, int depth, const Box3& cb) {
    if (end - begin == 1) return ~begin;
    const Cut cut = Split(begin, end, depth, cb);
    const int32_t index = nbnodes++;
    const int32_t l = Build(begin, cut.at, depth + 1, cut.centres ? cut.lcb : CentreBox(begin, cut.at));
    const int32_t r = Build(cut.at, end, depth + 1, cut.centres ? cut.rcb : CentreBox(cut.at, end));
    // the union of the two halves' boxes is the range's box, exactly
    Box3 box = BoxOfRef(l);
    box.Add(BoxOfRef(r));
    bref[index].ref[0] = l;
    bref[index].ref[1] = r;
    bbox[index] = box;
    return index;
  }

  Box3 BoxOfRef(int32_t ref) const {
    if (ref >= 0) return bbox[ref];
    return BoxOf(~ref, ~ref + 1);
  }

  // The children of the wide node over the binary reference `ref` (a node,
  // or a lone leaf at the root): the binary node's children, the largest
  // inner child opened up until there are W; their count.
  int Open(int32_t ref, int32_t kids[W]) const {
    int n = 0;
    if (ref < 0) {
      kids[n++] = ref;
    } else {
      kids[n++] = bref[ref].ref[0];
      kids[n++] = bref[ref].ref[1];
    }
    while (n < W) {
      int open = -1;
      double area = -1;
      for (int k = 0; k < n; ++k) {
        if (kids[k] < 0) continue;
        const double a = bbox[kids[k]].Area();
        if (a > area) {
          area = a;
          open = k;
        }
      }
      if (open < 0) break;
      const BRefs& bn = bref[kids[open]];
      kids[open] = bn.ref[0];
      kids[n++] = bn.ref[1];
    }
    return n;
  }

  // Wide nodes Collapse makes of `ref`.
  int Count(int32_t ref) const {
    int32_t kids[W];
    const int n = Open(ref, kids);
    int count = 1;
    for (int k = 0; k < n; ++k)
      if (kids[k] >= 0) count += Count(kids[k]);
    return count;
  }

  // Lays out the wide node over `ref` and, after it, its subtrees in slot
  // order; its index.
  int32_t Collapse(int32_t ref) {
    int32_t kids[W];
    const int n = Open(ref, kids);
    const int32_t index = nnodes++;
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

// The tree of W-wide nodes over the leaves (ordered by the build), laid
// out in place in one aligned block.
template <int W>
void Lay(TDBvh* b, std::vector<Prim>& prims) {
  using Node = TDBvhNodeW<W>;
  const size_t n = prims.size();
  Scratch<double[3]> ctr(n);
  Scratch<Box3> bbox(n - 1);
  Scratch<BRefs> bref(n - 1);
  Builder<W> bl{prims.data(), ctr.data(), bbox.data(), bref.data(), 0, nullptr, 0, b->c, b->widen};
  for (size_t i = 0; i < n; ++i)
    for (int a = 0; a < 3; ++a) bl.ctr[i][a] = prims[i].Centre(a);
  const int32_t broot = bl.Build(0, b->nobjs, 0, bl.CentreBox(0, b->nobjs));
  b->nnodes = bl.Count(broot);
  b->blockbytes = static_cast<size_t>(b->nnodes) * sizeof(Node) + alignof(Node);
  b->block = ZuMemAlloc(b->blockbytes);
  const uintptr_t at = (reinterpret_cast<uintptr_t>(b->block) + alignof(Node) - 1) &
                       ~static_cast<uintptr_t>(alignof(Node) - 1);
  bl.nodes = reinterpret_cast<Node*>(at);
  bl.Collapse(broot);  // the root is node 0
  b->nodes = bl.nodes;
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
  CommandRelease drop([b] { BvhDestroy(b); });  // a build refused on the way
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

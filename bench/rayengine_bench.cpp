// Ray-engine benchmark: scene build time and occlusion queries per second
// between street-level points, on the Munich reference city and on
// synthetic grids of 100, 1000 and 10000 buildings; the same rays against
// the same geometry (walls and roofs as triangles) through Intel Embree
// where it is installed, with our throughput as a ratio of Embree's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/embree_city.h"
#include "testsupport/munich_city.h"
#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/physics.h"
#include "kernel/base/zumem.h"
#include "kernel/propagation/propinit.h"
#include "kernel/scene/city.h"
#include "kernel/scene/engine/bv.h"
#include "kernel/scene/engine/bvh.h"
#include "kernel/scene/engine/ctrl.h"
#include "kernel/scene/engine/his.h"
#include "kernel/scene/engine/hit.h"
#include "kernel/scene/engine/int.h"
#include "kernel/scene/engine/plane.h"
#include "kernel/scene/engine/robj.h"
#include "kernel/scene/engine/rtime.h"
#include "kernel/scene/engine/subdiv.h"
#include "kernel/scene/engine/trace.h"
#include "kernel/scene/engine/uni.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/ground.h"
#include "kernel/scene/point.h"
#include "kernel/scene/rayo.h"
#include "kernel/scene/tree.h"


namespace {

// ---- cities ----------------------------------------------------------

using bench_city::Building;
#ifdef KOLV_HAVE_EMBREE
using bench_city::EmbreeScene;
using bench_city::ReleaseEmbree;
#endif

struct City {
  std::string name;
  std::vector<Building> buildings;
  double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
  void Box() {
    for (const Building& b : buildings)
      for (const TDVector3& p : b.ring) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
      }
  }
};

City LoadMunich() {
  City c;
  c.name = "munich";
  if (!bench_city::LoadMunichBuildings(&c.buildings)) {
    fprintf(stderr, "rayengine_bench: %s not found: the Munich cases are skipped\n", kMunich.c_str());
    return c;
  }
  c.Box();
  return c;
}

// n rectangular blocks of 20 x 20 m on a 40 m pitch, heights 8..40 m.
City Grid(int n) {
  City c;
  c.name = "grid" + std::to_string(n);
  std::mt19937 rng(n);
  std::uniform_real_distribution<double> H(8, 40);
  int cols = int(std::ceil(std::sqrt(double(n))));
  for (int i = 0; i < n; ++i) {
    double x = 40.0 * (i % cols), y = 40.0 * (i / cols);
    Building b;
    b.ring = {{x, y, 0}, {x + 20, y, 0}, {x + 20, y + 20, 0}, {x, y + 20, 0}};
    b.height = H(rng);
    c.buildings.push_back(b);
  }
  c.Box();
  return c;
}

const City& GetCity(int which) {
  static std::map<int, std::unique_ptr<City>> cities;
  auto& p = cities[which];
  if (!p) p = std::make_unique<City>(which == 0 ? LoadMunich() : Grid(which));
  return *p;
}

// ---- our engine ------------------------------------------------------

// The kernel start-up, engine included, once per process.
void EngineUp() {
  static bool up = false;
  if (up) return;
  up = true;
  KernelInit(ERR_SINK_STDERR, 4);
}

// The city as the kernel's environment: one flattop entity per building
// with its corners, and the corner and segment arrays the environment
// update derives from them (every ring closed, walls up to foot + height).
void ToEnvironment(const City& c) {
  if (!pcity) CityCreate();
  CityClear();
  pcity->entities = ListCreate1(EntityDestroyData);
  int n = 0;
  for (const Building& b : c.buildings) n += int(b.ring.size());
  pcity->npoints = pcity->nsegments = n;
  pcity->points = static_cast<TDPoint**>(ZuMemAllocArray(size_t(n), sizeof(TDPoint*)));
  pcity->segments = static_cast<TDSegment**>(ZuMemAllocArray(size_t(n), sizeof(TDSegment*)));
  int k = 0;
  for (const Building& b : c.buildings) {
    TDEntity* e = EntityCreate(ENTITY_FLATTOP);
    TDFlattop* f = FlattopCreate();
    f->groundheight = b.ground;
    f->height = b.height;
    e->object = f;
    ListAppend(pcity->entities, ItemCreate(e));
    const int first = k;
    for (const TDVector3& q : b.ring) {
      TDPoint* p = PointCreate();
      *p = TDPoint{};
      p->x = q.x;
      p->y = q.y;
      p->z = b.ground + b.height;
      p->index = k;
      ListAppend(f->corners, ItemCreate(p));
      pcity->points[k++] = p;
    }
    for (int i = first; i < k; ++i) {
      TDPoint* end = pcity->points[i + 1 < k ? i + 1 : first];
      pcity->segments[i] = SegmentCreate(e, pcity->points[i], end, i, 0);
      pcity->segments[i]->top = b.ground + b.height;
    }
  }
}

// The environment's obstruction scene of the city (RayoSceneCreate), taken
// out of the environment record so that several cities can be kept.
TDMacro* BuildScene(const City& c) {
  ToEnvironment(c);
  RayoSceneCreate(pcity, 0);
  TDMacro* m = pcity->scene;
  pcity->scene = nullptr;
  return m;
}

TDMacro* Scene(int which) {
  static std::map<int, TDMacro*> scenes;
  EngineUp();
  TDMacro*& m = scenes[which];
  if (!m) m = BuildScene(GetCity(which));
  return m;
}

// ---- queries -------------------------------------------------------------

struct Query {
  TDVector3 o, d;
  double len;
};

// Street-level points (1.5 m) outside every building: a ray straight down
// from above the city must not meet a roof.
bool StreetLevel(TDMacro* m, double x, double y) {
  TDRay r{{x, y, 500}, {0, 0, -1}, 500 - 1.5, 1};
  TDHit h{0, 0, nullptr};
  return TraceRay(m, &r, &h) == 1;
}

// 65536 pairs: `near` keeps the second point within 250 m of the first.
const std::vector<Query>& Queries(int which, bool near) {
  static std::map<int, std::vector<Query>> all;
  std::vector<Query>& q = all[which * 2 + near];
  if (!q.empty()) return q;
  const City& c = GetCity(which);
  TDMacro* m = Scene(which);
  std::mt19937 rng(12345 + which);
  std::uniform_real_distribution<double> U(0, 1);
  auto point = [&](TDVector3* p) {
    do {
      *p = {c.xmin + U(rng) * (c.xmax - c.xmin), c.ymin + U(rng) * (c.ymax - c.ymin), 1.5};
    } while (!StreetLevel(m, p->x, p->y));
  };
  while (q.size() < 65536) {
    TDVector3 a, b;
    point(&a);
    if (near) {
      do {
        double r = 250 * std::sqrt(U(rng)), phi = 2 * kPi * U(rng);
        b = {a.x + r * std::cos(phi), a.y + r * std::sin(phi), 1.5};
      } while (b.x < c.xmin || b.x > c.xmax || b.y < c.ymin || b.y > c.ymax || !StreetLevel(m, b.x, b.y));
    } else {
      point(&b);
    }
    TDVector3 d{b.x - a.x, b.y - a.y, b.z - a.z};
    double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len < 1) continue;
    q.push_back({a, {d.x / len, d.y / len, d.z / len}, len});
  }
  return q;
}

// One occlusion query through our engine: 1 when the segment is clear.
int OursClear(TDMacro* m, const Query& x) {
  TDRay r{x.o, x.d, x.len, 1};
  TDHit h{0, 0, nullptr};
  return TraceRay(m, &r, &h);
}

// Runs queries [0, n) of the set; answers the number of clear ones.
[[maybe_unused]] long OursBatch(TDMacro* m, const std::vector<Query>& q, size_t n) {
  long clear = 0;
  for (size_t i = 0; i < n; ++i) clear += OursClear(m, q[i % q.size()]);
  return clear;
}

// ---- Embree ------------------------------------------------------------

#ifdef KOLV_HAVE_EMBREE
EmbreeScene BuildEmbree(const City& c) { return bench_city::BuildEmbree(c.buildings); }

EmbreeScene& Embree(int which) {
  static std::map<int, EmbreeScene> scenes;
  auto it = scenes.find(which);
  if (it == scenes.end()) it = scenes.emplace(which, BuildEmbree(GetCity(which))).first;
  return it->second;
}

// One occlusion query through Embree: 1 when the segment is clear.
int EmbreeClear(const EmbreeScene& e, RTCIntersectContext* ctx, const Query& x) {
  RTCRay r = bench_city::EmbreeRay(x.o, x.d, x.len);
  rtcOccluded1(e.scene, ctx, &r);
  return r.tfar >= 0;  // tfar becomes -inf on a hit
}

long EmbreeBatch(const EmbreeScene& e, const std::vector<Query>& q, size_t n) {
  long clear = 0;
  RTCIntersectContext ctx;
  rtcInitIntersectContext(&ctx);
  for (size_t i = 0; i < n; ++i) clear += EmbreeClear(e, &ctx, q[i % q.size()]);
  return clear;
}
#endif

// ---- memory --------------------------------------------------------------

// Bytes the allocator hands out for a request: its class size, or the
// request itself above the largest class.
size_t Taken(size_t bytes) {
  int k = ZuMemClass(bytes);
  return k < 0 ? bytes : ZuMemClassBytes(k);
}

size_t RecordBytes(const TDObject* o);

// Engine bytes of a scene: universe and macro records, the three plane
// arrays of every universe, every object with its kind record.  The
// sub-scenes of the subdivision are universes of the same chain, reached
// once each through it; their macro objects are counted as records only.
size_t SceneBytes(const TDMacro* m, size_t* objects) {
  size_t b = Taken(sizeof(TDMacro));
  for (const TDUnivers* u = m->head; u; u = u->next) {
    b += Taken(sizeof(TDUnivers));
    if (u->xplanes) b += 3 * Taken((size_t(u->planes) + 2) * sizeof(TDPlaneEntry));
    for (const TDObject* list : {u->objects, u->unbounded})
      for (const TDObject* o = list; o; o = o->next) {
        b += Taken(sizeof(TDObject)) + RecordBytes(o);
        *objects += o->kind != KIND_MACRO;
      }
  }
  return b;
}

size_t RecordBytes(const TDObject* o) {
  switch (o->kind) {
    case KIND_MACRO: return Taken(sizeof(TDMacro));
    case KIND_PLANE: return Taken(sizeof(TDPlane));
    case KIND_TRIANGLE:
    case KIND_PARALLELO: return Taken(sizeof(TDTriangle));
    case KIND_POLYGON: {
      const TDPolygon* p = static_cast<const TDPolygon*>(o->record);
      return Taken(sizeof(TDPolygon)) + Taken(size_t(p->nv) * sizeof(TDVector3));
    }
    case KIND_SPHERE: return Taken(sizeof(TDSphere));
    case KIND_ECYLINDER12:
    case KIND_ECYLINDER: return Taken(sizeof(TDECylinder));
    default: return 0;
  }
}

// ---- benchmarks ------------------------------------------------------

// City argument: 0 Munich, else the number of grid buildings.
void CityArgs(benchmark::internal::Benchmark* b) {
  for (int c : {0, 100, 1000, 10000}) b->Arg(c);
}

// Munich without its data file: said plainly, instead of timing an empty city.
bool MissingCity(benchmark::State& st) {
  if (!GetCity(int(st.range(0))).buildings.empty()) return false;
  st.SkipWithError("no data: ../shared/data/munich/buildings.txt is missing");
  return true;
}

void BM_SceneBuild(benchmark::State& st) {
  EngineUp();
  if (MissingCity(st)) return;
  const City& c = GetCity(int(st.range(0)));
  ToEnvironment(c);
  size_t objects = 0;
  for (auto _ : st) {
    RayoSceneCreate(pcity, 0);
    st.PauseTiming();
    objects = 0;
    for (TDUnivers* u = pcity->scene->head; u; u = u->next) objects += size_t(u->n);
    RayoSceneDestroy(pcity);
    st.ResumeTiming();
  }
  CityClear();
  st.SetLabel(c.name + " (" + std::to_string(c.buildings.size()) + " buildings)");
  st.counters["universe_slots"] = double(objects);
  TDMacro* m = Scene(int(st.range(0)));
  BuildDeferredPlanes(m);  // the cuts the plane walk would make
  int unis = 0, maxn = 0;
  for (TDUnivers* u = m->head; u; u = u->next) unis++, maxn = std::max(maxn, u->n);
  st.counters["universes"] = unis;
  st.counters["root_n"] = m->head->n;
  st.counters["max_n"] = maxn;
  st.counters["depth"] = FindMaxDepth(m);
}
BENCHMARK(BM_SceneBuild)->Apply(CityArgs)->Unit(benchmark::kMillisecond);

// Build time and size of the bounding-volume hierarchy of a prepared
// scene, beside the size of its plane arrays and objects.
void BM_BvhBuild(benchmark::State& st) {
  EngineUp();
  if (MissingCity(st)) return;
  TDMacro* m = Scene(int(st.range(0)));
  size_t bytes = 0;
  int objects = 0;
  for (auto _ : st) {
    int route = 0;
    TDBvh* b = BvhBuild(m, &route);
    st.PauseTiming();
    bytes = BvhBytes(b);
    objects = BvhObjects(b);
    BvhDestroy(b);
    st.ResumeTiming();
  }
  size_t n = 0;
  BuildDeferredPlanes(m);  // the plane walk's arrays, beside the hierarchy
  st.counters["objects"] = objects;
  st.counters["bvh_MB"] = double(bytes) / 1048576.0;
  st.counters["scene_MB"] = double(SceneBytes(m, &n)) / 1048576.0;
  st.SetLabel(GetCity(int(st.range(0))).name);
}
BENCHMARK(BM_BvhBuild)->Apply(CityArgs)->Unit(benchmark::kMillisecond);

// A terrain grid of n x n nodes (2 (n - 1)^2 triangles) built into the
// environment's scene: build time and engine bytes per object.  The reader
// limits grids to TGROUND_MAX_NODES nodes.
void BM_TerrainBuild(benchmark::State& st) {
  EngineUp();
  const int n = int(st.range(0));
  if (!pcity) CityCreate();
  CityClear();
  pcity->entities = ListCreate1(EntityDestroyData);
  TDEntity* e = EntityCreate(ENTITY_GROUND);
  TDTGround* g = TGroundCreate();
  g->corner[0] = {0, 0};
  g->corner[1] = {10.0 * n, 0};
  g->corner[2] = {10.0 * n, 10.0 * n};
  g->corner[3] = {0, 10.0 * n};
  TGroundGridPlace(g, n, n);
  std::mt19937 rng(n);
  std::uniform_real_distribution<double> z(0, 30);
  for (int i = 0; i < g->nnodes; ++i) g->nodes[i].z = z(rng);
  e->object = g;
  pcity->ground = g;
  ListAppend(pcity->entities, ItemCreate(e));
  size_t bytes = 0, objects = 0;
  for (auto _ : st) {
    RayoSceneCreate(pcity, 1);
    st.PauseTiming();
    objects = 0;
    bytes = SceneBytes(pcity->scene, &objects);
    RayoSceneDestroy(pcity);
    st.ResumeTiming();
  }
  CityClear();
  st.SetLabel(std::to_string(n) + "x" + std::to_string(n) + " grid");
  st.counters["objects"] = double(objects);
  st.counters["MB"] = double(bytes) / 1e6;
  st.counters["bytes_per_object"] = objects ? double(bytes) / double(objects) : 0;
}
BENCHMARK(BM_TerrainBuild)->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);

void BM_Occlusion(benchmark::State& st) {
  if (MissingCity(st)) return;
  TDMacro* m = Scene(int(st.range(0)));
  const std::vector<Query>& q = Queries(int(st.range(0)), st.range(1) != 0);
  size_t i = 0;
  long clear = 0;
  for (auto _ : st) clear += OursClear(m, q[i++ % q.size()]);
  st.SetItemsProcessed(int64_t(st.iterations()));
  st.SetLabel(GetCity(int(st.range(0))).name + (st.range(1) ? " near" : " random"));
  st.counters["clear_fraction"] = double(clear) / double(st.iterations());
}
BENCHMARK(BM_Occlusion)->ArgsProduct({{0, 100, 1000, 10000}, {0, 1}});

// Tracing with crowns: the grid city of 1000 buildings with a tree crown
// (radius 4 m at 6 m) in every street crossing, the queries of that city
// (near) lifted to 5 m so that many start or end inside a crown.  Argument
// 1 counts the crowns at each origin (the distance inside their union);
// argument 0 leaves the count out, as the engine did before, to show its
// cost.
void BM_CrownTrace(benchmark::State& st) {
  EngineUp();
  static TDMacro* m = nullptr;
  static int volumes = 0;
  if (!m) {
    const City& c = GetCity(1000);
    ToEnvironment(c);
    for (double x = c.xmin - 10; x <= c.xmax + 10; x += 40)
      for (double y = c.ymin - 10; y <= c.ymax + 10; y += 40) {
        TDEntity* e = EntityCreate(ENTITY_TREE);
        const double pos[3] = {x, y, 6};
        e->object = TreeCreate(pos, 4);
        ListAppend(pcity->entities, ItemCreate(e));
      }
    RayoSceneCreate(pcity, 0);
    m = pcity->scene;
    pcity->scene = nullptr;
    volumes = m->volumes;
  }
  std::vector<Query> q = Queries(1000, true);
  for (Query& x : q) x.o.z = 5, x.d = {x.d.x, x.d.y, 0};
  m->volumes = st.range(0) ? volumes : 0;
  size_t i = 0;
  double inside = 0;
  for (auto _ : st) {
    const Query& x = q[i++ % q.size()];
    TDRay r{x.o, x.d, x.len, 1};
    TDHit h{0, 0, nullptr};
    if (TraceRay(m, &r, &h)) inside += h.inside;
  }
  m->volumes = volumes;
  st.SetItemsProcessed(int64_t(st.iterations()));
  st.SetLabel(st.range(0) ? "origin crowns counted" : "origin count left out");
  st.counters["crowns"] = volumes;
  st.counters["mean_inside_m"] = inside / double(st.iterations());
}
BENCHMARK(BM_CrownTrace)->Arg(0)->Arg(1);

#ifdef KOLV_HAVE_EMBREE
void BM_EmbreeBuild(benchmark::State& st) {
  if (MissingCity(st)) return;
  const City& c = GetCity(int(st.range(0)));
  size_t tris = 0;
  for (auto _ : st) {
    EmbreeScene e = BuildEmbree(c);
    tris = e.triangles;
    st.PauseTiming();
    ReleaseEmbree(&e);
    st.ResumeTiming();
  }
  st.SetLabel(c.name);
  st.counters["triangles"] = double(tris);
}
BENCHMARK(BM_EmbreeBuild)->Apply(CityArgs)->Unit(benchmark::kMillisecond);

void BM_EmbreeOcclusion(benchmark::State& st) {
  if (MissingCity(st)) return;
  Scene(int(st.range(0)));
  const EmbreeScene& e = Embree(int(st.range(0)));
  const std::vector<Query>& q = Queries(int(st.range(0)), st.range(1) != 0);
  RTCIntersectContext ctx;
  rtcInitIntersectContext(&ctx);
  size_t i = 0;
  long clear = 0;
  for (auto _ : st) clear += EmbreeClear(e, &ctx, q[i++ % q.size()]);
  st.SetItemsProcessed(int64_t(st.iterations()));
  st.SetLabel(GetCity(int(st.range(0))).name + (st.range(1) ? " near" : " random"));
  st.counters["clear_fraction"] = double(clear) / double(st.iterations());
}
BENCHMARK(BM_EmbreeOcclusion)->ArgsProduct({{0, 100, 1000, 10000}, {0, 1}});

// The same fixed batch through both engines in one run: queries per second
// of each, their ratio (ours / Embree) and the agreement of the answers.
void BM_Ratio(benchmark::State& st) {
  if (MissingCity(st)) return;
  const int which = int(st.range(0));
  TDMacro* m = Scene(which);
  const EmbreeScene& e = Embree(which);
  const std::vector<Query>& q = Queries(which, st.range(1) != 0);
  const size_t n = q.size() * 4;
  double ours = 0, theirs = 0;
  long clear_ours = 0, clear_theirs = 0, agree = 0;
  for (auto _ : st) {
    auto t0 = std::chrono::steady_clock::now();
    clear_ours = OursBatch(m, q, n);
    auto t1 = std::chrono::steady_clock::now();
    clear_theirs = EmbreeBatch(e, q, n);
    auto t2 = std::chrono::steady_clock::now();
    ours = double(n) / std::chrono::duration<double>(t1 - t0).count();
    theirs = double(n) / std::chrono::duration<double>(t2 - t1).count();
  }
  for (const Query& x : q) agree += OursBatch(m, {x}, 1) == EmbreeBatch(e, {x}, 1);
  st.counters["ours_qps"] = ours;
  st.counters["embree_qps"] = theirs;
  st.counters["ratio"] = ours / theirs;
  st.counters["agree"] = double(agree) / double(q.size());
  st.counters["clear_ours"] = double(clear_ours) / double(n);
  st.counters["clear_embree"] = double(clear_theirs) / double(n);
  st.SetLabel(GetCity(which).name + (st.range(1) ? " near" : " random"));
}
BENCHMARK(BM_Ratio)->ArgsProduct({{0, 100, 1000, 10000}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();

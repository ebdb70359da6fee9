// Ray-path search benchmark on the Munich reference city: the transmitter at
// the standard site (1281.36, 1381.27), 13 m (and 40 m) above ground,
// receivers 1.5 m above ground every 5 m over the 1 km x 1 km square around
// it, line of sight, two reflections and one vertical diffraction, one
// thread, path records counted and hashed but not written.  Reports the
// wall and CPU time of the run, the peak resident memory of the process, the
// paths, traces, sweeps and candidates of the run and a hash of the records
// (types, indices, positions, distances, lengths, angles of every point in
// record order), with the receiver prefilter on and, as the reference, off.
// The runs on a 50 m receiver grid are the reduced 40 m case, quick enough
// to compare prefilter on and off by their hashes.  Each case runs with the
// ray engine's bounding-volume hierarchy and, as the reference in the same
// run, with the plane walk (the same records hash).  BM_Replay logs the
// rays a search gives the engine and replays them through the hierarchy's
// nearest-hit and first-hit entries and through the plane walk, and where
// Embree is installed through its nearest-hit and occlusion queries.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>
#include <vector>
#include <cstdio>
#include <string>

#include "bench/embree_city.h"
#include "testsupport/env_load.h"
#include "testsupport/munich_city.h"
#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/physics.h"
#include "kernel/base/token.h"
#include "kernel/propagation/compute.h"
#include "kernel/propagation/pathcheck.h"
#include "kernel/propagation/propinit.h"
#include "kernel/propagation/vgraph.h"
#include "kernel/scene/antenna.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/engine/ctrl.h"
#include "kernel/scene/engine/trace.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/loclist.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/rpp.h"
#include "testsupport/peak_memory.h"

namespace {

constexpr double kSiteX = 1281.36, kSiteY = 1381.27;

bool LoadMunich() {
  static int loaded = -1;
  if (loaded >= 0) return loaded == 1;
  KernelInit(ERR_SINK_STDERR, 4);
  const std::string text = MunichEnvironment();
  loaded = 0;
  if (text.empty()) return false;
  if (ReadEnvironmentText(text) != 1) return false;
  CityUpdate(0);
  loaded = 1;
  return true;
}

TDAntenna* Antenna(int role) {
  TDAntenna* a = AntennaCreate(role);
  a->type = ANTENNA_ISOTROPIC;
  a->frequency = 947e6;
  a->wavelength = kSpeedOfLight / a->frequency;
  a->wavenumber = 6.283185307179586 / a->wavelength;
  a->power = 1.0;
  return a;
}

long long paths_seen = 0;
uint64_t records_hash = 0;

// FNV-1a over the bytes of a value.
template <class T>
void Hash(const T& v) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&v);
  for (size_t i = 0; i < sizeof(T); ++i) records_hash = (records_hash ^ b[i]) * 1099511628211ull;
}

void CountPath(TDList* path) {
  ++paths_seen;
  for (const TDItem* it = path->first; it; it = it->succ) {
    const TDRayPathPoint* p = static_cast<const TDRayPathPoint*>(it->data);
    Hash(p->type), Hash(p->index), Hash(p->x), Hash(p->y), Hash(p->z);
    Hash(p->pathpos.x), Hash(p->pathpos.y), Hash(p->pathpos.z);
    Hash(p->distance), Hash(p->cumdistance), Hash(p->seglength), Hash(p->transdis);
    Hash(p->inangle), Hash(p->outangle);
  }
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The transmitter at the site `txz` m high, receivers every `spacing` m
// over the square around it, and the search's settings.
void MakeSite(double txz, double spacing) {
  const int steps = int(1000.0 / spacing + 0.5);
  emitter = EmitterDestroy(emitter);
  receiver = ReceiverDestroy(receiver);
  emitter = EmitterCreate();
  TDLoclist* t = LoclistCreate();
  TDAposition* tp = ApositionCreate();
  tp->x = kSiteX, tp->y = kSiteY, tp->z = txz;
  tp->antenna = Antenna(ANTENNA_TRANSMITTING);
  ListAppend(t->list, ItemCreate(tp));
  EmitterLoclist(emitter, t);
  receiver = ReceiverCreate();
  TDLoclist* r = LoclistCreate();
  for (int i = 0; i <= steps; ++i)
    for (int j = 0; j <= steps; ++j) {
      TDAposition* p = ApositionCreate();
      p->x = kSiteX - 500.0 + spacing * i;
      p->y = kSiteY - 500.0 + spacing * j;
      p->z = 1.5;
      ListAppend(r->list, ItemCreate(p));
    }
  ReceiverLoclist(receiver, r);
  control.runflags = RUNFLAG_PATHS;
  control.pathlistfunc = CountPath;
  control.fieldfunc = control.powerfunc = nullptr;
  control.drawfunc = nullptr;
  control.force2d = 0;
  TracecontrolClear(&tracecontrol);
  tracecontrol.los = 1;
  tracecontrol.reflection = 1;
  tracecontrol.vdiff = 1;
  tracecontrol.maxreflections = 2;
  tracecontrol.maxvdiffractions = 1;
  tracecontrol.maxinteractions = 0;
}

void BM_MunichRun(benchmark::State& state) {
  if (!LoadMunich()) {
    state.SkipWithError("Munich data not found beside the repository (../shared/data/munich)");
    return;
  }
  if (!vgraph_sweep) {
    state.SkipWithError("no visibility query registered");
    return;
  }
  const double txz = double(state.range(0));
  searchoptions.lean = int(state.range(1));
  searchoptions.prefilter = int(state.range(2));
  const double spacing = double(state.range(3));
  const int bvh = state.range(4) ? 1 : 0;
  const int steps = int(1000.0 / spacing + 0.5);  // for the report line
  for (auto _ : state) {
    state.PauseTiming();
    control_rayo->bvh = bvh;
    MakeSite(txz, spacing);
    paths_seen = 0;
    records_hash = 14695981039346656037ull;
    searchcounts = TDSearchCounts{};
    const uint64_t ground0 = VGraphGroundTraces();
    const auto wall0 = std::chrono::steady_clock::now();
    const double cpu0 = CpuSeconds();
    state.ResumeTiming();
    Compute();
    state.PauseTiming();
    const double cpu = CpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    state.counters["paths"] = double(paths_seen);
    state.counters["traces"] = double(searchcounts.traces + VGraphGroundTraces() - ground0);
    state.counters["sweeps"] = double(searchcounts.sweeps);
    state.counters["candidates"] = double(searchcounts.candidates);
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["cpu_s"] = cpu;
    std::printf("tx %.0f m, receivers every %.0f m (%d), lean %d, prefilter %d, %s: wall %.2f s, CPU %.2f s, "
                "peak RSS %.0f MB, paths %lld, traces %llu, sweeps %llu, candidates %llu, records hash %016llx\n",
                txz, spacing, (steps + 1) * (steps + 1), searchoptions.lean, searchoptions.prefilter,
                bvh ? "hierarchy" : "plane walk", wall, cpu, PeakMegabytes(), paths_seen,
                (unsigned long long)(searchcounts.traces + VGraphGroundTraces() - ground0),
                (unsigned long long)searchcounts.sweeps, (unsigned long long)searchcounts.candidates,
                (unsigned long long)records_hash);
    std::fflush(stdout);
    control_rayo->bvh = 1;
    state.ResumeTiming();
  }
}
// Arguments: transmitter height (m), lean search (1) or the literal one (0),
// receiver prefilter on (1) or off (0), receiver spacing (m), hierarchy (1)
// or plane walk (0).
BENCHMARK(BM_MunichRun)
    ->Args({13, 1, 1, 5, 1})
    ->Args({13, 1, 1, 5, 0})
    ->Args({13, 1, 0, 5, 1})
    ->Args({40, 1, 1, 50, 1})
    ->Args({40, 1, 0, 50, 1})
    ->Args({40, 1, 1, 20, 1})
    ->Args({40, 1, 1, 20, 0})
    ->Args({40, 1, 1, 5, 1})
    ->Args({40, 1, 1, 5, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// ---- replay of the search's own rays --------------------------------

struct Logged {
  TDRay ray;
  int clear_only;
};
std::vector<Logged>* ray_log = nullptr;
void LogRay(const TDRay* ray, int clear_only) { ray_log->push_back({*ray, clear_only}); }

// The rays of one search (transmitter height, receivers every `spacing` m),
// logged once per argument pair.
const std::vector<Logged>& SearchRays(int txz, int spacing) {
  static std::map<std::pair<int, int>, std::vector<Logged>> logs;
  auto key = std::make_pair(txz, spacing);
  auto it = logs.find(key);
  if (it != logs.end()) return it->second;
  std::vector<Logged>& log = logs[key];
  MakeSite(txz, spacing);
  searchoptions.lean = searchoptions.prefilter = 1;
  ray_log = &log;
  trace_log = LogRay;
  Compute();
  trace_log = nullptr;
  ray_log = nullptr;
  return log;
}

#ifdef KOLV_HAVE_EMBREE
// The Munich buildings as triangles in an Embree scene, built once.
const bench_city::EmbreeScene& MunichEmbree() {
  static bench_city::EmbreeScene e = [] {
    std::vector<bench_city::Building> buildings;
    bench_city::LoadMunichBuildings(&buildings);
    return bench_city::BuildEmbree(buildings);
  }();
  return e;
}

// One logged ray through Embree, nearest hit (rtcIntersect1) or occlusion
// (rtcOccluded1): 1 when it reaches its length unblocked.
int EmbreeTrace(RTCScene scene, RTCIntersectContext* ctx, const TDRay& ray, bool occlusion) {
  RTCRayHit rh{};
  rh.ray = bench_city::EmbreeRay(ray.o, ray.d, ray.length);
  if (occlusion) {
    rtcOccluded1(scene, ctx, &rh.ray);
    return rh.ray.tfar >= 0;  // tfar becomes -inf on a hit
  }
  rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
  rtcIntersect1(scene, ctx, &rh);
  return rh.hit.geomID == RTC_INVALID_GEOMETRY_ID;
}
#endif

// Replays the logged rays: mode 0 the hierarchy's nearest hit (TraceRay),
// 1 its first hit (TraceRayClear), 2 the plane walk (TraceRay); where Embree
// is installed, on the same buildings as triangles, 3 its nearest hit
// (rtcIntersect1) and 4 its occlusion query (rtcOccluded1), one ray at a
// time on one thread.  Reports rays per second and, for the hierarchy, the
// rays whose clear flag, distance or object differ from the plane walk's
// (must be 0); for Embree, the rays whose clear flag differs from the plane walk's
// (float triangles, no exclusion marks: a few are expected).
void BM_Replay(benchmark::State& state) {
  if (!LoadMunich()) {
    state.SkipWithError("Munich data not found beside the repository (../shared/data/munich)");
    return;
  }
  const int mode = int(state.range(2));
  const std::vector<Logged>& log = SearchRays(int(state.range(0)), int(state.range(1)));
  TDMacro* scene = pcity->scene;
  long long rays = 0, blocked = 0;
#ifdef KOLV_HAVE_EMBREE
  if (mode >= 3) {
    const RTCScene es = MunichEmbree().scene;
    RTCIntersectContext ctx;
    rtcInitIntersectContext(&ctx);
    for (auto _ : state) {
      for (const Logged& l : log) blocked += !EmbreeTrace(es, &ctx, l.ray, mode == 4);
      rays += static_cast<long long>(log.size());
    }
    long long disagree = 0;
    control_rayo->bvh = 0;
    for (const Logged& l : log) {
      TDHit b{0.0, 0.0, nullptr};
      disagree += EmbreeTrace(es, &ctx, l.ray, mode == 4) != TraceRay(scene, &l.ray, &b);
    }
    control_rayo->bvh = 1;
    state.counters["rays"] = double(log.size());
    state.counters["rays_per_s"] = benchmark::Counter(double(rays), benchmark::Counter::kIsRate);
    state.counters["blocked"] = double(blocked) / double(state.iterations());
    state.counters["disagree"] = double(disagree);
    state.counters["triangles"] = double(MunichEmbree().triangles);
    state.SetLabel(mode == 3 ? "Embree nearest hit" : "Embree occlusion");
    return;
  }
#endif
  for (auto _ : state) {
    control_rayo->bvh = mode != 2;
    for (const Logged& l : log) {
      TDHit hit{0.0, 0.0, nullptr};
      blocked += mode == 1 ? !TraceRayClear(scene, &l.ray) : !TraceRay(scene, &l.ray, &hit);
    }
    rays += static_cast<long long>(log.size());
  }
  control_rayo->bvh = 1;
  // after the timed loop: each ray against the plane walk
  long long differ = 0;
  if (mode != 2) {
    for (const Logged& l : log) {
      TDHit a{0.0, 0.0, nullptr}, b{0.0, 0.0, nullptr};
      control_rayo->bvh = 1;
      const int ca = mode == 1 ? TraceRayClear(scene, &l.ray) : TraceRay(scene, &l.ray, &a);
      control_rayo->bvh = 0;
      const int cb = TraceRay(scene, &l.ray, &b);
      control_rayo->bvh = 1;
      differ += ca != cb || (mode == 0 && (a.distance != b.distance || a.object != b.object));
    }
  }
  state.counters["rays"] = double(log.size());
  state.counters["rays_per_s"] = benchmark::Counter(double(rays), benchmark::Counter::kIsRate);
  state.counters["blocked"] = double(blocked) / double(state.iterations());
  state.counters["differ"] = double(differ);
  state.SetLabel(mode == 0 ? "hierarchy nearest hit" : mode == 1 ? "hierarchy first hit" : "plane walk");
}
// Arguments: transmitter height (m), receiver spacing (m), entry.
#ifdef KOLV_HAVE_EMBREE
BENCHMARK(BM_Replay)->ArgsProduct({{13, 40}, {20}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMillisecond);

// The hierarchy against Embree on the same logged rays, taken in turns: a
// batch of 1024 rays through the hierarchy, the same batch through Embree,
// each batch timed on the thread's CPU clock.  The machine's swings then
// fall on both sides alike, where BM_Replay's separate runs can catch one
// engine in a slow spell and the other in a quick one.  Query 0 is the
// nearest hit (TraceRay against rtcIntersect1), 1 the first hit
// (TraceRayClear against rtcOccluded1); `ratio` is the hierarchy's rate
// over Embree's.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void BM_ReplayPaired(benchmark::State& state) {
  if (!LoadMunich()) {
    state.SkipWithError("Munich data not found beside the repository (../shared/data/munich)");
    return;
  }
  const bool first = state.range(2) == 1;
  const std::vector<Logged>& log = SearchRays(int(state.range(0)), int(state.range(1)));
  TDMacro* scene = pcity->scene;
  const RTCScene es = MunichEmbree().scene;
  RTCIntersectContext ctx;
  rtcInitIntersectContext(&ctx);
  constexpr size_t kBatch = 16384;
  double own = 0, embree = 0;
  long long rays = 0, blocked = 0;
  control_rayo->bvh = 1;
  for (auto _ : state) {
    for (size_t at = 0; at < log.size(); at += kBatch) {
      const size_t end = std::min(log.size(), at + kBatch);
      const double t0 = ThreadSeconds();
      for (size_t i = at; i < end; ++i) {
        TDHit hit{0.0, 0.0, nullptr};
        blocked += first ? !TraceRayClear(scene, &log[i].ray) : !TraceRay(scene, &log[i].ray, &hit);
      }
      const double t1 = ThreadSeconds();
      for (size_t i = at; i < end; ++i) blocked += !EmbreeTrace(es, &ctx, log[i].ray, first);
      const double t2 = ThreadSeconds();
      own += t1 - t0;
      embree += t2 - t1;
    }
    rays += static_cast<long long>(log.size());
  }
  benchmark::DoNotOptimize(blocked);
  state.counters["rays"] = double(log.size());
  state.counters["own_rays_per_s"] = own > 0 ? double(rays) / own : 0.0;
  state.counters["embree_rays_per_s"] = embree > 0 ? double(rays) / embree : 0.0;
  state.counters["ratio"] = own > 0 ? embree / own : 0.0;
  state.SetLabel(first ? "first hit against rtcOccluded1" : "nearest hit against rtcIntersect1");
}
// Arguments: transmitter height (m), receiver spacing (m), query.
BENCHMARK(BM_ReplayPaired)->ArgsProduct({{13, 40}, {20}, {0, 1}})->Unit(benchmark::kMillisecond);
#else
BENCHMARK(BM_Replay)->ArgsProduct({{13, 40}, {20}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
#endif


}  // namespace

BENCHMARK_MAIN();

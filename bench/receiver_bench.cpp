// Receiver set-ups at the sizes coverage runs reach: the region mask of a
// 1000 x 1000 grid under a 1000-vertex outline (the lattice sweep, and the
// per-sample point test it replaces on a tenth of the rows), and sampling
// a route of 1,000,000 samples.  Peak resident memory is reported as a
// counter (kilobytes, for the whole process so far).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "app/domain/Qel_Receiver.h"
#include "kernel/base/err.h"
#include "kernel/scene/city.h"
#include "kernel/scene/qzinit.h"

namespace {

double PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss);
}

void KernelUp() {
  if (!pcity) QZInit(ERR_SINK_STDERR, 4);
  if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
}

// A star-shaped outline of n vertices over the square 0..1000.
leda::polygon Star(int n) {
  std::vector<leda::point> v;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n, r = 350 + 130 * std::sin(17.0 * a) * std::cos(5.0 * a);
    v.push_back({500 + r * std::cos(a), 500 + r * std::sin(a)});
  }
  return leda::polygon(v);
}

void BM_RegionUpdate(benchmark::State& state) {
  KernelUp();
  Qel_Receiver_Region r;
  r.grid = Qel_Grid(0, 1000, 0, 1000, 1000, 1000, 2);
  r.polygon = Star(1000);
  for (auto _ : state) benchmark::DoNotOptimize(r.RegionUpdate());
  state.counters["inside"] = r.InsideCount();
  state.counters["peak_kb"] = PeakKb();
}
BENCHMARK(BM_RegionUpdate)->Unit(benchmark::kMillisecond);

void BM_RegionPointTest100Rows(benchmark::State& state) {
  const leda::polygon p = Star(1000);
  for (auto _ : state) {
    int in = 0;
    for (int iy = 0; iy < 1000; iy += 10)
      for (int ix = 0; ix < 1000; ++ix) in += p.inside(leda::point(ix * (1000.0 / 999), iy * (1000.0 / 999)));
    benchmark::DoNotOptimize(in);
  }
}
BENCHMARK(BM_RegionPointTest100Rows)->Unit(benchmark::kMillisecond);

void BM_RouteSampling(benchmark::State& state) {
  KernelUp();
  // 100 legs of 10 km sampled every metre: 1,000,001 samples
  Qel_Trajectory t(1);
  for (int k = 0; k <= 100; ++k) {
    const double xyz[3] = {(k % 2) * 10000.0, k * 0.0, 0};
    t.corners.emplace_back(xyz);
  }
  for (auto _ : state) benchmark::DoNotOptimize(t.DoSample(2, 1.0));
  state.counters["samples"] = t.Number();
  state.counters["peak_kb"] = PeakKb();
}
BENCHMARK(BM_RouteSampling)->Unit(benchmark::kMicrosecond);

void BM_RouteSampleWalk(benchmark::State& state) {
  KernelUp();
  Qel_Trajectory t(1);
  for (int k = 0; k <= 100; ++k) {
    const double xyz[3] = {(k % 2) * 10000.0, 0, 0};
    t.corners.emplace_back(xyz);
  }
  t.DoSample(2, 1.0);
  for (auto _ : state) {
    double s = 0;
    for (int i = 0; i < t.Number(); ++i) s += t.SamplePosition(i).xcoord();
    benchmark::DoNotOptimize(s);
  }
  state.counters["samples"] = t.Number();
}
BENCHMARK(BM_RouteSampleWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

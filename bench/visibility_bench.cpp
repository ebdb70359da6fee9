// Visibility-query benchmark: FindVisibleWalls on the Munich reference
// city (leaf size 100, depth 100) from street-level points (1.5 m) and
// from the transmitter site of the usual scenario (13 m), in the 2-D and
// the 3-D search, with the cones swept and the facets found per query.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "kernel/base/err.h"
#include "kernel/base/list.h"
#include "kernel/propagation/polar.h"
#include "kernel/propagation/polar2d.h"
#include "kernel/propagation/propinit.h"
#include "kernel/scene/control.h"
#include "kernel/scene/rpp.h"
#include "testsupport/wallcity.h"

inline void WallCityKernelUp() {
  static bool up = false;
  if (!up) {
    up = true;
    KernelInit(ERR_SINK_STDERR, 4);
  }
}

namespace {

struct Munich {
  WallCity city;
  std::vector<std::pair<double, double>> street;
  bool ok = false;
};

Munich* GetMunich() {
  static std::unique_ptr<Munich> m;
  if (!m) {
    m = std::make_unique<Munich>();
    m->ok = m->city.LoadMunich();
    if (m->ok) {
      m->city.Build(100, 100);
      m->street = StreetPoints(m->city, 64, 2024);
    }
  }
  return m->ok ? m.get() : nullptr;
}

// Args: 0 street points, 1 the transmitter site; 2-D (1) or 3-D (0).
void BM_Visibility(benchmark::State& state) {
  Munich* m = GetMunich();
  if (!m) {
    state.SkipWithError("Munich data not found");
    return;
  }
  const int tx = int(state.range(0));
  tracecontrol.search2d = int(state.range(1));
  double cones = 0, facets = 0;
  size_t i = 0;
  long queries = 0;
  for (auto _ : state) {
    TDRayPathPoint* p = RayPathPointCreate();
    p->type = RPP_TRANSMITTER;
    if (tx) {
      p->x = 1281.36, p->y = 1381.27, p->z = 13.0;
    } else {
      p->x = m->street[i].first, p->y = m->street[i].second, p->z = 1.5;
      i = (i + 1) % m->street.size();
    }
    FindVisibleWalls(m->city.city(), p, 0);
    cones += double(tracecontrol.search2d ? FindVisibleWalls2DCones() : FindVisibleWalls3DCones());
    facets += p->facets->count;
    queries++;
    RayPathPointDestroy(p);
  }
  state.SetItemsProcessed(queries);
  state.counters["cones"] = cones / double(queries);
  state.counters["facets"] = facets / double(queries);
  tracecontrol.search2d = 1;
}

}  // namespace

BENCHMARK(BM_Visibility)
    ->ArgNames({"txsite", "2d"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// Environment update benchmark: CityUpdate on the Munich reference city
// (2088 buildings, 17,445 walls), read through the environment file reader
// as the application loads it.  Reports the time of one update (corner and
// segment rings, scatterers, the ray-engine scene and, where the
// propagation engine registered it, the wall quadtree) and the memory the
// first update adds to the process (resident pages it touched).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "testsupport/env_load.h"
#include "testsupport/munich_city.h"
#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/propagation/propinit.h"
#include "kernel/propagation/quadtree.h"
#include "kernel/scene/city.h"
#include "kernel/scene/file_read.h"

namespace {

void KernelUp() {
  static bool up = false;
  if (up) return;
  up = true;
  KernelInit(ERR_SINK_STDERR, 4);
}

void BM_CityUpdateMunich(benchmark::State& st) {
  KernelUp();
  static int buildings = 0;
  static const std::string text = MunichEnvironment(&buildings);
  if (text.empty()) {
    st.SkipWithError(("Munich data missing: " + kMunich).c_str());
    return;
  }
  ErrorInit(1, 0, -1, nullptr);  // the reader names every building it reads
  if (!ReadEnvironmentText(text)) {
    st.SkipWithError("Munich environment not read");
    return;
  }
  // memory of the first update, before any block is reused
  const size_t before = ResidentBytes();
  CityUpdate(0);
  const double bytes = double(ResidentBytes() - before);
  const int corners = pcity->npoints;
  const int quadtree = pcity->quadtree ? QuadtreeNodeCount(pcity->quadtree) : 0;
  for (auto _ : st) {
    st.PauseTiming();
    ReadEnvironmentText(text);
    st.ResumeTiming();
    CityUpdate(0);
  }
  CityClear();
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  st.counters["corners"] = corners;
  st.counters["update_MB"] = bytes / 1e6;
  st.counters["quadtree_nodes"] = quadtree;
  st.SetLabel("munich (" + std::to_string(buildings) + " buildings)");
}
BENCHMARK(BM_CityUpdateMunich)->Unit(benchmark::kMillisecond);

void BM_QuadtreeMunich(benchmark::State& st) {
  KernelUp();
  int buildings = 0;
  const std::string text = MunichEnvironment(&buildings);
  if (text.empty()) {
    st.SkipWithError(("Munich data missing: " + kMunich).c_str());
    return;
  }
  ErrorInit(1, 0, -1, nullptr);
  ReadEnvironmentText(text);
  CityUpdate(0);
  for (auto _ : st) QuadtreeMake(pcity);
  st.counters["nodes"] = QuadtreeNodeCount(pcity->quadtree);
  CityClear();
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
}
BENCHMARK(BM_QuadtreeMunich)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Environment drawing and height benchmark on the Munich reference city
// (2088 buildings), loaded through the environment file reader and the
// update as the application loads it:
// - one redraw of the main window through the aggregate (background,
//   buildings as outlines), synchronised with the X server so that the
//   time includes the server's work; needs a display (run it under
//   tests/platform/leda/gui/xvfb-run-test), else it is skipped;
// - one PostScript page of the filled city, written and closed;
// - 100,000 height queries at points spread over the city's box (a fixed
//   seed), reported as queries per second.
// Each reports the process's resident memory after the environment was
// loaded (env_MB: what the load added) and at its end (rss_MB).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/domain/gui/domain_window_install.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/base/err.h"
#include "kernel/propagation/propinit.h"
#include "kernel/propagation/quadtree.h"
#include "kernel/scene/city.h"
#include "platform/leda/gui/gui_test.h"
#include "platform/leda/ps_file.h"
#include "platform/leda/gui/window.h"
#include "testsupport/env_load.h"
#include "testsupport/munich_city.h"

namespace {

int buildings = 0;
double env_bytes = 0;

// The city in pcity, loaded once; false when the data is missing.
bool MunichUp(benchmark::State& st) {
  static int state = 0;  // 0 not tried, 1 loaded, -1 failed
  if (state == 0) {
    state = -1;
    KernelInit(ERR_SINK_STDERR, 4);
    QuadtreeHooksInstall();
    Qel_EnvAttach(uidata_cpp);
    Qel_DomainWindowInstall();
    const std::string text = MunichEnvironment(&buildings);
    ErrorInit(1, 0, -1, nullptr);  // the reader names every building it reads
    const size_t before = ResidentBytes();
    if (!text.empty() && ReadEnvironmentText(text) == 1) {
      CityUpdate(0);
      env_bytes = double(ResidentBytes() - before);
      state = 1;
    }
    ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  }
  if (state < 0) st.SkipWithError(("Munich data missing or unread: " + kMunich).c_str());
  return state > 0;
}

void Report(benchmark::State& st) {
  st.counters["env_MB"] = env_bytes / 1e6;
  st.counters["rss_MB"] = double(ResidentBytes()) / 1e6;
  st.SetLabel("munich (" + std::to_string(buildings) + " buildings)");
}

void BM_MunichRedrawWindow(benchmark::State& st) {
  if (!MunichUp(st)) return;
  if (!std::getenv("DISPLAY")) {
    st.SkipWithError("no DISPLAY: run under tests/platform/leda/gui/xvfb-run-test");
    return;
  }
  Qel_Env env(pcity);
  leda::window w(uidata_cpp.main_width, uidata_cpp.main_height, "munich");
  w.init(pcity->xmin, pcity->xmax, pcity->ymin);
  w.display(0, 0);
  leda::test::pump();
  for (auto _ : st) {
    env.Draw(&w);
    leda::test::pump();  // until the server has drawn it
  }
  w.close();
  Report(st);
}
BENCHMARK(BM_MunichRedrawWindow)->Unit(benchmark::kMillisecond);

void BM_MunichPostScriptPage(benchmark::State& st) {
  if (!MunichUp(st)) return;
  Qel_Env env(pcity);
  char name[] = "/tmp/kolv_munich_ps_XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  long bytes = 0;
  for (auto _ : st) {
    leda::ps_file f(uidata_cpp.ps_width, uidata_cpp.ps_height, name);
    f.init(pcity->xmin, pcity->xmax, pcity->ymin);
    env.EntitiesDraw(&f, false, 0, false);
    if (!f.close()) {
      st.SkipWithError("PostScript page not written");
      break;
    }
  }
  if (FILE* in = fopen(name, "rb")) {
    fseek(in, 0, SEEK_END);
    bytes = ftell(in);
    fclose(in);
  }
  unlink(name);
  st.counters["page_kB"] = double(bytes) / 1e3;
  Report(st);
}
BENCHMARK(BM_MunichPostScriptPage)->Unit(benchmark::kMillisecond);

void BM_MunichHeightQueries(benchmark::State& st) {
  if (!MunichUp(st)) return;
  Qel_Env env(pcity);
  constexpr int kQueries = 100000;
  std::mt19937 rng(25);
  std::uniform_real_distribution<double> x(pcity->xmin, pcity->xmax), y(pcity->ymin, pcity->ymax);
  std::vector<leda::point> points;
  points.reserve(kQueries);
  for (int i = 0; i < kQueries; ++i) points.emplace_back(x(rng), y(rng));
  long roofs = 0;
  for (auto _ : st) {
    roofs = 0;
    for (const leda::point& p : points) roofs += env.EntityHeight(p) > 0;
    benchmark::DoNotOptimize(roofs);
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * kQueries);
  st.counters["on_roofs_pct"] = 100.0 * double(roofs) / kQueries;
  Report(st);
}
BENCHMARK(BM_MunichHeightQueries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

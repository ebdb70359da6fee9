// The grid result windows' benchmark loops: a window reading its file, and
// a read window drawing its cells through the legend into a drawable that
// only counts them.  Each reports the process's peak resident memory after
// it and the samples read or cells drawn.
#pragma once
#include <benchmark/benchmark.h>

#include <string>

#include "app/domain/Qel_Env.h"
#include "app/domain/gui/domain_window_install.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "bench/counting_drawable.h"
#include "kernel/base/err.h"
#include "kernel/scene/qzinit.h"
#include "testsupport/peak_memory.h"

namespace grid_bench {

// The kernel and the window records set up once, the environment attached,
// the windows' messages dropped.
inline void SetUpQuietly() {
  static bool ready = (QZInit(ERR_SINK_STDERR, 4), Qel_DomainWindowInstall(), true);
  (void)ready;
  if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
  ErrorMessageSetHandler([](int, const leda::string&) { return 1; });
}

// Reads a new window `make()` per iteration; W exposes ReadFile.
template <typename Make>
void Read(benchmark::State& state, Make make) {
  int n = 0;
  for (auto _ : state) {
    auto w = make();
    if (!w.ReadFile()) {
      state.SkipWithError("file not read");
      return;
    }
    n = w.Number();
  }
  state.counters["samples"] = n;
  state.counters["peak_MB"] = PeakMegabytes();
}

// Draws the cells of a window read once; W exposes ReadFile, LegendApply
// and DrawCells.
template <typename W>
void DrawCells(benchmark::State& state, W&& w) {
  if (!w.ReadFile()) {
    state.SkipWithError("file not read");
    return;
  }
  w.LegendApply(false);
  long fills = 0;
  for (auto _ : state) {
    CountingDrawable d;
    w.DrawCells(d);
    fills = d.fills;
  }
  state.counters["cells"] = double(fills);
  state.counters["peak_MB"] = PeakMegabytes();
}

}  // namespace grid_bench

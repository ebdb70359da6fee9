// Transmitter-location optimisation on the example town: three point
// transmitters around the town and two area transmitters of 30 x 30 m at
// 35 m, the 5 m receiver area of the town at 1.5 m (18 x 14 samples),
// GDOP of all transmitters in view in 2-D, the optimiser settings'
// defaults (weight 0.5, penalty 500, no-DOP value 50, the worst DOP).
// One optimisation per iteration, by each method at the default tolerance
// 0.01 and at 1e-6, with the final DOP file.  Reports the wall time of one
// optimisation, the minimiser's evaluations and iterations, its result,
// the time per evaluation and the process's peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/shell/optimize/dop_opt.h"
#include "app/domain/Qel_Env.h"
#include "app/domain/Qel_Receiver.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/base/err.h"
#include "kernel/scene/qzinit.h"
#include "kernel/scene/ui.h"
#include "testsupport/town_run.h"

namespace {

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

Qel_Env* town = nullptr;

bool Town() {
  static int loaded = -1;
  if (loaded >= 0) return loaded == 1;
  QZInit(ERR_SINK_STDERR, 4);
  ErrorInit(2, ERR_SINK_STDERR, -1, nullptr);  // the per-run messages stay out of the figures
  Qel_EnvAttach(uidata_cpp);
  loaded = LoadTown(KOLV_SOURCE_DIR "/examples/town.dat") ? 1 : 0;
  if (!loaded) return false;
  TownSearch();
  town = new Qel_Env(pcity);
  uidata_cpp.AdoptEnv(town);
  auto* rx = new Qel_Receiver_Grid;
  rx->grid = Qel_Grid(-5, 80, -5, 60, 18, 14, 1.5);
  rx->SetAntenna(new Qel_Antenna_Isotropic(1));
  town->RxSet(rx);
  uidata.doptype = 0;
  uidata.dopmethod = 3;
  uidata.dopdelta = 0;
  uidata_cpp.dop_file =
      Qel_Filename(("/tmp/kolv_dop_opt_bench_" + std::to_string(getpid()) + ".dop").c_str());
  return true;
}

// The transmitters as the scene starts: the area ones at their centres.
void PlaceTransmitters() {
  town->TxClearList();
  town->TxAdd(-20, -20, 35);
  town->TxAdd(100, -20, 35);
  town->TxAdd(40, 90, 35);
  town->TxAddArea(-40, 60, -10, 90, 35);
  town->TxAddArea(90, 40, 120, 70, 35);
}

// args: optimiser (0 Nelder-Mead, 1 pattern search), tolerance exponent
void BM_TownDopOptimisation(benchmark::State& state) {
  if (!Town()) {
    state.SkipWithError("examples/town.dat not readable");
    return;
  }
  uidata_cpp.dop_optimizer = int(state.range(0));
  uidata_cpp.dop_tolerance = state.range(1) == 2 ? 0.01 : 1e-6;
  int result = 0, iterations = 0, evaluations = 0;
  for (auto _ : state) {
    PlaceTransmitters();
    result = GenerateDopOpt(2, &iterations, &evaluations);
  }
  unlink(uidata_cpp.dop_file.Name().cstring());
  state.SetLabel(state.range(0) ? "pattern search" : "Nelder-Mead");
  state.counters["result"] = result;
  state.counters["evaluations"] = evaluations;
  state.counters["iterations"] = iterations;
  state.counters["per_evaluation"] =
      benchmark::Counter(double(evaluations) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["peak_MB"] = PeakMegabytes();
}

BENCHMARK(BM_TownDopOptimisation)
    ->ArgsProduct({{0, 1}, {2, 6}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Power-run benchmark on the example town: one transmitter, a 100 x 100
// receiver area 1.5 m above ground around the town, line of sight, two
// reflections and one vertical diffraction.  The power run sums every path
// field into the power result through the kernel's hooks and writes the
// voltage file; beside it, the path run of the same set-up writes its
// ray-path records (to a scratch file).  Reports wall time per run, the
// process's peak resident memory after it, and the paths or samples seen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/domain/Qel_Env.h"
#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/domain/Qel_Voltage.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/base/err.h"
#include "kernel/propagation/compute.h"
#include "kernel/scene/qzinit.h"
#include "kernel/scene/ui.h"
#include "kernel/base/token.h"
#include "testsupport/town_run.h"
#include "testsupport/peak_memory.h"

namespace {

constexpr int kSide = 100;

bool Town() {
  static int loaded = -1;
  if (loaded >= 0) return loaded == 1;
  QZInit(ERR_SINK_STDERR, 4);
  if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
  loaded = LoadTown(KOLV_SOURCE_DIR "/examples/town.dat") ? 1 : 0;
  TownSearch();
  return loaded == 1;
}

void BM_TownPowerRun(benchmark::State& state) {
  if (!Town()) {
    state.SkipWithError("examples/town.dat not readable");
    return;
  }
  Qel_Transmitter_Point tx(0, 35, 25, 18);
  const std::string name = "/tmp/kolv_power_bench_" + std::to_string(getpid()) + ".vol";
  int lit = 0;
  for (auto _ : state) {
    Qel_Receiver_Grid* rx = new Qel_Receiver_Grid;
    rx->grid = TownGrid(kSide, kSide);
    rx->SetAntenna(new Qel_Antenna_Isotropic(1));
    Qel_Voltage v(name.c_str(), rx, &tx, pcity->crc);
    TownSets(tx, rx->grid);
    TownRunKind(0x8);
    Compute();
    v.Write(2);
    lit = 0;
    for (int i = 0; i < v.Number(); ++i) lit += v.PowerAt(i) > 0;
  }
  unlink(name.c_str());
  state.counters["samples_lit"] = lit;
  state.counters["peak_MB"] = PeakMegabytes();
}

void BM_TownPathRun(benchmark::State& state) {
  if (!Town()) {
    state.SkipWithError("examples/town.dat not readable");
    return;
  }
  Qel_Transmitter_Point tx(0, 35, 25, 18);
  long long paths = 0;
  for (auto _ : state) {
    FILE* out = tmpfile();
    TokenSetOut(0, out, "qz.pth");
    TokenSetCurrentOut(0);
    TownSets(tx, TownGrid(kSide, kSide));
    TownRunKind(0x2);
    uidata.pathcount = 0;
    Compute();
    paths = uidata.pathcount;
    TokenSetOut(0, nullptr, nullptr);
    fclose(out);
  }
  state.counters["paths"] = double(paths);
  state.counters["peak_MB"] = PeakMegabytes();
}

}  // namespace

BENCHMARK(BM_TownPowerRun)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TownPathRun)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

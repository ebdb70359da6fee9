// Power coverage window benchmark: a voltage file of a 1000 x 1000 receiver
// grid (one sample in five inside a building) read as the power-sum map and
// as the interpolated map, and the map's cells drawn through the legend
// into a drawable that only counts them (the window system's own cost is
// left out).  Reports wall time per read or drawing, the process's peak
// resident memory after it, and the samples.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/results/gui/Qel_Cov.h"
#include "bench/grid_window_bench.h"

namespace {

constexpr int kSide = 1000;

// The file once per process, removed at exit.
const std::string& VoltageFile() {
  static std::string name;
  if (!name.empty()) return name;
  grid_bench::SetUpQuietly();
  name = "/tmp/kolv_coverage_bench_" + std::to_string(getpid()) + ".vol";
  FILE* f = fopen(name.c_str(), "w");
  fprintf(f,
          "kolvarinthe version 2 voltage ascii\n"
          "transmitter simple index 0 point 500 500 height 20 "
          "antenna isotropic vertical frequency 900 power 1 end\n"
          "receiver grid size %d %d xmin 0 xmax 999 ymin 0 ymax 999 height 1.5 "
          "antenna isotropic vertical frequency 900 end end\n",
          kSide, kSide);
  for (int iy = 0; iy < kSide; ++iy)
    for (int ix = 0; ix < kSide; ++ix) {
      const double d2 = (ix - 500.0) * (ix - 500.0) + (iy - 500.0) * (iy - 500.0) + 1;
      if ((ix / 20 + iy / 20) % 5 == 0)
        fputs("0.000000e+00 0.000000e+00 -1.000000e+00\n", f);
      else
        fprintf(f, "%.6e %.6e %.6e\n", 1e-4 / d2, 0.0, 1e-8 / d2);
    }
  fputs("end\n", f);
  fclose(f);
  atexit([] { unlink(name.c_str()); });
  return name;
}

struct Cov : Qel_Cov {
  Cov(const std::string& file, int map_kind)
      : Qel_Cov(file.c_str(), 0, map_kind, -80, -50, 6, false, true) {}
  using Qel_Cov::DrawCells;
  using Qel_Cov::LegendApply;
  using Qel_Cov::ReadFile;
};

void BM_CoverageRead(benchmark::State& state) {
  const std::string& file = VoltageFile();
  const int kind = int(state.range(0));
  grid_bench::Read(state, [&] { return Cov(file, kind); });
}
BENCHMARK(BM_CoverageRead)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_CoverageDrawCells(benchmark::State& state) {
  grid_bench::DrawCells(state, Cov(VoltageFile(), 5));
}
BENCHMARK(BM_CoverageDrawCells)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

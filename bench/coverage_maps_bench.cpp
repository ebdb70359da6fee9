// DOP and multi-line-of-sight window benchmark: binary files of a
// 1000 x 1000 receiver grid and 8 transmitters read by their windows, and
// the maps' cells drawn through the legend into a drawable that only counts
// them.  Reports wall time per read or drawing, the process's peak resident
// memory after it, and the samples.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/results/gui/Qel_Dop.h"
#include "app/results/gui/Qel_Mcv.h"
#include "bench/grid_window_bench.h"

namespace {

constexpr int kSide = 1000;
constexpr int kTx = 8;

template <typename T>
void Put(FILE* f, T v) {
  fwrite(&v, sizeof v, 1, f);
}

// The header of both kinds after the stamp (and the DOP settings).
void Sets(FILE* f) {
  Put<int32_t>(f, kTx);
  for (int t = 0; t < kTx; ++t) {
    Put<double>(f, 125.0 * t);
    Put<double>(f, 999.0 - 125.0 * t);
    Put<double>(f, 30);
  }
  Put<uint8_t>(f, 4);
  Put<int32_t>(f, kSide);
  Put<int32_t>(f, kSide);
  for (double v : {0.0, 999.0, 0.0, 999.0, 1.5}) Put<double>(f, v);
}

// The two files once per process, removed at exit.
const std::string& File(bool dop) {
  static std::string names[2];
  std::string& name = names[dop];
  if (!name.empty()) return name;
  grid_bench::SetUpQuietly();
  name = "/tmp/kolv_maps_bench_" + std::to_string(getpid()) + (dop ? ".dop" : ".mcv");
  FILE* f = fopen(name.c_str(), "wb");
  fprintf(f, "kolvarinthe version 2 %s bin \n", dop ? "dop" : "mcv");
  Put<uint32_t>(f, 0);
  if (dop) {
    Put<uint8_t>(f, 2);
    Put<uint8_t>(f, 4);
  }
  Sets(f);
  if (dop) {
    for (int i = 0; i < kSide * kSide; ++i) {
      Put<float>(f, i % 7 == 0 ? -2.0f : 1.0f + float(i % 1000) / 100.0f);
      for (uint8_t k = 0; k < 4; ++k) Put<uint8_t>(f, k);
    }
  } else {
    // 8 bits per sample: four samples to a word
    for (int i = 0; i < kSide * kSide / 4; ++i) Put<uint32_t>(f, 0x9d3c5a7fu * uint32_t(i + 1));
  }
  fclose(f);
  atexit([] {
    for (const std::string& n : names)
      if (!n.empty()) unlink(n.c_str());
  });
  return name;
}

struct Dop : Qel_Dop {
  explicit Dop(const std::string& file) : Qel_Dop(file.c_str(), 0, 2, 6, false, true) {}
  using Qel_Dop::DrawCells;
  using Qel_Dop::LegendApply;
  using Qel_Dop::ReadFile;
};
struct Mcv : Qel_Mcv {
  explicit Mcv(const std::string& file) : Qel_Mcv(file.c_str(), 0, 4, 7, false, true) {}
  using Qel_Mcv::DrawCells;
  using Qel_Mcv::LegendApply;
  using Qel_Mcv::ReadFile;
};

void BM_DopRead(benchmark::State& s) {
  grid_bench::Read(s, [] { return Dop(File(true)); });
}
void BM_McvRead(benchmark::State& s) {
  grid_bench::Read(s, [] { return Mcv(File(false)); });
}
void BM_DopDrawCells(benchmark::State& s) { grid_bench::DrawCells(s, Dop(File(true))); }
void BM_McvDrawCells(benchmark::State& s) { grid_bench::DrawCells(s, Mcv(File(false))); }
BENCHMARK(BM_DopRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_McvRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DopDrawCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_McvDrawCells)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();

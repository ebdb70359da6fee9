// Field-file windows benchmark: a generated field file of 1,000,000 path
// records (1000 receiver samples of a list, 1000 paths each) read by the
// delay profile (one sample's paths kept) and by the direction-of-arrival
// window over every sample (all paths kept).  Reports wall time per read,
// the process's peak resident memory after it, and the paths kept.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/domain/Qel_Env.h"
#include "app/domain/gui/domain_window_install.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "app/results/gui/Qel_Doa.h"
#include "app/results/gui/Qel_Pdp.h"
#include "kernel/base/err.h"
#include "kernel/scene/qzinit.h"
#include "testsupport/peak_memory.h"

namespace {

constexpr int kSamples = 1000, kPaths = 1000;

int Quiet(int, const leda::string&) { return 1; }

const std::string& FieldFile() {
  static std::string name;
  if (!name.empty()) return name;
  QZInit(ERR_SINK_STDERR, 4);
  Qel_DomainWindowInstall();
  if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
  ErrorMessageSetHandler(Quiet);
  name = "/tmp/kolv_fieldpaths_bench_" + std::to_string(getpid()) + ".fld";
  FILE* f = fopen(name.c_str(), "w");
  fputs("kolvarinthe version 2 field ascii\n"
        "transmitter simple index 0 point 0 0 height 30 "
        "antenna isotropic vertical frequency 900 power 1 end end\n",
        f);
  fprintf(f, "receiver list number %d\n", kSamples);
  for (int i = 0; i < kSamples; ++i) fprintf(f, "point %d %d height 1.5\n", 10 + i, 5 * (i % 7));
  fputs("antenna isotropic vertical frequency 900 end end\n", f);
  for (int i = 0; i < kSamples; ++i) {
    const double d = std::hypot(10.0 + i, 5.0 * (i % 7), 28.5);
    for (int k = 0; k < kPaths; ++k)
      fprintf(f,
              "path receiver index %d transmitter index 0 { field theta %.6e %.6e field phi "
              "%.6e %.6e delay %.6e phi %.6e theta %.6e phi %.6e theta %.6e }\n",
              i, 1e-3 / (k + 1), 1e-5, 0.0, 1e-6, (d + 0.37 * k) / 299792458.0, 0.001 * k,
              1.2, -0.001 * k, 1.9);
  }
  fputs("end\n", f);
  fclose(f);
  atexit([] { unlink(name.c_str()); });
  return name;
}

struct Pdp : Qel_Pdp {
  explicit Pdp(const std::string& file) : Qel_Pdp(file.c_str(), 0, 0, 0) {}
  using Qel_Pdp::ReadFile;
};

struct Doa : Qel_Doa {
  explicit Doa(const std::string& file) : Qel_Doa(file.c_str(), true, -1, 0, 0, true) {}
  using Qel_Doa::ReadFile;
};

template <class W>
void BM_Read(benchmark::State& state) {
  const std::string& file = FieldFile();
  size_t n = 0;
  for (auto _ : state) {
    W w(file);
    if (!w.ReadFile()) {
      state.SkipWithError("field file not read");
      return;
    }
    n = w.Paths().size();
  }
  state.counters["paths"] = double(n);
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK_TEMPLATE(BM_Read, Pdp)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Read, Doa)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Environment checker benchmark: CheckCity on the Munich reference city
// (2088 buildings), read through the environment file reader.  Reports the
// time of one check, the memory the first check adds to the process
// (resident pages it touched) and the verdict (1 pass, 0 fail).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/domain/Qel_Check.h"
#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/propagation/propinit.h"
#include "kernel/scene/city.h"
#include "kernel/scene/file_read.h"
#include "testsupport/env_load.h"
#include "testsupport/munich_city.h"

namespace {

void BM_CheckCityMunich(benchmark::State& st) {
  if (!pcity) KernelInit(ERR_SINK_STDERR, 4);
  int buildings = 0;
  const std::string text = MunichEnvironment(&buildings);
  if (text.empty()) {
    st.SkipWithError(("Munich data missing: " + kMunich).c_str());
    return;
  }
  if (ReadEnvironmentText(text) != 1) {
    st.SkipWithError("Munich environment not read");
    return;
  }
  // findings (touching buildings) are logged; keep them off the report
  ErrorInit(2, ERR_SINK_STDERR, -1, nullptr);
  const size_t before = ResidentBytes();
  int verdict = CheckCity(pcity);
  const size_t added = ResidentBytes() - before;
  for (auto _ : st) {
    verdict = CheckCity(pcity);
    benchmark::DoNotOptimize(verdict);
  }
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  st.counters["verdict"] = verdict;
  st.counters["first_check_MB"] = double(added) / 1e6;
  st.SetLabel("munich (" + std::to_string(buildings) + " buildings)");
}
BENCHMARK(BM_CheckCityMunich)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

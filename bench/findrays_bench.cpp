// Ray-path search benchmark on the Munich reference city: the transmitter at
// the standard site (1281.36, 1381.27), 13 m (and 40 m) above ground,
// receivers 1.5 m above ground every 5 m over the 1 km x 1 km square around
// it, line of sight, two reflections and one vertical diffraction, one
// thread, path records counted but not written.  Reports the time of the
// run, the peak resident memory of the process, and the paths, traces,
// sweeps and candidates of the run, for the lean search and the literal one.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "bench/munich_city.h"
#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/token.h"
#include "kernel/propagation/compute.h"
#include "kernel/propagation/pathcheck.h"
#include "kernel/propagation/propinit.h"
#include "kernel/propagation/vgraph.h"
#include "kernel/scene/antenna.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/loclist.h"
#include "kernel/scene/qzinit.h"
#include "kernel/scene/receiver.h"

namespace {

constexpr double kSiteX = 1281.36, kSiteY = 1381.27;

bool LoadMunich() {
  static int loaded = -1;
  if (loaded >= 0) return loaded == 1;
  QZInit(ERR_SINK_STDERR, 4);
  PropagationInit();
  const std::string text = MunichEnvironment();
  loaded = 0;
  if (text.empty()) return false;
  FILE* f = tmpfile();
  fwrite(text.data(), 1, text.size(), f);
  rewind(f);
  TokenSetIn(0, f, "munich.dat");
  const int r = ReadTokenFile(ReadCityFile);
  TokenError();
  fclose(f);
  if (r != 1) return false;
  CityUpdate(0);
  loaded = 1;
  return true;
}

TDAntenna* Antenna(int role) {
  TDAntenna* a = AntennaCreate(role);
  a->type = ANTENNA_ISOTROPIC;
  a->frequency = 947e6;
  a->wavelength = 299792458.0 / a->frequency;
  a->wavenumber = 6.283185307179586 / a->wavelength;
  a->power = 1.0;
  return a;
}

long long paths_seen = 0;
void CountPath(TDList*) { ++paths_seen; }

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

void BM_MunichRun(benchmark::State& state) {
  if (!LoadMunich()) {
    state.SkipWithError("Munich data not found beside the repository (../shared/data/munich)");
    return;
  }
  if (!vgraph_sweep) {
    state.SkipWithError("no visibility query registered");
    return;
  }
  const double txz = double(state.range(0));
  search_lean = int(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    emitter = EmitterDestroy(emitter);
    receiver = ReceiverDestroy(receiver);
    emitter = EmitterCreate();
    TDLoclist* t = LoclistCreate();
    TDAposition* tp = ApositionCreate();
    tp->x = kSiteX, tp->y = kSiteY, tp->z = txz;
    tp->antenna = Antenna(ANTENNA_TRANSMITTING);
    ListAppend(t->list, ItemCreate(tp));
    EmitterLoclist(emitter, t);
    receiver = ReceiverCreate();
    TDLoclist* r = LoclistCreate();
    for (int i = 0; i <= 200; ++i)
      for (int j = 0; j <= 200; ++j) {
        TDAposition* p = ApositionCreate();
        p->x = kSiteX - 500.0 + 5.0 * i;
        p->y = kSiteY - 500.0 + 5.0 * j;
        p->z = 1.5;
        ListAppend(r->list, ItemCreate(p));
      }
    ReceiverLoclist(receiver, r);
    control.runflags = 0x2;
    control.pathlistfunc = CountPath;
    control.fieldfunc = control.powerfunc = nullptr;
    control.drawfunc = nullptr;
    control.force2d = 0;
    TracecontrolClear(&tracecontrol);
    tracecontrol.los = 1;
    tracecontrol.reflection = 1;
    tracecontrol.vdiff = 1;
    tracecontrol.maxreflections = 2;
    tracecontrol.maxvdiffractions = 1;
    tracecontrol.maxinteractions = 0;
    paths_seen = 0;
    searchcounts = {0, 0, 0, 0};
    const uint64_t ground0 = VGraphGroundTraces();
    state.ResumeTiming();
    Compute();
    state.PauseTiming();
    state.counters["paths"] = double(paths_seen);
    state.counters["traces"] = double(searchcounts.traces + VGraphGroundTraces() - ground0);
    state.counters["sweeps"] = double(searchcounts.sweeps);
    state.counters["candidates"] = double(searchcounts.candidates);
    state.counters["peak_MB"] = PeakMegabytes();
    state.ResumeTiming();
  }
}
// Arguments: transmitter height (m), lean search (1) or the literal one (0).
BENCHMARK(BM_MunichRun)
    ->Args({13, 1})
    ->Args({13, 0})
    ->Args({40, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

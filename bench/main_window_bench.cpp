// Main-window benchmark: a whole redraw of the main window (650 x 650,
// the scene fitted to it) on the example town and on the Munich reference
// city (2088 buildings), and a 650 x 650 screenshot of the main window
// into memory.  Needs an X display (DISPLAY); each case is skipped without
// one.  A redraw is timed until the X server has drawn it.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/gui/screenshot.h"
#include "app/shell/window/main_window.h"
#include "app/shell/window/menus.h"
#include "kernel/base/err.h"
#include "kernel/propagation/propinit.h"
#include "kernel/scene/city.h"
#include "platform/leda/gui/gui_test.h"
#include "platform/leda/gui/window.h"
#include "testsupport/env_load.h"
#include "testsupport/munich_city.h"
#include "testsupport/town_run.h"

namespace {

leda::window* main_window = nullptr;

// The main window as the program opens it, once per process; null
// without a display.
leda::window* Main() {
  if (main_window) return main_window;
  if (!leda::display_available()) return nullptr;
  if (!pcity) KernelInit(ERR_SINK_STDERR, 4);
  Qel_EnvAttach(uidata_cpp);
  ShellInstall();
  main_window = MainWindowCreate();
  MenuTree(main_window);
  leda::test::pump();
  return main_window;
}

// Hands the environment just read to the aggregate (as a load command
// does) and redraws the main window fitted to it.
void Redraw(benchmark::State& st, const std::string& label) {
  leda::window* w = Main();
  uidata_cpp.AdoptEnv(new Qel_Env(pcity));
  uidata_cpp.SetWindowCoordinates();
  leda::test::pump();
  for (auto _ : st) {
    RedrawMain(w);
    leda::test::pump();  // copied to the screen and drawn by the server
  }
  st.SetLabel(label);
  uidata_cpp.AdoptEnv(new Qel_Env(nullptr));
}

void BM_RedrawTown(benchmark::State& st) {
  if (!Main()) {
    st.SkipWithError("no X display");
    return;
  }
  if (!LoadTown(KOLV_SOURCE_DIR "/examples/town.dat")) {
    st.SkipWithError("examples/town.dat not read");
    return;
  }
  Redraw(st, "town");
}
BENCHMARK(BM_RedrawTown)->Unit(benchmark::kMillisecond);

void BM_RedrawMunich(benchmark::State& st) {
  if (!Main()) {
    st.SkipWithError("no X display");
    return;
  }
  int buildings = 0;
  const std::string text = MunichEnvironment(&buildings);
  if (text.empty() || ReadEnvironmentText(text) != 1) {
    st.SkipWithError(("Munich data missing: " + kMunich).c_str());
    return;
  }
  CityUpdate(0);
  Redraw(st, "munich (" + std::to_string(buildings) + " buildings)");
}
BENCHMARK(BM_RedrawMunich)->Unit(benchmark::kMillisecond);

void BM_Screenshot650(benchmark::State& st) {
  leda::window* w = Main();
  if (!w) {
    st.SkipWithError("no X display");
    return;
  }
  size_t bytes = 0;
  for (auto _ : st) {
    std::ostringstream out;
    if (!screenshot_ppm(*w, out)) {
      st.SkipWithError("main window not on the screen");
      return;
    }
    bytes = out.str().size();
  }
  st.counters["bytes"] = double(bytes);
  st.SetLabel(std::to_string(w->frame_width()) + " x " + std::to_string(w->frame_height()));
}
BENCHMARK(BM_Screenshot650)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

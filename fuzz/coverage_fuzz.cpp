// libFuzzer target: the voltage-file readers of the power coverage window
// and the time series on any text after a valid header, in the three map
// kinds (by the input's length), without a window; every file that reads
// must give values at or above the cut-off, finite extremes and shares
// within 0..1, and every time series finite values with power and sum at
// or above the cut-off and distances that never decrease.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/domain/gui/domain_window_install.h"
#include "app/results/gui/Qel_Cov.h"
#include "app/results/gui/Qel_Timeseries.h"
#include "fuzz/app_fuzz.h"
#include "kernel/scene/control.h"

namespace {

// The reader without Display (which would open a window).
struct Cov : Qel_Cov {
  Cov(const std::string& file, int map_kind)
      : Qel_Cov(file.c_str(), 0, map_kind, -80, -50, 6, false, true) {}
  using Qel_Cov::ReadFile;
};

struct Series : Qel_Timeseries {
  explicit Series(const std::string& file) : Qel_Timeseries(file.c_str(), 1, 0) {}
  using Qel_Timeseries::ReadFile;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // a program that links the window halves installs their records as it starts
  static bool ready =
      (app_fuzz::Setup("coverage_fuzz", {"qz.vol"}), Qel_DomainWindowInstall(), true);
  (void)ready;
  const std::string in = app_fuzz::Scratch() + "/qz.vol";
  FILE* f = fopen(in.c_str(), "wb");
  if (!f) abort();
  fputs("kolvarinthe version 2 voltage ascii\n", f);
  fwrite(data, 1, size, f);
  fclose(f);
  static const int kinds[] = {1, 2, 5};
  Cov c(in, kinds[size % 3]);
  if (c.ReadFile()) {
    const double cut = tolerance.minpower;
    for (int i = 0; i < c.Number(); ++i)
      if (!(c.Value(i) >= cut) || !std::isfinite(c.Value(i))) abort();
    if (c.Number() > 0 && (!std::isfinite(c.Minimum()) || !std::isfinite(c.Maximum()))) abort();
    for (double s : {c.InsideShare(), c.InsideCutoffShare(), c.OutsideCutoffShare(),
                     c.InsideLowShare(), c.OutsideHighShare()})
      if (!(s >= 0 && s <= 1)) abort();
  }
  Series t(in);
  if (t.ReadFile()) {
    const double cut = tolerance.minpower;
    double last = 0;
    for (const Qel_Timeseries_item& s : t.Samples()) {
      if (!(s.power >= cut) || !(s.sum >= cut) || !std::isfinite(s.power) ||
          !std::isfinite(s.sum) || !std::isfinite(s.fast) || !std::isfinite(s.phase))
        abort();
      if (!(s.distance >= last)) abort();
      last = s.distance;
    }
  }
  return 0;
}

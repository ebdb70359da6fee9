// libFuzzer target: the dop window's file reader on any bytes after the
// header's kind word (so both forms are reached), without a window; every
// file that reads must give values its drawing and statistics can take.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/domain/gui/domain_window_install.h"
#include "app/results/gui/Qel_Dop.h"
#include "fuzz/app_fuzz.h"

namespace {

struct Reader : Qel_Dop {
  explicit Reader(const std::string& file) : Qel_Dop(file.c_str(), 0, 2, 6, false, true) {}
  using Qel_Dop::ReadFile;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // a program that links the window halves installs their records as it starts
  static bool ready =
      (app_fuzz::Setup("coverage_dop_fuzz", {"qz.dop"}), Qel_DomainWindowInstall(), true);
  (void)ready;
  const std::string in = app_fuzz::Scratch() + "/qz.dop";
  FILE* f = fopen(in.c_str(), "wb");
  if (!f) abort();
  fputs("kolvarinthe version 2 dop ", f);
  fwrite(data, 1, size, f);
  fclose(f);
  Reader w(in);
  if (w.ReadFile()) {
    for (int i = 0; i < w.Number(); ++i)
      if (std::isnan(w.Value(i)) || std::isinf(w.Value(i))) abort();
    if (w.NoDop() < w.Number() && (!std::isfinite(w.Average()) || !(w.Deviation() >= 0) ||
                                   !(w.Minimum() <= w.Maximum())))
      abort();
  }
  return 0;
}

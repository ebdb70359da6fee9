// libFuzzer target: the fresnel window's file reader on any bytes after the
// header's kind word (so both forms are reached), without a window; every
// file that reads must give values its drawing and statistics can take.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/domain/gui/domain_window_install.h"
#include "app/results/gui/Qel_Fresnel.h"
#include "fuzz/app_fuzz.h"

namespace {

struct Reader : Qel_Fresnel {
  explicit Reader(const std::string& file) : Qel_Fresnel(file.c_str(), 0, 1, 0.6, 0.8, false, true) {}
  using Qel_Fresnel::ReadFile;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // a program that links the window halves installs their records as it starts
  static bool ready =
      (app_fuzz::Setup("coverage_fresnel_fuzz", {"qz.fresnel"}), Qel_DomainWindowInstall(), true);
  (void)ready;
  const std::string in = app_fuzz::Scratch() + "/qz.fresnel";
  FILE* f = fopen(in.c_str(), "wb");
  if (!f) abort();
  fputs("kolvarinthe version 2 fresnel ", f);
  fwrite(data, 1, size, f);
  fclose(f);
  Reader w(in);
  if (w.ReadFile()) {
    if (w.Number() > Qel_Fresnel::kMaxSamples) abort();
    for (int i = 0; i < w.Number(); ++i)
      if (!std::isfinite(w.Value(i))) abort();
  }
  return 0;
}

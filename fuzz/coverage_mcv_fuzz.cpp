// libFuzzer target: the mcv window's file reader on any bytes after the
// header's kind word (so both forms are reached), without a window; every
// file that reads must give values its drawing and statistics can take.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/domain/gui/domain_window_install.h"
#include "app/results/gui/Qel_Mcv.h"
#include "fuzz/app_fuzz.h"

namespace {

struct Reader : Qel_Mcv {
  explicit Reader(const std::string& file) : Qel_Mcv(file.c_str(), 0, 4, 7, false, true) {}
  using Qel_Mcv::ReadFile;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // a program that links the window halves installs their records as it starts
  static bool ready =
      (app_fuzz::Setup("coverage_mcv_fuzz", {"qz.mcv"}), Qel_DomainWindowInstall(), true);
  (void)ready;
  const std::string in = app_fuzz::Scratch() + "/qz.mcv";
  FILE* f = fopen(in.c_str(), "wb");
  if (!f) abort();
  fputs("kolvarinthe version 2 mcv ", f);
  fwrite(data, 1, size, f);
  fclose(f);
  Reader w(in);
  if (w.ReadFile()) {
    for (int i = 0; i < w.Number(); ++i)
      if (w.Count(i) < 0 || w.Count(i) > w.Transmitters()) abort();
    if (w.Minimum() > w.Maximum()) abort();
  }
  return 0;
}

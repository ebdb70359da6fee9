// libFuzzer target: the field-file reader of the delay-profile and
// direction-of-arrival windows on any text after a valid header, without a
// window; every file that reads must give finite powers at or above the
// cut-off and finite angles and excess lengths.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/domain/gui/domain_window_install.h"
#include "app/results/gui/Qel_Doa.h"
#include "app/results/gui/Qel_Pdp.h"
#include "fuzz/app_fuzz.h"
#include "kernel/scene/control.h"

namespace {

struct Pdp : Qel_Pdp {
  explicit Pdp(const std::string& file) : Qel_Pdp(file.c_str(), 0, 0, 0) {}
  using Qel_Pdp::ReadFile;
};

struct Doa : Qel_Doa {
  explicit Doa(const std::string& file) : Qel_Doa(file.c_str(), true, -1, 0, 0, false) {}
  using Qel_Doa::ReadFile;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // a program that links the window halves installs their records as it starts
  static bool ready =
      (app_fuzz::Setup("fieldpaths_fuzz", {"qz.fld"}), Qel_DomainWindowInstall(), true);
  (void)ready;
  const std::string in = app_fuzz::Scratch() + "/qz.fld";
  FILE* f = fopen(in.c_str(), "wb");
  if (!f) abort();
  fputs("kolvarinthe version 2 field ascii\n", f);
  fwrite(data, 1, size, f);
  fclose(f);
  const double cut = tolerance.minpower;
  Pdp p(in);
  if (p.ReadFile())
    for (const Qel_Pdp_item& i : p.Paths())
      if (!(i.power >= cut) || !std::isfinite(i.power) || !std::isfinite(i.excess)) abort();
  Doa d(in);
  if (d.ReadFile())
    for (const Qel_Doa_item& i : d.Paths())
      if (!(i.power >= cut) || !std::isfinite(i.power) || !std::isfinite(i.angle)) abort();
  return 0;
}

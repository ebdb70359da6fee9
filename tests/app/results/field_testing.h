// Field files for the delay-profile and direction-of-arrival tests, in the
// kernel writer's form (reals as "%.6e", delay = length / c).
#pragma once
#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "kernel/base/token.h"
#include "kernel/scene/control.h"
#include "platform/leda/ps_file.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/framework_testing.h"

namespace field_test {

constexpr double kC = 299792458;

inline const char kHead[] = "* Kolvarinthe v3.5.1 token file\nkolvarinthe version 2 field ascii\n";
// Transmitter 0 at (10, 20, 30), isotropic vertical, 900 MHz.
inline const char kTx[] =
    "transmitter simple index 0 point 10 20 height 30 "
    "antenna isotropic vertical frequency 900 power 1 end end\n";
// One list receiver at (110, 20, 1.5).
inline const char kRx[] =
    "receiver list number 1 point 110 20 height 1.5 "
    "antenna isotropic vertical frequency 900 end end\n";

// One record as the kernel writes it.
inline std::string Record(int rx, int tx, double etheta, double delay, double rxphi,
                          double rxtheta, double txphi, double txtheta) {
  char buf[512];
  snprintf(buf, sizeof buf,
           "path receiver index %d transmitter index %d { field theta %.6e %.6e field phi %.6e "
           "%.6e delay %.6e phi %.6e theta %.6e phi %.6e theta %.6e }\n",
           rx, tx, etheta, 0.0, 0.0, 0.0, delay, rxphi, rxtheta, txphi, txtheta);
  return buf;
}

// The three paths in file order: ground reflection, line of sight, wall.
inline std::string Records() {
  return Record(0, 0, 1e-4, 3.497217e-07, 3.0, 1.2, 0.1, 1.9) +
         Record(0, 0, 1e-3, 3.468465e-07, 3.141593, 1.292533, 0.0, 1.849060) +
         Record(0, 0, 1e-4, 5.003461e-07, -2.5, 1.5707963267948966, 0.7, 0.0);
}

inline std::string File(const std::string& stamp, const std::string& tx, const std::string& rx,
                        const std::string& records) {
  return std::string(kHead) + stamp + tx + rx + records + "end\n";
}

inline std::string Fixture() { return File("", kTx, kRx, Records()); }

// The kernel with the cut-off -240 dBm and reals of 6 digits, and a
// scratch folder for the files.
class FieldFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    tolerance.minpower = -240;
    TokenSetPrecision(6);
  }
  std::string Write(const std::string& name, const std::string& text) {
    Spit(dir / name, text);
    return dir / name;
  }
  TempDir dir;
};

// A window whose page drawing only records the page's horizontal extent.
template <typename W>
struct PageExtent : W {
  using W::W;
  using W::PostScript;
  using W::print_setup;
  void Draw(leda::ps_file* f) const override {
    x0 = f->xmin();
    x1 = f->xmax();
  }
  using W::Draw;
  mutable double x0 = 0, x1 = 0;
};

}  // namespace field_test

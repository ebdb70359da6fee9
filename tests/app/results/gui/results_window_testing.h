// The fixture of the result-window tests under the X server: a main
// window, the kernel with the cut-off the fixtures assume, the kind-5
// fixture as qz.vol in a scratch folder, and every window closed at the
// end.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "app/framework/gui/Qel_Win.h"
#include "kernel/scene/control.h"
#include "kernel/scene/ui.h"
#include "tests/app/framework/framework_testing.h"
#include "tests/app/framework/gui/window_testing.h"
#include "tests/app/results/gui/results_testing.h"

namespace results_test {

// Renders a page with Ghostscript at 36 dpi.
inline void Render(const std::string& ps, const std::string& png) {
  ASSERT_EQ(guitest::Sh("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r36 -sOutputFile='" +
                        png + "' '" + ps + "' >/dev/null 2>&1"),
            0);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    tolerance.minpower = -240;
    uidata.minpower = -240;
    file = dir.path + "/qz.vol";
    Spit(file, Fixture43());
  }
  void TearDown() override {
    WindowsMenuEnable();
    WindowsDelete(0);
    leda::test::pump();
  }
  wintest::MainWindow main;
  TempDir dir;
  std::string file;
};

}  // namespace results_test

// The framework window half's install call: the one installation of the
// framework's window record that a program with windows makes as it
// starts (this program makes it in window_install_testing.cpp).
#include "app/framework/gui/framework_window_install.h"

#include <gtest/gtest.h>

#include "app/framework/Qel_Uidata.h"
#include "tests/app/framework/app_testing.h"

namespace {

// The framework's own operations, and none of the layers above it, which
// this program does not link.
TEST(FrameworkWindowInstall, FillsTheFrameworksOperationsOnce) {
  AppKernelUp();
  const Qel_FrameworkWindow& r = Qel_FrameworkWindowGet("FillsTheFrameworksOperationsOnce");
  EXPECT_TRUE(r.area_apply && r.visible_area && r.file_name_get && r.main_draw && r.set_cursor);
  EXPECT_FALSE(r.env_draw || r.area_get || r.location_get || r.polyline_get || r.about);
  // a second call would drop what the first one installed above the framework
  EXPECT_EXIT(Qel_FrameworkWindowInstall(), testing::ExitedWithCode(255),
              "in Qel_FrameworkWindowInstall\\(\\): window operations installed twice\\?");
}

// A program with windows that never made its install call stops at the
// first window it hands to the headless half, naming where, instead of
// leaving the window undrawn.
TEST(FrameworkWindowInstall, WithoutItTheFirstDrawingIsFatal) {
  AppKernelUp();
  Qel_Uidata store(true);
  alignas(16) static char not_a_window[16];
  auto* fake = reinterpret_cast<leda::window*>(not_a_window);
  EXPECT_EXIT(
      {
        Qel_FrameworkWindowSet(Qel_FrameworkWindow{});
        store.Draw(fake);
      },
      testing::ExitedWithCode(255),
      "in Qel_Uidata::Draw\\(\\): window operations not installed\\?");
}

}  // namespace

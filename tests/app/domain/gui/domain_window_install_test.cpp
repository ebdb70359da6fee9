// The domain window half's install call: both window records at once, as
// a program whose topmost window half is the domain's or the results'
// makes it when it starts (this program in window_install_testing.cpp).
#include "app/domain/gui/domain_window_install.h"

#include <gtest/gtest.h>

#include "app/domain/Qel_Env.h"
#include "app/domain/domain_window.h"
#include "tests/app/framework/app_testing.h"

namespace {

// The domain's record whole, the framework's with the aggregate's drawing
// of the main window (never copied from one record into the other), and
// none of the shell's operations, which this program does not link.
TEST(DomainWindowInstall, FillsBothRecordsOnce) {
  AppKernelUp();
  const Qel_DomainWindow& d = Qel_DomainWindowGet("FillsBothRecordsOnce");
  EXPECT_TRUE(d.entities_draw && d.entities_draw_quadtree && d.receiver_draw &&
              d.transmitter_draw && d.material_dialog && d.calculate_power);
  const Qel_FrameworkWindow& f = Qel_FrameworkWindowGet("FillsBothRecordsOnce");
  EXPECT_TRUE(f.main_draw && f.env_draw);
  EXPECT_FALSE(f.area_get || f.location_get || f.polyline_get || f.about);
  EXPECT_EXIT(Qel_DomainWindowInstall(), testing::ExitedWithCode(255),
              "in Qel_FrameworkWindowInstall\\(\\): window operations installed twice\\?");
}

// Without the domain's record the aggregate's window forms stop at once,
// naming where, instead of drawing nothing.
TEST(DomainWindowInstall, WithoutItTheAggregatesDrawingIsFatal) {
  AppKernelUp();
  Qel_Env env(nullptr);
  alignas(16) static char not_a_window[16];
  auto* fake = reinterpret_cast<leda::window*>(not_a_window);
  EXPECT_EXIT(
      {
        Qel_DomainWindowSet(Qel_DomainWindow{});
        env.TxDraw(fake, -1);
      },
      testing::ExitedWithCode(255), "in Qel_Env::TxDraw\\(\\): window operations not installed\\?");
}

}  // namespace

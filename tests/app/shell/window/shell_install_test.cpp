// The program's install call (tavro's start-up; this program makes it in
// window_install_testing.cpp): every window record and hook at once.
#include <gtest/gtest.h>

#include "app/domain/domain_window.h"
#include "app/framework/framework_window.h"
#include "app/shell/window/main_window.h"
#include "app/shell/window/ray_path_draw.h"
#include "kernel/scene/control.h"
#include "tests/app/framework/app_testing.h"

namespace {

// Every field of both records, and the kernel's ray-path drawing; a second
// call is refused.
TEST(ShellInstall, FillsEveryRecordOnce) {
  AppKernelUp();
  const Qel_FrameworkWindow& f = Qel_FrameworkWindowGet("FillsEveryRecordOnce");
  EXPECT_TRUE(f.area_apply && f.visible_area && f.file_name_get && f.main_draw && f.set_cursor);
  EXPECT_TRUE(f.env_draw);
  EXPECT_TRUE(f.area_get && f.location_get && f.polyline_get && f.about);
  const Qel_DomainWindow& d = Qel_DomainWindowGet("FillsEveryRecordOnce");
  EXPECT_TRUE(d.entities_draw && d.entities_draw_quadtree && d.receiver_draw &&
              d.transmitter_draw && d.material_dialog && d.calculate_power);
  EXPECT_EQ(controlhooks.drawraypath, DrawRayPath);
  EXPECT_EXIT(ShellInstall(), testing::ExitedWithCode(255),
              "in Qel_FrameworkWindowInstall\\(\\): window operations installed twice\\?");
}

}  // namespace

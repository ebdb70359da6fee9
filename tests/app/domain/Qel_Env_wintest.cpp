// The main window's drawing of the aggregate under the private X server:
// the example town with transmitters and a receiver area drawn through the
// store's window hook, compared with a reference image of our own, and the
// window form of the environment drawing refusing a foreign stamp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/window_hooks.h"
#include "tests/app/domain/domain_env_testing.h"
#include "tests/app/framework/window_testing.h"

namespace {

using wintest::DarkIn;

class EnvDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(LoadEnvironmentFile(ExamplePath("town.dat")), 0u);
    // the program's start-up installs the drawing with the aggregate
    Qel_EnvAttach(uidata_cpp);
    uidata_cpp.AdoptEnv(new Qel_Env(pcity));
    saved.assign(uidata_cpp.colors, uidata_cpp.colors + COL_COUNT);
    Qel_Uidata defaults(true);
    std::copy(defaults.colors, defaults.colors + COL_COUNT, uidata_cpp.colors);
  }
  void TearDown() override {
    std::copy(saved.begin(), saved.end(), uidata_cpp.colors);
    Qel_EnvAttach(uidata_cpp);
  }
  static Qel_Env& Env() { return *Qel_EnvOf(uidata_cpp); }
  std::vector<leda::color> saved;
};

TEST_F(EnvDrawing, TownWithTransmittersAndAreaMatchesTheReference) {
  wintest::MainWindow main;
  Qel_Env& env = Env();
  env.TxAdd(12.5, 22, 25);
  env.TxAdd(60, 45, 18);
  env.TxAddArea(45, -5, 85, 20, 20);
  uidata_cpp.tx_selected = 1;
  auto* area = new Qel_Receiver_Grid;
  area->grid = Qel_Grid(50, 80, 30, 60, 7, 7, 1.5);
  env.RxSet(area);
  ASSERT_NE(Qel_WindowHooksGet().env_draw, nullptr);
  uidata_cpp.SetWindowCoordinates();
  uidata_cpp.Draw(&main.w);

  guitest::ScratchDir dir;
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  leda::test::pump();
  ASSERT_TRUE(main.w.screen_rgb(rgb, width, height));
  const std::string grab = dir.path + "/town.ppm";
  ASSERT_TRUE(guitest::WritePpm(grab, rgb, width, height));
  guitest::ExpectMatchesReference(grab, "env_town_window.png", 60);

  // the drawing is the aggregate's: buildings where the town has them
  EXPECT_GT(DarkIn(main.w, -1, -1, 21, 16), 40);
  // the store without a drawing hook only clears the window
  const Qel_WindowHooks hooks = Qel_WindowHooksGet();
  Qel_WindowHooks none = hooks;
  none.env_draw = nullptr;
  Qel_WindowHooksInstall(none);
  uidata_cpp.Draw(&main.w);
  Qel_WindowHooksInstall(hooks);
  EXPECT_EQ(DarkIn(main.w, -1, -1, 21, 16), 0);
}

// A result window of another environment shows no buildings.
TEST_F(EnvDrawing, ForeignStampDrawsNothingInTheWindow) {
  wintest::MainWindow main;
  uidata_cpp.SetWindowCoordinates();
  const unsigned crc = Env().EntitiesCrc();
  main.w.clear(0);
  Env().EntitiesDraw(&main.w, true, crc + 1, false);
  EXPECT_EQ(DarkIn(main.w, -1, -1, 21, 16), 0);
  Env().EntitiesDraw(&main.w, true, crc, false);
  EXPECT_GT(DarkIn(main.w, -1, -1, 21, 16), 40);
}

}  // namespace

// The Run menu's script command and the Fresnel-clearance panel under the
// private X server: the file panel chooses the script, the panel's zone
// reaches the run, Cancel runs nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/runs/Qel_Script.h"
#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "app/shell/runs/gui/run_menu.h"
#include "kernel/scene/control.h"
#include "platform/leda/palette.h"
#include "tests/app/framework/gui/window_testing.h"
#include "testsupport/temp_dir.h"

namespace fs = std::filesystem;
using wintest::ClickButton;
using wintest::DialogScript;

namespace {

// Each test writes small script and configuration files into its own folder, points `uidata_cpp`
// at them and calls the menu's command function directly. That call holds the test until its panel
// is answered, so the answer is always arranged first: a timer that sends a key to the file panel,
// or a `DialogScript` that presses buttons in the Fresnel panel. Results are then read from marker
// files, the message log, window pixels and the shared globals `uidata_cpp` and `control`.
const std::string kScript = "kolvarinthe version 2 script ascii\n";
// The `end` here closes only the antenna; the transmitter or receiver around it needs its own.
const std::string kRx = "antenna isotropic polarisation vertical frequency 900 end\n";
const std::string kTx = "antenna isotropic polarisation vertical frequency 900 power 1 end\n";

// Presses the key in the file panel once it is on the screen.
void KeyWhenShown(void* key) {
  // While no panel is open the timer re-arms itself every 0.02 s, so the key cannot be sent too
  // early. `key` must outlive those rounds, which the string literals passed here do.
  if (!leda::test::modal_open()) {
    leda::test::after(0.02, KeyWhenShown, key);
    return;
  }
  guitest::Xdo("windowfocus --sync " + std::to_string(leda::test::modal_xid()) + " key " +
               static_cast<const char*>(key));
}

class RunMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    Qel_EnvAttach(uidata_cpp);
    old_ = fs::current_path();
    // The tests name their files relatively, and the scripts' `touch` commands are expected to
    // land here too.
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Leaves the folder before `folder_` is destroyed, which happens after TearDown.
    fs::current_path(old_);
  }
  static void Write(const std::string& name, const std::string& text) { std::ofstream(name) << text; }

  TempDir folder_{"runmenu"};
  // `dir_` is initialised from `folder_`, so it must stay declared after it; `old_` is empty until
  // SetUp.
  fs::path old_, dir_ = folder_.path;
  wintest::MainWindow main;
};

TEST_F(RunMenu, ScriptChosenInTheFilePanelRunsAndAFailureIsNamed) {
  Write("ok.rts", kScript + "run system \"touch marker\"\nend\n");
  uidata_cpp.script_file = Qel_Filename((dir_ / "ok.rts").c_str());
  {
    MessageLog log;
    leda::test::after(0.02, KeyWhenShown, const_cast<char*>("Return"));
    DiagScript(0);
    EXPECT_TRUE(fs::exists("marker"));
    EXPECT_TRUE(log.Texts().empty());
    EXPECT_EQ(Qel_Script::level, 0);
  }
  // The first command is valid and only the second is wrong. That `after` is missing shows the
  // script is refused as a whole, not run up to the error.
  Write("bad.rts", kScript + "run system \"touch after\"\nrun pth\nend\n");
  uidata_cpp.script_file = Qel_Filename((dir_ / "bad.rts").c_str());
  {
    MessageLog log;
    leda::test::after(0.02, KeyWhenShown, const_cast<char*>("Return"));
    DiagScript(0);
    EXPECT_FALSE(fs::exists("after"));
    // Stops the test here if nothing was logged, since `back()` on an empty vector is undefined.
    ASSERT_FALSE(log.Texts().empty());
    EXPECT_EQ(log.Texts().back(),
              "An error occurred while executing the script in file <" + (dir_ / "bad.rts").string() + ">.");
  }
  // Cancel runs nothing
  fs::remove("marker");
  uidata_cpp.script_file = Qel_Filename((dir_ / "ok.rts").c_str());
  leda::test::after(0.02, KeyWhenShown, const_cast<char*>("Escape"));
  DiagScript(0);
  EXPECT_FALSE(fs::exists("marker"));
}

// A script's `load configuration` redraws the main window: after Run >
// Script the transmitter and the receiver grid it loaded are on the screen
// in their colours, without a redraw asked for.
TEST_F(RunMenu, ScriptLoadingAConfigurationRedrawsTheMainWindow) {
  Write("t.cnf", "kolvarinthe version 2 configuration ascii\n"
                 "transmitter simple point 27 22 height 15\n" + kTx + "end\n"
                 "receiver grid size 4 3 xmin 40 xmax 75 ymin 15 ymax 30 height 1.5\n" + kRx +
                 "end\n");
  Write("s.rts", kScript + "load configuration \"t.cnf\"\nend\n");
  uidata_cpp.script_file = Qel_Filename((dir_ / "s.rts").c_str());
  uidata_cpp.Draw(&main.w);
  // the selected transmitter (the only one) and the receiver samples
  const unsigned tx = leda::palette_rgb(uidata_cpp.colors[COL_TRANSMITTER_SELECT]);
  const unsigned rx = leda::palette_rgb(uidata_cpp.colors[COL_RECEIVER]);
  // Counts the pixels of exactly one colour in a rectangle. The channels are packed as 0xRRGGBB to
  // match `palette_rgb`: 255, 128, 0 becomes 0xFF8000.
  auto in = [&](unsigned rgb, double x0, double y0, double x1, double y1) {
    return wintest::PixelsIn(main.w, x0, y0, x1, y1, [rgb](int r, int g, int b) {
      return unsigned(r << 16 | g << 8 | b) == rgb;
    });
  };
  // Both colours must be absent beforehand, or the counts after the run would prove nothing. The
  // first rectangle reaches 3 units around the transmitter at (27, 22); the second encloses the
  // grid of 40 to 75 by 15 to 30.
  ASSERT_EQ(in(tx, 24, 19, 30, 25), 0);
  ASSERT_EQ(in(rx, 30, 8, 85, 38), 0);
  {
    MessageLog log;
    leda::test::after(0.02, KeyWhenShown, const_cast<char*>("Return"));
    DiagScript(0);
    EXPECT_TRUE(log.Texts().empty());
  }
  // Tells a configuration that did not load from a window that was not redrawn.
  ASSERT_TRUE(uidata_cpp.HaveTx());
  EXPECT_GT(in(tx, 24, 19, 30, 25), 0) << "the transmitter at (27, 22)";
  EXPECT_GT(in(rx, 30, 8, 85, 38), 0) << "the receiver grid";
}

TEST_F(RunMenu, FresnelPanelZoneReachesTheRunAndCancelRunsNothing) {
  Write("t.cnf", "kolvarinthe version 2 configuration ascii\nlos on\n"
                 "transmitter simple point 27 22 height 15\n" + kTx + "end\n"
                 "receiver grid size 4 3 xmin 40 xmax 75 ymin 15 ymax 30 height 1.5\n" + kRx + "end\n");
  Write("s.rts", kScript + "load environment \"" KOLV_SOURCE_DIR "/examples/town.dat\"\n"
                           "load configuration \"t.cnf\"\nend\n");
  {
    testing::internal::CaptureStderr();
    Qel_Script s("s.rts");
    ASSERT_TRUE(s.Execute());
    testing::internal::GetCapturedStderr();
  }
  // Starts from zone 1, so the 3 typed later can only have come from the panel.
  uidata_cpp.fresnel_zone = 1;
  uidata_cpp.fresnel_file = Qel_Filename("qz.frs");
  {
    DialogScript steps({[](leda::window& p) {
      EXPECT_EQ(p.label(), "Generate Fresnel Clearance");
      EXPECT_THAT(leda::test::text_lines(p, 0), ::testing::Contains(::testing::HasSubstr(
                                                    "Generate Fresnel Clearance ...")));
      ClickButton(p, 1);
    }});
    DiagFresnelClearance(0);
  }
  EXPECT_EQ(uidata_cpp.fresnel_zone, 1);
  EXPECT_FALSE(fs::exists("qz.frs"));
  {
    DialogScript steps({[](leda::window& p) {
      EXPECT_TRUE(leda::test::set_item(p, 2, "3"));
      ClickButton(p, 0);
    }});
    testing::internal::CaptureStderr();
    DiagFresnelClearance(0);
    testing::internal::GetCapturedStderr();
  }
  // Follows the value along its way: the store, the kernel's `control`, then the file written by
  // the run.
  EXPECT_EQ(uidata_cpp.fresnel_zone, 3);
  EXPECT_EQ(control.fresnelzone, 3);
  std::ifstream in("qz.frs");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_THAT(text, ::testing::HasSubstr("\nzone 3 \n"));
  // `uidata_cpp` and the loaded town outlive the fixture, so both are reset for later tests.
  uidata_cpp.fresnel_zone = 1;
  CityClear();
}

}  // namespace

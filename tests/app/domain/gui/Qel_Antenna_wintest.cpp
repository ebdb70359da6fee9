// The antenna set-up dialogs driven by scripted input: the checks after Ok
// in their order, the panel reopened with the entered values, Cancel and
// the window manager's close keeping everything.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/domain/Qel_Antenna.h"
#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/base/physics.h"
#include "tests/app/framework/gui/window_testing.h"

namespace {

using wintest::ClickButton;
using wintest::DialogScript;
using leda::test::item_text;
using leda::test::set_item;

class AntennaDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    // the program's start-up hands the store its aggregate and antennas
    if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
  }
  wintest::MainWindow main;
};

// items: 0, 1 texts; 2 length, 3 frequency, 4 power, 5 efficiency
TEST_F(AntennaDialog, WireOkChecksLengthFrequencyPowerEfficiencyInOrder) {
  MessageLog messages;
  Qel_Antenna_Dipole a(2);
  const double length = a.Length();
  DialogScript script({
      [&](leda::window& p) {
        EXPECT_EQ(p.label(), "Dipole Antenna");
        EXPECT_EQ(leda::test::text_lines(p, 0), std::vector<std::string>{"rm:Dipole Antenna ..."});
        EXPECT_EQ(item_text(p, 2), "0.166551365555556");
        EXPECT_EQ(item_text(p, 3), "900");
        EXPECT_EQ(item_text(p, 4), "1");
        EXPECT_EQ(item_text(p, 5), "1");
        set_item(p, 2, "0");
        set_item(p, 3, "-5");
        set_item(p, 4, "0");
        set_item(p, 5, "1.5");
        ClickButton(p, 0);
      },
      [&](leda::window& p) {
        EXPECT_EQ(item_text(p, 2), "0");  // reopened with the entered values
        EXPECT_EQ(item_text(p, 3), "-5");
        set_item(p, 2, "0.3");
        ClickButton(p, 0);
      },
      [&](leda::window& p) {
        set_item(p, 3, "1e999");  // no file could hold an infinite frequency
        ClickButton(p, 0);
      },
      [&](leda::window& p) {
        set_item(p, 3, "1800");
        ClickButton(p, 0);
      },
      [&](leda::window& p) {
        set_item(p, 4, "2");
        ClickButton(p, 0);
      },
      [&](leda::window& p) {
        // nothing is stored before every check passes
        EXPECT_EQ(a.Length(), length);
        EXPECT_EQ(a.Frequency(), 900e6);
        EXPECT_EQ(a.Power(), 1.0);
        set_item(p, 5, "0.5");
        ClickButton(p, 0);
      },
  });
  a.UiDialog(&main.w);
  EXPECT_EQ(messages.Texts(),
            (std::vector<std::string>{
                "Invalid length value specified.", "Invalid frequency value specified.",
                "Invalid frequency value specified.", "Invalid power value specified.", "Invalid efficiency value specified."}));
  EXPECT_EQ(a.Length(), 0.3);
  EXPECT_EQ(a.Frequency(), 1800e6);
  EXPECT_EQ(a.Power(), 2.0);
  EXPECT_EQ(a.Efficiency(), 0.5);
  // the pattern and the amplitude follow the new length, frequency and efficiency
  Qel_Antenna_Dipole fresh(2);
  fresh.SetEfficiency(0.5);
  fresh.SetLengthFrequency(0.3, 1800e6);
  fresh.SetPower(2.0);
  EXPECT_EQ(a.MaxDirectivity(), fresh.MaxDirectivity());
  EXPECT_EQ(a.MaxGain(), 0.5 * a.MaxDirectivity());
  EXPECT_EQ(a.Amplitude(), fresh.Amplitude());
}

// items: 0, 1 texts; 2 frequency, 3 power, 4 efficiency, 5 polarisation
TEST_F(AntennaDialog, IsotropicCancelAndCloseKeepEverythingOkStoresAll) {
  MessageLog messages;
  Qel_Antenna_Isotropic a(2);
  auto change = [](leda::window& p) {
    set_item(p, 2, "1800");
    set_item(p, 3, "5");
    set_item(p, 4, "0.5");
    set_item(p, 5, "left circular");
  };
  DialogScript cancel({[&](leda::window& p) {
    EXPECT_EQ(p.label(), "Isotropic Antenna");
    EXPECT_EQ(item_text(p, 5), "vertical");
    change(p);
    ClickButton(p, 1);
  }});
  a.UiDialog(&main.w);
  DialogScript close({[&](leda::window& p) {
    change(p);
    leda::test::send_close(leda::test::modal_xid());
  }});
  a.UiDialog(&main.w);
  EXPECT_EQ(a.Frequency(), 900e6);
  EXPECT_EQ(a.Power(), 1.0);
  EXPECT_EQ(a.Efficiency(), 1.0);
  EXPECT_EQ(a.Polarisation(), 0);
  EXPECT_TRUE(messages.Texts().empty());

  DialogScript ok({[&](leda::window& p) {
    change(p);
    ClickButton(p, 0);
  }});
  a.UiDialog(&main.w);
  EXPECT_EQ(a.Frequency(), 1800e6);
  EXPECT_EQ(a.Power(), 5.0);
  EXPECT_EQ(a.Efficiency(), 0.5);
  EXPECT_EQ(a.Polarisation(), 3);
  EXPECT_DOUBLE_EQ(a.Amplitude(), std::sqrt(5 * 0.5 * kIsotropicFactor));
  EXPECT_TRUE(messages.Texts().empty());
}

// A receiving antenna's dialog has no power item: item 3 is the efficiency.
TEST_F(AntennaDialog, ReceivingAntennaHasNoPowerItem) {
  MessageLog messages;
  Qel_Antenna_Sh_Monopole a(1);
  DialogScript script({
      [&](leda::window& p) {
        EXPECT_EQ(p.label(), "Short Monopole Antenna");
        set_item(p, 4, "0");
        ClickButton(p, 0);
      },
      [&](leda::window& p) {
        set_item(p, 4, "0.25");
        set_item(p, 3, "2400");
        ClickButton(p, 0);
      },
  });
  a.UiDialog(&main.w);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Invalid efficiency value specified."});
  EXPECT_EQ(a.Efficiency(), 0.25);
  EXPECT_EQ(a.Frequency(), 2400e6);
  EXPECT_EQ(a.Power(), 0.0);
}

}  // namespace

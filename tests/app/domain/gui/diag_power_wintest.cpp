// The received-power dialog driven by scripted input: its items, Ok
// handing the set-up a fresh working antenna, Cancel and the window
// manager's close keeping everything, the store's slot and the cursor
// stack as before; and the conversion asking through it in mode 1.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/domain/Qel_Receiver.h"
#include "app/domain/Qel_Voltage.h"
#include "app/domain/gui/diag_power.h"
#include "tests/app/framework/framework_testing.h"
#include "tests/app/framework/gui/window_testing.h"

namespace {

using leda::test::item_active;
using leda::test::item_text;
using leda::test::set_item;
using wintest::ClickButton;
using wintest::DialogScript;

// items: 0 title, 1 rule, 2 antenna kind, 3 frequency;
// buttons: 0 Antenna Setup, 1 Ok, 2 Cancel
constexpr int kSetup = 0, kOk = 1, kCancel = 2;

class PowerDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
    rx.SetAntenna(new Qel_Antenna_Monopole(1));
    slot = uidata_cpp.rx_antenna;
    ASSERT_NE(slot, nullptr);
    // the caller works under the watch cursor
    uidata_cpp.CursorPush(150);
    depth = uidata_cpp.cursor_stack.size();
  }
  void TearDown() override {
    EXPECT_EQ(uidata_cpp.rx_antenna, slot);  // the store's own antenna is back
    EXPECT_EQ(uidata_cpp.cursor_stack.size(), depth);
    EXPECT_EQ(main.w.get_cursor(), leda::cursor_watch);  // the caller's cursor is back
    uidata_cpp.CursorPop();
  }
  void ExpectArrow() {
    EXPECT_EQ(uidata_cpp.cursor_stack.size(), depth + 1);
    EXPECT_EQ(main.w.get_cursor(), leda::cursor_arrow);
  }

  wintest::MainWindow main;
  Qel_Receiver_List rx;
  Qel_Antenna* slot = nullptr;
  int depth = 0;
};

TEST_F(PowerDialog, ItemsAndOkWithoutChangeGivesAFreshCopy) {
  const Qel_Antenna* before = rx.Antenna();
  const double length = static_cast<const Qel_Antenna_Genpole*>(before)->Length();
  DialogScript script({[&](leda::window& p) {
    EXPECT_EQ(p.label(), "Calculate received power");
    EXPECT_EQ(leda::test::text_lines(p, 0),
              std::vector<std::string>{"rm:Calculate received power ..."});
    EXPECT_EQ(leda::test::text_lines(p, 1),
              std::vector<std::string>{"rm:------------------------------------------"});
    EXPECT_EQ(item_text(p, 2), "Monopole");
    EXPECT_EQ(item_text(p, 3), "900");
    EXPECT_TRUE(item_active(p, 2));
    EXPECT_FALSE(item_active(p, 3));  // the frequency is the transmitter's
    int x, y;
    EXPECT_TRUE(leda::test::button_center(p, kSetup, x, y));
    EXPECT_TRUE(leda::test::button_center(p, kCancel, x, y));
    ExpectArrow();
    // the working antenna is a copy in the store's slot
    EXPECT_NE(uidata_cpp.rx_antenna, slot);
    EXPECT_NE(uidata_cpp.rx_antenna, before);
    ClickButton(p, kOk);
  }});
  EXPECT_TRUE(DiagCalculatePower(&rx, 900000000.0));
  EXPECT_TRUE(script.Done());
  ASSERT_NE(rx.Antenna(), nullptr);
  EXPECT_NE(rx.Antenna(), before);
  EXPECT_EQ(rx.Antenna()->Type(), 4);
  EXPECT_EQ(rx.Antenna()->Role(), 1);
  EXPECT_EQ(rx.Antenna()->Frequency(), 900e6);
  EXPECT_EQ(static_cast<const Qel_Antenna_Genpole*>(rx.Antenna())->Length(), length);
}

TEST_F(PowerDialog, AnotherKindItsSetupThenCancelKeepsEverything) {
  const Qel_Antenna* before = rx.Antenna();
  DialogScript script({
      [&](leda::window& p) {
        set_item(p, 2, "Di");  // typing passes through partial names
        EXPECT_EQ(uidata_cpp.rx_antenna->Type(), 4);
        set_item(p, 2, "Dipole");
        EXPECT_EQ(uidata_cpp.rx_antenna->Type(), 2);
        ClickButton(p, kSetup);
      },
      [&](leda::window& p) {
        EXPECT_EQ(p.label(), "Dipole Antenna");
        ExpectArrow();
        ClickButton(p, 0);  // its Ok
      },
      [&](leda::window& p) {
        EXPECT_EQ(p.label(), "Calculate received power");
        EXPECT_EQ(item_text(p, 2), "Dipole");
        ClickButton(p, kCancel);
      },
  });
  EXPECT_FALSE(DiagCalculatePower(&rx, 1800e6));
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(rx.Antenna(), before);
  EXPECT_EQ(rx.Antenna()->Type(), 4);
}

TEST_F(PowerDialog, WindowManagerCloseActsAsCancel) {
  const Qel_Antenna* before = rx.Antenna();
  DialogScript script({[&](leda::window& p) {
    set_item(p, 2, "Isotropic");
    leda::test::send_close(leda::test::modal_xid());
  }});
  EXPECT_FALSE(DiagCalculatePower(&rx, 900e6));
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(rx.Antenna(), before);
  EXPECT_EQ(rx.Antenna()->Type(), 4);
}

// In mode 1 the conversion asks for the receive antenna once, after the
// file's sets are read; Cancel ends it before any voltage file exists,
// Ok converts with the antenna chosen.
TEST_F(PowerDialog, ConversionAsksOnceInMode1) {
  TempDir dir;
  const std::string field = dir / "qz.em", vol = dir / "qz.vol";
  std::ofstream(field) << "kolvarinthe version 2 field ascii\n"
                          "transmitter simple index 0 point 0 0 height 20 "
                          "antenna isotropic vertical frequency 1800 power 1 end end\n"
                          "receiver grid size 2 2 xmin 0 xmax 10 ymin 0 ymax 10 height 1.5 end\n"
                          "path receiver index 1 transmitter index 0 { field theta 1 0 "
                          "field phi 0 0 delay 1e-7 phi 0 theta 1.5707963267948966 phi 0 "
                          "theta 1.5707963267948966 }\nend\n";
  MessageLog messages;
  {
    DialogScript script({[&](leda::window& p) {
      EXPECT_EQ(item_text(p, 3), "1800");
      EXPECT_EQ(item_text(p, 2), "Isotropic");  // the file's receiver has no antenna section
      ClickButton(p, kCancel);
    }});
    Qel_Voltage v(field.c_str(), vol.c_str());
    EXPECT_FALSE(v.Read(0, 1));
    EXPECT_TRUE(script.Done());
  }
  struct stat st;
  EXPECT_NE(stat(vol.c_str(), &st), 0);
  {
    DialogScript script({[&](leda::window& p) {
      set_item(p, 2, "Short Dipole");
      ClickButton(p, kOk);
    }});
    Qel_Voltage v(field.c_str(), vol.c_str());
    EXPECT_TRUE(v.Read(0, 1));
    EXPECT_TRUE(script.Done());
    ASSERT_NE(v.Receiver(), nullptr);
    EXPECT_EQ(v.Receiver()->Antenna()->Type(), 3);
    EXPECT_GT(v.PowerAt(1), 0.0);
  }
  EXPECT_EQ(stat(vol.c_str(), &st), 0);
  EXPECT_TRUE(messages.Texts().empty());
}

}  // namespace

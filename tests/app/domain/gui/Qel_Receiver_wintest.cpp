// The receiver dialogs under a private X server: each Ok check's message in
// order, Cancel and the window manager's close changing nothing, the
// default receive antenna back in its slot on every path, and the rate of
// the trajectory dialog taken with the working antenna.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "app/domain/Qel_Receiver.h"
#include "kernel/scene/antenna.h"
#include "kernel/scene/ui.h"
#include "tests/app/framework/gui/window_testing.h"

using wintest::ClickButton;
using wintest::DialogScript;

namespace {

// Buttons by their place: "Antenna Setup", "Ok", "Cancel".
constexpr int kOk = 1, kCancel = 2;

// Keeps the store's default receive antenna and checks it is back, the
// same object, when the dialog has ended.
struct DefaultSlot {
  Qel_Antenna* before;
  DefaultSlot() {
    AppKernelUp();
    if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
    before = uidata_cpp.rx_antenna;
  }
  ~DefaultSlot() { EXPECT_EQ(uidata_cpp.rx_antenna, before) << "default antenna not restored"; }
};

Qel_Antenna* Isotropic(double mhz) {
  auto* a = new Qel_Antenna_Isotropic(ANTENNA_RECEIVING);
  a->SetFrequency(mhz * 1e6);
  return a;
}

Qel_Receiver_Tra Route(double delta) {
  std::vector<double> pts = {0, 0, 0, 10, 0, 0, 10, 5, 0};
  TDUidata u = uidata;
  u.inpoints = pts.data();
  u.ninpoints = 3;
  u.spacing = delta;
  u.rxheight = 2;
  u.speed = 10;
  return Qel_Receiver_Tra(u);
}

// items of the trajectory dialog: 0, 1 texts; 2 mode; 3 samples; 4 legs;
// 5 rate; 6 distance; 7 height; 8 antenna
TEST(ReceiverDialogs, TrajectoryRateUsesTheWorkingAntenna) {
  wintest::MainWindow main;
  DefaultSlot slot;
  uidata_cpp.rx_sampling = 0;
  ASSERT_DOUBLE_EQ(uidata_cpp.rx_antenna->Frequency(), 900e6);
  Qel_Receiver_Tra at900 = Route(2);
  at900.SetAntenna(Isotropic(900));
  DialogScript shown({[](leda::window& p) {
    EXPECT_NEAR(std::atof(leda::test::item_text(p, 5).c_str()), 6.0042, 5e-5);
    EXPECT_EQ(leda::test::item_text(p, 6), "2");
    EXPECT_FALSE(leda::test::item_active(p, 6));  // mode Rate: distance off
    ClickButton(p, kCancel);
  }});
  EXPECT_FALSE(at900.UiDialog(&main.w));

  // an 1800 MHz set-up antenna with the 900 MHz default: Ok keeps 2 m
  Qel_Receiver_Tra at1800 = Route(2);
  at1800.SetAntenna(Isotropic(1800));
  DialogScript keep({[](leda::window& p) {
    EXPECT_NEAR(std::atof(leda::test::item_text(p, 5).c_str()), 12.0083, 5e-4);
    const std::vector<std::string> label = leda::test::text_lines(p, 5);
    ASSERT_FALSE(label.empty());
    EXPECT_NE(label[0].find("Rate [(1800 [MHz]): "), std::string::npos) << label[0];
    ClickButton(p, kOk);
  }});
  ASSERT_TRUE(at1800.UiDialog(&main.w));
  EXPECT_EQ(at1800.trajectory.Delta(), 2);
  EXPECT_EQ(at1800.Number(), 10);
  EXPECT_DOUBLE_EQ(at1800.Antenna()->Frequency(), 1800e6);

  // rate 10 at 1800 MHz: a step of 10 wavelengths
  DialogScript rate({[](leda::window& p) {
    leda::test::set_item(p, 5, "10");
    ClickButton(p, kOk);
  }});
  ASSERT_TRUE(at1800.UiDialog(&main.w));
  EXPECT_NEAR(at1800.trajectory.Delta(), 10 * 299792458.0 / 1800e6, 1e-12);
  EXPECT_EQ(at1800.Number(), 7 + 4 + 1);  // 10 m: 7 samples, 5 m: 4 samples, the end
}

TEST(ReceiverDialogs, TrajectoryChecksInOrderAndTheModeSwitchesItems) {
  wintest::MainWindow main;
  DefaultSlot slot;
  MessageLog messages;
  uidata_cpp.rx_sampling = 0;
  Qel_Receiver_Tra t = Route(2);
  t.SetAntenna(nullptr);
  DialogScript script({
      [](leda::window& p) { ClickButton(p, kOk); },  // no working antenna
      [](leda::window& p) {
        leda::test::set_item(p, 8, "Dipole");  // the chooser fills the slot
        leda::test::set_item(p, 7, "0");
        ClickButton(p, kOk);
      },
      [](leda::window& p) {
        leda::test::set_item(p, 7, "3");
        leda::test::set_item(p, 5, "0");
        ClickButton(p, kOk);
      },
      [](leda::window& p) {
        EXPECT_TRUE(leda::test::item_active(p, 5));
        leda::test::set_item(p, 2, "Distance");  // the callback finds this panel's items
        EXPECT_FALSE(leda::test::item_active(p, 5));
        EXPECT_TRUE(leda::test::item_active(p, 6));
        leda::test::set_item(p, 5, "7");  // a valid rate does not count now
        leda::test::set_item(p, 6, "0");
        ClickButton(p, kOk);
      },
      [](leda::window& p) { ClickButton(p, kCancel); },
  });
  EXPECT_FALSE(t.UiDialog(&main.w));
  EXPECT_EQ(messages.Texts(),
            (std::vector<std::string>{"Invalid antenna type specified.",
                                      "Invalid height value specified.",
                                      "Invalid sample rate specified.",
                                      "Invalid sample distance specified."}));
  EXPECT_EQ(t.Antenna(), nullptr);  // Cancel: nothing changed
  EXPECT_EQ(t.trajectory.Height(), 2);
  EXPECT_EQ(uidata_cpp.rx_sampling, 0);

  // Distance mode, Ok: the mode is kept for the next dialog
  DialogScript ok({[](leda::window& p) {
    leda::test::set_item(p, 8, "Dipole");
    leda::test::set_item(p, 2, "Distance");
    leda::test::set_item(p, 6, "5");
    ClickButton(p, kOk);
  }});
  ASSERT_TRUE(t.UiDialog(&main.w));
  EXPECT_EQ(uidata_cpp.rx_sampling, 1);
  EXPECT_EQ(t.trajectory.Delta(), 5);
  EXPECT_EQ(t.Number(), 3 + 2 + 1);
  ASSERT_NE(t.Antenna(), nullptr);
  EXPECT_EQ(t.Antenna()->Type(), 2);
  uidata_cpp.rx_sampling = 0;
}

// items of the area dialog: 0, 1 texts; 2..5 bounds; 6, 7 counts; 8 height;
// 9 height mode; 10 antenna
TEST(ReceiverDialogs, AreaChecksSwapsAndClosesWithoutChange) {
  wintest::MainWindow main;
  DefaultSlot slot;
  MessageLog messages;
  Qel_Receiver_Grid area;
  DialogScript script({
      [](leda::window& p) {
        leda::test::set_item(p, 2, "50");
        leda::test::set_item(p, 3, "10");
        leda::test::set_item(p, 4, "3");
        leda::test::set_item(p, 5, "3");
        ClickButton(p, kOk);
      },
      [](leda::window& p) {
        EXPECT_EQ(leda::test::item_text(p, 2), "10");  // exchanged in the panel too
        EXPECT_EQ(leda::test::item_text(p, 3), "50");
        leda::test::set_item(p, 5, "8");
        leda::test::set_item(p, 8, "0");
        ClickButton(p, kOk);
      },
      [](leda::window&) { leda::test::send_close(leda::test::modal_xid()); },
  });
  EXPECT_FALSE(area.UiDialog(&main.w));
  EXPECT_EQ(messages.Texts(),
            (std::vector<std::string>{"Invalid grid in y-direction specified.",
                                      "Invalid height value specified."}));
  EXPECT_EQ(area.grid.xmax, 1);  // closed: unchanged
  EXPECT_EQ(area.grid.nx, 2u);

  DialogScript ok({[](leda::window& p) {
    leda::test::set_item(p, 3, "40");
    leda::test::set_item(p, 6, "5");
    leda::test::set_item(p, 8, "2.5");
    leda::test::set_item(p, 9, "relative");
    ClickButton(p, kOk);
  }});
  ASSERT_TRUE(area.UiDialog(&main.w));
  EXPECT_EQ(area.grid.xmax, 40);
  EXPECT_EQ(area.Number(), 10);
  EXPECT_EQ(area.relative, 1);
  ASSERT_TRUE(area.HaveHeights());
  EXPECT_EQ(area.Height(9), 2.5);
  DialogScript absolute({[](leda::window& p) {
    leda::test::set_item(p, 9, "absolute");
    ClickButton(p, kOk);
  }});
  ASSERT_TRUE(area.UiDialog(&main.w));
  EXPECT_EQ(area.relative, 0);
  EXPECT_FALSE(area.HaveHeights());
}

// items of the region dialog: 0, 1 texts; 2..5 bounds; 6, 7 counts;
// 8 inside count; 9 height; 10 antenna
TEST(ReceiverDialogs, RegionRefusesABowTieAndRecomputesTheMask) {
  wintest::MainWindow main;
  DefaultSlot slot;
  MessageLog messages;
  std::vector<double> tie = {0, 0, 0, 2, 2, 0, 2, 0, 0, 0, 2, 0};
  TDUidata u = uidata;
  u.inpoints = tie.data();
  u.ninpoints = 4;
  u.rxxmin = 0, u.rxxmax = 2, u.rxymin = 0, u.rxymax = 2, u.nx = 3, u.ny = 3, u.rxheight = 1;
  Qel_Receiver_Region bow(u);
  DialogScript refused({
      [](leda::window& p) { ClickButton(p, kOk); },
      [](leda::window& p) { ClickButton(p, kCancel); },
  });
  EXPECT_FALSE(bow.UiDialog(&main.w));
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Receiver region is not simple.",
                                                        "Receiver region is not simple."}));
  EXPECT_EQ(bow.InsideCount(), 0);

  std::vector<double> square = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0};
  u.inpoints = square.data();
  Qel_Receiver_Region region(u);
  DialogScript grow({[](leda::window& p) {
    EXPECT_EQ(leda::test::item_text(p, 8), "1");
    leda::test::set_item(p, 6, "5");
    leda::test::set_item(p, 7, "5");
    ClickButton(p, kOk);
  }});
  ASSERT_TRUE(region.UiDialog(&main.w));
  EXPECT_EQ(region.Number(), 25);
  EXPECT_EQ(region.InsideCount(), 9);
}

// items of the point dialog: 0, 1 texts; 2 x; 3 y; 4 height; 5 antenna
TEST(ReceiverDialogs, PointDialogStartsAnEmptyListAtTheOrigin) {
  wintest::MainWindow main;
  DefaultSlot slot;
  MessageLog messages;
  Qel_Receiver_List list;
  uidata_cpp.rx_height = 3;
  DialogScript script({
      [](leda::window& p) {
        EXPECT_EQ(leda::test::item_text(p, 2), "0");
        EXPECT_EQ(leda::test::item_text(p, 3), "0");
        EXPECT_EQ(leda::test::item_text(p, 4), "3");
        leda::test::set_item(p, 4, "0");
        ClickButton(p, kOk);
      },
      [](leda::window& p) {
        leda::test::set_item(p, 2, "7");
        leda::test::set_item(p, 4, "1.5");
        leda::test::set_item(p, 5, "Monopole");
        ClickButton(p, kOk);
      },
  });
  ASSERT_TRUE(list.UiDialog(&main.w));
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Invalid height value specified."});
  ASSERT_EQ(list.Number(), 1);
  EXPECT_EQ(list.points[0].position, leda::point(7, 0));
  EXPECT_EQ(list.points[0].height, 1.5);
  EXPECT_EQ(list.Antenna()->Type(), 4);
}

}  // namespace

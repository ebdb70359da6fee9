// Set > Receiver under the private X server, in the main window as the
// program builds it: picks made with xdotool clicks (positions compared
// within one pixel's width), the dialogs driven through their panels, the
// menu bar locked while a command runs and unlocked after it on every
// path, Cancel and the window manager's close changing nothing, and the
// main window compared with reference images of our own afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/domain/Qel_Antenna.h"
#include "app/domain/Qel_Env.h"
#include "app/domain/Qel_Receiver.h"
#include "app/shell/placement/rx_place.h"
#include "kernel/scene/antenna.h"
#include "kernel/scene/ui.h"
#include "tests/app/framework/gui/window_testing.h"
#include "tests/app/shell/window/shell_testing.h"

namespace {

using shelltest::Click;
using shelltest::GrabCanvas;
using shelltest::Keys;
using shelltest::Loop;
using shelltest::Steps;
using wintest::ClickButton;
using wintest::DialogScript;
using Step = DialogScript::Step;

constexpr double kLight = 299792458.0;

// Buttons of the receiver dialogs and of "Set Receiver Parameters", by
// their place: "Antenna Setup", "Ok", "Cancel".
constexpr int kSetup = 0, kOk = 1, kCancel = 2;

double Num(leda::window& p, int item) { return std::atof(leda::test::item_text(p, item).c_str()); }

Step Press(int button) {
  return [button](leda::window& p) { ClickButton(p, button); };
}
Step CloseByWindowManager() {
  return [](leda::window&) { leda::test::send_close(leda::test::modal_xid()); };
}

class RxPlace : public shelltest::ShellWindow {
 protected:
  void SetUp() override {
    ShellWindow::SetUp();
    Qel_EnvAttach(uidata_cpp);
    Qel_Uidata& u = uidata_cpp;
    u.rx_height = 3;
    u.rx_rate = 10;
    u.rx_spacing = 1;
    u.rx_sampling = 0;
    u.rx_nx = u.rx_ny = 10;
    u.rx_selected = 0;
    u.tx_selected = 0;
    u.draw_rx_points = false;
    uidata.speed = 10;
    for (int i = 0; i < 4; ++i) uidata.envbox[i] = -1;
    u.wincoords.SetCurrent(0, 0, 100, 100);
    u.wincoords.Init(main_, 0);
    RedrawMain(main_);
    leda::test::pump();
    tol_ = 1.0001 / main_->scale();  // one pixel, and the rounding of its centre
  }
  Qel_Env& Env() { return *Qel_EnvOf(uidata_cpp); }
  const Qel_Receiver* Rx() { return Env().Receiver(); }
  // The menu bar's state, seen from inside a pick or a dialog.
  void Watch() { locked_ = main_->panel_disabled(); }
  // Runs a command with pick clicks and dialog steps; the command found
  // the menu bar locked and left it unlocked.
  void Run(void (*command)(int), std::vector<std::function<void()>> clicks,
           std::vector<Step> dialog = {}) {
    locked_ = false;
    if (!clicks.empty()) {
      auto first = clicks[0];
      clicks[0] = [this, first] {
        Watch();
        first();
      };
    } else if (!dialog.empty()) {
      auto first = dialog[0];
      dialog[0] = [this, first](leda::window& p) {
        Watch();
        first(p);
      };
    }
    {
      Steps s(clicks);
      DialogScript d(dialog);
      command(0);
      EXPECT_TRUE(s.Done()) << "clicks left over";
    }
    if (!clicks.empty() || !dialog.empty()) {
      EXPECT_TRUE(locked_) << "menu bar usable while running";
    }
    EXPECT_FALSE(main_->panel_disabled()) << "menu bar left locked";
  }
  std::function<void()> At(double x, double y, int button = 1) {
    return [this, x, y, button] { Click(*main_, x, y, button); };
  }
  // A set-up of kind 1 holding one point, as the commands place it.
  void PlaceList(double x, double y) {
    Run(DiagRxGraphicPoint, {At(x, y)});
    ASSERT_NE(Rx(), nullptr);
  }

  double tol_ = 0;
  bool locked_ = false;
};

// ---- the picks

class RxPlacement : public RxPlace {};

TEST_F(RxPlacement, PointKeyMakesAOnePointListAtTheDefaultHeight) {
  uidata_cpp.rx_selected = 5;
  bool placed = false;
  Keys(*main_, "period");
  {
    Steps s({[&] {
      Watch();
      Click(*main_, 20, 30, 1);
    }});
    Loop(main_, [&] { return placed = Env().HaveRx(); });
  }
  ASSERT_TRUE(placed);
  EXPECT_TRUE(locked_);
  EXPECT_FALSE(main_->panel_disabled());
  const auto* list = dynamic_cast<const Qel_Receiver_List*>(Rx());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->kind, 1);
  ASSERT_EQ(list->Number(), 1);
  EXPECT_NEAR(list->points[0].position.xcoord(), 20, tol_);
  EXPECT_NEAR(list->points[0].position.ycoord(), 30, tol_);
  EXPECT_EQ(list->points[0].height, 3);
  EXPECT_EQ(uidata_cpp.rx_selected, 5) << "Point keeps the selected sample";

  // another button cancels: the set-up stays the same object
  const Qel_Receiver* before = Rx();
  for (int button : {3, 2}) {
    Run(DiagRxGraphicPoint, {At(60, 60, button)});
    EXPECT_EQ(Rx(), before) << "button " << button;
  }
}

TEST_F(RxPlacement, ListMakesOnePointPerClick) {
  uidata_cpp.rx_height = 4.5;
  uidata_cpp.rx_selected = 7;
  Run(DiagRxList, {At(10, 10), At(40, 60), At(90, 20), At(50, 50, 3)});
  const auto* list = dynamic_cast<const Qel_Receiver_List*>(Rx());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->kind, 1);
  ASSERT_EQ(list->Number(), 3);
  const double want[3][2] = {{10, 10}, {40, 60}, {90, 20}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list->points[i].index, i);
    EXPECT_NEAR(list->points[i].position.xcoord(), want[i][0], tol_);
    EXPECT_NEAR(list->points[i].position.ycoord(), want[i][1], tol_);
    EXPECT_EQ(list->points[i].height, 4.5);
  }
  EXPECT_EQ(uidata_cpp.rx_selected, 7);
  // a cancelled pick keeps the list
  Run(DiagRxList, {At(50, 50, 3)});
  EXPECT_EQ(Rx(), list);
}

// The samples of a route by the kernel's rule, from its corners as
// clicked: floor(L / step) + 1 per leg, plus the last corner.
int ExpectedSamples(const Qel_Trajectory& t, double step) {
  int n = 1;
  for (size_t k = 1; k < t.corners.size(); ++k) {
    const double l = std::hypot(t.corners[k].x - t.corners[k - 1].x,
                                t.corners[k].y - t.corners[k - 1].y);
    n += int(std::floor(l / step)) + 1;
  }
  return n;
}

// The step follows the sampling mode: rate 10 at 900 MHz is ten
// wavelengths, and the distance set in "Set Receiver Parameters" counts in
// mode Distance.
TEST_F(RxPlacement, TrajectoryStepsByRateOrByDistanceAsTheModeSays) {
  struct Case {
    const char* mode;
    const char* distance;
    double step;
  } cases[] = {
      {"Rate", "1", 10 * kLight / 900e6},
      {"Distance", "1", 1.0},
      {"Distance", "2.5", 2.5},
  };
  EXPECT_NEAR(cases[0].step, 3.331027311, 1e-9);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.distance);
    Run(DiagRxParameter, {}, {[&](leda::window& p) {
          leda::test::set_item(p, 3, c.mode);
          leda::test::set_item(p, 5, c.distance);
          ClickButton(p, kOk);
        }});
    uidata_cpp.rx_selected = 9;
    Run(DiagRxGraphicTrajectory, {At(10, 10), At(60, 10), At(60, 45), At(0, 0, 3)});
    const auto* tra = dynamic_cast<const Qel_Receiver_Tra*>(Rx());
    ASSERT_NE(tra, nullptr);
    EXPECT_EQ(tra->kind, 2);
    EXPECT_NEAR(tra->trajectory.Delta(), c.step, 1e-12);
    ASSERT_EQ(tra->trajectory.corners.size(), 3u);
    EXPECT_NEAR(tra->trajectory.corners[1].x, 60, tol_);
    EXPECT_NEAR(tra->trajectory.corners[2].y, 45, tol_);
    EXPECT_EQ(tra->Number(), ExpectedSamples(tra->trajectory, c.step));
    EXPECT_EQ(tra->trajectory.Height(), 3);
    EXPECT_EQ(uidata_cpp.rx_selected, 0);
  }
}

TEST_F(RxPlacement, TrajectoryOfOneCornerIsRefusedAndChangesNothing) {
  PlaceList(30, 30);
  uidata_cpp.rx_selected = 4;
  const Qel_Receiver* before = Rx();
  Run(DiagRxGraphicTrajectory, {At(50, 50), At(50, 50, 3)});
  EXPECT_EQ(Messages(), std::vector<std::string>{"Trajectory must have at least two points."});
  EXPECT_EQ(Rx(), before);
  EXPECT_EQ(Rx()->Number(), 1);
  EXPECT_EQ(uidata_cpp.rx_selected, 4);
  // a cancelled pick: nothing either, and no message
  Run(DiagRxGraphicTrajectory, {At(50, 50, 3)});
  EXPECT_EQ(Rx(), before);
  EXPECT_EQ(Messages().size(), 1u);
}

// items of the area dialog: 2..5 x-min, x-max, y-min, y-max; 6, 7 counts;
// 8 height
TEST_F(RxPlacement, AreaOpensOnThePickedRectangleAndCancelDeletesIt) {
  PlaceList(5, 5);
  uidata_cpp.rx_selected = 3;
  uidata_cpp.rx_nx = 7;
  uidata_cpp.rx_ny = 5;
  const Qel_Receiver* before = Rx();
  auto shown = [&](leda::window& p) {
    EXPECT_EQ(p.label(), "Receiver Area");
    EXPECT_NEAR(Num(p, 2), 20, tol_);
    EXPECT_NEAR(Num(p, 3), 70, tol_);
    EXPECT_NEAR(Num(p, 4), 30, tol_);
    EXPECT_NEAR(Num(p, 5), 80, tol_);
    EXPECT_EQ(leda::test::item_text(p, 6), "7");
    EXPECT_EQ(leda::test::item_text(p, 7), "5");
    EXPECT_EQ(leda::test::item_text(p, 8), "3");
  };
  for (Step end : {Press(kCancel), CloseByWindowManager()}) {
    Run(DiagRxGraphicArea, {At(70, 80), At(20, 30)}, {[&](leda::window& p) {
          shown(p);
          end(p);
        }});
    EXPECT_EQ(Rx(), before);
    EXPECT_EQ(uidata_cpp.rx_selected, 3);
  }
  Run(DiagRxGraphicArea, {At(70, 80), At(20, 30)}, {Press(kOk)});
  const auto* area = dynamic_cast<const Qel_Receiver_Grid*>(Rx());
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->kind, 3);
  EXPECT_NEAR(area->grid.xmin, 20, tol_);
  EXPECT_NEAR(area->grid.ymax, 80, tol_);
  EXPECT_EQ(area->Number(), 35);
  EXPECT_EQ(uidata_cpp.rx_selected, 0);
  EXPECT_TRUE(Messages().empty());
}

// items of the region dialog: 2..5 the box, 6, 7 counts, 8 the sample
// number, 9 height
TEST_F(RxPlacement, RegionTakesThePolylinesBoundingBox) {
  uidata_cpp.rx_selected = 2;
  Run(DiagRxGraphicRegion, {At(20, 25), At(80, 35), At(55, 90), At(0, 0, 3)},
      {[&](leda::window& p) {
        EXPECT_EQ(p.label(), "Receiver Region");
        EXPECT_NEAR(Num(p, 2), 20, tol_);
        EXPECT_NEAR(Num(p, 3), 80, tol_);
        EXPECT_NEAR(Num(p, 4), 25, tol_);
        EXPECT_NEAR(Num(p, 5), 90, tol_);
        ClickButton(p, kOk);
      }});
  const auto* region = dynamic_cast<const Qel_Receiver_Region*>(Rx());
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->kind, 4);
  EXPECT_EQ(region->polygon.size(), 3);
  EXPECT_NEAR(region->grid.xmin, 20, tol_);
  EXPECT_NEAR(region->grid.xmax, 80, tol_);
  EXPECT_NEAR(region->grid.ymin, 25, tol_);
  EXPECT_NEAR(region->grid.ymax, 90, tol_);
  EXPECT_EQ(region->Number(), 100);
  EXPECT_GT(region->InsideCount(), 0);
  EXPECT_EQ(uidata_cpp.rx_selected, 0);

  // a region of one click has an empty box: its dialog refuses it, and
  // Cancel leaves the region above
  Run(DiagRxGraphicRegion, {At(40, 40), At(0, 0, 3)}, {Press(kOk), Press(kCancel)});
  EXPECT_EQ(Rx(), region);
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), "Invalid grid in x-direction specified.");
}

TEST_F(RxPlacement, PointToListNeedsAListPlacedHere) {
  // none, and a list read from a configuration file (kind 0): no pick
  Run(DiagRxPointAddList, {});
  std::ofstream(File("list.cnf")) << "kolvarinthe version 2 configuration ascii\n"
                                     "receiver list number 2 point 10 10 height 2\n"
                                     "point 20 20 height 2\n"
                                     "antenna isotropic polarisation vertical frequency 900 end\n"
                                     "end\n";
  ASSERT_TRUE(uidata_cpp.Read("list.cnf"));
  ASSERT_EQ(Env().RxNumber(), 2);
  const Qel_Receiver* loaded = Rx();
  Run(DiagRxPointAddList, {});
  EXPECT_EQ(Messages(), std::vector<std::string>(2, "No receiver list specified."));
  EXPECT_EQ(Rx(), loaded);
  EXPECT_EQ(Env().RxNumber(), 2);

  PlaceList(20, 30);
  uidata_cpp.rx_selected = 6;
  uidata_cpp.rx_height = 7;
  Run(DiagRxPointAddList, {At(60, 70)});
  const auto* list = dynamic_cast<const Qel_Receiver_List*>(Rx());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Number(), 2);
  EXPECT_NEAR(list->points[0].position.xcoord(), 20, tol_);
  EXPECT_EQ(list->points[0].height, 3);
  EXPECT_EQ(list->points[1].index, 1);
  EXPECT_NEAR(list->points[1].position.xcoord(), 60, tol_);
  EXPECT_NEAR(list->points[1].position.ycoord(), 70, tol_);
  EXPECT_EQ(list->points[1].height, 7);
  EXPECT_EQ(uidata_cpp.rx_selected, 6);
  Run(DiagRxPointAddList, {At(60, 70, 3)});
  EXPECT_EQ(list->Number(), 2);
  EXPECT_EQ(Messages().size(), 2u);
}

// items of the point dialog: 2 x, 3 y, 4 height
TEST_F(RxPlacement, ModifyEditsACopyAndCancelLeavesTheSetUp) {
  Run(DiagRxModify, {});
  EXPECT_EQ(Messages(), std::vector<std::string>{"No receiver specified."});

  PlaceList(20, 30);
  uidata_cpp.rx_selected = 4;
  const Qel_Receiver* before = Rx();
  for (Step end : {Press(kCancel), CloseByWindowManager()}) {
    Run(DiagRxModify, {}, {[&](leda::window& p) {
          EXPECT_EQ(p.label(), "Receiver Point");
          leda::test::set_item(p, 2, "77");
          leda::test::set_item(p, 4, "9");
          leda::test::set_item(p, 5, "Di");  // typing passes through partial names
          leda::test::set_item(p, 5, "Dipole");
          end(p);
        }});
    ASSERT_EQ(Rx(), before);
    const auto* list = dynamic_cast<const Qel_Receiver_List*>(Rx());
    EXPECT_NEAR(list->points[0].position.xcoord(), 20, tol_);
    EXPECT_EQ(list->points[0].height, 3);
    EXPECT_EQ(list->Antenna()->Type(), 1);
  }
  Run(DiagRxModify, {}, {[&](leda::window& p) {
        leda::test::set_item(p, 2, "77");
        leda::test::set_item(p, 4, "9");
        ClickButton(p, kOk);
      }});
  const auto* list = dynamic_cast<const Qel_Receiver_List*>(Rx());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->points[0].position.xcoord(), 77);
  EXPECT_EQ(list->points[0].height, 9);
  EXPECT_EQ(uidata_cpp.rx_selected, 4) << "Modify keeps the selected sample";
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(RxPlacement, SetPointOpensAtTheOriginAndSetAreaOnTheEnvironmentBox) {
  uidata_cpp.rx_selected = 5;
  Run(DiagRxPoint, {}, {[&](leda::window& p) {
        EXPECT_EQ(p.label(), "Receiver Point");
        EXPECT_EQ(leda::test::item_text(p, 2), "0");
        EXPECT_EQ(leda::test::item_text(p, 3), "0");
        EXPECT_EQ(leda::test::item_text(p, 4), "3");
        leda::test::set_item(p, 2, "12");
        leda::test::set_item(p, 3, "34");
        ClickButton(p, kOk);
      }});
  const auto* list = dynamic_cast<const Qel_Receiver_List*>(Rx());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->kind, 1);
  ASSERT_EQ(list->Number(), 1);
  EXPECT_EQ(list->points[0].position.xcoord(), 12);
  EXPECT_EQ(list->points[0].position.ycoord(), 34);
  EXPECT_EQ(list->points[0].height, 3);
  EXPECT_EQ(uidata_cpp.rx_selected, 0);

  // before any environment: the box (-1, -1, -1, -1), refused
  Run(DiagRxArea, {}, {[&](leda::window& p) {
        EXPECT_EQ(leda::test::item_text(p, 2), "-1");
        EXPECT_EQ(leda::test::item_text(p, 5), "-1");
        ClickButton(p, kOk);
      },
      Press(kCancel)});
  EXPECT_EQ(Rx(), list);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid grid in x-direction specified."});

  uidata.envbox[0] = 5;  // x min, x max, y min, y max
  uidata.envbox[1] = 95;
  uidata.envbox[2] = 10;
  uidata.envbox[3] = 90;
  uidata_cpp.rx_nx = 4;
  Run(DiagRxArea, {}, {[&](leda::window& p) {
        EXPECT_EQ(leda::test::item_text(p, 2), "5");
        EXPECT_EQ(leda::test::item_text(p, 3), "95");
        EXPECT_EQ(leda::test::item_text(p, 4), "10");
        EXPECT_EQ(leda::test::item_text(p, 5), "90");
        ClickButton(p, kOk);
      }});
  const auto* area = dynamic_cast<const Qel_Receiver_Grid*>(Rx());
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->kind, 3);
  EXPECT_EQ(area->grid.xmin, 5);
  EXPECT_EQ(area->grid.ymax, 90);
  EXPECT_EQ(area->Number(), 4 * 10);
}

// ---- Set Receiver Parameters

// items: 2 height, 3 mode, 4 rate, 5 distance, 6 velocity, 7, 8 counts,
// 9 antenna
class RxParameters : public RxPlace {};

TEST_F(RxParameters, ShowsTheDefaultsAndOkWithoutChangeKeepsThem) {
  Run(DiagRxParameter, {}, {[&](leda::window& p) {
        EXPECT_EQ(p.label(), "Set Receiver Parameters");
        EXPECT_EQ(leda::test::item_label(p, 2), "Height for input with cursor [m]: ");
        EXPECT_EQ(leda::test::item_label(p, 4), "Rate (900 [MHz]): ");
        EXPECT_EQ(leda::test::item_text(p, 2), "3");
        EXPECT_EQ(leda::test::item_text(p, 4), "10");
        EXPECT_EQ(leda::test::item_text(p, 6), "36");
        EXPECT_EQ(leda::test::item_text(p, 9), "Isotropic");
        EXPECT_TRUE(leda::test::item_active(p, 4));
        EXPECT_FALSE(leda::test::item_active(p, 5)) << "mode Rate: no distance";
        EXPECT_FALSE(leda::test::item_active(p, 6)) << "the velocity is never edited";
        ClickButton(p, kOk);
      }});
  EXPECT_EQ(uidata.speed, 10.0);
  EXPECT_EQ(uidata_cpp.rx_height, 3);
  EXPECT_EQ(uidata_cpp.rx_rate, 10);
  EXPECT_EQ(uidata_cpp.rx_sampling, 0);
  EXPECT_EQ(uidata_cpp.rx_nx, 10);
  EXPECT_TRUE(Messages().empty());

  // the rate label names the transmit antenna's frequency
  uidata_cpp.tx_antenna->SetFrequency(2400e6);
  Run(DiagRxParameter, {}, {[&](leda::window& p) {
        EXPECT_EQ(leda::test::item_label(p, 4), "Rate (2400 [MHz]): ");
        ClickButton(p, kCancel);
      }});
  uidata_cpp.tx_antenna->SetFrequency(900e6);
}

TEST_F(RxParameters, OkChecksInOrderAndStoresOnlyWhenAllPass) {
  Qel_Antenna* saved = std::exchange(uidata_cpp.rx_antenna, nullptr);
  uidata.speed = 0;  // as a configuration may leave it
  uidata_cpp.rx_nx = uidata_cpp.rx_ny = 1;
  auto set_ok = [](std::vector<std::pair<int, std::string>> values) -> Step {
    return [values](leda::window& p) {
      for (const auto& [item, value] : values) ASSERT_TRUE(leda::test::set_item(p, item, value));
      ClickButton(p, kOk);
    };
  };
  Run(DiagRxParameter, {},
      {set_ok({}), set_ok({{9, "Dipole"}, {2, "0"}}), set_ok({{2, "2"}, {4, "0"}}),
       set_ok({{3, "Distance"}, {5, "0"}}), set_ok({{5, "5"}}),
       // the velocity item takes no input; the test fills it as a stored
       // value would
       set_ok({{6, "36"}}), set_ok({{7, "2"}}), set_ok({{8, "3"}})});
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"Invalid antenna type specified.",
                                      "Invalid height value specified.",
                                      "Invalid sample rate specified.",
                                      "Invalid sample distance specified.",
                                      "Invalid velocity specified.",
                                      "Invalid sample value in x-direction specified.",
                                      "Invalid sample value in y-direction specified."}));
  EXPECT_EQ(uidata_cpp.rx_height, 2);
  EXPECT_EQ(uidata_cpp.rx_sampling, 1);
  EXPECT_EQ(uidata_cpp.rx_spacing, 5);
  EXPECT_EQ(uidata_cpp.rx_rate, 0) << "the rate is stored as typed, unused in mode 1";
  EXPECT_EQ(uidata.speed, 10.0);
  EXPECT_EQ(uidata_cpp.rx_nx, 2);
  EXPECT_EQ(uidata_cpp.rx_ny, 3);
  ASSERT_NE(uidata_cpp.rx_antenna, nullptr);
  EXPECT_EQ(uidata_cpp.rx_antenna->Type(), 2);
  delete uidata_cpp.rx_antenna;
  uidata_cpp.rx_antenna = saved;
}

// A kind typed letter by letter passes through names of no kind, which
// change nothing; Cancel and the window manager's close put the old
// antenna back with its frequency, and nothing else typed is stored.
TEST_F(RxParameters, CancelRestoresTheDefaultAntennaAfterAChangedType) {
  uidata_cpp.rx_antenna->SetFrequency(1800e6);
  for (Step end : {Press(kCancel), CloseByWindowManager()}) {
    Run(DiagRxParameter, {}, {[&](leda::window& p) {
          for (const char* typed : {"S", "Sh", "Short D", "Short Dipole"})
            leda::test::set_item(p, 9, typed);
          EXPECT_EQ(uidata_cpp.rx_antenna->Type(), 3);
          EXPECT_EQ(uidata_cpp.rx_antenna->Frequency(), 1800e6);
          leda::test::set_item(p, 2, "12");
          leda::test::set_item(p, 3, "Distance");
          end(p);
        }});
    ASSERT_NE(uidata_cpp.rx_antenna, nullptr);
    EXPECT_EQ(uidata_cpp.rx_antenna->Type(), 1);
    EXPECT_EQ(uidata_cpp.rx_antenna->Frequency(), 1800e6);
    EXPECT_EQ(uidata_cpp.rx_height, 3);
    EXPECT_EQ(uidata_cpp.rx_sampling, 0);
  }
  // Ok keeps the new kind, with the old frequency
  Run(DiagRxParameter, {}, {[&](leda::window& p) {
        leda::test::set_item(p, 9, "Monopole");
        ClickButton(p, kOk);
      }});
  EXPECT_EQ(uidata_cpp.rx_antenna->Type(), 4);
  EXPECT_EQ(uidata_cpp.rx_antenna->Frequency(), 1800e6);
  EXPECT_TRUE(Messages().empty());
  AntennaRxCreate("Isotropic");
  uidata_cpp.rx_antenna->SetFrequency(900e6);
}

// After "Antenna Setup" the panel opens again as a new window: the mode
// switch finds that panel's items, and nothing of the antenna's closed one.
TEST_F(RxParameters, ModeSwitchAfterAntennaSetupActsOnTheReopenedPanel) {
  Run(DiagRxParameter, {},
      {Press(kSetup),
       [](leda::window& p) {
         EXPECT_EQ(p.label(), "Isotropic Antenna");
         leda::test::send_close(leda::test::modal_xid());
       },
       [](leda::window& p) {
         EXPECT_EQ(p.label(), "Set Receiver Parameters");
         leda::test::set_item(p, 3, "Distance");
         EXPECT_FALSE(leda::test::item_active(p, 4));
         EXPECT_TRUE(leda::test::item_active(p, 5));
         leda::test::set_item(p, 3, "Rate");
         EXPECT_TRUE(leda::test::item_active(p, 4));
         EXPECT_FALSE(leda::test::item_active(p, 5));
         leda::test::set_item(p, 3, "Distance");
         ClickButton(p, kCancel);
       }});
  EXPECT_EQ(uidata_cpp.rx_sampling, 0);
  // opened in mode Distance, the rate is the item switched off
  uidata_cpp.rx_sampling = 1;
  Run(DiagRxParameter, {}, {[](leda::window& p) {
        EXPECT_FALSE(leda::test::item_active(p, 4));
        EXPECT_TRUE(leda::test::item_active(p, 5));
        ClickButton(p, kCancel);
      }});
}

// ---- the main window afterwards

// Two transmitters, the second selected, and the samples drawn as points,
// the selected sample in its own colour.
class RxImages : public RxPlace {
 protected:
  void SetUp() override {
    RxPlace::SetUp();
    uidata_cpp.draw_rx_points = true;
    Env().TxAdd(15, 85, 20);
    Env().TxAdd(85, 15, 20);
    uidata_cpp.tx_selected = 1;
    RedrawMain(main_);
  }
  std::string Grab(const std::string& name) { return GrabCanvas(*main_, dir_.path, name); }
};

TEST_F(RxImages, AreaTrajectoryAndModifyShowTheNewSetUp) {
  Run(DiagRxGraphicArea, {At(20, 30), At(70, 80)}, {[](leda::window& p) {
        leda::test::set_item(p, 6, "6");
        leda::test::set_item(p, 7, "4");
        ClickButton(p, kOk);
      }});
  const std::string area = Grab("area.png");
  guitest::ExpectMatchesReference(area, "rx_place_area.png", 40);

  // Cancel and the window manager's close leave the window as it was
  Run(DiagRxModify, {}, {Press(kCancel)});
  Run(DiagRxGraphicArea, {At(10, 10), At(40, 40)}, {CloseByWindowManager()});
  EXPECT_EQ(guitest::CompareAE(Grab("cancelled.png"), area), 0);

  uidata_cpp.rx_spacing = 6;
  uidata_cpp.rx_sampling = 1;
  Run(DiagRxGraphicTrajectory, {At(10, 50), At(50, 90), At(90, 50), At(0, 0, 3)});
  guitest::ExpectMatchesReference(Grab("trajectory.png"), "rx_place_trajectory.png", 40);

  uidata_cpp.rx_selected = 5;
  Run(DiagRxModify, {}, {[](leda::window& p) {
        EXPECT_EQ(p.label(), "Receiver Trajectory");
        leda::test::set_item(p, 6, "12");
        ClickButton(p, kOk);
      }});
  guitest::ExpectMatchesReference(Grab("modify.png"), "rx_place_modify.png", 40);
  const auto* tra = dynamic_cast<const Qel_Receiver_Tra*>(Rx());
  ASSERT_NE(tra, nullptr);
  EXPECT_EQ(tra->trajectory.Delta(), 12);
  uidata_cpp.rx_sampling = 0;
}

}  // namespace

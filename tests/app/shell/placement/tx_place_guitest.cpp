// The Set > Transmitter commands under the private X server, picks made
// with clicks into the main window and panels driven through their items:
// what each command leaves in the list, the selected index after it, the
// dialogs' checks in order, and the default antenna and height that only
// Parameters may change.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/shell/placement/tx_place.h"
#include "tests/app/shell/placement/placement_testing.h"

namespace {

// the helpers of placement_testing.h: When, Press, SetAndPress, Click ...
using namespace placetest;  // NOLINT(build/namespaces)

// Items of the Modify panel of a point transmitter (an area transmitter
// has X-Min .. Y-Max as 4 .. 7 and the rest four further on) and its
// buttons.
constexpr int kX = 2, kY = 3, kXMin = 4, kYMin = 5, kXMax = 6, kYMax = 7;
// For an area transmitter the shift is added to these three: height is item 4 + 4 = 8, index 9 and
// antenna 10. X and Y stay at 2 and 3 for both kinds.
constexpr int kHeight = 4, kIndex = 5, kAntenna = 6, kAreaShift = 4;
// OK is button 2 here but button 1 in the Parameters panel, so the constants of one panel must not
// be used with another.
constexpr int kAntennaSetup = 0, kDelete = 1, kModifyOk = 2, kModifyCancel = 3;
// Parameters: items and buttons.
constexpr int kParamHeight = 2, kParamAntenna = 3, kParamOk = 1, kParamCancel = 2;
// Set: items and buttons.
constexpr int kSetX = 2, kSetY = 3, kSetHeight = 4, kSetAntenna = 5;
// Add appends a transmitter to the list, while Set replaces the whole list with the one typed.
constexpr int kAdd = 1, kSet = 2, kSetCancel = 3;

// The tests start a command with its clicks or panel steps already prepared, then compare the
// transmitter list, the selected index and the default antenna and height with what the command
// may change. Most defaults are read from the global uidata_cpp, the list from Env().
class TxPlacement : public placetest::Placement {
 protected:
  // Three transmitters on the diagonal, the last one selected.
  void ThreeSelectingTheLast() {
    ThreeTransmitters();
    // Index 2 is valid only while there are three transmitters, and it differs from the 0 that
    // replacing commands store, so a missing reset would show.
    uidata_cpp.tx_selected = 2;
  }
  // Clicks (left, each after the previous) while the pick with the prompt
  // waits, checking that the panel is locked meanwhile.
  std::vector<std::function<void()>> Clicks(std::vector<std::array<double, 3>> clicks) {
    // Each entry is x, y and the mouse button, 1 for left and 3 for right; the button travels as a
    // double and is cast back for Click. The lambdas copy their entry because the vector passed in
    // is gone by the time they run.
    std::vector<std::function<void()>> steps;
    for (const auto& c : clicks)
      steps.push_back([this, c] {
        EXPECT_TRUE(main_->panel_disabled());
        Click(*main_, c[0], c[1], int(c[2]));
      });
    return steps;
  }
};

TEST_F(TxPlacement, PointAndAreaReplaceTheListAndSelectIndexZero) {
  ThreeSelectingTheLast();
  {
    shelltest::Steps s(Clicks({{30, 40, 1}}));
    DiagTxGraphic(0);
  }
  EXPECT_FALSE(main_->panel_disabled());
  ASSERT_EQ(Env().TxNumber(), 1);
  const Qel_Transmitter* t = Env().TxSelected(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Type(), 0);
  ExpectNear(t->Point(), 30, 40);
  // A click gives only a position; the height of 20 is the default for cursor input.
  EXPECT_EQ(t->Height(), 20);
  EXPECT_EQ(uidata_cpp.tx_selected, 0);

  ThreeSelectingTheLast();
  {
    // The corners are clicked with the upper right one first. GetArea still gives the minima
    // before the maxima, here 20, 30, 60, 70, so the order of the clicks doesn't matter.
    shelltest::Steps s(Clicks({{60, 70, 1}, {20, 30, 1}}));
    DiagTxAreaGraphic(0);
  }
  EXPECT_FALSE(main_->panel_disabled());
  ASSERT_EQ(Env().TxNumber(), 1);
  t = Env().TxSelected(0);
  ASSERT_NE(t, nullptr);
  double a[4];
  ASSERT_TRUE(t->GetArea(a));
  EXPECT_NEAR(a[0], 20, tol_);
  EXPECT_NEAR(a[1], 30, tol_);
  EXPECT_NEAR(a[2], 60, tol_);
  EXPECT_NEAR(a[3], 70, tol_);
  ExpectNear(t->Point(), 40, 50);  // its centre
  // The clicked corners are compared with a tolerance, but the centre is compared with the area's
  // own edges: it must be their mean, here about (20 + 60) / 2 = 40.
  EXPECT_DOUBLE_EQ(t->Point().xcoord(), (a[0] + a[2]) / 2);
  EXPECT_EQ(t->Height(), 20);
  EXPECT_EQ(uidata_cpp.tx_selected, 0);
  EXPECT_TRUE(Messages().empty());

  // the main window shows the new list: the area transmitter alone, in the
  // select colour, the replaced ones gone
  EXPECT_GT(ColorPixels(COL_TRANSMITTER_SELECT, 40, 50), 0);
  EXPECT_EQ(ColorPixels(COL_TRANSMITTER, 80, 80), 0);
  EXPECT_EQ(ColorPixels(COL_TRANSMITTER, 20, 20), 0);
  guitest::ExpectMatchesReference(shelltest::GrabCanvas(*main_, dir_.path, "area.png"),
                                  "tx_area.png", 40);
}

TEST_F(TxPlacement, ListMakesOneTransmitterPerPointAndACancelledListKeepsTheSelection) {
  ThreeSelectingTheLast();
  {
    // The three left clicks each give a point. The right click ends the list, and its own position
    // (50, 50) adds nothing.
    shelltest::Steps s(Clicks({{10, 10, 1}, {40, 60, 1}, {90, 20, 1}, {50, 50, 3}}));
    DiagTxList(0);
  }
  EXPECT_FALSE(main_->panel_disabled());
  const double want[3][2] = {{10, 10}, {40, 60}, {90, 20}};
  ASSERT_EQ(Env().TxNumber(), 3);
  for (int i = 0; i < 3; ++i) {
    const Qel_Transmitter* t = Env().TxSelected(i);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Type(), 0);
    ExpectNear(t->Point(), want[i][0], want[i][1]);
    EXPECT_EQ(t->Height(), 20);
  }
  EXPECT_EQ(uidata_cpp.tx_selected, 0);

  // a cancelled pick replaces nothing, and so selects nothing
  uidata_cpp.tx_selected = 2;
  const std::string before = State();
  {
    // A right click as the first input ends the pick with no points. The old three transmitters
    // and index 2 have to survive, so the list may be replaced only once there is something to put
    // in it.
    shelltest::Steps s(Clicks({{50, 50, 3}}));
    DiagTxList(0);
  }
  EXPECT_EQ(State(), before);
  EXPECT_FALSE(main_->panel_disabled());
}

TEST_F(TxPlacement, AppendsKeepTheSelectionOrGiveTheFirstTransmitter) {
  // an empty list where "by Index" stored -1: the new transmitter 0 is
  // selected, so that the index names it
  uidata_cpp.tx_selected = -1;
  {
    shelltest::Steps s(Clicks({{25, 35, 1}}));
    DiagTxPointAddList(0);
  }
  ASSERT_EQ(Env().TxNumber(), 1);
  ExpectNear(Env().TxSelected(0)->Point(), 25, 35);
  EXPECT_EQ(Env().TxSelected(0)->Height(), 20);
  EXPECT_EQ(uidata_cpp.tx_selected, 0);

  // A second transmitter is added directly, so that index 1 is valid and differs from the 0 that
  // an append gives to a list without a selection.
  Env().TxAdd(70, 70, 5);
  uidata_cpp.tx_selected = 1;
  {
    // The corners (10, 60) and (30, 90) give the centre (20, 75). The area transmitter goes to the
    // end of the list, at index 2.
    shelltest::Steps s(Clicks({{10, 60, 1}, {30, 90, 1}}));
    DiagTxAreaAddList(0);
  }
  ASSERT_EQ(Env().TxNumber(), 3);
  const Qel_Transmitter* t = Env().TxSelected(2);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Type(), 1);
  ExpectNear(t->Point(), 20, 75);
  EXPECT_EQ(t->Height(), 20);
  EXPECT_EQ(uidata_cpp.tx_selected, 1) << "appending keeps the selection";
  EXPECT_FALSE(main_->panel_disabled());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(TxPlacement, ModifyOfTheOnlyTransmitterNeedsNoPick) {
  Env().TxAdd(30, 40, 15);
  {
    // This runs inside the command: the panel has to come up at once, without the status window of
    // a pick, because there is only one transmitter to choose.
    DialogScript script({[this](leda::window& p) {
      EXPECT_FALSE(main_->status_window_open()) << "no pick";
      EXPECT_TRUE(main_->panel_disabled());
      EXPECT_EQ(p.label(), "Modify Transmitter");
      const char* labels[] = {"X-Coord: ", "Y-Coord: ", "Height [m]: ", "Index: ", "Antenna: "};
      for (int i = 0; i < 5; ++i) EXPECT_EQ(leda::test::item_label(p, kX + i), labels[i]);
      EXPECT_EQ(leda::test::item_text(p, kX), "30");
      EXPECT_EQ(leda::test::item_text(p, kHeight), "15");
      EXPECT_EQ(leda::test::item_text(p, kIndex), "0");
      // The index is shown for information and can't be edited; it follows from the place in the
      // list.
      EXPECT_FALSE(leda::test::item_active(p, kIndex));
      EXPECT_EQ(leda::test::item_text(p, kAntenna), "Isotropic");
      SetAndPress({{kX, "12"}, {kY, "34"}, {kHeight, "7.5"}}, kModifyOk)(p);
    }});
    DiagTxModify(0);
  }
  // Each line holds index, type, x, y, height, antenna name and frequency. Type 0 is a point; an
  // area has type 1 and its four edges in brackets after the height.
  EXPECT_EQ(Transmitters(), "0 0 12 34 7.5 Isotropic 900\n");
  EXPECT_EQ(uidata_cpp.tx_selected, 0);
  EXPECT_FALSE(main_->panel_disabled());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(TxPlacement, ModifyOfAnAreaTransmitterChecksInOrderAndTakesTheEdges) {
  // The area runs from 0 to 10 on both axes, so the location starts at its centre (5, 5).
  Env().TxAddArea(0, 0, 10, 10, 15);
  {
    DialogScript script({
        [](leda::window& p) {
          EXPECT_EQ(leda::test::item_label(p, kXMin), "X-Min: ");
          EXPECT_EQ(leda::test::item_label(p, kYMax), "Y-Max: ");
          EXPECT_EQ(leda::test::item_text(p, kX), "5");
          // Three values are wrong at once, but each OK reports only the first problem: height,
          // then area, then location. The following steps mend them one by one. With the height at
          // 3, X-Max 0 equals X-Min 0 and the area is refused; with X-Max at 10, X 11 lies outside
          // 0 to 10.
          SetAndPress({{kHeight + kAreaShift, "0"}, {kXMax, "0"}, {kX, "11"}}, kModifyOk)(p);
        },
        SetAndPress({{kHeight + kAreaShift, "3"}}, kModifyOk),
        SetAndPress({{kXMax, "10"}}, kModifyOk),
        [](leda::window& p) {
          EXPECT_EQ(leda::test::item_text(p, kX), "11") << "typed values stay";
          // The corner (10, 0) lies exactly on two edges and is accepted, so the edges belong to
          // the area. The location is kept as typed and not moved back to the centre.
          SetAndPress({{kX, "10"}, {kY, "0"}}, kModifyOk)(p);
        },
    });
    DiagTxModify(0);
  }
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Invalid height value specified.",
                                                  "Invalid area specified.",
                                                  "Location outside of area."}));
  EXPECT_EQ(Transmitters(), "0 1 10 0 3 [0 0 10 10] Isotropic 900\n");
}

TEST_F(TxPlacement, ModifyDeletesThePickedTransmitter) {
  struct Case {
    int count, selected, deleted;
    int count_after, selected_after;
    double selected_x;  // x of the transmitter selected afterwards; -1 none
  };
  // With three transmitters x is 20, 40 and 60. Deleting one leaves the indexes 0 and 1, so a
  // selected 2 falls back to 0: x is 40 if the first was deleted, otherwise 20. A selected 1 stays
  // valid and keeps its number, though after deleting the first it names the one at x = 60.
  const Case cases[] = {
      {1, 0, 0, 0, 0, -1},  // the last one: an empty list, index 0
      {3, 2, 0, 2, 0, 40},  {3, 2, 1, 2, 0, 20}, {3, 2, 2, 2, 0, 20},
      {3, 1, 0, 2, 1, 60},  // index 1 names the former transmitter 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("delete " + std::to_string(c.deleted) + " of " + std::to_string(c.count) +
                 " with " + std::to_string(c.selected) + " selected");
    Env().TxClearList();
    for (int i = 0; i < c.count; ++i) Env().TxAdd(20 + 20 * i, 50, 10);
    uidata_cpp.tx_selected = c.selected;
    {
      std::vector<std::function<void()>> picks;
      // A single transmitter is modified without a pick, so a click is prepared only for more than
      // one. It lands 3 off the target on each axis, about 4.2 away and well short of the
      // neighbour 20 further on.
      if (c.count > 1)
        picks.push_back([&] { Click(*main_, 20 + 20 * c.deleted + 3, 53, 1); });
      shelltest::Steps s(picks);
      DialogScript script({[&](leda::window& p) {
        EXPECT_EQ(leda::test::item_text(p, kIndex), std::to_string(c.deleted));
        placetest::Press(kDelete)(p);
      }});
      DiagTxModify(0);
    }
    EXPECT_EQ(Env().TxNumber(), c.count_after);
    EXPECT_EQ(uidata_cpp.tx_selected, c.selected_after);
    // On the emptied list index 0 names nothing, so the lookup gives a null pointer; hence the
    // separate branch for -1.
    const Qel_Transmitter* t = Env().TxSelected(uidata_cpp.tx_selected);
    if (c.selected_x < 0) {
      EXPECT_EQ(t, nullptr);
    } else {
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->Point().xcoord(), c.selected_x);
    }
    int i = 0;
    // The index kept in each transmitter has to match its place in the list, so those behind the
    // deleted one must be renumbered without a gap.
    for (const Qel_Transmitter* u : Env().Transmitters()) EXPECT_EQ(u->index, i++);
  }
  EXPECT_FALSE(main_->panel_disabled());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(TxPlacement, ModifyAntennaGoesToTheTransmitterOnOkOnly) {
  Env().TxAdd(30, 40, 15);
  // The pointer is kept as well as the name, so that the checks show the default is still the same
  // object and not an equal replacement.
  Qel_Antenna* const def = uidata_cpp.tx_antenna;
  for (Step leave : {Press(kModifyCancel), CloseByWindowManager()}) {
    const std::string before = State();
    {
      // The steps follow the panels as they open: Modify, the antenna's own dialog, then Modify
      // again. The chosen Dipole has to be still there on return, and leaving without OK must then
      // drop the antenna, its new frequency and the typed X together.
      DialogScript script({SetAndPress({{kAntenna, "Dipole"}, {kX, "1"}}, kAntennaSetup),
                           [](leda::window& p) {
                             // the working antenna's own dialog: a new frequency
                             EXPECT_EQ(p.label(), "Dipole Antenna");
                             SetAndPress({{3, "1800"}}, 0)(p);
                           },
                           [leave](leda::window& p) {
                             EXPECT_EQ(leda::test::item_text(p, kAntenna), "Dipole");
                             leave(p);
                           }});
      DiagTxModify(0);
    }
    EXPECT_EQ(State(), before);
    EXPECT_EQ(uidata_cpp.tx_antenna, def);
  }
  {
    DialogScript script({SetAndPress({{kAntenna, "Short Monopole"}}, kModifyOk)});
    DiagTxModify(0);
  }
  // The frequency is 900 and not the 1800 typed in the two rounds before, so nothing of the
  // abandoned antennas is left over.
  EXPECT_EQ(Transmitters(), "0 0 30 40 15 Short Monopole 900\n");
  EXPECT_EQ(uidata_cpp.tx_antenna, def);
  EXPECT_EQ(uidata_cpp.tx_antenna->Name(), leda::string("Isotropic"));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(TxPlacement, ModifyWithoutTransmittersSaysSo) {
  DiagTxModify(0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"No transmitter specified."});
  EXPECT_FALSE(main_->panel_disabled());
}

TEST_F(TxPlacement, ModifyShowsTheResultWithTheSelectedTransmitterHighlighted) {
  // the area transmitter sits at the right, clear of the panel over the
  // window's centre
  Env().TxAdd(20, 20, 10);
  // The centre of this area is ((82 + 96) / 2, (62 + 76) / 2) = (89, 69), which is where the
  // pixels are counted below.
  Env().TxAddArea(82, 62, 96, 76, 10);
  Env().TxAdd(80, 20, 10);
  // The selected transmitter is not the one about to be modified, so the temporary highlight and
  // the selection can be told apart.
  uidata_cpp.tx_selected = 2;
  uidata_cpp.Draw(main_);
  EXPECT_EQ(ColorPixels(COL_TRANSMITTER_SELECT, 89, 69, 1.5), 0);
  {
    shelltest::Steps s({[&] { Click(*main_, 88, 70, 1); }});
    DialogScript script({[&](leda::window& p) {
      // the transmitter being modified is the highlighted one meanwhile
      EXPECT_GT(ColorPixels(COL_TRANSMITTER_SELECT, 89, 69, 1.5), 0);
      // The new location (85, 73) is inside the area, so the check for a location outside it
      // doesn't stop OK. Only the marker moves; the edges keep their values.
      SetAndPress({{kX, "85"}, {kY, "73"}}, kModifyOk)(p);
    }});
    DiagTxModify(0);
  }
  ExpectNear(Env().TxSelected(1)->Point(), 85, 73);
  // The highlight during the command must not leak into the selection: index 2 is selected again
  // afterwards, and the modified transmitter is drawn in the plain colour at its new place.
  EXPECT_EQ(uidata_cpp.tx_selected, 2);
  EXPECT_EQ(ColorPixels(COL_TRANSMITTER_SELECT, 89, 69, 1.5), 0) << "the old position is gone";
  EXPECT_EQ(ColorPixels(COL_TRANSMITTER, 89, 69, 1.5), 0);
  EXPECT_GT(ColorPixels(COL_TRANSMITTER, 85, 73, 1.5), 0);
  EXPECT_GT(ColorPixels(COL_TRANSMITTER_SELECT, 80, 20), 0);
  guitest::ExpectMatchesReference(shelltest::GrabCanvas(*main_, dir_.path, "modify.png"),
                                  "tx_modify.png", 40);
}

TEST_F(TxPlacement, ParametersRefuseAHeightNotAboveZeroAndCancelRestoresTheAntenna) {
  const double frequency = uidata_cpp.tx_antenna->Frequency();
  {
    // 0 and -3 are both refused, so the height must be above zero, and each refusal brings the
    // panel back for the next step. The third step types valid values and cancels, which has to
    // leave both defaults as they were.
    DialogScript script({
        [](leda::window& p) {
          EXPECT_EQ(p.label(), "Set Transmitter Parameter");
          EXPECT_EQ(leda::test::item_label(p, 0), "Set Transmitter Parameter... \\n");
          EXPECT_EQ(leda::test::item_label(p, kParamHeight), "Height for input with cursor [m]: ");
          EXPECT_EQ(leda::test::item_label(p, kParamAntenna), "Default Antenna: ");
          EXPECT_EQ(leda::test::item_text(p, kParamHeight), "20");
          SetAndPress({{kParamHeight, "0"}}, kParamOk)(p);
        },
        SetAndPress({{kParamHeight, "-3"}}, kParamOk),
        SetAndPress({{kParamHeight, "35"}, {kParamAntenna, "Dipole"}}, kParamCancel),
    });
    DiagTxParameter(0);
  }
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Invalid height value specified.",
                                                  "Invalid height value specified."}));
  EXPECT_EQ(uidata_cpp.tx_height, 20);
  // The pointer is checked first with an ASSERT, which ends the test, because the next lines
  // dereference it.
  ASSERT_NE(uidata_cpp.tx_antenna, nullptr);
  EXPECT_EQ(uidata_cpp.tx_antenna->Name(), leda::string("Isotropic"));
  EXPECT_EQ(uidata_cpp.tx_antenna->Frequency(), frequency);

  {
    // The same height as in the cancelled round, now with OK: both defaults change together.
    DialogScript script({SetAndPress({{kParamHeight, "35"}, {kParamAntenna, "Monopole"}}, kParamOk)});
    DiagTxParameter(0);
  }
  EXPECT_EQ(uidata_cpp.tx_height, 35);
  EXPECT_EQ(uidata_cpp.tx_antenna->Name(), leda::string("Monopole"));
  EXPECT_FALSE(main_->panel_disabled());
}

TEST_F(TxPlacement, SetAddsOrReplacesAndLeavesTheDefaultsAlone) {
  Env().TxAdd(70, 70, 5);
  Qel_Antenna* const def = uidata_cpp.tx_antenna;
  {
    DialogScript script({[](leda::window& p) {
      EXPECT_EQ(p.label(), "Set Transmitter ...");
      EXPECT_EQ(leda::test::item_label(p, 0), "Set Transmitter ... \\n");
      // The position starts at 0, 0, while height and antenna are filled in from the defaults.
      EXPECT_EQ(leda::test::item_text(p, kSetX), "0");
      EXPECT_EQ(leda::test::item_text(p, kSetY), "0");
      EXPECT_EQ(leda::test::item_text(p, kSetHeight), "20");
      EXPECT_EQ(leda::test::item_text(p, kSetAntenna), "Isotropic");
      SetAndPress({{kSetX, "5"}, {kSetY, "6"}, {kSetHeight, "7"}, {kSetAntenna, "Dipole"}}, kAdd)(
          p);
    }});
    DiagTxSet(0);
  }
  // The first line is the transmitter from before, unchanged; Add puts the new one behind it with
  // index 1 and leaves index 0 selected.
  EXPECT_EQ(Transmitters(), "0 0 70 70 5 Isotropic 900\n1 0 5 6 7 Dipole 900\n");
  EXPECT_EQ(uidata_cpp.tx_selected, 0);
  EXPECT_EQ(uidata_cpp.tx_height, 20) << "the typed height is the transmitter's only";
  EXPECT_EQ(uidata_cpp.tx_antenna, def);
  EXPECT_EQ(def->Name(), leda::string("Isotropic"));

  // Index 1 is valid for the two transmitters now in the list but not for the single one that Set
  // leaves, so the command has to bring it back to 0.
  uidata_cpp.tx_selected = 1;
  {
    DialogScript script({
        SetAndPress({{kSetHeight, "0"}}, kSet),
        SetAndPress({{kSetX, "1"}, {kSetY, "2"}, {kSetHeight, "30"}}, kSet),
    });
    DiagTxSet(0);
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid height value specified."});
  // The antenna is Isotropic again: the Dipole chosen for the earlier Add belonged to that
  // transmitter alone, and the panel started afresh from the default.
  EXPECT_EQ(Transmitters(), "0 0 1 2 30 Isotropic 900\n");
  EXPECT_EQ(uidata_cpp.tx_selected, 0);
  EXPECT_EQ(uidata_cpp.tx_height, 20);

  for (Step leave : {Press(kSetCancel), CloseByWindowManager()}) {
    const std::string before = State();
    {
      DialogScript script({[leave](leda::window& p) {
        // a name half typed (the chooser hears every keystroke) is no kind
        ASSERT_TRUE(leda::test::set_item(p, kSetAntenna, "Dipo"));
        // After the half-typed name a complete one is chosen, so that leaving the panel also has a
        // real change of antenna to drop.
        ASSERT_TRUE(leda::test::set_item(p, kSetAntenna, "Short Dipole"));
        ASSERT_TRUE(leda::test::set_item(p, kSetX, "44"));
        leave(p);
      }});
      DiagTxSet(0);
    }
    EXPECT_EQ(State(), before);
    EXPECT_EQ(uidata_cpp.tx_antenna, def);
  }
  EXPECT_FALSE(main_->panel_disabled());
}

TEST_F(TxPlacement, KeysRunTheCommandsFromTheMainLoop) {
  // There are two transmitters at the start, so a count of 1 can come only from the command that
  // replaces the list, and the first loop can't end early.
  Env().TxAdd(80, 80, 12);
  Env().TxAdd(10, 90, 12);
  uidata_cpp.tx_selected = 1;
  {
    When steps({{[&] { return Picking("Set transmitter as point."); },
                 [&] { Click(*main_, 30, 40, 1); }}});
    // The key is sent before the loop starts. The command is then run by the main loop and not
    // called by the test, and the step above clicks once its prompt is up.
    shelltest::Keys(*main_, "1");
    shelltest::Loop(main_, [&] { return Env().TxNumber() == 1; });
  }
  ExpectNear(Env().TxSelected(0)->Point(), 30, 40);
  EXPECT_EQ(uidata_cpp.tx_selected, 0);
  {
    // Key 4 starts an append and s a selection, with each step waiting for the state the one
    // before it leaves. The last click, at (72, 22), is about 2.8 from the new transmitter at (70,
    // 20).
    When steps({{[&] { return Picking("Add transmitter as point."); },
                 [&] { Click(*main_, 70, 20, 1); }},
                // the next key once the pick is over (a pick drops keys)
                {[&] { return Env().TxNumber() == 2 && !main_->status_window_open(); },
                 [&] { shelltest::Keys(*main_, "s"); }},
                {[&] { return Picking("Select transmitter."); },
                 [&] { Click(*main_, 72, 22, 1); }}});
    shelltest::Keys(*main_, "4");
    // The index is still 0 after the append, so this condition holds only once the selection
    // started with s is done.
    shelltest::Loop(main_, [&] { return uidata_cpp.tx_selected == 1; });
  }
  ExpectNear(Env().TxSelected(1)->Point(), 70, 20);
  EXPECT_FALSE(main_->panel_disabled());
  EXPECT_TRUE(Messages().empty());
}

}  // namespace

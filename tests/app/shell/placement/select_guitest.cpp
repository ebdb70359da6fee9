// The Select menu under the private X server: picks made with clicks into
// the main window, the "Select Tx and Rx" panel driven through its items,
// the height texts and the material dialog over a one-building
// environment; and, for every selection and transmitter command, the
// locked panel while it runs and a Cancel or close that changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/placement/select.h"
#include "app/shell/placement/tx_place.h"
#include "tests/app/shell/placement/placement_testing.h"

namespace {

// the helpers of placement_testing.h: When, Press, SetAndPress, Click ...
using namespace placetest;  // NOLINT(build/namespaces)

// The "Select Tx and Rx" panel: items and buttons.
constexpr int kTxLine = 2, kRxLine = 3;
// Buttons are numbered apart from items, so 2 means Reset when passed as a button and the
// transmitter line when passed as an item.
constexpr int kOk = 0, kCancel = 1, kReset = 2;

// Each test calls a command directly, and the command returns only once its pick or panel is over.
// The scripted input therefore has to exist before the call, and what holds during the command can
// only be checked from inside a step. The results are read afterwards from Env() and from the
// global uidata_cpp.
class SelectCommands : public placetest::Placement {
 protected:
  // A grid set-up of nx x ny samples over (10, 10)..(90, 90).
  void ReceiverGrid(int nx, int ny) {
    // The fields must be filled before the constructor below reads uidata. A 25 x 10 grid gives
    // 250 samples with the indexes 0 to 249.
    uidata.rxxmin = 10;
    uidata.rxymin = 10;
    uidata.rxxmax = 90;
    uidata.rxymax = 90;
    uidata.nx = nx;
    uidata.ny = ny;
    uidata.rxheight = 3;
    Env().RxSet(new Qel_Receiver_Grid(uidata));
    ASSERT_EQ(Env().RxNumber(), nx * ny);
  }
};

TEST_F(SelectCommands, TransmitterPicksTheNearestOne) {
  ThreeTransmitters();
  uidata_cpp.Draw(main_);
  {
    // The script stands before the call because DiagSelectTx waits for the click itself. The click
    // at (56, 44) is about 8.5 from the transmitter at (50, 50) and about 43 from the one at (20,
    // 20), so index 1 is expected.
    shelltest::Steps s({[&] {
      EXPECT_TRUE(main_->panel_disabled());
      EXPECT_EQ(leda::test::status_text(*main_), "Select transmitter.");
      Click(*main_, 56, 44, 1);
    }});
    DiagSelectTx(0);
  }
  EXPECT_EQ(uidata_cpp.tx_selected, 1);
  EXPECT_FALSE(main_->panel_disabled());
  EXPECT_GT(ColorPixels(COL_TRANSMITTER_SELECT, 50, 50), 0);
  EXPECT_EQ(ColorPixels(COL_TRANSMITTER_SELECT, 20, 20), 0);
  EXPECT_GT(ColorPixels(COL_TRANSMITTER, 20, 20), 0);

  // with one transmitter, that one wherever the click
  Env().TxClearList();
  // The click at (5, 5) is far from (80, 80) and still selects it, so the pick has no distance
  // limit. The index 1 left by the first pick would lie past this list of one and has to become 0.
  Env().TxAdd(80, 80, 12);
  {
    shelltest::Steps s({[&] { Click(*main_, 5, 5, 1); }});
    DiagSelectTx(0);
  }
  EXPECT_EQ(uidata_cpp.tx_selected, 0);

  Env().TxClearList();
  uidata_cpp.tx_selected = 0;
  // No script is needed here: with an empty list the command reports and returns without waiting
  // for a click, and the stored index stays as it was.
  DiagSelectTx(0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"No transmitter specified."});
  EXPECT_EQ(uidata_cpp.tx_selected, 0);
  EXPECT_FALSE(main_->panel_disabled());
}

TEST_F(SelectCommands, ReceiverPicksTheNearestSample) {
  DiagSelectRx(0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"No receiver specified."});
  EXPECT_FALSE(main_->panel_disabled());

  ReceiverList({{10, 10}, {40, 70}, {90, 30}});
  uidata_cpp.Draw(main_);
  {
    // The click at (45, 62) is about 9.4 from the sample at (40, 70), while the other two are more
    // than 50 away.
    shelltest::Steps s({[&] {
      EXPECT_TRUE(main_->panel_disabled());
      EXPECT_EQ(leda::test::status_text(*main_), "Select receiver.");
      Click(*main_, 45, 62, 1);
    }});
    DiagSelectRx(0);
  }
  EXPECT_EQ(uidata_cpp.rx_selected, 1);
  EXPECT_GT(ColorPixels(COL_RECEIVER_SELECT, 40, 70), 0);
  EXPECT_EQ(ColorPixels(COL_RECEIVER_SELECT, 10, 10), 0);
  EXPECT_FALSE(main_->panel_disabled());
  // The one message is from the call on the empty receiver set above; the successful pick adds
  // none.
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(SelectCommands, ByIndexWithOneOfEachShowsZerosDisabled) {
  Env().TxAdd(20, 20, 10);
  ReceiverList({{40, 70}});
  // Both stored indexes lie past the end of a set of one, where only 0 is valid. The panel shows 0
  // for each, and OK stores the shown value over the 3 and the 5.
  uidata_cpp.tx_selected = 3;
  uidata_cpp.rx_selected = 5;
  {
    DialogScript script({[&](leda::window& p) {
      EXPECT_TRUE(main_->panel_disabled());
      EXPECT_EQ(p.label(), "Select Tx and Rx");
      EXPECT_EQ(leda::test::item_label(p, 0), "Select Tx and Rx ...\\n");
      EXPECT_EQ(leda::test::item_label(p, kTxLine), "Transmitter index: ");
      EXPECT_EQ(leda::test::item_label(p, kRxLine), "Receiver index: ");
      // With a single entry there is nothing to choose, so the items are locked and the labels
      // carry no index range.
      for (int item : {kTxLine, kRxLine}) {
        EXPECT_EQ(leda::test::item_text(p, item), "0");
        EXPECT_FALSE(leda::test::item_active(p, item));
      }
      Press(kOk)(p);
    }});
    DiagSelectRxTx(0);
  }
  EXPECT_EQ(uidata_cpp.tx_selected, 0);
  EXPECT_EQ(uidata_cpp.rx_selected, 0);
  EXPECT_FALSE(main_->panel_disabled());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SelectCommands, ByIndexTypesALargeReceiverIndexAndChecksIt) {
  ThreeTransmitters();
  ReceiverGrid(25, 10);
  uidata_cpp.tx_selected = 1;
  {
    // The list holds one step for each showing of the panel. A refused OK brings the panel back,
    // so two bad values and a good one take three steps. 250 is one past the last sample, -1 is
    // below the first, and 249 is the last valid index.
    DialogScript script({
        [](leda::window& p) {
          EXPECT_EQ(leda::test::item_label(p, kRxLine), "Receiver index (0..249): ");
          EXPECT_TRUE(leda::test::item_active(p, kRxLine));
          EXPECT_EQ(leda::test::item_text(p, kTxLine), "1");
          SetAndPress({{kRxLine, "250"}}, kOk)(p);
        },
        [](leda::window& p) {
          EXPECT_EQ(leda::test::item_text(p, kRxLine), "250") << "the typed value stays";
          SetAndPress({{kRxLine, "-1"}}, kOk)(p);
        },
        SetAndPress({{kRxLine, "249"}, {kTxLine, "2"}}, kOk),
    });
    DiagSelectRxTx(0);
  }
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Invalid receiver index specified.",
                                                  "Invalid receiver index specified."}));
  EXPECT_EQ(uidata_cpp.rx_selected, 249);
  EXPECT_EQ(uidata_cpp.tx_selected, 2);
}

TEST_F(SelectCommands, ByIndexLowersAStoredIndexAndResetReloadsIt) {
  ThreeTransmitters();
  ReceiverGrid(5, 2);
  // The grid has 10 samples, so the highest index is 9. The stored 57 is shown as 9, but only the
  // panel's value is lowered; the stored one stays 57 until OK.
  uidata_cpp.rx_selected = 57;
  uidata_cpp.tx_selected = 1;
  {
    DialogScript script({
        [](leda::window& p) {
          EXPECT_EQ(leda::test::item_label(p, kRxLine), "Receiver index: ");
          EXPECT_EQ(leda::test::item_text(p, kRxLine), "9");
          // Reset keeps the panel in use and loads the items again from the stored indexes, so the
          // typed 4 and 0 give way to 9 and 1 in the next step.
          SetAndPress({{kRxLine, "4"}, {kTxLine, "0"}}, kReset)(p);
        },
        [](leda::window& p) {
          EXPECT_EQ(leda::test::item_text(p, kRxLine), "9");
          EXPECT_EQ(leda::test::item_text(p, kTxLine), "1");
          SetAndPress({{kRxLine, "4"}}, kCancel)(p);
        },
    });
    DiagSelectRxTx(0);
  }
  EXPECT_EQ(uidata_cpp.rx_selected, 57) << "Cancel stores nothing";
  EXPECT_EQ(uidata_cpp.tx_selected, 1);
  {
    // OK with nothing typed stores the lowered value, so 57 becomes 9 here although Cancel left it
    // alone.
    DialogScript script({Press(kOk)});
    DiagSelectRxTx(0);
  }
  EXPECT_EQ(uidata_cpp.rx_selected, 9);
  EXPECT_EQ(uidata_cpp.tx_selected, 1);
}

TEST_F(SelectCommands, ByIndexWithNothingToChooseStoresMinusOne) {
  {
    DialogScript script({[](leda::window& p) {
      // With an empty list the line holds a message in place of an input item, so it is read with
      // text_lines. OK is still accepted and stores -1 for both indexes.
      EXPECT_EQ(leda::test::text_lines(p, kTxLine),
                std::vector<std::string>{"rm:No transmitter specified."});
      EXPECT_EQ(leda::test::text_lines(p, kRxLine),
                std::vector<std::string>{"rm:No receiver specified."});
      Press(kOk)(p);
    }});
    DiagSelectRxTx(0);
  }
  EXPECT_EQ(uidata_cpp.tx_selected, -1);
  EXPECT_EQ(uidata_cpp.rx_selected, -1);
  EXPECT_TRUE(Messages().empty());
  // a transmitter placed now is the selected one again
  DialogScript script({SetAndPress({{2, "30"}, {3, "30"}}, 1)});  // Set Transmitter: Add
  // Adding to the empty list has to move the index from -1 to 0, or no transmitter would be
  // selected although one exists.
  DiagTxSet(0);
  EXPECT_EQ(uidata_cpp.tx_selected, 0);
}

TEST_F(SelectCommands, HeightCollectsTextsUntilThePickIsCancelled) {
  // Without an environment both commands report and return before any pick, so these calls need no
  // script.
  DiagEntityHeight(0);
  DiagEntityMaterial(0);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"No environment specified.",
                                                  "No environment specified."}));
  LoadBlock();
  uidata_cpp.Draw(main_);
  const std::string prompt = "Select building block.";
  auto texts = [] {
    std::vector<std::string> t;
    for (const InfoText& i : uidata_cpp.info_texts) t.push_back(i.text.cstring());
    return t;
  };
  // below the menu bar, which greys while the command runs
  const int dark_before = wintest::DarkIn(*main_, 62, 62, 98, 90);
  int dark_with_texts = 0;
  {
    // The prompt is the same for each pick, so the number of stored texts tells the rounds apart:
    // a click is sent only after the previous one has left its text. The click at (40, 40) hits
    // the block and gives 12.5, the one at (80, 80) misses it and gives 0, and the right click
    // ends the command.
    When steps({
        {[&] { return Picking(prompt); }, [&] { Click(*main_, 40, 40, 1); }},
        {[&] { return Picking(prompt) && uidata_cpp.info_texts.size() == 1; },
         [&] { Click(*main_, 80, 80, 1); }},
        {[&] { return Picking(prompt) && uidata_cpp.info_texts.size() == 2; },
         [&] {
           EXPECT_EQ(texts(), (std::vector<std::string>{"12.5", "0"}));
           ExpectNear(uidata_cpp.info_texts.head().position, 40, 40);
           // The dark pixels have to be counted inside the step, because the cancelled pick clears
           // the texts before the command returns.
           dark_with_texts = wintest::DarkIn(*main_, 62, 62, 98, 90);
           EXPECT_TRUE(main_->panel_disabled());
           Click(*main_, 80, 80, 3);
         }},
    });
    DiagEntityHeight(0);
  }
  EXPECT_TRUE(uidata_cpp.info_texts.empty());
  EXPECT_GT(dark_with_texts, dark_before) << "the text at (80, 80) was shown";
  EXPECT_EQ(wintest::DarkIn(*main_, 62, 62, 98, 90), dark_before) << "and is gone";
  EXPECT_FALSE(main_->panel_disabled());
  EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(SelectCommands, MaterialOpensTheDialogOfTheObjectAtEachPick) {
  LoadBlock();
  const std::string prompt = "Select building block.";
  bool shown = false;
  {
    DialogScript script({[&](leda::window& p) {
      EXPECT_EQ(p.label(), "Material Panel");
      shown = true;
      Press(0)(p);
    }});
    // Two scripts work together here: this one clicks in the main window while the DialogScript
    // answers the panel. The flag shown keeps the right click from being sent before the panel has
    // opened, and the Qel_OpenDialog test holds it back until the panel has closed and the pick is
    // waiting again.
    When steps({
        {[&] { return Picking(prompt); }, [&] { Click(*main_, 40, 40, 1); }},
        {[&] { return shown && !Qel_OpenDialog() && Picking(prompt); },
         [&] { Click(*main_, 40, 40, 3); }},
    });
    DiagEntityMaterial(0);
  }
  EXPECT_TRUE(shown);
  EXPECT_FALSE(main_->panel_disabled());
  EXPECT_TRUE(Messages().empty());
}

// Every command, left by its Cancel: a right click into a pick, Cancel
// or the window manager's close on a panel.  The panel is locked while
// it runs and free afterwards, and nothing changed.
TEST_F(SelectCommands, EveryCommandLocksThePanelAndItsCancelChangesNothing) {
  // The set-up gives each command something to work on, so none stops early with a message. There
  // are two transmitters because Modify asks for a pick only when there is more than one. The
  // selected indexes are not 0, the value that the replacing commands store.
  LoadBlock();
  Env().TxAdd(20, 80, 10);
  Env().TxAddArea(60, 60, 90, 90, 10);
  ReceiverList({{10, 10}, {40, 70}, {90, 30}});
  uidata_cpp.tx_selected = 1;
  uidata_cpp.rx_selected = 2;
  struct Case {
    const char* name;
    void (*command)(int);
    int panel_cancel;  // -1: a pick cancelled by a right click
  };
  // The last column is the number of the Cancel button, which differs between panels: 1, 2 or 3.
  const Case cases[] = {
      {"select tx", DiagSelectTx, -1},       {"select rx", DiagSelectRx, -1},
      {"by index", DiagSelectRxTx, 1},        {"height", DiagEntityHeight, -1},
      {"material", DiagEntityMaterial, -1},   {"tx point", DiagTxGraphic, -1},
      {"tx area", DiagTxAreaGraphic, -1},     {"tx list", DiagTxList, -1},
      {"tx point add", DiagTxPointAddList, -1}, {"tx area add", DiagTxAreaAddList, -1},
      {"tx modify", DiagTxModify, -1},        {"tx parameters", DiagTxParameter, 2},
      {"tx set", DiagTxSet, 3},
  };
  for (const Case& c : cases) {
    for (bool close : {false, true}) {
      // A pick is left only by the right click, so closing applies to panels alone. Ten picks run
      // once and three panels twice, which makes 16 runs.
      if (close && c.panel_cancel < 0) continue;
      SCOPED_TRACE(std::string(c.name) + (close ? " closed" : ""));
      const std::string before = State();
      // This is set only inside the step that leaves the command, so the later check also fails if
      // that step never ran.
      bool locked = false;
      {
        // Only one of the two scripts gets a step: the panel script for commands with a panel, the
        // pick script for the others. Both are constructed either way, the other one with an empty
        // list.
        std::vector<Step> panel;
        if (c.panel_cancel >= 0)
          panel.push_back([&](leda::window& p) {
            locked = main_->panel_disabled();
            (close ? CloseByWindowManager() : Press(c.panel_cancel))(p);
          });
        DialogScript script(panel);
        std::vector<std::pair<When::Cond, When::Act>> picks;
        if (c.panel_cancel < 0)
          picks.push_back({[&] { return main_->status_window_open(); },
                           [&] {
                             // The prompts differ from command to command, so the step waits for
                             // the status window rather than for a certain text.
                             locked = main_->panel_disabled();
                             Click(*main_, 30, 30, 3);
                           }});
        When steps(picks);
        c.command(0);
      }
      EXPECT_TRUE(locked);
      EXPECT_FALSE(main_->panel_disabled());
      EXPECT_EQ(State(), before);
    }
  }
  EXPECT_TRUE(Messages().empty());
}

}  // namespace

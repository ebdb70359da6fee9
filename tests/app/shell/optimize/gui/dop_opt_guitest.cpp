// The two DOP dialogs driven by scripted input over the DOP layout: their
// items, the checks of Ok with their texts (the panel reopening with what
// was typed), Reset, Cancel running nothing, and Ok storing the settings,
// running, and showing the result with its counts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/shell/optimize/dop_opt.h"
#include "tests/app/shell/optimize/dop_layout_testing.h"
#include "tests/app/framework/gui/window_testing.h"

namespace {

using doplayout::DopLayoutScene;
using leda::test::item_text;
using leda::test::set_item;
using wintest::ClickButton;
using wintest::DialogScript;

// Button numbers follow the buttons' place in the panel, and both dialogs share them.
constexpr int kOk = 0, kCancel = 1, kReset = 2;
// items of the coverage dialog after the title and the rule
constexpr int kCovType = 2, kCovMethod = 3, kCovDelta = 4;
// items of the optimisation dialog
enum OptItem : int {
  // Counting starts at 2 because the title and the rule take items 0 and 1. The rest follow in
  // panel order, so an item added to the dialog must be added here at the same place, or every
  // later name addresses its neighbour.
  kType = 2,
  kMethod,
  kRandom,
  kWorst,
  kWeight,
  kPenalty,
  kNodop,
  kTolerance,
  kSmooth,
  kOptimizer,
  kDelta,
  kIterations,
  kEvaluations,
};

// The scene base supplies the layout, the kernel's control and Moving(); the fixture adds a main
// window and a check that each test leaves the cursor stack as deep as it found it.
class DopDialogs : public ::testing::Test, public DopLayoutScene {
 protected:
  void SetUp() override {
    Build();
    // Taken after Build, so whatever the scene itself pushes is not counted against the dialogs.
    depth = uidata_cpp.cursor_stack.size();
  }
  void TearDown() override {
    // Compared ahead of Restore, so the check sees what the dialogs left and not what the clean-up
    // makes of it.
    EXPECT_EQ(uidata_cpp.cursor_stack.size(), depth);
    Restore();
  }
  // Tests only that the file exists, not what it holds. The tests use it as the sign that a run
  // took place.
  bool FileWritten() const {
    struct stat st;
    return stat(uidata_cpp.dop_file.Name().cstring(), &st) == 0;
  }

  wintest::MainWindow main;
  int depth = 0;
};

TEST_F(DopDialogs, CoverageDialogChecksResetsAndRuns) {
  // the dialog starts from the kernel's control
  control.doptype = 1;
  control.dopmethod = 2;
  control.dopdelta = 1;
  // Differs from the control's 1, so the "PDOP" expected in the first panel can only have come
  // from the control.
  uidata.doptype = 0;
  MessageLog messages;
  DialogScript script({
      [&](leda::window& p) {
        EXPECT_EQ(p.label(), "Calculate DOP coverage");
        EXPECT_EQ(leda::test::text_lines(p, 0),
                  std::vector<std::string>{"rm:Calculate DOP coverage ..."});
        EXPECT_EQ(item_text(p, kCovType), "PDOP");
        EXPECT_EQ(item_text(p, kCovMethod), "Min2D");
        EXPECT_EQ(item_text(p, kCovDelta), "1");
        // Delta is still 1 here, and that together with TDOP is what Ok refuses.
        set_item(p, kCovType, "TDOP");
        ClickButton(p, kOk);
      },
      [&](leda::window& p) {
        // refused, reopened with what was typed
        EXPECT_EQ(item_text(p, kCovType), "TDOP");
        // Reset drops the typed TDOP: the next panel shows the control's PDOP again.
        ClickButton(p, kReset);
      },
      [&](leda::window& p) {
        EXPECT_EQ(item_text(p, kCovType), "PDOP");
        set_item(p, kCovType, "GDOP");
        set_item(p, kCovMethod, "All2D");
        set_item(p, kCovDelta, "0");
        ClickButton(p, kOk);
      },
  });
  // The call returns only when the dialog is finished, so the script has to be in place before it.
  DiagGenerateDop(0);
  EXPECT_TRUE(script.Done());
  // Exactly one text: neither Reset nor the final Ok may add another.
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Setting DOP delta and TDOP makes no sense."});
  EXPECT_EQ(uidata.doptype, 0);
  EXPECT_EQ(uidata.dopmethod, 3);
  EXPECT_EQ(uidata.dopdelta, 0);
  EXPECT_EQ(control.doptype, 0);  // the run installed them
  EXPECT_TRUE(FileWritten());
}

TEST_F(DopDialogs, CoverageDialogCancelRunsNothing) {
  // Type 2 is not GDOP, which is stored as 0, so finding 2 afterwards shows that the typed choice
  // was dropped.
  control.doptype = 2;
  DialogScript script({[&](leda::window& p) {
    set_item(p, kCovType, "GDOP");
    ClickButton(p, kCancel);
  }});
  DiagGenerateDop(0);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(uidata.doptype, 2);  // as ControlGet left it
  EXPECT_FALSE(FileWritten());
}

TEST_F(DopDialogs, OptimizationDialogRefusesBadValues) {
  struct Case {
    int item;
    const char* value;
    const char* text;
  };
  // One bad value per case. Weight is tried on both sides of its range 0 to 1, whose ends are
  // accepted in later tests; tolerance must be above 0, so 0 itself is refused.
  const Case cases[] = {
      {kWeight, "-0.1", "Invalid weight specified."},
      {kWeight, "1.5", "Invalid weight specified."},
      {kPenalty, "-1", "Invalid penalty specified."},
      {kTolerance, "0", "Invalid tolerance specified."},
      {kIterations, "-1", "Invalid number of iterations specified."},
      {kEvaluations, "-1", "Invalid number of evaluations specified."},
      {kType, "TDOP", "Setting DOP delta and TDOP makes no sense."},  // with delta on
  };
  uidata.dopdelta = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh log for each case, so the single text expected below belongs to this case alone.
    MessageLog messages;
    DialogScript script({
        [&](leda::window& p) {
          if (c.item == kType) {
            EXPECT_EQ(item_text(p, kDelta), "1");
          }
          set_item(p, c.item, c.value);
          ClickButton(p, kOk);
        },
        [&](leda::window& p) {
          EXPECT_EQ(item_text(p, c.item), c.value);  // reopened with what was typed
          // A refused Ok reopens the panel, so the script has to leave through Cancel.
          ClickButton(p, kCancel);
        },
    });
    DiagGenerateDopOpt(0);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.text});
    // nothing stored, nothing run
    EXPECT_EQ(uidata_cpp.dop_weight, 0.5);
    // These are the defaults the next pass starts from; a value stored by a refused Ok would carry
    // over into the following cases.
    EXPECT_EQ(uidata_cpp.dop_penalty, 500);
    EXPECT_EQ(uidata_cpp.dop_tolerance, 0.01);
    EXPECT_EQ(uidata_cpp.dop_iterations, 100);
    EXPECT_EQ(uidata_cpp.dop_evaluations, 1000);
    EXPECT_EQ(uidata.doptype, 0);
    // The transmitter's starting position, which a run could have moved.
    EXPECT_EQ(Moving(), leda::point(650, -150));
    EXPECT_FALSE(FileWritten());
  }
}

// Ok stores every item and runs; the result is shown with its counts.
// Weight 1 is accepted, as 0 is in the next case.
TEST_F(DopDialogs, OptimizationDialogStoresAndRuns) {
  MessageLog messages;
  DialogScript script({
      [&](leda::window& p) {
        EXPECT_EQ(p.label(), "Optimize DOP coverage");
        const std::vector<std::pair<int, std::string>> shown = {
            {kType, "GDOP"},      {kMethod, "All2D"},   {kRandom, "0"},     {kWorst, "Max"},
            {kWeight, "0.5"},     {kPenalty, "500"},    {kNodop, "50"},     {kTolerance, "0.01"},
            {kSmooth, "0"},       {kOptimizer, "Nelder"}, {kDelta, "0"},    {kIterations, "100"},
            {kEvaluations, "1000"},
        };
        for (const auto& [item, text] : shown) EXPECT_EQ(item_text(p, item), text) << item;
        set_item(p, kWeight, "1");
        set_item(p, kPenalty, "250");
        // A negative value is accepted here, unlike for the penalty and the two limits.
        set_item(p, kNodop, "-1");
        set_item(p, kTolerance, "1e-9");
        set_item(p, kOptimizer, "Msd");
        set_item(p, kWorst, "Min");
        set_item(p, kSmooth, "1");
        set_item(p, kMethod, "Min2D");
        // With a tolerance of 1e-9 the search is meant to end at this limit of 3 iterations,
        // before the 40 evaluations are used up; the message checked below depends on that.
        set_item(p, kIterations, "3");
        set_item(p, kEvaluations, "40");
        ClickButton(p, kOk);
      },
  });
  DiagGenerateDopOpt(0);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(uidata_cpp.dop_weight, 1);
  EXPECT_EQ(uidata_cpp.dop_penalty, 250);
  EXPECT_EQ(uidata_cpp.dop_nodop, -1);
  EXPECT_EQ(uidata_cpp.dop_tolerance, 1e-9);
  EXPECT_EQ(uidata_cpp.dop_optimizer, 1);
  EXPECT_FALSE(uidata_cpp.dop_maximum);
  EXPECT_TRUE(uidata_cpp.dop_smooth);
  EXPECT_FALSE(uidata_cpp.dop_random);
  EXPECT_EQ(uidata.dopmethod, 2);
  EXPECT_EQ(uidata_cpp.dop_iterations, 3);
  EXPECT_EQ(uidata_cpp.dop_evaluations, 40);
  // Fatal on failure, because the next line indexes the first message.
  ASSERT_EQ(messages.Texts().size(), 1u);
  const std::string& text = messages.Texts()[0];
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // counts after "3 iterations" are left open, as they depend on the course of the search.
  EXPECT_EQ(text.rfind("DOP optimization exceeded maximum number of iterations. (3 iterations, ", 0),
            0u)
      << text;
  EXPECT_TRUE(FileWritten());
}

TEST_F(DopDialogs, OptimizationDialogResetReloadsAndCancelRunsNothing) {
  MessageLog messages;
  DialogScript script({
      [&](leda::window& p) {
        set_item(p, kWeight, "0");
        set_item(p, kType, "PDOP");
        set_item(p, kRandom, "1");
        ClickButton(p, kReset);
      },
      [&](leda::window& p) {
        EXPECT_EQ(item_text(p, kWeight), "0.5");
        EXPECT_EQ(item_text(p, kType), "GDOP");
        EXPECT_EQ(item_text(p, kRandom), "0");
        // Typed again after Reset, so that Cancel has a changed value to discard; the stored
        // weight must still be 0.5.
        set_item(p, kWeight, "0");
        ClickButton(p, kCancel);
      },
  });
  DiagGenerateDopOpt(0);
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(messages.Texts().empty());
  EXPECT_EQ(uidata_cpp.dop_weight, 0.5);
  EXPECT_FALSE(FileWritten());
  EXPECT_EQ(Moving(), leda::point(650, -150));

  // weight 0 is accepted
  DialogScript again({[&](leda::window& p) {
    set_item(p, kWeight, "0");
    // Iterations stay at the default 100, so 4 evaluations run out first and the other limit's
    // message appears.
    set_item(p, kEvaluations, "4");
    ClickButton(p, kOk);
  }});
  DiagGenerateDopOpt(0);
  EXPECT_TRUE(again.Done());
  EXPECT_EQ(uidata_cpp.dop_weight, 0);
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_EQ(messages.Texts()[0].rfind("DOP optimization exceeded maximum number of cost function "
                                      "evaluations. (",
                                      0),
            0u)
      << messages.Texts()[0];
}

// A minimum method over more transmitters than the bound allows: both
// dialogs store the choice, refuse with the method that takes them all, and
// run nothing.
TEST_F(DopDialogs, MinimumMethodOverTooManyTransmittersIsRefused) {
  // The scene's 3 transmitters and these 70 make 73. Taken four at a time they give 1,088,430
  // sets, just over the bound of 1,000,000; 71 would give 971,635 and stay under it.
  for (int i = 0; i < 70; ++i) env->TxAdd(2000 + i, 0, 30);  // 73 in all
  const std::string refusal =
      "Min3D over 73 transmitters exceeds 1000000 sets per receiver; use All3D.";
  MessageLog messages;
  // One script serves both calls below: its first step answers the optimisation dialog, its second
  // the coverage dialog, so the order of the calls matters. Each has a single step because this
  // refusal does not reopen the panel.
  DialogScript script({
      [&](leda::window& p) {
        set_item(p, kMethod, "Min3D");
        ClickButton(p, kOk);
      },
      [&](leda::window& p) {
        set_item(p, kCovMethod, "Min3D");
        ClickButton(p, kOk);
      },
  });
  DiagGenerateDopOpt(0);
  DiagGenerateDop(0);
  EXPECT_TRUE(script.Done());
  // Min3D is method 0, stored although the run was refused.
  EXPECT_EQ(uidata.dopmethod, 0);
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{refusal, refusal}));
  EXPECT_FALSE(FileWritten());
  EXPECT_EQ(Moving(), leda::point(650, -150));
}

// No script is set up, since each refusal must come before a panel opens; an open panel would wait
// for input that never arrives.
TEST_F(DopDialogs, OptimizationRefusedBeforeTheDialog) {
  // a point transmitter only
  env->TxClearList();
  // A transmitter without an area leaves the optimiser nothing to move.
  env->TxAdd(0, 1000, 30);
  MessageLog messages;
  DiagGenerateDopOpt(0);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"No areas to optimize Tx locations specified."});
  // a trajectory: both dialogs refuse
  env->TxAddArea(600, -200, 700, -100, 30);
  ReadReceiver("trajectory 2 2 0 0 1.5 10 0 1.5", TK_TRAJECTORY);
  // An area transmitter now exists, so the check gets past the first refusal and stops at the
  // receiver. The log is not renewed, so the first text stays in front of the two new ones.
  DiagGenerateDopOpt(0);
  DiagGenerateDop(0);
  EXPECT_EQ(messages.Texts(),
            (std::vector<std::string>{"No areas to optimize Tx locations specified.",
                                      "No receiver area or region specified.",
                                      "No receiver area or region specified."}));
}

}  // namespace

// The Set menu's dialogs under the private X server, called directly and
// driven through their panels: what Ok stores, the checks and their
// messages in order, and that Cancel, the window manager's close and Reset
// store nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/dialogs/diag_settings.h"
#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Legend.h"
#include "kernel/base/token.h"
#include "kernel/scene/control.h"
#include "kernel/scene/ui.h"
#include "tests/app/framework/store_testing.h"
#include "tests/app/shell/dialogs/diag_testing.h"
#include "tests/app/framework/gui/window_testing.h"

namespace {

using wintest::ClickButton;
using wintest::DialogScript;
using Step = DialogScript::Step;

// Items of every settings panel: 0 the title line, 1 the rule, then the
// dialog's own items from 2 on.  Buttons: 0 Ok, 1 Cancel, 2 Reset.
constexpr int kFirst = 2;
constexpr int kOk = 0, kCancel = 1, kReset = 2;

// ASSERT_TRUE returns from this helper alone. The calling step goes on after a failure, and still
// presses its button.
void Set(leda::window& p, int item, const std::string& value) {
  ASSERT_TRUE(leda::test::set_item(p, kFirst + item, value)) << "item " << item;
}
std::string Shown(leda::window& p, int item) { return leda::test::item_text(p, kFirst + item); }

// The step runs later, from inside the dialog's command, so it holds its own copy of the button
// number.
Step Press(int button) {
  return [button](leda::window& p) { ClickButton(p, button); };
}
// Values are entered in list order before the button is pressed. Items that are not listed keep
// what the panel shows, so a later step needs to name only what it changes.
Step SetAndPress(std::vector<std::pair<int, std::string>> values, int button) {
  return [values, button](leda::window& p) {
    for (const auto& [item, value] : values) Set(p, item, value);
    ClickButton(p, button);
  };
}
// The close goes to the X window of the current modal panel, hence the unused window argument.
Step CloseByWindowManager() {
  return [](leda::window&) { leda::test::send_close(leda::test::modal_xid()); };
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dialogs write into global settings, so each test begins by resetting the kernel's part.
    // What this does not cover is put back by the fixtures' TearDown or by the test itself.
    FreshKernelSettings();
    // The environment hangs on the global uidata_cpp and is attached only when there is none, so
    // one that is already there is reused.
    if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
  }
  wintest::MainWindow main;
  MessageLog messages;
};

// ---- Set Interactions

class InteractionDialog : public Dialogs {
 protected:
  // Items: 0 types, 1 ground, 2..4 the maxima, 5 combined, 6 attenuation,
  // 7 scatterer, 8 match, 9 count, 10 width, 11 length.
  static int Flags() {
    // TracecontrolGet packs the fields of tracecontrol into the flag word. Without it
    // uidata.interactions would still hold the value from before the dialog.
    TracecontrolGet();
    return uidata.interactions;
  }
};

// The leftmost character of a choice string is the lowest bit. For types, "01001" gives 0x2 | 0x10
// = 0x12. Ground choices start at 0x100, so "00010" gives 0x800. The scatterer adds 0x20000. In
// the first case 0x1f1f shrinks to 0x101, because flags that have an option are replaced and not
// merged.
TEST_F(InteractionDialog, ChoicesGiveTheirFlagsAndOtherFlagsPassThrough) {
  struct Case {
    std::string types, ground, scatterer;
    int before;  // flags set by a configuration
    int after;
  } cases[] = {
      {"10000", "10000", "0", 0x1f1f, 0x101},
      {"10000", "10000", "1", 0x0, 0x20101},
      // across-a-roof (0x20, 0x2000) has no option; attenuation is cleared
      {"01001", "00010", "0", 0x2000 | 0x20 | 0x10000 | 0x3, 0x2000 | 0x20 | 0x800 | 0x12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.types + " " + c.ground);
    uidata.interactions = c.before;
    // This unpacks the flag word into tracecontrol. If it were left out, the TracecontrolGet in
    // Flags() would overwrite the prepared value with the old fields.
    TracecontrolSet();
    {
      // The script has to exist before the command is called, since the command returns only when
      // its panel is done. The inner block ends the script before the results are checked.
      DialogScript script({SetAndPress({{0, c.types}, {1, c.ground}, {7, c.scatterer}}, kOk)});
      DiagInteraction(0);
    }
    EXPECT_EQ(Flags(), c.after);
  }
  EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(InteractionDialog, OkWithoutChangeClearsAttenuationOnly) {
  tracecontrol.attenuation = 1;
  tracecontrol.acrossroof = 1;
  tracecontrol.acrossroofground = 1;
  tracecontrol.scatterer = 1;
  tracecontrol.maxinteractions = 12;  // beyond the slider's 0..10
  tracecontrol.maxreflections = 7;
  tracecontrol.maxvdiffractions = 2;
  tracecontrol.diffreflection = 1;
  tracecontrol.matchnumber = 1;
  tracecontrol.countground = 0;
  tracecontrol.shadowboundary = 0.1;
  tracecontrol.maxpathlength = 1234.5;
  const int before = Flags();
  const TDTracecontrol saved = tracecontrol;
  // The attenuation bit must be set at the start, or the comparison after Ok could not show that
  // it was cleared.
  ASSERT_TRUE(before & 0x10000);
  {
    DialogScript script({[](leda::window& p) {
      EXPECT_EQ(p.label(), "Set Interactions");
      EXPECT_FALSE(leda::test::item_active(p, kFirst + 6)) << "attenuation is disabled";
      // The slider ends at 10, yet the panel shows 12, and Ok must hand back 12 and not the
      // slider's limit.
      EXPECT_EQ(Shown(p, 4), "12");
      ClickButton(p, kOk);
    }});
    DiagInteraction(0);
  }
  // The whole flag word is compared, so losing the across-a-roof bits, which have no option in the
  // panel, would fail here too.
  EXPECT_EQ(Flags(), before & ~0x10000);
  EXPECT_EQ(tracecontrol.maxinteractions, 12);
  EXPECT_EQ(tracecontrol.maxreflections, 7);
  EXPECT_EQ(tracecontrol.maxvdiffractions, 2);
  EXPECT_EQ(tracecontrol.diffreflection, 1);
  EXPECT_EQ(tracecontrol.matchnumber, 1);
  EXPECT_EQ(tracecontrol.countground, saved.countground);
  // The width is shown in degrees and converted back on Ok (0.1 rad is about 5.73 degrees), so
  // rounding is allowed for. The path length has no unit change and must come back exactly.
  EXPECT_NEAR(tracecontrol.shadowboundary, 0.1, 1e-15);
  EXPECT_EQ(tracecontrol.maxpathlength, 1234.5);
}

TEST_F(InteractionDialog, WidthInDegreesAndPathLengthZeroMeaningNoLimit) {
  // 0.1745329 rad times 180/pi is 19.999997 degrees. It is close to 20 but must not be shown as
  // 20, so the panel has to keep enough digits.
  tracecontrol.shadowboundary = 0.1745329;
  // DBL_MAX stands for no limit and appears as 0 in the panel. A 0 on Ok turns into DBL_MAX again.
  tracecontrol.maxpathlength = DBL_MAX;
  {
    DialogScript script({[](leda::window& p) {
      EXPECT_NEAR(std::atof(Shown(p, 10).c_str()), 19.999997, 5e-7) << Shown(p, 10);
      EXPECT_EQ(Shown(p, 11), "0");
      SetAndPress({{10, "20"}, {11, "0"}}, kOk)(p);
    }});
    DiagInteraction(0);
  }
  // Typing 20 must give the double nearest to 20 * pi / 180, a slightly different value from the
  // one stored before.
  EXPECT_EQ(tracecontrol.shadowboundary, 0.17453292519943295);
  EXPECT_EQ(tracecontrol.maxpathlength, DBL_MAX);
  {
    // The panel is opened again to show that the stored DBL_MAX still reads as 0.
    DialogScript script({[](leda::window& p) {
      EXPECT_EQ(Shown(p, 11), "0");
      ClickButton(p, kCancel);
    }});
    DiagInteraction(0);
  }
}

TEST_F(InteractionDialog, TheFiveChecksInOrderStoreNothingUntilAllPass) {
  // negative maxima come only from elsewhere: the sliders reach down to them
  tracecontrol.maxinteractions = -1;
  // Item 2 holds the diffractions, item 3 the reflections and item 4 the total, while the total is
  // checked first. The steps below therefore correct item 4, then 2, then 3.
  tracecontrol.maxvdiffractions = -1;
  tracecontrol.maxreflections = -1;
  tracecontrol.maxpathlength = 100;
  {
    // Each step answers one showing of the panel, and a refused Ok shows it again. All five values
    // are wrong at the first Ok but only the first check reports. Each further step corrects the
    // value just reported, so the next check speaks, and the sixth Ok passes.
    DialogScript script({
        SetAndPress({{10, "-1"}, {11, "-5"}}, kOk),
        SetAndPress({{4, "3"}}, kOk),
        SetAndPress({{2, "2"}}, kOk),
        SetAndPress({{3, "1"}}, kOk),
        [](leda::window& p) {
          EXPECT_EQ(Shown(p, 11), "-5") << "typed values are kept";
          // Three maxima are already valid in the panel at this point, but the stored length is
          // still 100, so storing waits for the last check.
          EXPECT_EQ(tracecontrol.maxpathlength, 100) << "nothing stored yet";
          SetAndPress({{10, "4"}}, kOk)(p);
        },
        SetAndPress({{11, "50"}}, kOk),
    });
    DiagInteraction(0);
  }
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{
                                  "Invalid maximal number of interactions specified.",
                                  "Invalid maximal number of diffractions specified.",
                                  "Invalid maximal number of reflections specified.",
                                  "Invalid shadow boundary width specified.",
                                  "Invalid maximum path length specified.",
                              }));
  EXPECT_EQ(tracecontrol.maxinteractions, 3);
  EXPECT_EQ(tracecontrol.maxvdiffractions, 2);
  EXPECT_EQ(tracecontrol.maxreflections, 1);
  EXPECT_EQ(tracecontrol.maxpathlength, 50);
}

TEST_F(InteractionDialog, CancelCloseAndResetStoreNothing) {
  tracecontrol.maxreflections = 3;
  tracecontrol.los = 1;
  const int before = Flags();
  // Both ways out run the same script, one after the other. The second run also depends on the
  // first having stored nothing, as it expects to see the 3 again.
  for (Step leave : {Press(kCancel), CloseByWindowManager()}) {
    // Reset keeps the dialog open, so the second step sees the reloaded panel. It makes the edits
    // again, because leaving an unedited panel would prove nothing.
    DialogScript script({
        SetAndPress({{0, "01111"}, {3, "9"}, {11, "77"}}, kReset),
        [leave](leda::window& p) {
          EXPECT_EQ(Shown(p, 3), "3") << "Reset reloads";
          EXPECT_EQ(Shown(p, 11), "0");
          Set(p, 0, "01111");
          Set(p, 3, "9");
          Set(p, 11, "77");
          leave(p);
        },
    });
    DiagInteraction(0);
  }
  EXPECT_EQ(Flags(), before);
  EXPECT_EQ(tracecontrol.maxreflections, 3);
  EXPECT_TRUE(messages.Texts().empty());
}

// ---- the settings dialogs

class SettingsDialogs : public Dialogs {
 protected:
  // These dialogs also change the log, the error sink and the number precision, which outlive a
  // test.
  void TearDown() override {
    // Logging stops here, while the temporary directory that may hold the log file still exists:
    // members such as dir are destroyed after TearDown.
    uidata_cpp.WriteLogFile(false, false);
    ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
    // The precision is kept in two places, in uidata_cpp and in the token writer, and both go back
    // to 6.
    uidata_cpp.precision = 6;
    TokenSetPrecision(6);
  }
  TempDir dir;
};

// Both ends of each range are allowed. Here 100 passes and 100.5 fails for either factor; the
// second dialog stores the lower ends, 1 for zoom and 0 for move.
TEST_F(SettingsDialogs, PreferencesRangesInOrder) {
  {
    DialogScript script({
        [this](leda::window& p) {
          EXPECT_EQ(p.label(), "Set Preferences");
          // The main window's panel is disabled while this dialog is open and must be enabled
          // again after it.
          EXPECT_TRUE(main.w.panel_disabled());
          // Items 0 and 1 are set once, in the first step. They must survive four refusals and be
          // stored by the Ok that finally passes.
          SetAndPress({{2, "0.5"}, {0, "0"}, {1, "1"}}, kOk)(p);
        },
        SetAndPress({{2, "100.5"}}, kOk),
        SetAndPress({{2, "100"}, {3, "-0.1"}}, kOk),
        SetAndPress({{3, "100.5"}}, kOk),
        SetAndPress({{3, "100"}}, kOk),
    });
    DiagPreferences(0);
  }
  EXPECT_FALSE(main.w.panel_disabled());
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{
                                  "Zoom factor must be in range [1.0 .. 100.0].",
                                  "Zoom factor must be in range [1.0 .. 100.0].",
                                  "Move factor must be in range [0.0 .. 100.0].",
                                  "Move factor must be in range [0.0 .. 100.0].",
                              }));
  EXPECT_EQ(uidata_cpp.zoom_factor, 100);
  EXPECT_EQ(uidata_cpp.move_factor, 100);
  EXPECT_EQ(uidata.drawpaths, 0);
  EXPECT_TRUE(uidata_cpp.draw_rx_points);
  {
    DialogScript script({SetAndPress({{2, "1"}, {3, "0"}, {0, "1"}}, kOk)});
    DiagPreferences(0);
  }
  EXPECT_EQ(uidata_cpp.zoom_factor, 1);
  EXPECT_EQ(uidata_cpp.move_factor, 0);
  EXPECT_EQ(uidata.drawpaths, 1);
  // The count is still the four messages of the first dialog, so the lower ends were accepted
  // without a word.
  EXPECT_EQ(messages.Texts().size(), 4u);
}

// Switching the log on asks for its file once; an Ok with the log on and
// open leaves it as it is.
TEST_F(SettingsDialogs, PreferencesLogAsksTheFileOnce) {
  const std::string log = dir / "session.log";
  uidata_cpp.log_name = Qel_Filename(log.c_str());
  // Two answers are ready though one file panel is expected, so a second question would show up in
  // the count.
  diagtest::FilePanelAnswers panels({"key Return", "key Return"});
  {
    DialogScript script({SetAndPress({{4, "1"}}, kOk)});
    DiagPreferences(0);
  }
  EXPECT_EQ(panels.Count(), 1u);
  EXPECT_TRUE(uidata_cpp.logging);
  // The FILE pointer is remembered. If the next Ok opened the log anew, the comparison below could
  // differ even with the same file name.
  FILE* open_log = uidata_cpp.log_file;
  {
    DialogScript script({[](leda::window& p) {
      EXPECT_EQ(Shown(p, 4), "1");
      ClickButton(p, kOk);
    }});
    DiagPreferences(0);
  }
  EXPECT_EQ(panels.Count(), 1u);
  EXPECT_EQ(uidata_cpp.log_file, open_log);
  {
    DialogScript script({SetAndPress({{4, "0"}}, kOk)});
    DiagPreferences(0);
  }
  EXPECT_FALSE(uidata_cpp.logging);
  EXPECT_NE(ReadText(log).find("starting zu logging"), std::string::npos);
}

// Zero is accepted for the three lengths and -0.01 is refused. The power limit in item 3 is not a
// length, so -200 passes.
TEST_F(SettingsDialogs, TolerancesCheckLengthsAndSetThePrecision) {
  {
    DialogScript script({
        [](leda::window& p) {
          EXPECT_EQ(p.label(), "Set Tolerances");
          SetAndPress({{1, "-0.01"}}, kOk)(p);
        },
        SetAndPress({{0, "0"}, {1, "0"}, {2, "0"}, {3, "-200"}, {4, "3"}}, kOk),
    });
    DiagTolerances(0);
  }
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"All lengths must be positive."});
  EXPECT_EQ(tolerance.edgelength, 0);
  EXPECT_EQ(tolerance.diffheight, 0);
  EXPECT_EQ(tolerance.reflheight, 0);
  EXPECT_EQ(tolerance.minpower, -200);
  EXPECT_EQ(uidata_cpp.precision, 3);
  {
    // The precision must also reach the token writer, not just uidata_cpp. With 3 digits after the
    // point, 1.5 is written as 1.500e+00 and a blank.
    TokenOutput out;
    PutReal(1.5);
    EXPECT_EQ(out.Text(), "1.500e+00 ");
  }
  // a precision beyond the slider (from a configuration) survives an Ok
  uidata_cpp.precision = 17;
  {
    // Ok is pressed without touching the slider, so 17 must not be cut down to the slider's end.
    DialogScript script({Press(kOk)});
    DiagTolerances(0);
  }
  EXPECT_EQ(uidata_cpp.precision, 17);
}

// Items 2, 6, 9 and 12 are the switches of the four groups, and the numbers between them are the
// limits. Within a group the limits differ, so two swapped fields would be noticed.
TEST_F(SettingsDialogs, ThresholdsStoreEveryValue) {
  {
    DialogScript script({[](leda::window& p) {
      EXPECT_EQ(p.label(), "Set Threshold Values");
      SetAndPress({{0, "-91"},
                   {1, "-41"},
                   {2, "1"},
                   {3, "7.5"},
                   {4, "1.25"},
                   {5, "5"},
                   {6, "1"},
                   {7, "0.3"},
                   {8, "0.9"},
                   {9, "1"},
                   {10, "3"},
                   {11, "8"},
                   {12, "1"}},
                  kOk)(p);
    }});
    DiagThresholds(0);
  }
  const Qel_Uidata& u = uidata_cpp;
  EXPECT_EQ(u.power_thresh[0], -91);
  EXPECT_EQ(u.power_thresh[1], -41);
  EXPECT_EQ(u.power_thresh[2], 7.5);
  EXPECT_EQ(u.dop_thresh[0], 1.25);
  EXPECT_EQ(u.dop_thresh[1], 5);
  EXPECT_EQ(u.fresnel_thresh[0], 0.3);
  EXPECT_EQ(u.fresnel_thresh[1], 0.9);
  EXPECT_EQ(u.mcv_thresh[0], 3);
  EXPECT_EQ(u.mcv_thresh[1], 8);
  EXPECT_TRUE(u.use_power_thresh && u.use_dop_thresh && u.use_fresnel_thresh && u.use_mcv_thresh);
}

TEST_F(SettingsDialogs, ColorsShowTheirLabelsInOrderAndStoreByRole) {
  struct Dialog {
    // The commands share one signature, so the table can pair each with its title and its items in
    // panel order. The expected colour is looked up by role and not by position.
    void (*command)(int);
    const char* title;
    std::vector<std::pair<std::string, Qel_ColorRole>> items;
  } dialogs[] = {
      {DiagColorsEnv,
       "Set Environment Colors",
       {{"Background: ", COL_BACKGROUND},
        {"Information: ", COL_INFO},
        {"Transmitter: ", COL_TRANSMITTER},
        {"Transmitter selected: ", COL_TRANSMITTER_SELECT},
        {"Receiver: ", COL_RECEIVER},
        {"Receiver selected: ", COL_RECEIVER_SELECT},
        {"Quadtree: ", COL_QUADTREE},
        {"Building: ", COL_BUILDING},
        {"Tree: ", COL_TREE},
        {"Trunk: ", COL_TRUNK},
        {"Ground: ", COL_GROUND}}},
      {DiagColorsRayPaths,
       "Set Ray-Path Colors",
       {{"Ray as LOS: ", COL_PATH_LOS},
        {"Ray after Tx: ", COL_PATH_TRANSMITTER},
        {"Ray after Rx: ", COL_PATH_RECEIVER},
        {"Ray after R: ", COL_PATH_REFLECTION},
        {"Ray after V: ", COL_PATH_VDIFF},
        {"Ray after AV: ", COL_PATH_ADJ_VDIFF},
        {"Ray after H: ", COL_PATH_HDIFF},
        {"Ray after AH: ", COL_PATH_ADJ_HDIFF},
        {"Ray after GR: ", COL_PATH_GROUND},
        {"Ray after S: ", COL_PATH_SCATTERER}}},
  };
  for (const Dialog& d : dialogs) {
    SCOPED_TRACE(d.title);
    {
      DialogScript script({[&d](leda::window& p) {
        EXPECT_EQ(p.label(), d.title);
        EXPECT_EQ(leda::test::text_lines(p, 0), std::vector<std::string>{std::string("rm:") + d.title + " ..."});
        for (size_t i = 0; i < d.items.size(); ++i) {
          // Item i gets the number i - 1, so the first role must end up with -1 and the third with
          // 1. As no number repeats within a dialog, an item stored under the wrong role is found.
          EXPECT_EQ(leda::test::item_label(p, kFirst + int(i)), d.items[i].first);
          // colour numbers -1 .. 16, each item its own
          Set(p, int(i), std::to_string(int(i) - 1));
        }
        // An empty label just past the last item shows that the panel has no more items than the
        // table lists.
        EXPECT_EQ(leda::test::item_label(p, kFirst + int(d.items.size())), "");
        ClickButton(p, kOk);
      }});
      d.command(0);
    }
    for (size_t i = 0; i < d.items.size(); ++i)
      EXPECT_EQ(int(uidata_cpp.colors[d.items[i].second]), int(i) - 1) << d.items[i].first;
  }
  {
    DialogScript script({[](leda::window& p) {
      EXPECT_EQ(p.label(), "Set Legend Colors");
      ClickButton(p, kCancel);
    }});
    DiagColorsLegend(0);
  }
  // TearDown does not restore the colours, so they are copied back here from a newly built
  // Qel_Uidata.
  for (int i = 0; i < COL_COUNT; ++i) uidata_cpp.colors[i] = Qel_Uidata(true).colors[i];
}

TEST_F(SettingsDialogs, PostscriptChecksAndLeavesTheMenuBarEnabled) {
  {
    DialogScript script({
        [this](leda::window& p) {
          EXPECT_EQ(p.label(), "Postscript Setup");
          // Unlike Set Preferences, this dialog leaves the main window's panel enabled while it is
          // open.
          EXPECT_FALSE(main.w.panel_disabled());
          SetAndPress({{0, "0"}}, kOk)(p);
        },
        SetAndPress({{0, "21"}, {1, "-1"}}, kOk),
        SetAndPress({{1, "29.7"}, {2, "0"}}, kOk),
        SetAndPress({{2, "0.8"}, {3, "0"}, {4, "Gray-Scale"}}, kOk),
    });
    DiagPostscript(0);
  }
  EXPECT_EQ(messages.Texts(),
            (std::vector<std::string>{"Width must be positive.", "Height must be positive.",
                                      "Font scaling must be positive."}));
  EXPECT_EQ(uidata_cpp.ps_width, 21);
  EXPECT_EQ(uidata_cpp.ps_height, 29.7);
  EXPECT_EQ(uidata_cpp.ps_scale, 0.8);
  EXPECT_FALSE(uidata_cpp.ps_box);
  // The panel offers the mode as text, while the setting keeps a number: Gray-Scale is 1.
  EXPECT_EQ(uidata_cpp.ps_mode, 1);
}

// ---- Advanced

class AdvancedDialog : public SettingsDialogs {
 protected:
  void SetUp() override {
    // The base SetUp runs first, as it resets settings and attaches the environment. TearDown goes
    // the other way round: it puts the saved paths and command back and then calls the base.
    SettingsDialogs::SetUp();
    saved_in = uidata_cpp.in_path;
    saved_out = uidata_cpp.out_path;
    saved_tmp = uidata_cpp.tmp_path;
    saved_editor = uidata_cpp.editor_command;
  }
  void TearDown() override {
    uidata_cpp.in_path = saved_in;
    uidata_cpp.out_path = saved_out;
    uidata_cpp.tmp_path = saved_tmp;
    uidata_cpp.editor_command = saved_editor;
    SettingsDialogs::TearDown();
  }
  Qel_Filename saved_in, saved_out, saved_tmp;
  leda::string saved_editor;
};

TEST_F(AdvancedDialog, EightChecksInOrderThenControlSetGetsTheQuadtree) {
  // An ordinary file serves as a path that exists but is no directory. Together with the missing
  // path it covers both ways to fail the directory check.
  const std::string file = dir / "plain.txt";
  WriteText(file, "x");
  const std::string missing = dir.path + "/missing";
  // The scene file has a bare name here. Once the input directory changes it must be found under
  // the new one, as the last path check of this test shows.
  uidata_cpp.SetFileName(uidata_cpp.scene_file, "brel.dat");
  {
    DialogScript script({
        [](leda::window& p) {
          EXPECT_EQ(p.label(), "Advanced Settings");
          // All three names are checked for forbidden characters before a directory is looked up.
          // That is why the plain file entered for item 0 in the next step is reported only after
          // the output and temporary names are corrected.
          SetAndPress({{0, "a\"b"}, {1, "c<d"}, {2, "e|f"}}, kOk)(p);
        },
        SetAndPress({{0, file}}, kOk),
        SetAndPress({{1, "./"}}, kOk),
        SetAndPress({{2, "/tmp/"}}, kOk),
        SetAndPress({{0, missing}}, kOk),
        SetAndPress({{0, dir.path + "/"}, {1, file}}, kOk),
        SetAndPress({{1, "./"}, {2, missing}}, kOk),
        SetAndPress({{2, "/tmp"}, {5, "3"}}, kOk),
        SetAndPress({{5, "4"}, {6, "0"}}, kOk),
        SetAndPress({{6, "101"}}, kOk),
        SetAndPress({{6, "100"}, {7, "1"}, {4, "1"}}, kOk),
    });
    DiagAdvanced(0);
  }
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{
                                  "Main input path name is not valid.",
                                  "Main output path name is not valid.",
                                  "Temporay path name is not valid.",
                                  "Main input path is not a directory.",
                                  "Main input path is not a directory.",
                                  "Main output path is not a directory.",
                                  "Temporary path is not a directory.",
                                  "Number of leaf segments must be greater 3.",
                                  "Depth of quadtree must be in range [1..100].",
                                  "Depth of quadtree must be in range [1..100].",
                              }));
  EXPECT_EQ(control.leafsegments, 4);
  EXPECT_EQ(control.depth, 100);
  EXPECT_EQ(control.force2d, 1);
  EXPECT_TRUE(uidata_cpp.check_env);
  EXPECT_EQ(Qel_Uidata::DirectoryText(uidata_cpp.in_path), leda::string(dir.path + "/"));
  // The directory was typed as /tmp without the final slash and still reads as /tmp/.
  EXPECT_EQ(Qel_Uidata::DirectoryText(uidata_cpp.tmp_path), leda::string("/tmp/"));
  EXPECT_EQ(uidata_cpp.scene_file.Name(), leda::string(dir.path + "/brel.dat"))
      << "input names moved into the new input directory";
  // TearDown does not reset this switch, and left on it would carry over to later tests.
  uidata_cpp.check_env = false;
}

TEST_F(AdvancedDialog, OkWithoutEditsChangesNoDirectoryNameOrCommand) {
  TempDir other;
  // The input directory must really exist, because Ok refuses a path that is not a directory.
  mkdir((dir.path + "/in").c_str(), 0755);
  uidata_cpp.in_path = Qel_Filename((dir.path + "/in/").c_str());
  uidata_cpp.out_path = Qel_Filename("./");
  uidata_cpp.tmp_path = Qel_Filename("/tmp/");
  // The configuration file lies outside the input directory and the scene file has a bare name.
  // Neither may be moved by an Ok that leaves the input directory as it was.
  uidata_cpp.SetFileName(uidata_cpp.config_file, (other.path + "/loaded.cnf").c_str());
  uidata_cpp.SetFileName(uidata_cpp.scene_file, "town.dat");
  uidata_cpp.editor_command = "gvim";
  const std::string before = diagtest::Snapshot();
  // Ok is repeated because a small change per round, such as a directory put in front of a name
  // once more, would add up and show in the snapshot.
  for (int i = 0; i < 10; ++i) {
    DialogScript script({[](leda::window& p) {
      EXPECT_EQ(Shown(p, 1), "./");
      EXPECT_EQ(Shown(p, 2), "/tmp/");
      ClickButton(p, kOk);
    }});
    DiagAdvanced(0);
  }
  EXPECT_EQ(diagtest::Snapshot(), before);
  EXPECT_EQ(uidata_cpp.editor_command, leda::string("gvim"));
  {
    // Trailing blanks are cut off the command, while the blank inside it stays.
    DialogScript script({SetAndPress({{3, "emacs -nw   "}}, kOk)});
    DiagAdvanced(0);
  }
  EXPECT_EQ(uidata_cpp.editor_command, leda::string("emacs -nw"));
  EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(AdvancedDialog, CommandsTheConfigurationCannotHoldAreRefused) {
  uidata_cpp.editor_command = "gvim";
  const std::string before = diagtest::Snapshot();
  // 127 characters are one too many; the 126 at the end of this test are the longest command
  // accepted here.
  const std::string long_command(127, 'x');
  {
    DialogScript script({
        SetAndPress({{3, long_command}, {5, "50"}}, kOk),
        SetAndPress({{3, "vi \"a\""}}, kOk),
        Press(kCancel),
    });
    DiagAdvanced(0);
  }
  ASSERT_EQ(messages.Texts().size(), 2u);
  // rfind with start position 0 can match only at the beginning, so this compares the start of the
  // message and leaves its ending open.
  EXPECT_EQ(messages.Texts()[0].rfind("The editor command <" + long_command + "> cannot be stored", 0), 0u)
      << messages.Texts()[0];
  EXPECT_EQ(messages.Texts()[1].rfind("The editor command <vi \"a\"> cannot be stored", 0), 0u)
      << messages.Texts()[1];
  EXPECT_EQ(diagtest::Snapshot(), before);
  // 126 characters are stored
  {
    DialogScript script({SetAndPress({{3, std::string(126, 'y')}}, kOk)});
    DiagAdvanced(0);
  }
  EXPECT_EQ(uidata_cpp.editor_command, leda::string(std::string(126, 'y')));
}

// ---- every panel: Cancel and the window manager's close store nothing,
// Reset reloads the stored values

TEST_F(AdvancedDialog, CancelCloseAndResetStoreNothingInEveryPanel) {
  struct Dialog {
    const char* title;
    void (*command)(int);
    // Pairs of item and new value, with items counted from the dialog's own first one as in Set().
    std::vector<std::pair<int, std::string>> edits;
  } dialogs[] = {
      {"Set Preferences", DiagPreferences, {{0, "0"}, {2, "50"}, {3, "5"}}},
      {"Set Tolerances", DiagTolerances, {{0, "1"}, {3, "-100"}, {4, "9"}}},
      {"Set Threshold Values", DiagThresholds, {{0, "-1"}, {6, "1"}, {11, "42"}}},
      {"Set Environment Colors", DiagColorsEnv, {{0, "5"}, {10, "-1"}}},
      {"Set Ray-Path Colors", DiagColorsRayPaths, {{0, "5"}, {9, "-1"}}},
      {"Postscript Setup", DiagPostscript, {{0, "40"}, {3, "0"}, {4, "Gray-Scale"}}},
      {"Advanced Settings", DiagAdvanced, {{2, "/"}, {3, "nano"}, {4, "1"}, {5, "17"}, {7, "1"}}},
  };
  // One snapshot serves for all fourteen runs, seven dialogs left in two ways. A value stored by
  // any of them would still differ at the end.
  const std::string before = diagtest::Snapshot();
  for (const Dialog& d : dialogs) {
    for (Step leave : {Press(kCancel), CloseByWindowManager()}) {
      SCOPED_TRACE(d.title);
      // Both steps use this vector by reference: the first fills it with the texts shown before
      // the edits, the second compares them after Reset. It is declared before the script so that
      // it outlives it.
      std::vector<std::string> first;
      DialogScript script({
          [&](leda::window& p) {
            EXPECT_EQ(p.label(), d.title);
            for (const auto& [item, value] : d.edits) {
              // The text must be read before Set changes the item, or the comparison after Reset
              // would be against the edited value.
              first.push_back(Shown(p, item));
              Set(p, item, value);
            }
            ClickButton(p, kReset);
          },
          [&](leda::window& p) {
            for (size_t i = 0; i < d.edits.size(); ++i)
              EXPECT_EQ(Shown(p, d.edits[i].first), first[i]) << "Reset reloads";
            // Reset has undone the edits, so they are made again to give Cancel or the close
            // something to throw away.
            for (const auto& [item, value] : d.edits) Set(p, item, value);
            leave(p);
          },
      });
      d.command(0);
    }
  }
  EXPECT_EQ(diagtest::Snapshot(), before);
  EXPECT_TRUE(messages.Texts().empty());
}

}  // namespace

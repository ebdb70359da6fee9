// The File menu's commands under the private X server, called directly and
// answered through the file panel: loading environments, configurations
// and materials, storing the configuration and the lists, and the external
// editor on names that a shell would otherwise take apart.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "app/shell/dialogs/diag_file.h"
#include "app/shell/runs/Qel_Script.h"
#include "app/domain/Qel_Env.h"
#include "kernel/base/list.h"
#include "kernel/base/sym.h"
#include "kernel/scene/city.h"
#include "tests/app/shell/dialogs/diag_testing.h"
#include "tests/app/domain/store_domain_testing.h"
#include "tests/app/framework/store_testing.h"
#include "tests/app/framework/gui/window_testing.h"

namespace {

using diagtest::FilePanelAnswers;

// Drives menu commands that block in a modal file chooser, so each test queues its answers in a
// FilePanelAnswers before it makes the call. An answer is the argument text of an xdotool command,
// such as the two here. The commands take their start name from the global uidata_cpp and leave
// their results there, in pcity, on disk and in the main window, which is where the tests look.
// These globals outlive a test, so the fixtures and some tests put back what they changed.
const std::string kReturn = "key Return", kEscape = "key Escape";

std::string TownPath() { return std::string(KOLV_SOURCE_DIR) + "/examples/town.dat"; }

// A failed stat of whatever cause counts as absent, and a directory counts as existing.
bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// 0 as long as no environment, or one without an entity list, is loaded.
int EntityCount() { return pcity && pcity->entities ? pcity->entities->count : 0; }

// Heights of the loaded environment on a 10 m lattice over the town.
std::vector<double> Heights() {
  std::vector<double> h;
  // x takes the 10 values -5 to 85 and y the 8 values -5 to 65, which gives 80 heights. The steps
  // are whole numbers, exact in a double, so both end values are reached and two calls sample the
  // same points.
  for (double x = -5; x <= 85; x += 10)
    for (double y = -5; y <= 65; y += 10) h.push_back(uidata_cpp.EntityHeight(leda::point(x, y)));
  return h;
}

class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshKernelSettings();
    Qel_EnvAttach(uidata_cpp);
    // Loads go unchecked unless a test switches the check on.
    uidata_cpp.check_env = false;
  }
  void TearDown() override { uidata_cpp.check_env = false; }

  // The stored environment name made `path`, and the chosen file loaded.
  void Load(const std::string& path) {
    uidata_cpp.scene_file = Qel_Filename(path.c_str());
    // Return accepts the name that the chooser preselects from scene_file. The answers have to be
    // in place before the command, which does not return while its chooser is open.
    FilePanelAnswers panel({kReturn});
    DiagLoadEnvironment(0);
    // One panel and no more was opened and answered.
    EXPECT_EQ(panel.Count(), 1u);
  }
  void ExpectViewIsTheExtent() {
    const Qel_Env* env = Qel_EnvOf(uidata_cpp);
    ASSERT_NE(env, nullptr);
    EXPECT_DOUBLE_EQ(main.w.xmin(), env->LowerLeft().xcoord());
    EXPECT_DOUBLE_EQ(main.w.xmax(), env->UpperRight().xcoord());
    // The upper y is not compared: a LEDA window derives it from the x range, the lower y and the
    // window's shape.
    EXPECT_DOUBLE_EQ(main.w.ymin(), env->LowerLeft().ycoord());
  }

  wintest::MainWindow main;
  MessageLog messages;
  TempDir dir;
};

TEST_F(FileCommands, LoadEnvironmentDrawsTheTownAndANewAggregate) {
  // A mark on the aggregate in use before the load; it must be gone once the load has replaced
  // that aggregate.
  Qel_EnvOf(uidata_cpp)->TxAdd(1, 2, 3);
  Load(TownPath());
  EXPECT_TRUE(messages.Texts().empty());
  EXPECT_FALSE(main.w.panel_disabled());
  EXPECT_EQ(uidata_cpp.scene_file.Name(), leda::string(TownPath()));
  EXPECT_TRUE(uidata_cpp.HaveEntities());
  EXPECT_FALSE(uidata_cpp.HaveTx()) << "the old aggregate's transmitters are gone";
  EXPECT_FALSE(uidata_cpp.HaveRx());
  EXPECT_EQ(EntityCount(), 10);
  EXPECT_NE(pcity->crc, 0u);
  ExpectViewIsTheExtent();
  std::vector<unsigned char> rgb;
  int w, h;
  // Pending window events are handled first, so that the pixels read below show the finished
  // drawing.
  leda::test::pump();
  ASSERT_TRUE(main.w.screen_rgb(rgb, w, h));
  const std::string grab = dir / "town.ppm";
  ASSERT_TRUE(guitest::WritePpm(grab, rgb, w, h));
  guitest::ExpectMatchesReference(grab, "town_loaded.png", 200);

  // the same file again: the same stamp and the same terrain
  const unsigned crc = pcity->crc;
  const std::vector<double> heights = Heights();
  Load(TownPath());
  EXPECT_EQ(pcity->crc, crc);
  EXPECT_EQ(Heights(), heights);
}

TEST_F(FileCommands, CancelledLoadStillFitsTheViewToTheExtent) {
  Load(TownPath());
  // Kept only to compare the address: a cancelled load must not put another aggregate in its
  // place.
  const Qel_EnvLink* env = uidata_cpp.env;
  // Moves the view well away from the town, since otherwise a load that left the view alone would
  // pass as well. The assertion below makes sure that the move took effect.
  uidata_cpp.wincoords.SetCurrent(500, 500, 600, 600);
  uidata_cpp.wincoords.Init(&main.w, 0);
  ASSERT_EQ(main.w.xmin(), 500);
  // No such file is ever made. The name is stored before the chooser opens, and Escape must
  // neither load it nor take it back.
  uidata_cpp.scene_file = Qel_Filename((dir / "other.dat").c_str());
  FilePanelAnswers panel({kEscape});
  DiagLoadEnvironment(0);
  EXPECT_EQ(panel.Count(), 1u);
  EXPECT_EQ(uidata_cpp.env, env) << "a cancelled choice keeps the aggregate";
  EXPECT_EQ(uidata_cpp.scene_file.Name(), leda::string(dir / "other.dat"));
  ExpectViewIsTheExtent();
  EXPECT_FALSE(main.w.panel_disabled());
}

// A file that fails to read or to pass the check changes nothing: the town
// stays with its aggregate, transmitter, stamp, terrain and building
// names, and the main window shows it as before; the box names the line
// and the cause.  A file that passes replaces the town and its
// aggregate.
TEST_F(FileCommands, FailedReadOrCheckChangesNothing) {
  // The first two roofs are 10 by 10 squares that share the area from 5 to 10 in x and y, so the
  // file reads well but fails the check. The announced number 2 does not limit the reading: the
  // unchecked load below ends with all 3 roofs.
  const std::string overlap = dir / "overlap.dat";
  WriteText(overlap, "kolvarinthe version 2 scene ascii\nnumber 2\n"
                     "flattop 4 0 0 10 0 10 10 0 10 5 0\n"
                     "flattop 4 5 5 15 5 15 15 5 15 5 0\n"
                     "flattop 4 50 0 60 0 60 10 50 10 5 0\nend\n");
  // the town with its first building announcing one corner too few
  std::string town = ReadText(TownPath());
  // Only the first "number 4" is changed. The reader then takes three corners and meets the fourth
  // one's "point" where it no longer expects one, which is the token that the message names.
  town.replace(town.find("number 4"), 8, "number 3");
  const std::string short_hall = dir / "short.dat";
  WriteText(short_hall, town);
  const std::string broken = dir / "broken.dat";
  WriteText(broken, "kolvarinthe version 2 scene ascii\nflattop 4 0 0 10 0 {\n");
  struct Case {
    std::string file;
    bool check;
    std::string message;  // empty: loads
    // 10 means that the town is still loaded, 3 that the new file took its place.
    int entities;
  } cases[] = {
      // the log's text, cut to 79 characters as the log has it
      {short_hall, false,
       "Error while reading environment file. " +
           ("Line 11: Unexpected token <point> in file " + short_hall + ".").substr(0, 79),
       10},
      {broken, false,
       "Error while reading environment file. " +
           ("Line 2: Unexpected token <flattop> in file " + broken + ".").substr(0, 79),
       10},
      {overlap, true, "Error while checking environment file. See log-file for more details.", 10},
      {overlap, false, "", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + (c.check ? " checked" : ""));
    // Each case starts from a freshly loaded town, whatever the case before it left behind.
    Load(TownPath());
    Qel_EnvOf(uidata_cpp)->TxAdd(1, 2, 3);
    // Draws the added transmitter too, so that the picture taken next is what a failed load has to
    // preserve.
    uidata_cpp.Draw(&main.w);
    std::vector<unsigned char> before_rgb, after_rgb;
    int w, h;
    leda::test::pump();
    ASSERT_TRUE(main.w.screen_rgb(before_rgb, w, h));
    // Set only after the town is loaded and cleared right after the second load, so the check
    // applies to the case's file alone.
    uidata_cpp.check_env = c.check;
    const Qel_EnvLink* old = uidata_cpp.env;
    const unsigned crc = pcity->crc;
    const std::vector<double> heights = Heights();
    // A log for this case's load only, apart from the fixture's own, so that earlier messages do
    // not count.
    MessageLog shown;
    testing::internal::CaptureStderr();
    Load(c.file);
    testing::internal::GetCapturedStderr();
    uidata_cpp.check_env = false;
    EXPECT_EQ(EntityCount(), c.entities);
    EXPECT_FALSE(main.w.panel_disabled());
    if (c.message.empty()) {
      EXPECT_TRUE(shown.Texts().empty());
      EXPECT_NE(uidata_cpp.env, old);
      EXPECT_FALSE(uidata_cpp.HaveTx());
      // The town's building names must leave the symbol table together with the town.
      EXPECT_EQ(SymbolFind(SYMBOL_BUILDING, "town hall"), nullptr);
      continue;
    }
    // Ends the test if nothing was shown, because back() on an empty vector is undefined.
    ASSERT_FALSE(shown.Texts().empty());
    EXPECT_EQ(shown.Texts().back(), c.message);
    EXPECT_EQ(uidata_cpp.env, old);
    EXPECT_TRUE(uidata_cpp.HaveTx());
    EXPECT_EQ(pcity->crc, crc);
    EXPECT_EQ(Heights(), heights);
    // A failed load must also leave the symbol table as it was, or the buildings would stay
    // without their names.
    for (const char* name : {"town hall", "tower", "corner house"})
      EXPECT_NE(SymbolFind(SYMBOL_BUILDING, name), nullptr) << name;
    leda::test::pump();
    ASSERT_TRUE(main.w.screen_rgb(after_rgb, w, h));
    // The pixels must be equal without any tolerance. Comparing inside EXPECT_TRUE keeps a failure
    // from printing both arrays.
    EXPECT_TRUE(after_rgb == before_rgb) << "the main window shows the town as before";
  }
}

TEST_F(FileCommands, ConfigurationAndMaterialFailures) {
  const std::string cnf = dir / "bad.cnf";
  // The zoom line is good and the next one is not, so the reading stops with one setting already
  // taken over.
  WriteText(cnf, std::string(kHeader) + "zoom 50\nnonsense\nend\n");
  uidata_cpp.config_file = Qel_Filename(cnf.c_str());
  {
    FilePanelAnswers panel({kReturn});
    testing::internal::CaptureStderr();
    DiagLoadConfiguration(0);
    testing::internal::GetCapturedStderr();
  }
  ASSERT_FALSE(messages.Texts().empty());
  EXPECT_EQ(messages.Texts().back(), "Could not read configuration file.");
  EXPECT_EQ(uidata_cpp.zoom_factor, 50) << "what was read before the failure stays";
  // The half-read file has changed a global setting, which is put back for what follows.
  uidata_cpp.zoom_factor = 90;

  // a material failure does not redraw the main window
  main.w.draw_box(0, 0, 100, 100, leda::red);
  // The red box is drawn straight onto the window and belongs to no scene, so a redraw would wipe
  // it out and change this count.
  const int marked = wintest::DarkIn(main.w, 0, 0, 100, 100);
  const std::string mtr = dir / "bad.mtr";
  WriteText(mtr, "kolvarinthe version 2 material ascii\nmaterial {\n");
  uidata_cpp.material_file = Qel_Filename(mtr.c_str());
  {
    FilePanelAnswers panel({kReturn});
    testing::internal::CaptureStderr();
    DiagLoadMaterial(0);
    testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(messages.Texts().back(), "Error while reading material file: I use default values.");
  EXPECT_EQ(wintest::DarkIn(main.w, 0, 0, 100, 100), marked);
  // The chosen name is kept although its file could not be read.
  EXPECT_EQ(uidata_cpp.material_file.Name(), leda::string(mtr));
  EXPECT_FALSE(main.w.panel_disabled());
}

// ---- storing

// Answers questions with `answer` and records them.
int answer = 1;
// Global, like the answer, because the message handler is a plain function and gets no pointer to
// the fixture.
std::vector<std::string> questions;
// Messages that are not questions are acknowledged with 1 and not recorded.
int Answer(int kind, const leda::string& text) {
  if (kind == MESSAGE_QUESTION) questions.push_back(text.cstring());
  return kind == MESSAGE_QUESTION ? answer : 1;
}

class StoreCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshKernelSettings();
    Qel_Legend::ResetColors();
    Qel_EnvAttach(uidata_cpp);
    // The old directory has to be read before the change below, as TearDown returns to it.
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    // Relative names such as "rx.cnf" now mean files in the scratch folder.
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    mkdir("in", 0755);
    old_ = ErrorMessageSetHandler(Answer);
    questions.clear();
    answer = 1;
  }
  // Runs before the members are destroyed, so the process has left the scratch folder by the time
  // dir goes. The message handler, logging and legend colours are global and would otherwise reach
  // into later tests.
  void TearDown() override {
    ErrorMessageSetHandler(old_);
    uidata_cpp.logging = false;
    Qel_Legend::ResetColors();
    EXPECT_EQ(chdir(cwd_), 0);
  }
  wintest::MainWindow main;
  TempDir dir;
  char cwd_[PATH_MAX];
  ErrorMessageHandler old_ = nullptr;
};

TEST_F(StoreCommands, ConfigurationAndListsAreWrittenAskingBeforeOverwriting) {
  // the golden test's store, written through the File menu
  ChangeEverything(uidata_cpp, ".");
  uidata_cpp.out_path = Qel_Filename("/usr/");
  uidata_cpp.SetFileName(uidata_cpp.rx_file, "rx.cnf");
  uidata_cpp.SetFileName(uidata_cpp.tx_file, "tx.cnf");
  ChangeDomain(uidata_cpp);
  const std::string out = dir / "out.cnf";
  {
    FilePanelAnswers panel({kReturn});
    DiagStoreConfiguration(0);
  }
  EXPECT_TRUE(questions.empty()) << "a new file is not asked about";
  // The chooser hands back the full path, which replaces the stored name.
  EXPECT_EQ(uidata_cpp.config_file.Name(), leda::string(out));
  std::string golden = ReadText(std::string(KOLV_SOURCE_DIR) + "/tests/app/domain/golden/store.cnf");
  const std::string stored_name = "file name configuration \"out.cnf\"";
  // Must be found, because replace() with npos as its position throws.
  ASSERT_NE(golden.find(stored_name), std::string::npos);
  // The golden file names "out.cnf" while the store through the chooser writes the full path. Only
  // this one name is adapted; all the rest must match byte for byte.
  golden.replace(golden.find(stored_name), stored_name.size(),
                 "file name configuration \"" + out + "\"");
  EXPECT_EQ(ReadText(out), golden);

  // kinds 2 and 3, each equal to the store's own write of that kind
  {
    // One answer for each of the two choosers, used in this order.
    FilePanelAnswers panel({kReturn, kReturn});
    DiagStoreRx(0);
    DiagStoreTx(0);
  }
  EXPECT_EQ(uidata_cpp.rx_file.Name(), leda::string(dir / "rx.cnf"));
  EXPECT_EQ(uidata_cpp.tx_file.Name(), leda::string(dir / "tx.cnf"));
  // Both files are read before the names change, as the expected text for the direct writes below.
  const std::string rx = ReadText("rx.cnf"), tx = ReadText("tx.cnf");
  // New names make the direct writes go to other files. Since the contents must still be equal, a
  // list file cannot depend on its own name.
  uidata_cpp.SetFileName(uidata_cpp.rx_file, "rx2.cnf");
  uidata_cpp.SetFileName(uidata_cpp.tx_file, "tx2.cnf");
  ASSERT_EQ(uidata_cpp.Write(2), 1);
  ASSERT_EQ(uidata_cpp.Write(3), 1);
  EXPECT_EQ(rx, ReadText("rx2.cnf"));
  EXPECT_EQ(tx, ReadText("tx2.cnf"));
  // Equality alone would also hold for two empty files, so each must contain its list.
  EXPECT_NE(rx.find("receiver region"), std::string::npos);
  EXPECT_NE(tx.find("transmitter list 2"), std::string::npos);

  // an existing file is asked about; No writes nothing
  WriteText(out, "kept");
  // 0 is the answer No.
  answer = 0;
  {
    FilePanelAnswers panel({kReturn});
    DiagStoreConfiguration(0);
  }
  // Must hold before questions[0] is read.
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "File " + out + " exits. Do you want to overwrite?");
  EXPECT_EQ(ReadText(out), "kept");

  // a cancelled choice writes nothing and keeps the stored name
  uidata_cpp.SetFileName(uidata_cpp.config_file, (dir / "elsewhere.cnf").c_str());
  {
    FilePanelAnswers panel({kEscape});
    DiagStoreConfiguration(0);
    EXPECT_EQ(panel.Count(), 1u);
  }
  EXPECT_FALSE(Exists(dir / "elsewhere.cnf"));
  EXPECT_EQ(uidata_cpp.config_file.Name(), leda::string(dir / "elsewhere.cnf"));
  // Still the one question from before: a cancelled choice is not asked about.
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_FALSE(main.w.panel_disabled());
}

// The name the open file chooser shows, read once it is up; then Escape.
struct ChooserSeen {
  std::string name;
  bool seen = false;
  // A timer callback that runs inside the chooser's own event loop. It starts itself again every
  // 0.02 s until a chooser is open and gives its name.
  static void Poll(void* arg) {
    auto* c = static_cast<ChooserSeen*>(arg);
    bool ok = false;
    // The name is asked for only once a modal window is open.
    if (!leda::test::modal_open() || !leda::test::chooser_name(c->name, ok)) {
      leda::test::after(0.02, Poll, arg);
      return;
    }
    c->seen = true;
    // The keyboard focus must be on the chooser before the key is sent, and --sync waits for that.
    // Without the Escape the command under test would never return.
    guitest::Xdo("windowfocus --sync " + std::to_string(leda::test::modal_xid()) + " key Escape");
  }
  // Started before the command is called, since afterwards the caller is blocked in the chooser.
  ChooserSeen() { leda::test::after(0.02, Poll, this); }
  // If no chooser ever opened, a poll is still waiting with a pointer to this object; it must not
  // fire after the object is gone.
  ~ChooserSeen() { leda::test::cancel_after(Poll, this); }
};

// After a configuration that could not be read, from a script or from the
// File menu, Store Configuration offers the configuration in use, not the
// file that failed.
TEST_F(StoreCommands, StoreOffersTheConfigurationInUseAfterAFailedLoad) {
  const std::string cnf = "kolvarinthe version 2 configuration ascii\n";
  // The zoom factors 50 and 60 tell which of the two files was read last.
  WriteText((dir / "used.cnf"), cnf + "zoom factor 50\nend\n");
  WriteText((dir / "bad.cnf"), cnf + "zoom factor 60\nnonsense\nend\n");
  // Writes a script with a single load command and runs it; the result is false when that load
  // fails.
  auto script = [&](const std::string& file) {
    WriteText((dir / "s.rts"), "kolvarinthe version 2 script ascii\nload configuration \"" + file +
                                     "\"\nend\n");
    testing::internal::CaptureStderr();
    Qel_Script s((dir / "s.rts").c_str());
    const bool ok = s.Execute();
    testing::internal::GetCapturedStderr();
    return ok;
  };
  // Opens Store Configuration, notes the name on offer and cancels, so asking stores nothing.
  auto offered = [&] {
    ChooserSeen chooser;
    DiagStoreConfiguration(0);
    EXPECT_TRUE(chooser.seen);
    return chooser.name;
  };
  ASSERT_TRUE(script((dir / "used.cnf")));
  const std::string in_use = offered();
  // Only part of the name is compared here; later offers are compared with this whole text.
  EXPECT_NE(in_use.find("used.cnf"), std::string::npos) << in_use;
  // a script's load of a missing file
  EXPECT_FALSE(script((dir / "missing.cnf")));
  EXPECT_EQ(offered(), in_use);
  EXPECT_EQ(uidata_cpp.config_file.Name(), leda::string((dir / "used.cnf")));
  // Load Configuration of a file that fails part way
  {
    // ctrl+a selects the preselected name, so the typed path replaces it instead of being added to
    // it.
    FilePanelAnswers panel({"key ctrl+a type --delay 20 " + diagtest::Quoted((dir / "bad.cnf")) +
                            "; xdotool key Return"});
    testing::internal::CaptureStderr();
    DiagLoadConfiguration(0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(panel.Count(), 1u);
  }
  // Settings and name part ways here: the settings read before the failure stay, while the
  // configuration on offer is still the earlier one.
  EXPECT_EQ(uidata_cpp.zoom_factor, 60) << "the chosen file was read up to its failure";
  EXPECT_EQ(offered(), in_use);
  EXPECT_EQ(uidata_cpp.config_file.Name(), leda::string((dir / "used.cnf")));
  EXPECT_FALSE(Exists((dir / "missing.cnf")));
  uidata_cpp.zoom_factor = 90;
}

// ---- the external editor

class EditorCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshKernelSettings();
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    // an injected command would run here
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    record_ = dir / "args";
    // the editor: writes the count of its arguments and each on a line
    WriteText(dir / "rec.sh", "#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do "
                                  "printf '%s\\n' \"$a\"; done; } > '" + record_ + ".tmp' && mv '" +
                                      record_ + ".tmp' '" + record_ + "'\n");
    // The recorder is started as a command of its own and so needs the execute permission.
    chmod((dir / "rec.sh").c_str(), 0755);
    saved_editor_ = uidata_cpp.editor_command;
    uidata_cpp.editor_command = leda::string(dir / "rec.sh");
  }
  void TearDown() override {
    uidata_cpp.editor_command = saved_editor_;
    EXPECT_EQ(chdir(cwd_), 0);
  }
  // What the editor received, once it has run (empty after 10 s).
  std::string Recorded() {
    // 200 waits of 0.05 s make up the 10 s. Existence is enough to wait for: the script writes to
    // a .tmp file and moves it into place when complete, so a half-written record is never read.
    for (int i = 0; i < 200 && !Exists(record_); ++i) leda::test::wait(0.05);
    std::string text = ReadText(record_);
    // Removed so that the next call waits for a new run and does not read this one again.
    remove(record_.c_str());
    return text;
  }

  wintest::MainWindow main;
  MessageLog messages;
  TempDir dir;
  std::string record_;
  char cwd_[PATH_MAX];
  leda::string saved_editor_;
};

TEST_F(EditorCommands, EveryChosenNameReachesTheEditorAsOneArgument) {
  const Qel_Filename stored((dir / "brel.cnf").c_str());
  // Each name holds something a shell would act on: a space, a quote, a command substitution or a
  // semicolon. The touch commands would leave a file behind if they ran.
  for (const std::string name :
       {"a b.cnf", "it's.cnf", "$(touch X).cnf", "`touch Y`.cnf", "x;touch Z;.cnf", "\"q\".cnf"}) {
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    WriteText(path, "");
    // Undoes the name set in the round before, so each chooser starts from a known file in the
    // scratch folder.
    uidata_cpp.config_file = stored;
    // a name the store can hold is preselected; the others are typed
    const Qel_Filename preselect(path.c_str());
    std::string action = kReturn;
    // A name that Qel_Filename does not accept cannot be preselected. It is typed over the stored
    // one, without its folder, because the chooser is already in the scratch folder.
    if (preselect.IsValid())
      uidata_cpp.config_file = preselect;
    else
      action = "key ctrl+a type --delay 20 " + diagtest::Quoted(name) + "; xdotool key Return";
    // Taken after the preselection, so the comparison below shows what the command itself did to
    // the name.
    const leda::string before = uidata_cpp.config_file.Name();
    {
      FilePanelAnswers panel({action});
      ConfigurationTextEditor(0);
      EXPECT_EQ(panel.Count(), 1u);
    }
    // The first line is the argument count. Split at its space, "a b.cnf" would give 2 here and
    // two lines after it.
    EXPECT_EQ(Recorded(), "1\n" + path + "\n");
    EXPECT_EQ(uidata_cpp.config_file.Name(), before) << "the stored name stays";
  }
  // X, Y and Z are what the touch commands would make; "X).cnf" would come from a shell that ran
  // the touch but took the bracket as part of the name.
  for (const char* made : {"X", "Y", "Z", "X).cnf"}) EXPECT_FALSE(Exists(dir / made)) << made;
  EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(EditorCommands, EachCommandStartsAtItsOwnFile) {
  struct Case {
    void (*command)(int);
    // A pointer to the member of uidata_cpp from which this command must start.
    Qel_Filename Qel_Uidata::*file;
  } cases[] = {
      {ConfigurationTextEditor, &Qel_Uidata::config_file},
      {EnvironmentTextEditor, &Qel_Uidata::scene_file},
      {MaterialTextEditor, &Qel_Uidata::material_file},
      {ScriptTextEditor, &Qel_Uidata::script_file},
      {ScriptLogfileEditor, &Qel_Uidata::log_name},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each command gets a file of its own, so one that starts at another command's name is caught.
    const std::string path = dir / "file" + std::to_string(n++) + ".txt";
    WriteText(path, "");
    // The member access in c.file binds tighter than .*, so this needs no brackets.
    uidata_cpp.*c.file = Qel_Filename(path.c_str());
    FilePanelAnswers panel({kReturn});
    c.command(0);
    EXPECT_EQ(Recorded(), "1\n" + path + "\n");
  }
}

TEST_F(EditorCommands, ShortCommandsAndASlowEditor) {
  // one character is refused before any panel opens; two are used
  uidata_cpp.editor_command = "x";
  // No answers are queued, because no chooser may open for this command.
  ConfigurationTextEditor(0);
  EXPECT_EQ(messages.Texts(),
            std::vector<std::string>{"No text editor command specified. See advanced settings."});
  // With "sh" as the editor, the chosen file is run as a script. The file it makes proves that the
  // two-letter command was started with the chosen name; mark.sh itself needs no execute
  // permission for this.
  const std::string script = dir / "mark.sh";
  WriteText(script, "touch '" + (dir / "marked") + "'\n");
  uidata_cpp.editor_command = "sh";
  uidata_cpp.script_file = Qel_Filename(script.c_str());
  {
    FilePanelAnswers panel({kReturn});
    ScriptTextEditor(0);
  }
  // The command does not wait for the editor, so the mark may appear only after it has returned;
  // up to 10 s are allowed.
  for (int i = 0; i < 200 && !Exists(dir / "marked"); ++i) leda::test::wait(0.05);
  EXPECT_TRUE(Exists(dir / "marked"));

  // an editor still running does not hold the program
  WriteText(dir / "slow.sh", "#!/bin/sh\nsleep 5\ntouch '" + (dir / "slow_done") + "'\n");
  chmod((dir / "slow.sh").c_str(), 0755);
  uidata_cpp.editor_command = leda::string(dir / "slow.sh");
  {
    FilePanelAnswers panel({kReturn});
    ScriptTextEditor(0);
    EXPECT_EQ(panel.Count(), 1u);
  }
  // Checked right after the return. The script makes this file after sleeping for 5 s, so finding
  // it would mean that the command had waited.
  EXPECT_FALSE(Exists(dir / "slow_done")) << "returned only after the editor ended";
}

}  // namespace

// The configuration file: statements, clamps, rejections, and write/read
// round trips of the store's own settings.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>

#include "app/framework/Qel_Legend.h"
#include "app/framework/Qel_Statement.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/base/err.h"
#include "kernel/scene/control.h"
#include "tests/app/framework/store_settings_testing.h"
#include "tests/app/framework/store_testing.h"

namespace {

// What one read left behind: its answer, what it printed to stderr and the texts of the message
// boxes it raised, in order.
struct ReadResult {
  bool ok;
  std::string stderr_text;
  std::vector<std::string> boxes;
};

// Settings live partly in the store and partly in globals such as uidata, control and
// tracecontrol, and the legend colours are static. A new store alone is therefore no fresh start,
// and SetUp resets the globals and colours too.
class Config : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshKernelSettings();
    Qel_Legend::ResetColors();
  }
  void TearDown() override {
    Qel_Legend::ResetColors();
    // Error output goes back to stderr, so that a sink chosen during one test does not outlive it.
    ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  }

  // Reads header + body (+ "end" unless `close` is false) into `s`.
  ReadResult ReadBody(Qel_Uidata& s, const std::string& body, bool close = true) {
    std::string file = dir / "t.cnf";
    WriteText(file, kHeader + body + (close ? "\nend\n" : "\n"));
    // Has to exist before the read in order to catch its boxes.
    MessageLog messages;
    testing::internal::CaptureStderr();
    bool ok = s.Read(file.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    return {ok, err, messages.Texts()};
  }

  TempDir dir;
};

// The getter is handed the store but may ignore it, because some statements store into the global
// uidata, a kernel record or the token library. Returning double lets flags, integers and reals
// share one table.
struct ClampCase {
  const char* statement;
  std::function<double(const Qel_Uidata&)> get;
  double expected;
};

// Each statement read into a fresh store, the member it sets compared:
// the value as read, clamped into its range or mapped by its rule.
TEST_F(Config, EachStatementSetsItsMemberClampedOrNormalised) {
  // Some values move to the nearest bound, as zoom 150 to 100. Others follow their own rule: a
  // height of -4 loses its sign and gives 4, a postscript width of -1 gives 15, a path length of
  // zero or less becomes DBL_MAX, and dop method all 2 is stored as 3. The vertical and horizontal
  // rows compare the whole interaction set, because switching on an adjacent kind also sets
  // INTERACTION_VDIFF, and switching vertical diffraction off must leave line of sight alone.
  const ClampCase cases[] = {
      {"fresnel zone 9", [](auto& s) { return s.fresnel_zone; }, 5},
      {"fresnel zone 0", [](auto& s) { return s.fresnel_zone; }, 1},
      {"fresnel zone 3", [](auto& s) { return s.fresnel_zone; }, 3},
      {"zoom factor 0", [](auto& s) { return s.zoom_factor; }, 1},
      {"zoom 150", [](auto& s) { return s.zoom_factor; }, 100},
      {"zoom 42.5", [](auto& s) { return s.zoom_factor; }, 42.5},
      {"move factor 120", [](auto& s) { return s.move_factor; }, 100},
      {"move -3", [](auto& s) { return s.move_factor; }, 0},
      {"format vrml 7", [](auto& s) { return s.vrml_format; }, 2},
      {"format vrml 0", [](auto& s) { return s.vrml_format; }, 1},
      {"format file bin", [](auto&) { return uidata.fileformat; }, 2},
      {"format file ascii", [](auto&) { return uidata.fileformat; }, 1},
      {"receiver default samplingrate 0", [](auto& s) { return s.rx_rate; }, 1},
      {"receiver default samplingrate -7", [](auto& s) { return s.rx_rate; }, 7},
      {"receiver default height -4", [](auto& s) { return s.rx_height; }, 4},
      {"transmitter default height -12", [](auto& s) { return s.tx_height; }, 12},
      {"postscript width -1", [](auto& s) { return s.ps_width; }, 15},
      {"postscript height 0", [](auto& s) { return s.ps_height; }, 23},
      {"postscript scale -2", [](auto& s) { return s.ps_scale; }, 1},
      {"postscript width 21", [](auto& s) { return s.ps_width; }, 21},
      {"postscript mode mono", [](auto& s) { return s.ps_mode; }, 1},
      {"postscript box off", [](auto& s) { return s.ps_box; }, 0},
      {"color tree 20", [](auto& s) { return s.colors[COL_TREE]; }, 16},
      {"color tree -5", [](auto& s) { return s.colors[COL_TREE]; }, -1},
      {"color transmitter select 7", [](auto& s) { return s.colors[COL_TRANSMITTER_SELECT]; }, 7},
      {"color transmitter 7", [](auto& s) { return s.colors[COL_TRANSMITTER]; }, 7},
      {"color receiver select 5", [](auto& s) { return s.colors[COL_RECEIVER_SELECT]; }, 5},
      {"color path adjacent horizontal diffraction 2",
       [](auto& s) { return s.colors[COL_PATH_ADJ_HDIFF]; }, 2},
      {"color path ground 16", [](auto& s) { return s.colors[COL_PATH_GROUND]; }, 16},
      {"path length 0", [](auto&) { return uidata.maxpathlength; }, DBL_MAX},
      {"path length -5", [](auto&) { return uidata.maxpathlength; }, DBL_MAX},
      {"path length 250", [](auto&) { return uidata.maxpathlength; }, 250},
      {"shadowboundary -1", [](auto&) { return uidata.shadowboundary; }, 0},
      {"leafsegments 2", [](auto&) { return uidata.leafsegments; }, 4},
      {"depth 500", [](auto&) { return uidata.depth; }, 100},
      {"tolerance minimum diffraction length -0.5", [](auto&) { return uidata.edgelength; }, 0.5},
      {"tolerance minimum diffraction height -0.25", [](auto&) { return uidata.diffheight; }, 0.25},
      {"tolerance minimum reflection height -2", [](auto&) { return uidata.reflheight; }, 2},
      {"tolerance minimum power -150", [](auto&) { return uidata.minpower; }, -150},
      {"dop method minimum 2", [](auto&) { return uidata.dopmethod; }, 2},
      {"dop method all 3", [](auto&) { return uidata.dopmethod; }, 1},
      {"dop method all 2", [](auto&) { return uidata.dopmethod; }, 3},
      {"dop minimum", [](auto& s) { return s.dop_maximum; }, 0},
      {"dop type tdop", [](auto&) { return uidata.doptype; }, 2},
      {"dop optimize msd", [](auto& s) { return s.dop_optimizer; }, 1},
      {"dop weight 1", [](auto& s) { return s.dop_weight; }, 1},
      {"dop penalty 0", [](auto& s) { return s.dop_penalty; }, 0},
      {"dop evaluation 77", [](auto& s) { return s.dop_evaluations; }, 77},
      {"threshold power 2 9.5", [](auto& s) { return s.power_thresh[2]; }, 9.5},
      {"threshold mcv 1 12", [](auto& s) { return s.mcv_thresh[1]; }, 12},
      {"use threshold fresnel on", [](auto& s) { return s.use_fresnel_thresh; }, 1},
      {"draw receiver point 1", [](auto& s) { return s.draw_rx_points; }, 1},
      {"precision 9", [](auto&) { return TokenGetPrecision(); }, 9},
      // interaction switches: line of sight is on by default
      {"los off", [](auto&) { return uidata.interactions & INTERACTION_LOS; }, 0},
      {"ground diffraction vertical adjacent on", [](auto&) { return uidata.interactions; },
       INTERACTION_LOS | INTERACTION_VDIFF | INTERACTION_ADJVDIFFGROUND},
      {"diffraction vertical adjacent on", [](auto&) { return uidata.interactions; },
       INTERACTION_LOS | INTERACTION_VDIFF | INTERACTION_ADJVDIFF},
      {"diffraction vertical off", [](auto&) { return uidata.interactions; }, INTERACTION_LOS},
      {"diffraction horizontal adjacent on", [](auto&) { return uidata.interactions; },
       INTERACTION_LOS | INTERACTION_VDIFF},
      {"ground diffraction horizontal adjacent on", [](auto&) { return uidata.interactions; },
       INTERACTION_LOS | INTERACTION_VDIFF},
      {"diffraction reflection on", [](auto&) { return uidata.diffreflection; }, 1},
      {"scatterer on", [](auto&) { return tracecontrol.scatterer != 0; }, 1},
      // abbreviations and left-out labels
      {"zoo 50", [](auto& s) { return s.zoom_factor; }, 50},
      {"postscr wid 10", [](auto& s) { return s.ps_width; }, 10},
      {"thr pow 1 -70", [](auto& s) { return s.power_thresh[1]; }, -70},
      {"fres zon 4", [](auto& s) { return s.fresnel_zone; }, 4},
  };
  for (const ClampCase& c : cases) {
    // uidata and the kernel records outlive the store, so a value from one case would otherwise
    // show up in the next, above all where the whole interaction set is compared.
    FreshKernelSettings();
    Qel_Uidata s(true);
    ReadResult r = ReadBody(s, c.statement);
    SCOPED_TRACE(c.statement);
    EXPECT_TRUE(r.ok) << r.stderr_text;
    EXPECT_EQ(c.get(s), c.expected);
  }
}

TEST_F(Config, StringStatementsWithAndWithoutLabels) {
  Qel_Uidata s(true);
  // The word name may be left out, as the log statement does. The path name holds a character that
  // makes it invalid, yet the read as a whole still succeeds.
  ReadResult r = ReadBody(s,
                          "file name scene \"town/brel2.dat\"\n"
                          "file log \"x.log\"\n"
                          "file name path \"a/<b\"\n"  // taken as it parses, invalid too
                          "command editor \"emacs -nw\"\n"
                          "command name vrml \"view\"\n");
  ASSERT_TRUE(r.ok) << r.stderr_text;
  EXPECT_EQ(s.scene_file.Name(), "town/brel2.dat");
  EXPECT_EQ(s.log_name.Name(), "x.log");
  EXPECT_FALSE(s.path_file.IsValid());
  EXPECT_EQ(s.editor_command, "emacs -nw");
  EXPECT_EQ(s.vrml_command, "view");
}

TEST_F(Config, DirectoriesMustExist) {
  Qel_Uidata s(true);
  // Three outcomes in one read: a directory that does not exist, one that exists but is given
  // without its final slash, and a path below it that is not a directory.
  ReadResult r = ReadBody(s, "path name in \"" + dir.path + "/nowhere/\"\n" +
                                 "path name out \"" + dir.path + "\"\n" +
                                 "path name tmp \"" + dir.path + "/f.txt\"\n");
  ASSERT_TRUE(r.ok) << r.stderr_text;
  // Only the in and tmp paths raise a box. Neither fails the read, since the local directory takes
  // their place.
  ASSERT_EQ(r.boxes.size(), 2u);
  EXPECT_EQ(r.boxes[0],
            "In path in configuration file is not a valid directory. Will use local directory "
            "instead.");
  EXPECT_EQ(r.boxes[1],
            "Tmp path in configuration file is not a valid directory. Will use local directory "
            "instead.");
  EXPECT_EQ(Qel_Uidata::DirectoryText(s.in_path), "./");
  // The final slash is added on reading, so a file name can be appended directly.
  EXPECT_EQ(Qel_Uidata::DirectoryText(s.out_path), dir.path + "/");
  EXPECT_EQ(Qel_Uidata::DirectoryText(s.tmp_path), "./");
  // the file names do not move with them
  EXPECT_EQ(s.scene_file.Name(), "brel.dat");
  EXPECT_EQ(s.voltage_file.Name(), "qz.vol");
}

TEST_F(Config, HeaderOnlyFileChangesNothingAndHandsSettingsToTheKernel) {
  Qel_Uidata s(true);
  uidata.leafsegments = 33;  // pending in uidata, overwritten by the kernel's own
  // A read first loads the kernel records into uidata and hands uidata back at the end. The 33 is
  // therefore lost and the 55 comes through unchanged, although the file names no leafsegments.
  control.leafsegments = 55;
  TokenSetPrecision(3);
  ReadResult r = ReadBody(s, "");
  ASSERT_TRUE(r.ok) << r.stderr_text;
  EXPECT_EQ(control.leafsegments, 55);
  EXPECT_EQ(uidata.leafsegments, 55);
  // The precision of 3 set before the read does not survive it, even without a precision statement
  // in the file.
  EXPECT_EQ(TokenGetPrecision(), 6);
  EXPECT_EQ(s.zoom_factor, 90.0);
  EXPECT_EQ(s.fresnel_zone, 1);
  // a read that ends the statements hands them to the kernel records
  ASSERT_TRUE(ReadBody(s, "leafsegments 17 maxreflections 3 tolerance minimum power -99").ok);
  // These are the kernel's own records, not uidata, so they show that the hand-over took place.
  // The three statements share one line, as line breaks do not separate statements.
  EXPECT_EQ(control.leafsegments, 17);
  EXPECT_EQ(tracecontrol.maxreflections, 3);
  EXPECT_EQ(tolerance.minpower, -99);
}

TEST_F(Config, DrawPathStaysOffWhenNotInteractive) {
  Qel_Uidata batch(false);
  // The constructor argument says whether the store is interactive. A batch store accepts the
  // statement, so one configuration file serves both, but it does not switch the drawing on.
  ASSERT_TRUE(ReadBody(batch, "draw path on").ok);
  EXPECT_EQ(uidata.drawpaths, 0);
  Qel_Uidata live(true);
  ASSERT_TRUE(ReadBody(live, "draw path on").ok);
  EXPECT_EQ(uidata.drawpaths, 1);
}

TEST_F(Config, WriteLogActsAtOnceAndOffKeepsItOn) {
  Qel_Uidata s(true);
  // The log name has to be set before the read, because the statement opens the log while it is
  // being read.
  s.SetFileName(s.log_name, (dir / "cnf.log").c_str());
  ASSERT_TRUE(ReadBody(s, "write log on").ok);
  EXPECT_TRUE(s.logging);
  ASSERT_TRUE(ReadBody(s, "write log off").ok);
  // The off form is accepted without ending a running log. Ending it takes the explicit
  // WriteLogFile call below, made before the file's text is checked.
  EXPECT_TRUE(s.logging);
  s.WriteLogFile(false, false);
  EXPECT_NE(ReadText(dir / "cnf.log").find("starting zu logging"), std::string::npos);
}

// One statement that must be refused, placed between a statement that is applied and one that must
// not be reached.
struct RejectCase {
  const char* body;        // the failing statement stands on line 3
  const char* message;     // the token library's line, "" when a box says it
  bool read_after;         // whether zoom 50 (line 2) was applied
};

// Each rejection stops the read at its own statement: what came before
// stays, what comes after is not read.
TEST_F(Config, RejectionsStopAtTheirStatement) {
  // The limits lie next to values accepted elsewhere: dop weight 1 is stored but 1.5 refused,
  // power threshold 2 exists but 3 does not, and a dop penalty of 0 is allowed but -1 is not. Here
  // a bad value is refused instead of clamped. The number 1e999 parses as a number but overflows a
  // double, so it has a message of its own.
  const RejectCase cases[] = {
      {"dop weight 1.5", "Line 3: Unexpected token <1.5> in file ", true},
      {"dop tolerance 0", "Line 3: Unexpected token <0> in file ", true},
      {"dop penalty -1", "Line 3: Unexpected token <-1> in file ", true},
      {"threshold power 3 1", "Line 3: Unexpected token <3> in file ", true},
      {"threshold dop 2 1", "Line 3: Unexpected token <2> in file ", true},
      {"dop method all 4", "Line 3: Unexpected token <4> in file ", true},
      {"dop type xdop", "Line 3: Unexpected token <xdop> in file ", true},
      {"file name tree \"x\"", "Line 3: Unexpected token <tree> in file ", true},
      {"file name scene brel", "Line 3: Unexpected token <brel> in file ", true},
      {"path name up \"/\"", "Line 3: Unexpected token <up> in file ", true},
      {"format file text", "Line 3: Unexpected token <text> in file ", true},
      {"bogus 1", "Line 3: Unexpected token <bogus> in file ", true},
      {"receiver cloud", "Line 3: Unexpected token <cloud> in file ", true},
      {"color legend 15 1 2", "Line 3: Unexpected token <15> in file ", true},
      {"color threshold 1 5 16 2", "Line 3: Unexpected token <16> in file ", true},
      // a wrong word after write, color or color path: reported, the read
      // ends at the next statement
      {"write lag on", "Line 3: Unexpected token <lag> in file ", true},
      {"color sky 3", "Line 3: Unexpected token <sky> in file ", true},
      {"color path sky 3", "Line 3: Unexpected token <sky> in file ", true},
      // a value of the wrong form
      {"zoom factor big", "Line 3: Unexpected token <big> in file ", true},
      {"maxreflections -2", "", true},
      // a value no writer could write back
      {"dop nodop 1e999", "Line 3: Unexpected value <1e999> in file ", true},
      // the domain sections and default antennas, in a store without an aggregate
      {"transmitter simple 1 2 3 end", "Line 3: Unexpected token <simple> in file ", true},
      {"receiver default antenna isotropic end", "Line 3: Unexpected token <antenna> in file ", true},
  };
  for (const RejectCase& c : cases) {
    FreshKernelSettings();
    // A refused colour statement may already have stored some of its colours, and they are static,
    // so they are reset along with the kernel settings.
    Qel_Legend::ResetColors();
    Qel_Uidata s(true);
    ReadResult r = ReadBody(s, std::string("zoom 50\n") + c.body + "\nmove 33\n");
    SCOPED_TRACE(c.body);
    EXPECT_FALSE(r.ok);
    // An empty message is found in every string, so for such a case the check on the line number
    // below carries the test.
    EXPECT_NE(r.stderr_text.find(c.message), std::string::npos) << r.stderr_text;
    EXPECT_NE(r.stderr_text.find("Line 3: "), std::string::npos) << r.stderr_text;
    EXPECT_EQ(s.zoom_factor, c.read_after ? 50.0 : 90.0);
    // 10 is the value of a fresh store; 33 would mean that the read went on after the refusal.
    EXPECT_EQ(s.move_factor, 10.0);
  }
}

TEST_F(Config, FailedReadKeepsWhatItAppliedButHandsNothingToTheKernel) {
  Qel_Uidata s(true);
  control.leafsegments = 55;
  // The three statements are valid; what fails is the missing end.
  ReadResult r = ReadBody(s, "leafsegments 17 zoom 40 color tree 4", false);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.stderr_text.find("Unexpected token"), std::string::npos) << r.stderr_text;
  EXPECT_EQ(s.zoom_factor, 40);
  EXPECT_EQ(s.colors[COL_TREE], 4);
  // There is no rollback: uidata keeps the 17. The kernel's record still holds 55, because the
  // hand-over happens only after the statements have ended properly.
  EXPECT_EQ(uidata.leafsegments, 17);
  EXPECT_EQ(control.leafsegments, 55);
}

TEST_F(Config, BadFilesAreRefusedWithTheirMessages) {
  Qel_Uidata s(true);
  MessageLog messages;
  // One capture spans the three reads. What they print is dropped, and the boxes are compared
  // instead.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(s.Read((dir / "none.cnf").c_str()));
  WriteText(dir / "bin.cnf", "kolvarinthe version 2 configuration bin\n");
  EXPECT_FALSE(s.Read((dir / "bin.cnf").c_str()));
  WriteText(dir / "scene.cnf", "kolvarinthe version 2 scene ascii\nend\n");
  EXPECT_FALSE(s.Read((dir / "scene.cnf").c_str()));
  testing::internal::GetCapturedStderr();
  // Three refusals in the order of the reads: no such file, a header announcing the binary form,
  // and a header for another kind of file.
  ASSERT_GE(messages.Texts().size(), 3u);
  EXPECT_EQ(messages.Texts()[0], "Cannot read file " + (dir / "none.cnf") + ".");
  EXPECT_EQ(messages.Texts()[1], "Only ASCII format is supported for configuration files.");
  EXPECT_EQ(messages.Texts()[2], "Configuration file has unknown format.");
  // the store writes ASCII whatever form the last file read had
  ASSERT_TRUE(s.SetFileName(s.config_file, (dir / "w.cnf").c_str()));
  testing::internal::CaptureStderr();
  // This read fails at its header, after the binary form was announced. It comes right before the
  // write, so a form remembered from it would show in the output.
  EXPECT_FALSE(s.Read((dir / "bin.cnf").c_str()));
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(s.Write(1), 1);
  EXPECT_NE(ReadText(dir / "w.cnf").find("configuration ascii \n"), std::string::npos);
}

TEST_F(Config, EverySettingSurvivesAWriteAndARead) {
  std::string expected;
  std::string first;
  {
    Qel_Uidata s(true);
    // Settings turns a store into text with one setting per line, which lets two stores be
    // compared as strings and a difference be read from the failure message.
    std::string defaults = Settings(s);
    ChangeEverything(s, dir.path);
    // The directory has to exist by the time the file is read back, or the reader would put the
    // local directory in its place and the comparison would fail.
    mkdir((dir.path + "/in").c_str(), 0755);
    s.in_path = Qel_Filename(dir.path + "/in/");
    expected = Settings(s);
    // every setting differs from the default store's
    auto lines = [](const std::string& text) {
      // Lines starting with area are left out, so that the two lists can be compared line by line.
      std::vector<std::string> v;
      std::istringstream in(text);
      for (std::string l; std::getline(in, l);)
        if (l.rfind("area", 0) != 0) v.push_back(l);
      return v;
    };
    std::vector<std::string> a = lines(defaults), b = lines(expected);
    ASSERT_EQ(a.size(), b.size());
    // A setting left at its default would pass the round trip even if it were neither written nor
    // read, so a line that has not changed counts as a failure here.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NE(a[i], b[i]);
    ASSERT_EQ(s.Write(1), 1);
    first = ReadText(dir / "out.cnf");
    // Writing must not alter the store: the same settings give the same text again.
    ASSERT_EQ(s.Write(1), 1);
    EXPECT_EQ(ReadText(dir / "out.cnf"), first) << "a second write differs";
  }
  // a fresh store and fresh kernel settings
  FreshKernelSettings();
  // Without resetting the globals and static colours, the changed values would still be in place
  // and the comparison would pass even if the reader ignored them.
  Qel_Legend::ResetColors();
  Qel_Uidata r(true);
  testing::internal::CaptureStderr();
  bool ok = r.Read((dir / "out.cnf").c_str());
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ok) << err << first;
  // Compares the complete settings text, so one lost or altered value is enough to fail.
  EXPECT_EQ(Settings(r), expected);
  // and writes the same text again
  ASSERT_EQ(r.Write(1), 1);
  EXPECT_EQ(ReadText(dir / "out.cnf"), first);
  // The file may have switched logging on while it was read, so the log is ended before the
  // temporary directory goes.
  r.WriteLogFile(false, false);
}

// A value other than `old` that the statement stores as it is and the file
// holds exactly.
double ChangedValue(const Qel_Statement& st, double old) {
  if (st.kind == Qel_Statement::kOnOff || st.kind == Qel_Statement::kInteraction)
    return old != 0 ? 0 : 1;
  if (st.kind == Qel_Statement::kChoice) {
    for (const Qel_Statement::Choice* c = st.choices; c->word; ++c)
      if (c->value != old) return c->value;
  }
  // These values have exact binary and short decimal forms, so writing them as text loses nothing.
  for (double v : {2.0, 3.0, 0.5, 0.25, 7.0, 12.0, 40.0}) {
    if (v == old || (st.kind != Qel_Statement::kReal && v != std::floor(v))) continue;
    // A value that would be refused, clamped or otherwise changed on reading could not come back
    // as it was written, so it is passed over.
    if (!st.Accepts(v) || st.Normalised(v) != v) continue;
    return v;
  }
  // Marks the test as failed without leaving it; returning `old` lets the caller go on to the
  // remaining rows.
  ADD_FAILURE() << "no changed value";
  return old;
}

// The words of a row are token codes in an array ended by 0. Codes are negative and count down
// from -1, so code -1 is token_str[0] and code -3 is token_str[2].
std::string StatementText(const Qel_Statement& st) {
  std::string text;
  for (const int* w = st.words; *w; ++w) text += std::string(text.empty() ? "" : " ") + token_str[-*w - 1];
  return text;
}

// The text a row of a text kind holds in a store.
std::string RowText(const Qel_Statement& st, const Qel_Uidata& s) {
  // A command is kept in the string member the row points to, while files and directories use its
  // file name member. The row must be of one of these three kinds, as the last return takes
  // whatever is left to be a file.
  if (st.kind == Qel_Statement::kCommand) return (s.*st.text).std();
  if (st.kind == Qel_Statement::kDirectory) return Qel_Uidata::DirectoryText(s.*st.file).std();
  return (s.*st.file).Name().std();
}

// Every row with a range, read at each finite bound and one beyond it:
// the bound is taken (not a low that is open), a value beyond is moved
// onto the bound (clamped) or rejects the statement (refused), as InRange,
// which the dialogs check against, says.
TEST_F(Config, EveryRangeActsAtItsBounds) {
  // Counts the rows tested, so that an empty table or a filter that skips everything fails at the
  // end.
  int rows = 0;
  for (const Qel_Statement& st : Qel_Uidata::Statements()) {
    if (st.range == Qel_Statement::kNoRange) continue;
    ++rows;
    struct Probe {
      double value, bound;
    };
    std::vector<Probe> probes;
    // A side without a finite bound has nothing to probe. For a range from 1 to 100 the probes are
    // 1 and 0, both expected to give 1, then 100 and 101, both expected to give 100.
    if (st.low > -Qel_Statement::kUnbounded)
      probes.insert(probes.end(), {{st.low, st.low}, {st.low - 1, st.low}});
    if (st.high < Qel_Statement::kUnbounded)
      probes.insert(probes.end(), {{st.high, st.high}, {st.high + 1, st.high}});
    for (const Probe& p : probes) {
      // 17 significant digits are enough for a double to come back from text exactly, so the
      // reader sees the bound itself and not a neighbour of it.
      const std::string text = StatementText(st) + " " + leda::string("%.17g", p.value).std();
      SCOPED_TRACE(text);
      FreshKernelSettings();
      Qel_Legend::ResetColors();
      Qel_Uidata s(true);
      const ReadResult r = ReadBody(s, text);
      const bool inside = st.InRange(p.value);
      // Only the bound itself counts as inside, and an open low bound does not: with a low of 0
      // that is open, 0 is outside just as -1 is.
      EXPECT_EQ(inside, p.value == p.bound && !(st.low_open && p.value == st.low));
      // A refused value makes the whole read fail, so there is no stored value to compare.
      if (st.range == Qel_Statement::kRefused && !inside) {
        EXPECT_FALSE(r.ok);
        continue;
      }
      ASSERT_TRUE(r.ok) << r.stderr_text;
      // Inside, value and bound are the same number; outside, the value must have been moved onto
      // the bound.
      if (inside) EXPECT_EQ(st.Value(s), p.value);
      else EXPECT_EQ(st.Value(s), p.bound);
    }
  }
  EXPECT_GT(rows, 0);
}

// The dialogs find a setting's rule through the row that stores into it;
// a setting no statement holds is a fatal internal error, not a row of
// someone else's.
TEST_F(Config, StatementOfASettingIsTheRowThatStoresIt) {
  // The lookup takes a pointer to a member of either the store or TDUidata, and the row it finds
  // is identified by its words.
  const struct {
    const Qel_Statement& row;
    const char* words;
  } cases[] = {
      {Qel_StatementOf(&Qel_Uidata::zoom_factor), "zoom factor"},
      {Qel_StatementOf(&Qel_Uidata::dop_tolerance), "dop tolerance"},
      {Qel_StatementOf(&Qel_Uidata::dop_iterations), "dop iteration"},
      {Qel_StatementOf(&Qel_Uidata::precision), "precision"},
      {Qel_StatementOf(&TDUidata::leafsegments), "leafsegments"},
      {Qel_StatementOf(&TDUidata::depth), "depth"},
  };
  for (const auto& c : cases) EXPECT_EQ(StatementText(c.row), c.words);
  // The lookup ends the process, so it runs in a child process, where the exit code and the text
  // on stderr are checked. rx_spacing serves as a setting that no statement holds.
  EXPECT_EXIT(Qel_StatementOf(&Qel_Uidata::rx_spacing), testing::ExitedWithCode(255),
              "in Qel_StatementOf\\(\\): no statement stores the setting");
}

// Every row of the statement table with one value changed from the
// default, written and read back into a fresh store: the row's value comes
// back, and every other setting as it was.  The rows with handlers of
// their own and no single value (legend, indexed thresholds, zoom areas,
// domain sections) are covered by the whole-file round trips.
TEST_F(Config, EachStatementOfTheTableRoundTripsAChangedValue) {
  // Directory rows are changed to this path, which must exist or the reader would replace it with
  // the local directory.
  mkdir((dir.path + "/d").c_str(), 0755);
  int rows = 0;
  for (const Qel_Statement& st : Qel_Uidata::Statements()) {
    // Text rows have no numeric value and are changed and compared through RowText; the others go
    // through Value and SetValue.
    const bool text = st.kind == Qel_Statement::kFile || st.kind == Qel_Statement::kDirectory ||
                      st.kind == Qel_Statement::kCommand;
    if (!text && !st.HasValue()) continue;
    ++rows;
    SCOPED_TRACE(StatementText(st));
    FreshKernelSettings();
    Qel_Legend::ResetColors();
    std::string file, expected, changed_text;
    double changed = 0;
    {
      Qel_Uidata s(true);
      // Both names point into the temporary directory, so that the write, and a log the row may
      // start, stay there.
      s.SetFileName(s.config_file, (dir / "row.cnf").c_str());
      s.SetFileName(s.log_name, (dir / "row.log").c_str());
      // Loads the kernel records into uidata before the change. The Set calls further down hand
      // back whole records, so stale values in uidata would otherwise reach the kernel along with
      // the changed one.
      ControlGet();
      TolerancesGet();
      TracecontrolGet();
      if (st.kind == Qel_Statement::kFile) s.*st.file = Qel_Filename(dir / "changed.x");
      else if (st.kind == Qel_Statement::kDirectory) s.*st.file = Qel_Filename(dir.path + "/d/");
      else if (st.kind == Qel_Statement::kCommand) s.*st.text = "changed -x";
      else st.SetValue(s, changed = ChangedValue(st, st.Value(s)));
      if (text) {
        changed_text = RowText(st, s);
        // Makes sure the new text is no default, since a default would come back without being
        // written.
        EXPECT_NE(changed_text, RowText(st, Qel_Uidata(true)));
      }
      // handed to the kernel records, as a dialog does
      ControlSet();
      TolerancesSet();
      TracecontrolSet();
      // Taken after the hand-over, so it describes the state that is written.
      expected = Settings(s);
      // The name is taken after the change, because the row under test may be the one that holds
      // the configuration file's name.
      file = s.config_file.Name().std();
      ASSERT_EQ(s.Write(1), 1);
    }
    // Clears the changed value from the globals, so it can only come back through the file.
    FreshKernelSettings();
    Qel_Legend::ResetColors();
    Qel_Uidata r(true);
    testing::internal::CaptureStderr();
    bool ok = r.Read(file.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ok) << err << ReadText(file);
    // First the row's own value, then below it the complete settings, which also catch a statement
    // that disturbs a neighbour.
    if (text) EXPECT_EQ(RowText(st, r), changed_text);
    else EXPECT_EQ(st.Value(r), changed);
    EXPECT_EQ(Settings(r), expected) << ReadText(file);
    r.WriteLogFile(false, false);
  }
  EXPECT_GT(rows, 0);
}

// An invalid file name has no text: it is written as "" and reads back
// invalid, never as the current directory.
TEST_F(Config, InvalidNamesAreWrittenAsInvalid) {
  // One invalid name comes in through a statement, the other is assigned directly, so both ways
  // into the store are covered.
  Qel_Uidata s(true);
  ASSERT_TRUE(ReadBody(s, "file name scene \"a<b\"").ok);
  ASSERT_FALSE(s.scene_file.IsValid());
  EXPECT_EQ(s.scene_file.Name(), "");
  s.tmp_path = Qel_Filename("a<b/");
  EXPECT_EQ(Qel_Uidata::DirectoryText(s.tmp_path), "");
  ASSERT_TRUE(s.SetFileName(s.config_file, (dir / "inv.cnf").c_str()));
  ASSERT_EQ(s.Write(1), 1);
  std::string text = ReadText(dir / "inv.cnf");
  EXPECT_NE(text.find("file name scene \"\" \n"), std::string::npos) << text;
  EXPECT_NE(text.find("path name tmp \"\" \n"), std::string::npos) << text;
  // An invalid name turned into a path could come out as a lone dot or slash, which would read
  // back as a real directory.
  EXPECT_EQ(text.find("\".\""), std::string::npos) << text;
  EXPECT_EQ(text.find("\"/\""), std::string::npos) << text;
  Qel_Uidata r(true);
  MessageLog messages;
  testing::internal::CaptureStderr();
  bool ok = r.Read((dir / "inv.cnf").c_str());
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ok) << err;
  // The empty file name comes back invalid and raises no box. The empty directory does raise one,
  // the single box counted below, and is replaced by the local directory.
  EXPECT_FALSE(r.scene_file.IsValid());
  // the directory is refused as every directory that does not exist
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_EQ(messages.Texts()[0],
            "Tmp path in configuration file is not a valid directory. Will use local directory "
            "instead.");
  EXPECT_EQ(Qel_Uidata::DirectoryText(r.tmp_path), "./");
}

TEST_F(Config, DirectoriesSurviveTenRoundTrips) {
  mkdir((dir.path + "/a").c_str(), 0755);
  mkdir((dir.path + "/a/b").c_str(), 0755);
  Qel_Uidata s(true);
  // One directory lies inside the other, so a path that lost its last part would come out as a
  // different but existing directory, which the reader would accept without a box.
  s.in_path = Qel_Filename(dir.path + "/a/b/");
  s.out_path = Qel_Filename(dir.path + "/a/");
  s.SetFileName(s.config_file, (dir / "d.cnf").c_str());
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(s.Write(1), 1);
    Qel_Uidata r(true);
    testing::internal::CaptureStderr();
    // The streamed text is evaluated only when the read fails, and the next line runs only when it
    // succeeds, so the capture is ended exactly once.
    ASSERT_TRUE(r.Read((dir / "d.cnf").c_str())) << testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Qel_Uidata::DirectoryText(r.in_path), dir.path + "/a/b/") << i;
    EXPECT_EQ(Qel_Uidata::DirectoryText(r.out_path), dir.path + "/a/") << i;
    EXPECT_EQ(Qel_Uidata::DirectoryText(r.tmp_path), "./") << i;
    // What was read becomes the input of the next write, so that small changes, such as a slash
    // gained or lost, could not hide behind the original values.
    s.in_path = r.in_path;
    s.out_path = r.out_path;
    s.tmp_path = r.tmp_path;
  }
}

TEST_F(Config, UnstorableValuesAreNeverWritten) {
  Qel_Uidata s(true);
  s.SetFileName(s.config_file, (dir / "u.cnf").c_str());
  // Text in the file stands between double quotes, so a value that contains one cannot be written
  // in a form that reads back.
  s.editor_command = "xterm -e \"vi\"";          // set around the setters
  s.wincoords.Insert(Qel_Wincoords_item(0, 0, 1, 1, "a \"b\""));
  MessageLog messages;
  // The write still succeeds, with one message for the command and one for the zoom area.
  ASSERT_EQ(s.Write(1), 1);
  EXPECT_EQ(messages.Texts().size(), 2u);
  Qel_Uidata r(true);
  testing::internal::CaptureStderr();
  bool ok = r.Read((dir / "u.cnf").c_str());
  std::string err = testing::internal::GetCapturedStderr();
  // What was written must remain a readable file, without half a statement where a value was left
  // out.
  EXPECT_TRUE(ok) << err;
  // The fresh store keeps its own editor command, as the file brings no other.
  EXPECT_EQ(r.editor_command, "gvim");
}

}  // namespace

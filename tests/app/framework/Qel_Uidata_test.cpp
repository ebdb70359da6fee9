/*
 * Checks the settings store's defaults, its file name and path setters, its window fitting, its
 * log file switch and its exit on an unknown write kind. Each test builds its own Qel_Uidata on
 * kernel settings renewed in SetUp and reads the public fields back. The error sink belongs to the
 * whole process, so TearDown points it to stderr again. Refused values are seen both in the store
 * and as text collected by MessageLog, which must exist before the refused call.
 */
#include "app/framework/Qel_Uidata.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "app/framework/storable.h"
#include "kernel/base/err.h"
#include "tests/app/framework/store_testing.h"

namespace {

class Store : public ::testing::Test {
 protected:
  void SetUp() override { FreshKernelSettings(); }
  void TearDown() override { ErrorInit(1, ERR_SINK_STDERR, -1, nullptr); }
};

TEST_F(Store, DefaultsNameFilesInTheWorkingDirectory) {
  Qel_Uidata s(true);
  EXPECT_EQ(Qel_Uidata::DirectoryText(s.in_path), "./");
  EXPECT_EQ(Qel_Uidata::DirectoryText(s.out_path), "./");
  EXPECT_EQ(Qel_Uidata::DirectoryText(s.tmp_path), "./");
  EXPECT_TRUE(s.in_path.IsDirectory());
  const struct {
    const Qel_Filename& f;
    const char* name;
  } names[] = {{s.scene_file, "brel.dat"},     {s.config_file, "brel.cnf"},
               {s.material_file, "data.mtr"},  {s.rx_file, "brel_rx.cnf"},
               {s.script_file, "brel.rts"},    {s.terrain_file, "terrain.ter"},
               {s.tx_file, "brel_tx.cnf"},     {s.dop_file, "qz.dop"},
               {s.field_file, "qz.em"},        {s.fresnel_file, "qz.frs"},
               {s.mcv_file, "qz.mcv"},         {s.path_file, "qz.pth"},
               {s.voltage_file, "qz.vol"},     {s.log_name, "qz.log"}};
  for (const auto& n : names) {
    EXPECT_TRUE(n.f.IsValid()) << n.name;
    EXPECT_EQ(n.f.Name(), n.name);
  }
  EXPECT_EQ(s.vrml_command, "vrweb ");
  EXPECT_EQ(s.editor_command, "gvim");
  // A colour added to COL_COUNT without a value here would be expected as 0, because missing
  // initializers are zero; a value too many does not compile.
  const int colors[COL_COUNT] = {0, 4, 3, 2, 3, 3, 1, 13, 11, 9, 14, 7, 3, 3, 4, 10, 6, 8, 12, 1, 15};
  for (int i = 0; i < COL_COUNT; ++i) EXPECT_EQ(s.colors[i], colors[i]) << i;
  EXPECT_EQ(s.main_window, nullptr);
  EXPECT_TRUE(s.interactive);
  EXPECT_FALSE(Qel_Uidata(false).interactive);
  EXPECT_EQ(s.zoom_factor, 90.0);
  EXPECT_EQ(s.precision, 6);
  EXPECT_EQ(TokenGetPrecision(), 6);
  // without the domain layer linked there is no aggregate to forward to
  EXPECT_FALSE(s.HaveEntities());
  EXPECT_FALSE(s.HaveTx());
  EXPECT_EQ(s.EntitiesCrc(), 0u);
  EXPECT_EQ(s.EntityHeight(leda::point(1, 1)), 0.0);
}

TEST_F(Store, PathMovesKeepConfigurationAndLogWhereTheyAre) {
  TempDir dir;
  Qel_Uidata s(true);
  Qel_Filename out(dir.path + "/");
  ASSERT_TRUE(out.IsDirectory());
  // The output move takes the voltage, terrain and dop names along but leaves the configuration
  // and scene names, which follow only the input move below. The log name follows neither.
  s.SetOutPathNames(out);
  EXPECT_EQ(s.voltage_file.Name(), dir / "qz.vol");
  EXPECT_EQ(s.terrain_file.Name(), dir / "terrain.ter");
  EXPECT_EQ(s.dop_file.Name(), dir / "qz.dop");
  EXPECT_EQ(s.config_file.Name(), "brel.cnf");
  EXPECT_EQ(s.log_name.Name(), "qz.log");
  EXPECT_EQ(s.scene_file.Name(), "brel.dat");
  s.SetInPathNames(out);
  EXPECT_EQ(s.config_file.Name(), dir / "brel.cnf");
  EXPECT_EQ(s.scene_file.Name(), dir / "brel.dat");
  EXPECT_EQ(s.log_name.Name(), "qz.log");
  EXPECT_EQ(Qel_Uidata::DirectoryText(out), dir.path + "/");
}

TEST_F(Store, WindowCoordsFitTheVisibleAreaWithALegendBand) {
  Qel_Uidata s(true);
  // The area is the default square of 0 to 100, and c is the legend band as a share of its side.
  // In the first case the band adds 25 below, so 125 units of height in a square window need 125
  // of width, 12.5 more on each side. In the last case 100 by 150 already has the ratio of 400 to
  // 600.
  struct {
    double w, h, c, x0, x1, y0;
  } cases[] = {
      {500, 500, 0.25, -12.5, 112.5, -25},  // wider than needed: x widened
      {500, 1000, 0, 0, 100, -50},          // taller: y centred
      {1000, 500, 0, -50, 150, 0},
      {400, 600, 0.5, 0, 100, -50},  // exactly fitting
  };
  for (const auto& c : cases) {
    double x0, x1, y0;
    s.ComputeWindowCoords(c.w, c.h, c.c, x0, x1, y0);
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.c);
    EXPECT_DOUBLE_EQ(x0, c.x0);
    EXPECT_DOUBLE_EQ(x1, c.x1);
    EXPECT_DOUBLE_EQ(y0, c.y0);
  }
  // the area shown is the current zoom area
  s.wincoords.SetCurrent(10, 20, 30, 60);
  double x0, x1, y0;
  s.ComputeWindowCoords(100, 200, 0, x0, x1, y0);
  EXPECT_DOUBLE_EQ(x0, 10);
  EXPECT_DOUBLE_EQ(x1, 30);
  EXPECT_DOUBLE_EQ(y0, 20);
}

TEST_F(Store, LogFileOpensOnceAndReportsAnUnwritableName) {
  TempDir dir;
  Qel_Uidata s(true);
  s.SetFileName(s.log_name, (dir / "run.log").c_str());
  s.WriteLogFile(true, false);
  // The second call finds the log open and must not start it again; the search from first + 1
  // below would find a second header.
  s.WriteLogFile(true, false);
  EXPECT_TRUE(s.logging);
  EXPECT_NE(s.log_file, nullptr);
  ZuErrorHandler(ERR_WARNING, "a logged line");
  s.WriteLogFile(false, false);
  EXPECT_FALSE(s.logging);
  EXPECT_EQ(s.log_file, nullptr);
  std::string log = ReadText(dir / "run.log");
  size_t first = log.find("starting zu logging: ");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("starting zu logging: ", first + 1), std::string::npos) << log;
  EXPECT_NE(log.find("a logged line\n"), std::string::npos) << log;
  EXPECT_NE(log.find("finishing zu logging: "), std::string::npos) << log;

  // Created only now, so the single message counted below comes from the failed open, in a
  // directory that was not made.
  MessageLog messages;
  s.SetFileName(s.log_name, (dir / "missing/run.log").c_str());
  s.WriteLogFile(true, false);
  EXPECT_FALSE(s.logging);
  EXPECT_EQ(s.log_file, nullptr);
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_EQ(messages.Texts()[0], "Cannot write log file <" + (dir / "missing/run.log") + ">");
}

TEST_F(Store, ValuesAConfigurationCannotHoldAreRefusedWhereTheyAreSet) {
  MessageLog messages;
  Qel_Uidata s(true);
  EXPECT_FALSE(s.SetEditorCommand("xterm -e \"vi\""));
  EXPECT_EQ(s.editor_command, "gvim");
  // 126 characters are still accepted, as the calls further down show, so 127 is the first length
  // refused.
  std::string long_name(127, 'a');
  EXPECT_FALSE(s.SetFileName(s.scene_file, long_name.c_str()));
  EXPECT_EQ(s.scene_file.Name(), "brel.dat");
  ASSERT_EQ(messages.Texts().size(), 2u);
  EXPECT_NE(messages.Texts()[0].find("<xterm -e \"vi\">"), std::string::npos);
  EXPECT_NE(messages.Texts()[1].find("<" + long_name + ">"), std::string::npos);
  EXPECT_TRUE(s.SetEditorCommand("emacs -nw"));
  EXPECT_TRUE(s.SetVrmlCommand(std::string(126, 'v').c_str()));
  EXPECT_TRUE(s.SetFileName(s.scene_file, std::string(126, 'b').c_str()));
  EXPECT_EQ(s.editor_command, "emacs -nw");
  EXPECT_TRUE(IsStorableText(""));
  EXPECT_FALSE(IsStorableText("a\tb"));
}

TEST_F(Store, WriteOfAnUnknownKindIsFatal) {
  Qel_Uidata s(true);
  // The exit happens in a child process, so the test program itself goes on. The pattern is a
  // regular expression, hence the escaped brackets and question mark.
  EXPECT_EXIT(s.Write(4), testing::ExitedWithCode(255), "in Qel_Uidata::Write\\(\\): what\\?");
}

}  // namespace

// Batch scripts read and run in the test process: the commands parsed from
// a file, the format errors with their exact messages, the nesting limit and
// the commands that run today (configuration, material, system, scripts).
#include "app/shell/runs/Qel_Script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "tests/app/framework/app_testing.h"
#include "testsupport/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeader = "kolvarinthe version 2 script ascii\n";

// Every test works in a fresh folder of its own, the working directory.
class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
    voltage_file_ = uidata_cpp.voltage_file;
    old_ = fs::current_path();
    fs::current_path(dir_);
    failed_before_ = Qel_Script::failed_runs;
  }
  void TearDown() override {
    uidata_cpp.voltage_file = voltage_file_;
    fs::current_path(old_);
  }
  static void Write(const std::string& name, const std::string& text) {
    std::ofstream(name) << text;
  }
  int NewFailures() const { return Qel_Script::failed_runs - failed_before_; }

  TempDir folder_{"script"};
  fs::path old_, dir_ = folder_.path;
  Qel_Filename voltage_file_;
  int failed_before_ = 0;
};

struct ParseCase {
  const char* body;
  std::vector<std::pair<int, std::string>> items;
};

TEST_F(ScriptTest, CommandsAreParsedInFileOrder) {
  const ParseCase cases[] = {
      {"end\n", {}},
      {"RUN PATH\nend\n", {{SCRIPT_RUN_PATH, ""}}},
      {"run dop run field end\n", {{SCRIPT_RUN_DOP, ""}, {SCRIPT_RUN_FIELD, ""}}},
      {"run dop optimize\nrun dop\nend\n", {{SCRIPT_RUN_DOP_OPTIMIZE, ""}, {SCRIPT_RUN_DOP, ""}}},
      {"load environment\n \"town.dat\" load configuration \"a b.cnf\"\n"
       "load material \"m.mtr\" run fresnel run power run mcv\n"
       "run script \"x.rts\" run system \"echo 1\" store timeseries \"t.txt\" end\n",
       {{SCRIPT_LOAD_ENVIRONMENT, "town.dat"},
        {SCRIPT_LOAD_CONFIGURATION, "a b.cnf"},
        {SCRIPT_LOAD_MATERIAL, "m.mtr"},
        {SCRIPT_RUN_FRESNEL, ""},
        {SCRIPT_RUN_POWER, ""},
        {SCRIPT_RUN_MCV, ""},
        {SCRIPT_RUN_SCRIPT, "x.rts"},
        {SCRIPT_RUN_SYSTEM, "echo 1"},
        {SCRIPT_STORE_TIMESERIES, "t.txt"}}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.body);
    MessageLog log;
    Qel_Script script("p.rts");
    // The body reader alone, on the text as the current token input: the
    // parse without running anything.
    TokenInput in(std::string(kHeader) + c.body, "p.rts");
    EXPECT_EQ(script.Read(), 1);
    EXPECT_TRUE(log.Texts().empty());
    std::vector<std::pair<int, std::string>> got;
    for (const Qel_Script_item& item : script.Items())
      got.emplace_back(item.code, item.argument.cstring());
    EXPECT_EQ(got, c.items);
  }
}

TEST_F(ScriptTest, FormatErrorsNameTheFileAndLineAndRunNothing) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const std::string before = std::string(kHeader) + "run system \"touch marker\"\n";
  const Case cases[] = {
      {"l7.rts", before + "\n\nrun path\n\nrun pth\nend\n",
       "Script file <l7.rts> has not the appropriate format, line 7."},
      // The line is where the reader stands: past the last line at the end
      // of the file, on the `end` found in place of the quoted name.
      {"noend.rts", before, "Script file <noend.rts> has not the appropriate format, line 3."},
      {"noarg.rts", before + "run script\nend\n",
       "Script file <noarg.rts> has not the appropriate format, line 4."},
      {"word.rts", before + "load power \"x\"\nend\n",
       "Script file <word.rts> has not the appropriate format, line 3."},
      // A name that holds conversions and blanks is text, never a format.
      {"50%s%s%s %d.rts", before + "\nstore field \"x\"\nend\n",
       "Script file <50%s%s%s %d.rts> has not the appropriate format, line 4."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.name, c.text);
    MessageLog log;
    Qel_Script script(c.name);
    EXPECT_FALSE(script.Execute());
    ASSERT_FALSE(log.Texts().empty());
    EXPECT_EQ(log.Texts().back(), c.message);
    EXPECT_FALSE(fs::exists("marker")) << "a command before the error ran";
  }
  // A header of another kind is refused as well.
  Write("h.rts", "kolvarinthe version 2 configuration ascii\nend\n");
  MessageLog log;
  Qel_Script script("h.rts");
  EXPECT_FALSE(script.Execute());
  EXPECT_THAT(log.Texts(),
              ::testing::Contains(::testing::HasSubstr("Script file <h.rts> has not the appropriate format")));
}

TEST_F(ScriptTest, ScriptRunningItselfStopsAtTheNestingLimit) {
  Write("self.rts", std::string(kHeader) + "run script \"self.rts\"\nrun system \"touch after\"\nend\n");
  MessageLog log;
  {
    Qel_Script script("self.rts");
    EXPECT_EQ(Qel_Script::level, 1);
    EXPECT_FALSE(script.Execute());
  }
  EXPECT_EQ(Qel_Script::level, 0);
  std::vector<std::string> expected = {"Script nesting exceeds maximum of 10."};
  for (int level = 11; level >= 2; --level)
    expected.push_back("An error occurred while executing the script at level " +
                       std::to_string(level) + ".");
  EXPECT_EQ(log.Texts(), expected);
  EXPECT_FALSE(fs::exists("after"));
}

TEST_F(ScriptTest, NestedScriptWithinTheLimitRuns) {
  Write("inner.rts", std::string(kHeader) + "run system \"touch inner\"\nend\n");
  Write("outer.rts", std::string(kHeader) + "run script \"inner.rts\"\nrun system \"touch outer\"\nend\n");
  MessageLog log;
  Qel_Script script("outer.rts");
  EXPECT_TRUE(script.Execute());
  EXPECT_TRUE(log.Texts().empty());
  EXPECT_TRUE(fs::exists("inner"));
  EXPECT_TRUE(fs::exists("outer"));
  EXPECT_EQ(NewFailures(), 0);
}

TEST_F(ScriptTest, FailedConfigurationStopsTheScript) {
  Write("c.rts", std::string(kHeader) + "load configuration \"none 50%s.cnf\"\nrun system \"touch after\"\nend\n");
  MessageLog log;
  Qel_Script script("c.rts");
  EXPECT_FALSE(script.Execute());
  EXPECT_THAT(log.Texts(), ::testing::Contains(
                               "Could not read configuration file <none 50%s.cnf> successfully; "
                               "however, some settings might have changed."));
  EXPECT_FALSE(fs::exists("after"));
}

// The configuration's name (which Store Configuration offers) is that of
// the last file read whole: a file that could not be read, missing or
// failing part way, leaves the name as it was, unless the file itself
// named another configuration before it failed.
TEST_F(ScriptTest, AConfigurationThatWasNotReadIsNotItsName) {
  const Qel_Filename saved = uidata_cpp.config_file;
  const double zoom = uidata_cpp.zoom_factor;
  const std::string cnf = "kolvarinthe version 2 configuration ascii\n";
  Write("good.cnf", cnf + "zoom factor 50\nend\n");
  Write("bad.cnf", cnf + "zoom factor 60\nnonsense\nend\n");
  Write("names.cnf", cnf + "file name configuration \"other.cnf\"\nnonsense\nend\n");
  const struct {
    const char* file;
    bool read;
    const char* name;
  } cases[] = {{"good.cnf", true, "good.cnf"},
               {"missing.cnf", false, "good.cnf"},
               {"bad.cnf", false, "good.cnf"},
               {"good.cnf", true, "good.cnf"},
               {"names.cnf", false, "other.cnf"}};
  MessageLog log;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Write("c.rts", std::string(kHeader) + "load configuration \"" + c.file + "\"\nend\n");
    testing::internal::CaptureStderr();
    Qel_Script script("c.rts");
    EXPECT_EQ(script.Execute(), c.read);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(uidata_cpp.config_file.Name(), Qel_Filename(c.name).Name());
  }
  uidata_cpp.config_file = saved;
  uidata_cpp.zoom_factor = zoom;
}

TEST_F(ScriptTest, MissingMaterialGoesOnWhenAnsweredYes) {
  Write("m.rts", std::string(kHeader) + "load material \"none.mtr\"\nrun system \"touch after\"\nend\n");
  MessageLog log;  // answers questions with yes, as a batch run does
  Qel_Script script("m.rts");
  EXPECT_TRUE(script.Execute());
  EXPECT_THAT(log.Texts(), ::testing::Contains(
                               "Could not read material file <none.mtr>. Should I use default values?"));
  EXPECT_TRUE(fs::exists("after"));
  EXPECT_EQ(NewFailures(), 1) << "the material was not read";
}

TEST_F(ScriptTest, RunSystemWaitsForTheCommand) {
  Write("s.rts", std::string(kHeader) + "run system \"sleep 0.2; touch marker\"\nend\n");
  Qel_Script script("s.rts");
  EXPECT_TRUE(script.Execute());
  EXPECT_TRUE(fs::exists("marker"));
}

TEST_F(ScriptTest, RunsWithoutTheirPiecesCountAsFailed) {
  Write("r.rts", std::string(kHeader) + "run path run dop optimize store timeseries \"t.txt\"\nend\n");
  Qel_Script script("r.rts");
  EXPECT_TRUE(script.Execute()) << "a failed run does not stop the script";
  EXPECT_EQ(NewFailures(), 3);
  EXPECT_FALSE(fs::exists("t.txt"));
}

// "store timeseries" exports the current power file for the selected
// transmitter; the power file itself is refused as the output and stays
// as it was, and the refusal counts as a failed run.
TEST_F(ScriptTest, StoreTimeseriesNeverOverwritesThePowerFile) {
  const std::string volt =
      "kolvarinthe version 2 voltage ascii\n"
      "transmitter simple index 1 point 5 5 height 20 "
      "antenna isotropic vertical frequency 900 power 1 end\n"
      "receiver trajectory delta 5 number 2 point 0 0 height 1.5 point 10 0 height 1.5 "
      "antenna isotropic vertical frequency 900 end end\n"
      "1e-5 0 1e-10\n0 1e-5 2e-10\n0 0 1e-10\n3e-6 -4e-6 5e-11\nend\n";
  Write("route.vol", volt);
  uidata_cpp.SetFileName(uidata_cpp.voltage_file, "route.vol");
  Write("t.rts", std::string(kHeader) +
                     "store timeseries \"route.vol\"\nstore timeseries \"./route.vol\"\n"
                     "store timeseries \"ts.txt\"\nend\n");
  MessageLog log;
  Qel_Script script("t.rts");
  EXPECT_TRUE(script.Execute());
  EXPECT_EQ(NewFailures(), 2);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Cannot write file <route.vol>.",
                                                   "Cannot write file <./route.vol>."}));
  std::ifstream in("route.vol");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), volt);
  std::ifstream ts("ts.txt");
  const std::string text{std::istreambuf_iterator<char>(ts), {}};
  EXPECT_NE(text.find("# transmitter index 1\n"), std::string::npos);
  EXPECT_NE(text.find("\n5 -70 -66.9897 -3.0103 1.5708 \n10 -240 -70 0 0 \n"), std::string::npos)
      << text;
}

// "store timeseries" takes the rule of every output, as an unprivileged
// user (user "nobody" when the tests run as root): a link in a folder the
// user may not write leads to a file it may write, and the null device is
// written, as `run path` writes them; the user's own write-protected file
// is refused and stays.  Each row runs a script of its own in a child.
TEST_F(ScriptTest, StoreTimeseriesTakesTheRuleOfEveryOutput) {
  Write("route.vol",
        "kolvarinthe version 2 voltage ascii\n"
        "transmitter simple index 1 point 5 5 height 20 "
        "antenna isotropic vertical frequency 900 power 1 end\n"
        "receiver trajectory delta 5 number 2 point 0 0 height 1.5 point 10 0 height 1.5 "
        "antenna isotropic vertical frequency 900 end end\n"
        "1e-5 0 1e-10\n0 1e-5 2e-10\n0 0 1e-10\n3e-6 -4e-6 5e-11\nend\n");
  uidata_cpp.SetFileName(uidata_cpp.voltage_file, "route.vol");
  fs::permissions(dir_, fs::perms(0755));
  fs::create_directory("open");
  fs::permissions("open", fs::perms(0777));
  fs::create_directory("locked");
  fs::create_symlink("../open/linked.txt", "locked/ts.txt");
  fs::permissions("locked", fs::perms(0555));
  Write("open/mine.txt", "mine\n");
  if (geteuid() == 0) {
    ASSERT_EQ(chown("open/mine.txt", 65534, 65534), 0);
  }
  fs::permissions("open/mine.txt", fs::perms(0444));
  struct Case {
    const char* output;
    const char* written;  // the file that holds the export, or null
    const char* refusal;  // the message, or null
  };
  const Case cases[] = {
      {"locked/ts.txt", "open/linked.txt", nullptr},
      {"/dev/null", nullptr, nullptr},
      {"open/mine.txt", nullptr, "Cannot write file <open/mine.txt>."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    Write("t.rts", std::string(kHeader) + "store timeseries \"" + c.output + "\"\nend\n");
    const pid_t pid = fork();
    if (pid == 0) {
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
      MessageLog log;
      Qel_Script script("t.rts");
      const bool ran = script.Execute();
      const std::vector<std::string> expected =
          c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{};
      _exit(ran && NewFailures() == (c.refusal ? 1 : 0) && log.Texts() == expected ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    if (c.written) {
      std::ifstream in(c.written);
      const std::string text{std::istreambuf_iterator<char>(in), {}};
      EXPECT_NE(text.find("# transmitter index 1\n"), std::string::npos) << text;
    }
  }
  std::ifstream mine("open/mine.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(mine), {}), "mine\n");
  fs::permissions("locked", fs::perms(0755));
}

TEST_F(ScriptTest, UnreadableEnvironmentIsReportedAndTheScriptGoesOn) {
  Write("e.rts", std::string(kHeader) + "load environment \"none.dat\"\nrun system \"touch after\"\nend\n");
  MessageLog log;
  Qel_Script script("e.rts");
  EXPECT_TRUE(script.Execute());
  EXPECT_THAT(log.Texts(), ::testing::Contains("Error while reading environment file."));
  EXPECT_TRUE(fs::exists("after"));
  EXPECT_EQ(NewFailures(), 1);
}

}  // namespace

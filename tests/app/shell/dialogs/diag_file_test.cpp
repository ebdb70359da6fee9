// The file commands' pieces that need no window: the quoting that hands a
// file name to the shell as one word, and reading an environment file into
// the kernel's record with and without the checker.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/shell/dialogs/diag_file.h"
#include "kernel/base/list.h"
#include "kernel/scene/city.h"
#include "tests/app/framework/store_testing.h"

namespace {

// What `sh` makes of the command: each argument of printf in angle brackets.
std::string ShellArguments(const std::string& words) {
  // printf repeats its format while arguments remain, so two words would come out as <a><b>. One
  // pair of brackets around the whole path shows that the shell saw one argument.
  const std::string command = "printf '<%s>' " + words;
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  char buf[256];
  // fread returns 0 at the end of the output, which ends the loop. Appending by length keeps
  // newlines as they came.
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

TEST(ShellWord, EveryNameIsOneArgumentTakenLiterally) {
  TempDir dir;
  for (const std::string name :
       {"a b.cnf", "it's.cnf", "''", "$(touch X).cnf", "`touch Y`.cnf", "x;touch Z;.cnf",
        "\"q\".cnf", "back\\slash\\n", "tab\there", "line\nbreak", "*.cnf", "~/x", "$HOME", ""}) {
    SCOPED_TRACE(name);
    const std::string path = dir.path + "/" + name;
    EXPECT_EQ(ShellArguments(ShellWord(path).cstring()), "<" + path + ">");
  }
  for (const char* made : {"X", "Y", "Z"}) {
    FILE* f = fopen((dir.path + "/" + made).c_str(), "r");
    EXPECT_EQ(f, nullptr) << made;
    if (f) fclose(f);
  }
}

// The list pointer may be null when no scene is loaded; that counts as 0 entities.
int Entities() { return pcity->entities ? pcity->entities->count : 0; }

TEST(LoadEnvironmentFile, CheckerDecidesOnlyWhenAsked) {
  FreshKernelSettings();
  TempDir dir;
  // The first square covers 0..10 in x and y and the second 5..15, so they share the area 5..10.
  // In the other file the second one starts at x = 20 and leaves a gap of 10.
  const std::string overlap = dir / "overlap.dat";
  WriteText(overlap, "kolvarinthe version 2 scene ascii\nnumber 2\n"
                     "flattop 4 0 0 10 0 10 10 0 10 5 0\n"
                     "flattop 4 5 5 15 5 15 15 5 15 5 0\nend\n");
  const std::string apart = dir / "apart.dat";
  WriteText(apart, "kolvarinthe version 2 scene ascii\nnumber 2\n"
                   "flattop 4 0 0 10 0 10 10 0 10 5 0\n"
                   "flattop 4 20 0 30 0 30 10 20 10 5 0\nend\n");
  MessageLog messages;
  struct Case {
    std::string file;
    bool check;
    EnvLoadResult result;
    int entities;
  } cases[] = {
      {apart, true, ENV_LOADED, 2},
      {overlap, true, ENV_CHECK_FAILED, 0},
      {overlap, false, ENV_LOADED, 2},
      {(dir / "missing.dat"), false, ENV_READ_FAILED, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + (c.check ? " checked" : ""));
    // Two entities are loaded before each case, so a count of 0 afterwards means that the failed
    // load emptied the scene.
    ASSERT_EQ(LoadEnvironmentFile(apart.c_str(), false), ENV_LOADED);
    // The capture keeps error output out of the test log; its text is dropped.
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadEnvironmentFile(c.file.c_str(), c.check), c.result);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Entities(), c.entities);
    EXPECT_EQ(pcity->updated, c.result == ENV_LOADED ? 1 : 0);
    if (c.result == ENV_LOADED)
      EXPECT_NE(pcity->crc, 0u);
    else
      EXPECT_EQ(pcity->crc, 0u);
  }
  // pcity is global, so the last scene would otherwise stay for later tests.
  CityClear();
}

}  // namespace

// The file selection panel on a portable file name, driven with xdotool
// under the window tests' X server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "app/framework/Qel_Filename.h"
#include "platform/leda/gui/gui_test.h"
#include "testsupport/temp_dir.h"

namespace {

// Runs the real file chooser through leda::FileNameGet and answers it with a key press. The call
// holds the test until the chooser closes, so KeyWhenShown must be scheduled before it; it then
// sends the key with an xdotool command run by Sh.
int Sh(const std::string& cmd) {
  const int rc = std::system(cmd.c_str());
  // A -1 means no child could be started and is no wait status, so it is passed on undecoded.
  return rc == -1 ? -1 : WEXITSTATUS(rc);
}

// Presses the key in the chooser once it is on the screen.
void KeyWhenShown(void* key) {
  if (!leda::test::modal_open()) {
    // Tries again every 20 ms with the same key until the chooser is open.
    leda::test::after(0.02, KeyWhenShown, key);
    return;
  }
  // The --sync makes xdotool wait for the focus change, so the key cannot go to another window.
  Sh("xdotool windowfocus --sync " + std::to_string(leda::test::modal_xid()) + " key " +
     static_cast<const char*>(key));
}

TEST(FileNameGet, ChosenFileReplacesTheNameAndCancelKeepsIt) {
  TempDir dir("fng");
  ASSERT_EQ(Sh("touch '" + dir.path + "/qz.em'"), 0);
  Qel_Filename name(leda::string(dir.path + "/qz.em"));
  ASSERT_TRUE(name.IsValid());
  leda::test::after(0.02, KeyWhenShown, const_cast<char*>("Return"));
  EXPECT_TRUE(leda::FileNameGet(name, true, "LOS Multi-Coverage"));
  EXPECT_TRUE(name.IsValid());
  EXPECT_EQ(name.Name(), leda::string(dir.path + "/qz.em"));
  EXPECT_EQ(name.Extension(), ".em");

  Qel_Filename other(leda::string(dir.path + "/other.cnf"));
  leda::test::after(0.02, KeyWhenShown, const_cast<char*>("Escape"));
  EXPECT_FALSE(leda::FileNameGet(other, false, "Log file"));
  EXPECT_EQ(other.Name(), leda::string(dir.path + "/other.cnf"));
}

TEST(FileNameGet, ANameWithoutDirectoryComesBackInTheCurrentOneNotTheRoot) {
  Qel_Filename name(leda::string("./qz.log"));
  // With an empty path, simply joining path, slash and name would give /qz.log in the root.
  ASSERT_EQ(name.Path(), leda::string(""));
  leda::test::after(0.02, KeyWhenShown, const_cast<char*>("Return"));
  EXPECT_TRUE(leda::FileNameGet(name, false, "Log file"));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(name.Name(), leda::string(std::string(cwd) + "/qz.log"));
  EXPECT_NE(name.Name(), leda::string("/qz.log"));
}

}  // namespace

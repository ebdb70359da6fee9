/*
 * Checks how Qel_Filename splits text into directory components, base name and extension, and how
 * it rebuilds a name from them. Each table-driven test runs its cases through one loop and tags
 * failures with the input through SCOPED_TRACE. The plain tests use names that need nothing on
 * disk. The FilenameDirs fixture instead builds a small tree and makes it the working directory,
 * because whether a name denotes a directory depends on what exists there, so its relative names
 * hold only between SetUp and TearDown.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/framework/Qel_Filename.h"
#include "framework_testing.h"

namespace {

// Converts the components to standard strings so that EXPECT_EQ can compare them with a braced
// list and print both on failure.
std::vector<std::string> Parts(const Qel_Filename& f) {
  std::vector<std::string> v;
  for (const leda::string& c : f.Components()) v.push_back(c.std());
  return v;
}

// Expected results for one input. An invalid name must give no components, empty path, base and
// extension, and must not be absolute; its name field is not compared.
struct NameCase {
  const char* text;
  bool valid;
  bool absolute;
  std::vector<std::string> components;
  const char* name;
  const char* path;
  const char* base;
  const char* extension;
};

// Names that need no directory to exist (none of them names one here).
TEST(Qel_Filename, ParsesNamesOfFiles) {
  // "." and empty components vanish, and ".." cancels the component before it: "a/./b/../c.txt"
  // leaves "a" and "c.txt". In "a/../../x" the second ".." has nothing left to cancel and is kept,
  // giving "../x", while an absolute name that climbs above the root is invalid. The extension
  // starts at the last dot unless that dot comes first, as in ".profile". The UTF-8 literals are
  // split after \x9f because the hex escape would otherwise swallow the "e" as another digit.
  const NameCase cases[] = {
      {"./brel.dat", true, false, {"brel.dat"}, "brel.dat", "", "brel", ".dat"},
      {"/data/run1/qz.em", true, true, {"data", "run1", "qz.em"}, "/data/run1/qz.em", "/data/run1/", "qz", ".em"},
      {"a/./b/../c.txt", true, false, {"a", "c.txt"}, "a/c.txt", "a/", "c", ".txt"},
      {"../x", true, false, {"..", "x"}, "../x", "../", "x", ""},
      {"../../x", true, false, {"..", "..", "x"}, "../../x", "../../", "x", ""},
      {"a/../../x", true, false, {"..", "x"}, "../x", "../", "x", ""},
      {"a/b/../../c", true, false, {"c"}, "c", "", "c", ""},
      {".profile", true, false, {".profile"}, ".profile", "", ".profile", ""},
      {"arch.tar.gz", true, false, {"arch.tar.gz"}, "arch.tar.gz", "", "arch.tar", ".gz"},
      {"x.", true, false, {"x."}, "x.", "", "x", "."},
      {"a b$%@#", true, false, {"a b$%@#"}, "a b$%@#", "", "a b$%@#", ""},
      {"a//b", true, false, {"a", "b"}, "a/b", "a/", "b", ""},
      {"a\\b.txt", true, false, {"a", "b.txt"}, "a/b.txt", "a/", "b", ".txt"},  // "\" separates
      {"///abs//f", true, true, {"abs", "f"}, "/abs/f", "/abs/", "f", ""},
      {"Stra\xc3\x9f" "e/caf\xc3\xa9.dat", true, false, {"Stra\xc3\x9f" "e", "caf\xc3\xa9.dat"},
       "Stra\xc3\x9f" "e/caf\xc3\xa9.dat", "Stra\xc3\x9f" "e/", "caf\xc3\xa9", ".dat"},
      {"del\x7f", true, false, {"del\x7f"}, "del\x7f", "", "del\x7f", ""},
      {"", false, false, {}, "", "", "", ""},
      {"/", false, false, {}, "", "", "", ""},  // a lone "/" stays invalid
      {"/../x", false, false, {}, "", "", "", ""},
      {"/a/../../x", false, false, {}, "", "", "", ""},
      {"a<b", false, false, {}, "", "", "", ""},
      {"a\tb", false, false, {}, "", "", "", ""},
      {"//a\tb", false, false, {}, "", "", "", ""},  // not even absolute once invalid
      {"a\x1f", false, false, {}, "", "", "", ""},
      {"q\"", false, false, {}, "", "", "", ""},
      {"a>b", false, false, {}, "", "", "", ""},
      {"a|b", false, false, {}, "", "", "", ""},
      {"a&b", false, false, {}, "", "", "", ""},
      {"a`b", false, false, {}, "", "", "", ""},
      {"no_such_dir_kolv/", false, false, {}, "", "", "", ""},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.text);
    Qel_Filename f{leda::string(c.text)};
    EXPECT_EQ(f.IsValid(), c.valid);
    EXPECT_EQ(f.IsAbsolute(), c.absolute);
    EXPECT_FALSE(f.IsDirectory());
    EXPECT_EQ(Parts(f), c.components);
    if (c.valid) {
      EXPECT_EQ(f.Name().std(), c.name);  // an invalid name has no components
    }
    EXPECT_EQ(f.Path().std(), c.path);
    EXPECT_EQ(f.BaseName().std(), c.base);
    EXPECT_EQ(f.Extension().std(), c.extension);
    EXPECT_TRUE(f.Device().empty());
  }
}

TEST(Qel_Filename, CharacterClasses) {
  // The sizes include a terminating zero: 3 for the two separators, and 7 for the six excluded
  // characters listed in the loop below.
  EXPECT_EQ(sizeof Qel_Filename::dir_sep_chars, 3u);
  EXPECT_EQ(sizeof Qel_Filename::portable_chars, 66u);
  EXPECT_EQ(sizeof Qel_Filename::extended_chars, 6u);
  EXPECT_EQ(sizeof Qel_Filename::excluded_chars, 7u);
  EXPECT_EQ(sizeof Qel_Filename::user_chars, 1u);
  EXPECT_TRUE(Qel_Filename::IsDirSepChar('/'));
  EXPECT_TRUE(Qel_Filename::IsDirSepChar('\\'));
  EXPECT_FALSE(Qel_Filename::IsDirSepChar(':'));
  // The terminating zero must not count as a member of the table, though a plain strchr search
  // would find it.
  EXPECT_FALSE(Qel_Filename::IsDirSepChar('\0'));
  // The counter is an int because a char could not reach 256. Where char is signed, values from
  // 128 up turn negative in ch and must still be valid, since UTF-8 names consist of such bytes.
  for (int c = 0; c < 256; ++c) {
    char ch = static_cast<char>(c);
    bool excluded = ch == '"' || ch == '<' || ch == '>' || ch == '|' || ch == '&' || ch == '`';
    EXPECT_EQ(Qel_Filename::IsValidChar(ch), c >= 32 && !excluded) << c;
  }
  EXPECT_TRUE(Qel_Filename::IsPortableChar('_'));
  EXPECT_FALSE(Qel_Filename::IsPortableChar(' '));
  EXPECT_TRUE(Qel_Filename::IsExtendedChar(' '));
  EXPECT_FALSE(Qel_Filename::IsExtendedChar('\0'));
  EXPECT_TRUE(Qel_Filename::IsBaseName("brel"));
  // The colon is a valid name character and no separator, yet a base name may not contain it.
  for (const char* s : {"", "a/b", "c:x", "a\\b"}) EXPECT_FALSE(Qel_Filename::IsBaseName(s)) << s;
}

// The joined text is parsed again and must yield the same parts: "f" with "x" reads back as base
// "fx" without extension, so it is refused, whereas "arch.tar" with ".gz" splits at the last dot
// as given. A separator is put after the path only if the path is not empty and lacks one.
TEST(Qel_Filename, FourPartConstructor) {
  struct Case {
    const char *device, *path, *base, *ext;
    bool valid;
    const char* name;
  } cases[] = {
      {"", "dir", "f", ".x", true, "dir/f.x"},
      {"", "dir/", "f", ".x", true, "dir/f.x"},
      {"", "", "f", ".x", true, "f.x"},
      {"", "/abs/", "f", "", true, "/abs/f"},
      {"", "dir", "arch.tar", ".gz", true, "dir/arch.tar.gz"},
      {"", "dir", ".profile", "", true, "dir/.profile"},
      {"C:", "dir", "f", ".x", false, nullptr},   // devices are not supported
      {"", "dir", "f", "x", false, nullptr},      // parses as base "fx"
      {"", "dir", "f", ".x.y", false, nullptr},   // parses as "f.x" + ".y"
      {"", "dir", "a<b", ".x", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + "|" + c.path + "|" + c.base + "|" + c.ext);
    Qel_Filename f(c.device, c.path, c.base, c.ext);
    EXPECT_EQ(f.IsValid(), c.valid);
    if (c.valid) {
      EXPECT_EQ(f.Name().std(), c.name);
    }
  }
}

TEST(Qel_Filename, CopiesAndCorners) {
  Qel_Filename a(leda::string("a/b.c"));
  Qel_Filename b(a);
  Qel_Filename c;
  EXPECT_FALSE(c.IsValid());
  c = a;
  EXPECT_EQ(c.Name(), "a/b.c");
  EXPECT_EQ(c.BaseName(), "b");
  EXPECT_EQ(b.Extension(), ".c");
  // Each coordinate is chosen on its own, so the corner (1, -1) is neither of the two points
  // passed in.
  EXPECT_EQ(leda::LowerLeft(leda::point(3, -1), leda::point(1, 5)), leda::point(1, -1));
  EXPECT_EQ(leda::UpperRight(leda::point(3, -1), leda::point(1, 5)), leda::point(3, 5));
}

// Names that denote directories, in a fresh directory that the test makes
// the working directory: sub/ and sub/inner/ exist, sub/f.txt is a file.
class FilenameDirs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir((dir_.path + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir_.path + "/sub/inner").c_str(), 0755), 0);
    // Only the file's existence matters, so it is created empty and closed at once.
    close(open((dir_.path + "/sub/f.txt").c_str(), O_CREAT | O_WRONLY, 0644));
    // The old directory has to be saved before chdir, as TearDown needs it to go back.
    ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
    ASSERT_EQ(chdir(dir_.path.c_str()), 0);
  }
  // The working directory belongs to the whole process, so later tests would inherit it. TearDown
  // runs before the members are destroyed, so the process has left the directory by the time dir_
  // goes away.
  void TearDown() override { ASSERT_EQ(chdir(old_cwd_), 0); }

  TempDir dir_;
  char old_cwd_[4096];
};

TEST_F(FilenameDirs, DirectoriesParseAsThemselves) {
  // It has no trailing separator, so the case that appends one checks that both spellings give the
  // same path.
  const std::string abs = dir_.path;  // absolute, from mkdtemp
  // For a directory, path is the parent and the directory itself is the last component:
  // "sub/inner/" has path "sub/". When ".." cancels everything, as in "sub/..", the name becomes
  // ".".
  struct Case {
    std::string text;
    bool valid;
    std::string name;
    std::string path;
  } cases[] = {
      {"sub/", true, "sub", ""},
      {"sub", true, "sub", ""},
      {"sub/inner/", true, "sub/inner", "sub/"},
      {"sub\\inner\\", true, "sub/inner", "sub/"},
      {"sub/inner/..", true, "sub", ""},
      {"./", true, ".", ""},  // the current directory: valid (the settings' default)
      {".", true, ".", ""},
      {"sub/..", true, ".", ""},
      {"sub/../", true, ".", ""},
      {"./sub/./inner/../", true, "sub", ""},
      {abs + "/", true, abs, Qel_Filename(leda::string(abs)).Path().std()},
      {abs + "/sub/", true, abs + "/sub", abs + "/"},
      {"//", true, "/", "/"},  // the root
      {"/.", true, "/", "/"},
      {"sub/f.txt/", false, "", ""},  // a trailing separator must name a directory
      {"missing/", false, "", ""},
      {"/", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Qel_Filename f{leda::string(c.text.c_str())};
    EXPECT_EQ(f.IsValid(), c.valid);
    // Every valid name in this table is a directory, so one flag serves both checks.
    EXPECT_EQ(f.IsDirectory(), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(f.Name().std(), c.name);
    EXPECT_EQ(f.Path().std(), c.path);
    EXPECT_TRUE(f.BaseName().empty());
    EXPECT_TRUE(f.Extension().empty());
    // The directory's own name with a separator appended reads back as the
    // same directory, so a directory stored that way survives a round trip.
    Qel_Filename again{f.Name() + "/"};
    // The root shows why the separator matters: its name "/" is invalid when parsed alone, but
    // "//" is accepted as the root.
    EXPECT_TRUE(again.IsValid());
    EXPECT_TRUE(again.IsDirectory());
    EXPECT_EQ(again.Name(), f.Name());
  }
  Qel_Filename file{leda::string("sub/f.txt")};
  EXPECT_TRUE(file.IsValid());
  EXPECT_FALSE(file.IsDirectory());
  EXPECT_EQ(file.BaseName(), "f");
}

// SetPathName replaces the whole path and keeps the last component, so "/elsewhere/qz.em" moved
// into "home/user/data/" turns from absolute to relative. Moving into "./" leaves the bare
// "qz.em".
TEST_F(FilenameDirs, SetPathNameMovesIntoADirectory) {
  // mkdir creates one level at a time, so the parents come first.
  ASSERT_EQ(mkdir("home", 0755), 0);
  ASSERT_EQ(mkdir("home/user", 0755), 0);
  ASSERT_EQ(mkdir("home/user/data", 0755), 0);
  const std::string data = dir_.path + "/home/user/data/";
  struct Case {
    std::string dir;
    const char* file;
    std::string expected;
  } cases[] = {
      {data, "./brel.dat", dir_.path + "/home/user/data/brel.dat"},
      {"home/user/data/", "/elsewhere/qz.em", "home/user/data/qz.em"},
      {"./", "/data/run1/qz.em", "qz.em"},
      {"//", "a/b/qz.vol", "/qz.vol"},
      {"sub", "x.cnf", "sub/x.cnf"},
      {"not/there/", "/keep/me.dat", "/keep/me.dat"},  // an invalid directory moves nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir + " + " + c.file);
    Qel_Filename f{leda::string(c.file)};
    // Both are read before the move because SetPathName changes f in place.
    leda::string base = f.BaseName(), ext = f.Extension();
    f.SetPathName(Qel_Filename{leda::string(c.dir.c_str())});
    EXPECT_EQ(f.Name().std(), c.expected);
    EXPECT_EQ(f.BaseName(), base);
    EXPECT_EQ(f.Extension(), ext);
    EXPECT_TRUE(f.IsValid());
    EXPECT_FALSE(f.IsDirectory());
  }
}

}  // namespace

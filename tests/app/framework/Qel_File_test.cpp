#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/framework/Qel_File.h"
#include "app/framework/message.h"
#include "framework_testing.h"
#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/propagation/propinit.h"
#include "kernel/scene/qz_token.h"

namespace {

// Messages shown through ErrorMessage, and the answer to questions.
std::vector<std::string> shown;
int answer = 1;
int Record(int kind, const leda::string& text) {
  shown.push_back(std::to_string(kind) + ":" + text.std());
  return kind == MESSAGE_QUESTION ? answer : 1;
}

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool AllSlotsFree() {
  for (int s : Qel_File::token_indices)
    if (s != -1) return false;
  return true;
}

// Body readers and writers, as an owner's plain callbacks.
int read_value = 0;
int read_form = 0;
int ReadValue() {
  read_form = ReadHeader(KIND_CONFIGURATION);
  if (!read_form) return 0;
  read_value = GetInt();
  return TokenErrorPeek() == 0;
}
int ReadFailing() {
  if (!ReadHeader(KIND_CONFIGURATION)) return 0;
  NextToken();
  UnExpectedToken();
  return 0;
}
void WriteNothing() {}
void WriteValues() {
  PutInt(7);
  PutReal(1.5);
  PutBit(1);
  PutBit(0);
  PutBit(1);
}
size_t big_bytes = 0;
void WriteBig() {
  for (size_t i = 0; i < big_bytes / 8; ++i) PutInt(1234567);
}
// Writes a little, then finds the medium full (the stream's descriptor is
// pointed at /dev/full), then writes on.
void WriteUntilDiskFull() {
  PutInt(1);
  FILE* f = TokenGetOut(TokenGetCurrentOut());
  fflush(f);
  int full = open("/dev/full", O_WRONLY);
  dup2(full, fileno(f));
  close(full);
  for (int i = 0; i < 10000; ++i) PutInt(i);
}

const char kAsciiHead[] = "* Kolvarinthe v3.5.1 token file\nkolvarinthe version 2 configuration ascii \n";

class FileHandle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static bool up = false;
    if (!up) KernelInit(ERR_SINK_STDERR, 4);
    up = true;
  }
  void SetUp() override {
    ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
    shown.clear();
    answer = 1;
    ErrorMessageSetHandler(Record);
  }
  void TearDown() override {
    ErrorMessageSetHandler(nullptr);
    EXPECT_TRUE(AllSlotsFree());
  }
  std::string Path(const char* name) const { return dir_ / name; }

  TempDir dir_;
};

TEST_F(FileHandle, MissingFileGivesOneMessageAndHoldsNoSlot) {
  std::string missing = Path("missing.cnf");
  Qel_File f(missing.c_str(), KIND_CONFIGURATION, ReadValue, nullptr);
  EXPECT_EQ(f.OpenAndRead(), 0);
  EXPECT_EQ(shown, std::vector<std::string>{"1:Cannot read file " + missing + "."});
  EXPECT_TRUE(AllSlotsFree());
  EXPECT_EQ(f.index, -1);
  EXPECT_EQ(f.state, 0);
  // A directory is no file to read.
  shown.clear();
  Qel_File d(dir_.path.c_str(), KIND_CONFIGURATION, ReadValue, nullptr);
  EXPECT_EQ(d.OpenAndRead(), 0);
  EXPECT_EQ(shown, std::vector<std::string>{"1:Cannot read file " + dir_.path + "."});
}

TEST_F(FileHandle, ReadsBodyAndKeepsTheTokenCrc) {
  std::string a = Path("a.cnf"), b = Path("b.cnf");
  Spit(a, "kolvarinthe version 2 configuration ascii\n42\nend\n");
  Spit(b, "* a comment line\nkolvarinthe   version 2\tconfiguration ascii 42 end");
  Qel_File fa(a.c_str(), KIND_CONFIGURATION, ReadValue, nullptr);
  Qel_File fb(b.c_str(), KIND_CONFIGURATION, ReadValue, nullptr);
  EXPECT_EQ(fa.crc, 0u);
  EXPECT_EQ(fa.OpenAndRead(), 1);
  EXPECT_EQ(read_value, 42);
  EXPECT_EQ(read_form, 1);
  EXPECT_NE(fa.crc, 0u);
  EXPECT_EQ(fb.OpenAndRead(), 1);
  EXPECT_EQ(fb.crc, fa.crc);  // the same tokens, laid out differently
  Spit(b, "kolvarinthe version 2 configuration ascii 43 end");
  EXPECT_EQ(fb.OpenAndRead(), 1);
  EXPECT_NE(fb.crc, fa.crc);
  EXPECT_TRUE(shown.empty());
}

TEST_F(FileHandle, FailingReaderReportsTheLineThenTheFile) {
  ErrorMessageSetHandler(nullptr);  // the headless boxes go to standard error
  std::string bad = Path("bad.cnf");
  Spit(bad, "kolvarinthe version 2 configuration ascii\nfoo\nend\n");
  Qel_File f(bad.c_str(), KIND_CONFIGURATION, ReadFailing, nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(f.OpenAndRead(), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Line 2: Unexpected token <foo> in file " + bad + ".\nError while reading file " + bad + ".\n");
  EXPECT_NE(f.crc, 0u);  // recorded all the same
  EXPECT_EQ(TokenError(), 0);  // consumed by the handle
}

TEST_F(FileHandle, EmptyFileIsNoInputError) {
  ErrorMessageSetHandler(nullptr);
  std::string empty = Path("empty.cnf");
  Spit(empty, "");
  Qel_File f(empty.c_str(), KIND_CONFIGURATION, ReadValue, nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(f.OpenAndRead(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "in ReadTokenFile(): empty file?\n");
}

TEST_F(FileHandle, InvalidNameIsRefusedByTheReader) {
  std::string good = Path("good.cnf");
  Spit(good, "kolvarinthe version 2 configuration ascii 5 end");
  Qel_File f(good.c_str(), KIND_CONFIGURATION, ReadValue, nullptr);
  EXPECT_FALSE(f.SetName("a<b"));
  EXPECT_EQ(f.name.Name().std(), good);  // the old name stays
  read_value = 0;
  EXPECT_EQ(f.OpenAndRead("a<b"), 0);  // never reads good.cnf in its place
  EXPECT_EQ(read_value, 0);
  EXPECT_EQ(shown, std::vector<std::string>{"1:Cannot read file a<b."});
  shown.clear();
  std::string other = Path("other.cnf");
  Spit(other, "kolvarinthe version 2 configuration ascii 6 end");
  EXPECT_EQ(f.OpenAndRead(other.c_str()), 1);
  EXPECT_EQ(read_value, 6);
  EXPECT_EQ(f.name.Name().std(), other);
  EXPECT_TRUE(f.SetName(good.c_str()));
  EXPECT_EQ(f.name.Name().std(), good);
}

TEST_F(FileHandle, WritesAsciiAndBinaryFilesExactly) {
  std::string a = Path("empty.cnf");
  Qel_File fa(a.c_str(), KIND_CONFIGURATION, nullptr, WriteNothing);
  EXPECT_EQ(fa.OpenAndWrite(), 1);
  EXPECT_EQ(Slurp(a), std::string(kAsciiHead) + "\nend \n");
  // The file reads back through a handle.
  Qel_File back(a.c_str(), KIND_CONFIGURATION, [] { return ReadHeader(KIND_CONFIGURATION); }, nullptr);
  EXPECT_EQ(back.OpenAndRead(), 1);

  std::string b = Path("values.cnf");
  Qel_File fb(b.c_str(), KIND_CONFIGURATION, 2, WriteValues);
  EXPECT_EQ(fb.OpenAndWrite(), 1);
  std::string expected = "* Kolvarinthe v3.5.1 token file\nkolvarinthe version 2 configuration bin \n";
  const unsigned char seven[] = {7, 0, 0, 0};
  expected.append(reinterpret_cast<const char*>(seven), 4);
  double half = 1.5;
  unsigned char real[8];
  memcpy(real, &half, 8);  // the machine's own (little-endian) form
  expected.append(reinterpret_cast<const char*>(real), 8);
  const unsigned char bits[] = {5, 0, 0, 0};  // 1, 0, 1 from the lowest bit up; no "end"
  expected.append(reinterpret_cast<const char*>(bits), 4);
  EXPECT_EQ(Slurp(b), expected);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Listing(dir_.path), (std::vector<std::string>{"empty.cnf", "values.cnf"}));  // no temporaries left
}

TEST_F(FileHandle, OpenToWriteReplacesTheOldFileOnlyWhenFinished) {
  std::string p = Path("qz.pth");
  Spit(p, "old");
  {
    Qel_File f(p.c_str(), KIND_SCENE, 1, nullptr);
    EXPECT_EQ(f.OpenToWrite(), 1);
    EXPECT_EQ(f.state, -1);
    EXPECT_EQ(f.index, 0);
    PutInt(3);
    EXPECT_EQ(Slurp(p), "old");  // still the old file while being written
  }  // the destructor finishes it
  EXPECT_EQ(Slurp(p), "* Kolvarinthe v3.5.1 token file\nkolvarinthe version 2 scene ascii \n3 \nend \n");
}

// A plain text export: the text alone, no header and no closing tokens,
// replacing the old file through a temporary that does not stay behind; a
// target that cannot be written keeps what was there.
TEST_F(FileHandle, WriteTextReplacesTheFileWithTheTextAlone) {
  std::string p = Path("perfil.dat");
  Spit(p, "an old profile, longer than the new one\n");
  Qel_File f(p.c_str(), 0, nullptr, nullptr);
  EXPECT_EQ(f.WriteText("0 1 2\n"), 1);
  EXPECT_EQ(Slurp(p), "0 1 2\n");
  EXPECT_EQ(Listing(dir_.path), std::vector<std::string>{"perfil.dat"});
  EXPECT_TRUE(shown.empty());
  Qel_File dir(dir_.path.c_str(), 0, nullptr, nullptr);
  EXPECT_EQ(dir.WriteText("x"), 0);
  EXPECT_EQ(shown, std::vector<std::string>{"1:Cannot write file " + dir_.path + "."});
  EXPECT_EQ(Listing(dir_.path), std::vector<std::string>{"perfil.dat"});
}

TEST_F(FileHandle, ClosingOneOutputKeepsTheOtherCurrent) {
  std::string a = Path("a.fld"), b = Path("b.fld");
  Qel_File fa(a.c_str(), KIND_SCENE, 1, nullptr), fb(b.c_str(), KIND_SCENE, 1, nullptr);
  ASSERT_EQ(fa.OpenToWrite(), 1);
  ASSERT_EQ(fb.OpenToWrite(), 1);
  EXPECT_EQ(fb.index, 1);
  EXPECT_EQ(fa.Close(), 1);
  PutInt(9);  // still goes to b
  EXPECT_EQ(fb.Close(), 1);
  EXPECT_EQ(Slurp(a), "* Kolvarinthe v3.5.1 token file\nkolvarinthe version 2 scene ascii \n\nend \n");
  EXPECT_EQ(Slurp(b), "* Kolvarinthe v3.5.1 token file\nkolvarinthe version 2 scene ascii \n9 \nend \n");
}

TEST_F(FileHandle, SlotsAreTakenLowestFirst) {
  Qel_File a(Path("a").c_str(), KIND_SCENE, 1, nullptr), b(Path("b").c_str(), KIND_SCENE, 1, nullptr),
      c(Path("c").c_str(), KIND_SCENE, 1, nullptr);
  ASSERT_EQ(a.OpenToWrite(), 1);
  ASSERT_EQ(b.OpenToWrite(), 1);
  ASSERT_EQ(c.OpenToWrite(), 1);
  EXPECT_EQ(b.Close(), 1);
  Qel_File d(Path("d").c_str(), KIND_SCENE, 1, nullptr);
  ASSERT_EQ(d.OpenToWrite(), 1);
  EXPECT_EQ(d.index, 1);
  std::ostringstream out;
  out << d;
  EXPECT_EQ(out.str(), "Qel_File: type=1, index=1, name=" + Path("d") + "\n");
  Qel_File k(Path("k").c_str(), KIND_PATH, 1, nullptr);  // as if open in slot 0
  k.index = 0;
  out.str("");
  out << k;
  k.index = -1;
  EXPECT_EQ(out.str(), "Qel_File: type=5, index=0, name=" + Path("k") + "\n");
  std::istringstream in("anything");
  in >> d;
  EXPECT_EQ(in.tellg(), 0);
}

TEST_F(FileHandle, CopiesOfClosedHandles) {
  Qel_File a(Path("a.cnf").c_str(), KIND_CONFIGURATION, ReadValue, WriteNothing);
  a.crc = 77;
  Qel_File b;
  EXPECT_EQ(b.name.Name(), "unknown");
  EXPECT_EQ(b.type, 0);
  EXPECT_EQ(b.format, 0);
  b = a;
  b = b;
  EXPECT_EQ(b.name.Name(), a.name.Name());
  EXPECT_EQ(b.type, KIND_CONFIGURATION);
  EXPECT_EQ(b.format, 1);
  EXPECT_EQ(b.crc, 77u);
  EXPECT_EQ(b.reader, &ReadValue);
  EXPECT_EQ(b.writer, &WriteNothing);
  Qel_File c(b);
  EXPECT_EQ(c.crc, 77u);
  Qel_File four(leda::string(), leda::string(dir_.path.c_str()), "x", ".cnf", KIND_CONFIGURATION, 2, nullptr);
  EXPECT_EQ(four.name.Name().std(), Path("x.cnf"));
  EXPECT_EQ(four.format, 2);
  EXPECT_EQ(four.reader, nullptr);
}

TEST_F(FileHandle, FifthOpenFileIsFatal) {
  EXPECT_EXIT(
      for (const char* n : {"1", "2", "3", "4", "5"})(new Qel_File(Path(n).c_str(), KIND_SCENE, 1, nullptr))->OpenToWrite(),
      testing::ExitedWithCode(255), "in AllocIndex\\(\\), file index");
}

TEST_F(FileHandle, RenamingAnOpenFileIsFatal) {
  Qel_File f(Path("x").c_str(), KIND_SCENE, 1, nullptr);
  ASSERT_EQ(f.OpenToWrite(), 1);
  EXPECT_EXIT(f.SetName("y"), testing::ExitedWithCode(255), "changing name of open file");
  EXPECT_EXIT({ Qel_File g; g = f; }, testing::ExitedWithCode(255), "copy of an open file");
}

TEST_F(FileHandle, WritingThroughALinkKeepsLinkAndMode) {
  std::string real = Path("real.cnf"), link = Path("link.cnf");
  Spit(real, "old");
  chmod(real.c_str(), 0640);
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  Qel_File f(link.c_str(), KIND_CONFIGURATION, nullptr, WriteNothing);
  EXPECT_EQ(f.OpenAndWrite(), 1);
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Slurp(real), std::string(kAsciiHead) + "\nend \n");
  // A new file gets the usual mode of new files.
  mode_t mask = umask(022);
  Qel_File n(Path("new.cnf").c_str(), KIND_CONFIGURATION, nullptr, WriteNothing);
  EXPECT_EQ(n.OpenAndWrite(), 1);
  umask(mask);
  ASSERT_EQ(stat(Path("new.cnf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// -- Failed writes leave the old file as it was -------------------------

class FailedWrite : public FileHandle {
 protected:
  void SetUp() override {
    FileHandle::SetUp();
    target_ = Path("qz.cnf");
    old_ = "kolvarinthe version 2 configuration ascii\n1 2 3\nend\n";
    Spit(target_, old_);
  }
  // The old file is byte-identical and nothing else was left beside it.
  void ExpectOldFileKept() {
    EXPECT_EQ(Slurp(target_), old_);
    EXPECT_EQ(Listing(dir_.path), std::vector<std::string>{"qz.cnf"});
  }
  std::string target_, old_;
};

TEST_F(FailedWrite, DiskFullHalfWay) {
  Qel_File f(target_.c_str(), KIND_CONFIGURATION, nullptr, WriteUntilDiskFull);
  testing::internal::CaptureStderr();
  EXPECT_EQ(f.OpenAndWrite(), 0);
  testing::internal::GetCapturedStderr();  // the token library's own write messages
  EXPECT_EQ(shown, std::vector<std::string>{"1:An error occured while closing file " + target_ + "."});
  ExpectOldFileKept();
}

TEST_F(FailedWrite, FileSizeLimitInAChild) {
  // A tiny size limit (as `ulimit -f` sets it) makes the writes fail with
  // EFBIG once the limit is reached; the child reports the handle's answer.
  big_bytes = 1 << 20;
  auto limited_write = [this] {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &lim);
    Qel_File f(target_.c_str(), KIND_CONFIGURATION, nullptr, WriteBig);
    int r = f.OpenAndWrite();
    bool told = shown == std::vector<std::string>{"1:An error occured while closing file " + target_ + "."};
    _exit(r == 0 && told ? 7 : 1);
  };
  EXPECT_EXIT(limited_write(), testing::ExitedWithCode(7), "");
  ExpectOldFileKept();
  // Under the limit the same write succeeds.
  big_bytes = 1024;
  Qel_File f(target_.c_str(), KIND_CONFIGURATION, nullptr, WriteBig);
  EXPECT_EQ(f.OpenAndWrite(), 1);
  EXPECT_NE(Slurp(target_), old_);
}

// Runs `body` in a child process without the root's right to ignore file
// modes (as user "nobody" when the tests run as root) and returns its exit
// status.
template <class F>
int Unprivileged(F body) {
  pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FailedWrite, ReadOnlyDirectory) {
  chmod(dir_.path.c_str(), 0555);
  chmod(target_.c_str(), 0666);  // the file itself may be written
  int status = Unprivileged([&] {
    Qel_File f(target_.c_str(), KIND_CONFIGURATION, nullptr, WriteNothing);
    int r = f.OpenAndWrite();
    bool told = shown == std::vector<std::string>{"1:Cannot write file " + target_ + "."};
    bool can = FileCanBeWritten(target_.c_str());  // asks, then finds the directory closed
    bool told2 = shown.size() == 3 && shown[1] == "3:File " + target_ + " exits. Do you want to overwrite?" &&
                 shown[2] == "1:Medium for file " + target_ + " seems not to be writable.";
    return r == 0 && told && !can && told2 ? 7 : 1;
  });
  chmod(dir_.path.c_str(), 0700);
  EXPECT_EQ(status, 7);
  ExpectOldFileKept();
}

// A file the user may not write (its own write-protected one here) is
// refused before anything is written, by the handle's open, by the query
// before a computation and by the overwrite question alike, as the shell's
// `>>` refuses it.
TEST_F(FailedWrite, WriteProtectedFileIsRefusedBeforeWriting) {
  chmod(dir_.path.c_str(), 0777);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(target_.c_str(), 65534, 65534), 0);
  }
  chmod(target_.c_str(), 0444);
  int status = Unprivileged([&] {
    Qel_File f(target_.c_str(), KIND_CONFIGURATION, nullptr, WriteNothing);
    const bool can = f.CanWrite();
    const int r = f.OpenAndWrite();
    const bool asked = FileCanBeWritten(target_.c_str());
    const std::vector<std::string> expected = {
        "1:Cannot write file " + target_ + ".", "1:Cannot write file " + target_ + ".",
        "3:File " + target_ + " exits. Do you want to overwrite?",
        "1:Medium for file " + target_ + " seems not to be writable."};
    return !can && r == 0 && !asked && shown == expected ? 7 : 1;
  });
  chmod(dir_.path.c_str(), 0700);
  EXPECT_EQ(status, 7);
  ExpectOldFileKept();
  // a name the handle may write is let through without a word
  Qel_File ok(Path("new.cnf").c_str(), KIND_CONFIGURATION, nullptr, WriteNothing);
  EXPECT_TRUE(ok.CanWrite());
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(std::ifstream(Path("new.cnf")).good());
}

// -- Asking before overwriting -------------------------------------------

TEST_F(FileHandle, CanBeWrittenAsksOnlyForExistingFilesAndNeverEmptiesThem) {
  std::string p = Path("old.cnf");
  Spit(p, "precious");
  answer = 0;
  EXPECT_FALSE(FileCanBeWritten(p.c_str()));
  EXPECT_EQ(shown, std::vector<std::string>{"3:File " + p + " exits. Do you want to overwrite?"});
  EXPECT_EQ(Slurp(p), "precious");
  answer = 1;
  shown.clear();
  EXPECT_TRUE(FileCanBeWritten(p.c_str()));
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(Slurp(p), "precious");  // the writability test did not empty it

  // A missing name is created empty, without a question.
  shown.clear();
  std::string n = Path("new.cnf");
  EXPECT_TRUE(FileCanBeWritten(n.c_str()));
  EXPECT_TRUE(shown.empty());
  struct stat st;
  ASSERT_EQ(stat(n.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);

  // A name in a missing directory cannot be written.
  std::string deep = Path("no/such/dir.cnf");
  EXPECT_FALSE(FileCanBeWritten(deep.c_str()));
  EXPECT_EQ(shown, std::vector<std::string>{"1:Medium for file " + deep + " seems not to be writable."});
}

TEST_F(FileHandle, AnUnreadableFileStillExists) {
  // A file its user may write but not read exists all the same: the user is
  // asked, and a "no" leaves it untouched.
  std::string p = Path("secret.cnf");
  Spit(p, "precious");
  chmod(dir_.path.c_str(), 0777);
  chown(p.c_str(), 65534, 65534);
  chmod(p.c_str(), 0200);
  int status = Unprivileged([&] {
    answer = 0;
    bool r = FileCanBeWritten(p.c_str());
    bool asked = shown == std::vector<std::string>{"3:File " + p + " exits. Do you want to overwrite?"};
    answer = 1;
    bool yes = FileCanBeWritten(p.c_str());
    return !r && asked && yes ? 7 : 1;
  });
  chmod(dir_.path.c_str(), 0700);
  chmod(p.c_str(), 0600);
  EXPECT_EQ(status, 7);
  EXPECT_EQ(Slurp(p), "precious");
}

TEST_F(FileHandle, HeadlessQuestionsAnswerYes) {
  ErrorMessageSetHandler(nullptr);
  std::string p = Path("old.cnf");
  Spit(p, "precious");
  EXPECT_TRUE(FileCanBeWritten(p.c_str()));
  EXPECT_EQ(ErrorMessage(MESSAGE_QUESTION, "Really?"), 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ErrorMessage(MESSAGE_ACKNOWLEDGE, "Cannot read file x."), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot read file x.\n");
  EXPECT_EXIT(ErrorMessage(2, "?"), testing::ExitedWithCode(255), "Internal error: unknown message type!");
}

}  // namespace

// -- The owner convention -------------------------------------------------

// An owner privately derived from the handle, reached from the plain
// callbacks through a file-static pointer set around each read and write.
class Counter;
Counter* rp = nullptr;
int Counter_Read();
void Counter_Write();

class Counter : private Qel_File {
 public:
  explicit Counter(const std::string& path)
      : Qel_File(path.c_str(), KIND_CONFIGURATION, Counter_Read, Counter_Write) {}
  int Read() {
    if (!ReadHeader(KIND_CONFIGURATION)) return 0;
    value = GetInt();
    return TokenErrorPeek() == 0;
  }
  void Write() const { PutInt(value); }
  int Load() {
    rp = this;
    int r = OpenAndRead();
    rp = nullptr;
    return r;
  }
  int Store() {
    rp = this;
    int r = OpenAndWrite();
    rp = nullptr;
    return r;
  }
  unsigned Crc() const { return crc; }
  int value = 0;
};
int Counter_Read() { return rp->Read(); }
void Counter_Write() { rp->Write(); }

TEST_F(FileHandle, OwnersReachTheirObjectThroughTheirPointer) {
  Counter a(Path("count.cnf")), b(Path("count.cnf"));
  a.value = 31;
  EXPECT_EQ(a.Store(), 1);
  EXPECT_EQ(rp, nullptr);
  EXPECT_EQ(b.Load(), 1);
  EXPECT_EQ(b.value, 31);
  EXPECT_NE(b.Crc(), 0u);
  EXPECT_EQ(a.value, 31);
}

TEST_F(FileHandle, FileInAMissingDirectoryCannotBeWritten) {
  std::string p = Path("no/such/qz.cnf");
  Qel_File f(p.c_str(), KIND_CONFIGURATION, nullptr, WriteNothing);
  EXPECT_EQ(f.OpenAndWrite(), 0);
  EXPECT_EQ(f.OpenToWrite(), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"1:Cannot write file " + p + ".", "1:Cannot write file " + p + "."}));
  EXPECT_EQ(f.state, 0);
  EXPECT_EQ(f.index, -1);
  EXPECT_EQ(Listing(dir_.path), std::vector<std::string>{});
  // A directory is no file to write either.
  shown.clear();
  Qel_File d(dir_.path.c_str(), KIND_CONFIGURATION, nullptr, WriteNothing);
  EXPECT_EQ(d.OpenAndWrite(), 0);
  EXPECT_EQ(shown, std::vector<std::string>{"1:Cannot write file " + dir_.path + "."});
}

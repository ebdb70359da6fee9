// Batch runs (tavro -r -s in a child process, its standard output and
// error on pipes drained by threads) against the names their outputs are
// given and the limits they run under: results through a descriptor name
// or a FIFO reach their reader; an unprivileged user's result that may not
// be written is refused; a file-size limit fails the run, not the
// program; control bytes of an input file never reach the terminal or the
// log raw; a shell that cannot start is told apart from a command's 127.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/shell/tavro_testing.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string kScript = "kolvarinthe version 2 script ascii\n";
const std::string kConfig = "kolvarinthe version 2 configuration ascii\n";
// One small building, one transmitter, four receivers: a ray-path file of
// some 2 kB (line of sight and the building's corners).
const std::string kScene =
    "kolvarinthe version 2 scene ascii\nnumber 1\n"
    "flattop { number 4 point -301 299 point -299 299 point -299 301 point -301 301 "
    "height 10 material 0 }\nend\n";
const std::string kSets =
    "los on\ntransmitter list 1 point 50 50 height 10 end\n"
    "receiver grid size 2 2 xmin -1 xmax 1 ymin -1 ymax 1 height 1.5 end\n";
constexpr uid_t kNobody = 65534;

struct Outcome {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

// Everything from a descriptor until its last writer closes it.
std::string Drain(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  close(fd);
  return text;
}

// tavro -r -s `script` in `dir`; `before_exec` runs in the child just
// before the program starts (limits, another user).
Outcome Tavro(const fs::path& dir, const std::string& script, const std::function<void()>& before_exec = {}) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const std::string program = KOLV_TAVRO_PROGRAM;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    if (before_exec) before_exec();
    char asan[] = "ASAN_OPTIONS=detect_leaks=0";
    char* envp[] = {asan, nullptr};
    char r[] = "-r", s[] = "-s";
    char* argv[] = {const_cast<char*>(program.c_str()), r, s, const_cast<char*>(script.c_str()), nullptr};
    execve(argv[0], argv, envp);
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Outcome o;
  std::thread reader([&] { o.out = Drain(out[0]); });
  o.err = Drain(err[0]);
  reader.join();
  int st = 0;
  waitpid(pid, &st, 0);
  o.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return o;
}

// Becomes user "nobody" when run by root (the tests' usual user), so that
// file modes count; an ordinary user stays itself.
void Unprivileged() {
  if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(125);
}

class BatchOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kolv_outputs_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::permissions(dir_, fs::perms(0755));
    Write("scene.dat", kScene);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // The script of `commands` after loading the scene and `config`.
  Outcome RunOn(const std::string& config, const std::string& commands,
                const std::function<void()>& before_exec = {}) const {
    Write("run.cnf", kConfig + config + "end\n");
    Write("run.rts", kScript + "load environment \"scene.dat\"\nload configuration \"run.cnf\"\n" + commands +
                         "end\n");
    return Tavro(dir_, "run.rts", before_exec);
  }
  std::vector<std::string> Entries(const fs::path& dir) const {
    std::vector<std::string> v;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) v.push_back(e.path().filename());
    std::sort(v.begin(), v.end());
    return v;
  }
  std::vector<std::string> Entries() const { return Entries(dir_); }

  fs::path dir_;
};

const std::string kPathHeader = "kolvarinthe version 2 path ascii \n";

// A result named by a descriptor (the program's standard output, a pipe
// here, as in `tavro -r -s s.rts | wc -c`) or by a FIFO reaches its
// reader whole; nothing is created beside the name.
TEST_F(BatchOutputs, ResultsNamedByADescriptorOrAFifoReachTheirReader) {
  for (const std::string name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "out.fifo"}) {
    SCOPED_TRACE(name);
    const bool fifo = name == "out.fifo";
    struct stat st;
    if (!fifo && lstat(name.c_str(), &st) != 0) {
      ADD_FAILURE() << "this system has no " << name;  // the program would make it a file
      continue;
    }
    std::string through_fifo;
    std::thread reader;
    if (fifo) {
      ASSERT_EQ(mkfifo((dir_ / name).c_str(), 0644), 0);
      reader = std::thread([&] { through_fifo = Drain(open((dir_ / name).c_str(), O_RDONLY)); });
    }
    const Outcome r = RunOn("file name path \"" + name + "\"\n" + kSets, "run path\n");
    if (fifo) {
      if (r.status != 0) close(open((dir_ / name).c_str(), O_WRONLY | O_NONBLOCK));
      reader.join();
    }
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string& result = fifo ? through_fifo : r.out;
    EXPECT_THAT(result, HasSubstr(kPathHeader));
    EXPECT_EQ(result.substr(std::min(result.size(), result.size() - 6)), "\nend \n");
    EXPECT_EQ(Entries(), fifo ? (std::vector<std::string>{"out.fifo", "run.cnf", "run.rts", "scene.dat"})
                              : (std::vector<std::string>{"run.cnf", "run.rts", "scene.dat"}));
    if (fifo) fs::remove(dir_ / name);
  }
}

// As an unprivileged user: a result file the user may not write, or whose
// replacement its folder forbids, is refused before the run with "Cannot
// write file <name>."; the batch fails, the file stays as it was, the
// script goes on.
TEST_F(BatchOutputs, ResultsTheUserMayNotWriteAreRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of two users";
  struct Case {
    const char* what;
    const char* folder;  // below the test's folder
    mode_t folder_mode;
    uid_t folder_owner;
    uid_t file_owner;
    mode_t file_mode;
    const char* run;
    const char* file;
  };
  const Case cases[] = {
      {"own write-protected ray-path file", "paths", 0755, kNobody, kNobody, 0444, "run path", "qz.pth"},
      {"own write-protected power file", "powers", 0755, kNobody, kNobody, 0444, "run power", "qz.vol"},
      {"another's file in an open folder", "open", 0777, 0, 0, 0644, "run path", "qz.pth"},
      {"another's open file in a sticky folder", "sticky", 01777, 0, 0, 0666, "run path", "qz.pth"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir_ / c.folder;
    fs::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), c.folder_owner, c.folder_owner), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folder_mode), 0);
    const fs::path file = folder / c.file;
    std::ofstream(file) << "earlier run\n";
    ASSERT_EQ(chown(file.c_str(), c.file_owner, c.file_owner), 0);
    ASSERT_EQ(chmod(file.c_str(), c.file_mode), 0);
    const std::string name = std::string(c.folder) + "/" + c.file;
    const Outcome r = RunOn("file name path \"" + name + "\"\nfile name voltage \"" + name + "\"\n" + kSets,
                            std::string(c.run) + "\nrun system \"echo next\"\n", Unprivileged);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("Cannot write file " + name + ".\n"));
    EXPECT_THAT(r.out, HasSubstr("next\n"));
    EXPECT_EQ(tavrotest::Slurp(file), "earlier run\n");
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.file_owner);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{c.file});
  }
}

// A file-size limit (`ulimit -f`) with SIGXFSZ at its default: a result
// that exceeds it fails with its file and the reason at its close, leaves
// neither the file nor a temporary, and the script goes on to fail the
// batch with status 1 (the program is not killed by the signal).
TEST_F(BatchOutputs, AFileSizeLimitFailsTheRunNotTheProgram) {
  const Outcome whole = RunOn(kSets, "run path\n");
  ASSERT_EQ(whole.status, 0) << whole.err;
  const auto size = fs::file_size(dir_ / "qz.pth");
  ASSERT_LT(size, 65536u) << "the run must fail at the close, within the stream's buffer";
  fs::remove(dir_ / "qz.pth");
  const rlim_t limit = size / 2;
  const Outcome r = RunOn(kSets, "run path\nrun system \"touch next\"\n", [limit] {
    signal(SIGXFSZ, SIG_DFL);
    struct rlimit l;
    l.rlim_cur = l.rlim_max = limit;
    setrlimit(RLIMIT_FSIZE, &l);
  });
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_THAT(r.err, HasSubstr("cannot write qz.pth: File too large\n"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"next", "run.cnf", "run.rts", "scene.dat"}));
}

// An environment file whose first token holds a terminal's clear-screen
// sequence and a title sequence: the message that quotes the token shows
// the control characters escaped, on the terminal and in the log file.
TEST_F(BatchOutputs, ControlBytesOfInputAreShownEscaped) {
  Write("evil.dat", "\x1b[2J\x1b]0;owned\x07 version 2 scene ascii\nend\n");
  const std::string quoted = "Line 1: Unexpected token <\\033[2j\\033]0;owned\\007> in file evil.dat.\n";
  for (bool logged : {false, true}) {
    SCOPED_TRACE(logged ? "log file" : "terminal");
    const std::string log = logged ? "file name log \"run.log\"\nwrite log on\n" : "";
    Write("run.cnf", kConfig + log + "end\n");
    Write("run.rts", kScript + "load configuration \"run.cnf\"\nload environment \"evil.dat\"\nend\n");
    const Outcome r = Tavro(dir_, "run.rts");
    EXPECT_EQ(r.status, 1);
    const std::string text = logged ? tavrotest::Slurp(dir_ / "run.log") : r.err;
    EXPECT_THAT(text, HasSubstr(quoted));
    for (const std::string* s : {&r.out, &r.err, &text})
      EXPECT_TRUE(std::none_of(s->begin(), s->end(), [](char c) { return c != '\n' && (unsigned char)c < 0x20; }))
          << *s;
  }
}

// `run system`: a command that answers 127 (as the shell does for a
// command it cannot find) is a failed command with its status; a shell
// that cannot be started at all (no process may be made: RLIMIT_NPROC 0
// for an unprivileged user) says so.  Both fail the batch; the script goes
// on.
TEST_F(BatchOutputs, ASystemCommandThatCannotStartIsToldApartFromStatus127) {
  struct Case {
    const char* command;
    bool no_process;
    const char* message;
  };
  const Case cases[] = {
      {"exit 127", false, "Command failed with status 127: exit 127\n"},
      {"no-such-command-of-kolvarinthe", false, "Command failed with status 127: no-such-command-of-kolvarinthe\n"},
      {"true", true, "Command not started: true\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Write("sys.rts", kScript + "run system \"" + c.command + "\"\nload configuration \"none.cnf\"\nend\n");
    const Outcome r = Tavro(dir_, "sys.rts", [&] {
      if (!c.no_process) return;
      Unprivileged();
      struct rlimit none;
      none.rlim_cur = none.rlim_max = 0;
      setrlimit(RLIMIT_NPROC, &none);
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr(c.message));
    EXPECT_THAT(r.err, HasSubstr("Could not read configuration file <none.cnf>"));  // the next command ran
    if (c.no_process) {
      EXPECT_THAT(r.err, Not(HasSubstr("status 127")));
    }
  }
}

}  // namespace

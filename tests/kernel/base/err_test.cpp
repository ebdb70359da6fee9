#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/base/err.h"

namespace {

// The text as a regular expression matching exactly itself.
std::string Lit(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::strchr("\\^$.|?*+()[]{}", c)) out += '\\';
    out += c;
  }
  return out;
}
std::string Exactly(const std::string& text) { return "^" + Lit(text) + "$"; }

const std::string kUserFatal = "ZU FATAL reason: program to exit with user failure.\n";
const std::string kSystemFatal = "ZU FATAL reason: program to exit with system failure.\n";
// ctime's form: "Thu Dec 17 02:13:05 2026"
const std::string kTime = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}";
const std::string kOpening = "\nstarting zu logging: " + kTime + "\n\n";
const std::string kClosing = "\nfinishing zu logging: " + kTime + "\n\n";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string TempPath(const char* stem) {
  std::string path = testing::TempDir() + stem + "_XXXXXX";
  int fd = mkstemp(path.data());
  EXPECT_GE(fd, 0);
  close(fd);
  return path;
}

bool Matches(const std::string& text, const std::string& pattern) {
  return std::regex_match(text, std::regex(pattern));
}

class ErrTest : public testing::Test {
 protected:
  void SetUp() override { ErrorFinish(); }
  void TearDown() override { ErrorFinish(); }
};

using ErrDeathTest = ErrTest;

TEST_F(ErrTest, NoSinkDropsLevels1And3) {
  testing::internal::CaptureStderr();
  ZuErrorHandler(ERR_WARNING, "Line %d: dropped", 3);
  errno = ENOENT;
  ZuErrorHandler(ERR_SYSTEM, "dropped too");
  ErrorInit(1, ERR_SINK_FILE, -1, nullptr);   // a null file switches nothing on
  ErrorInit(3, ERR_SINK_STDERR, -1, nullptr);  // an unknown mode changes nothing
  ZuErrorHandler(ERR_WARNING, "still dropped");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The observer sees the level-3 texts as the sinks get them, also with
// no sink on, and nothing of the other levels.
TEST_F(ErrTest, ObserverSeesEveryWarningText) {
  static std::vector<std::string> seen;
  seen.clear();
  const ErrorObserver before = ErrorSetObserver([](const char* text) { seen.push_back(text); });
  EXPECT_EQ(before, nullptr);
  testing::internal::CaptureStderr();
  ZuErrorHandler(ERR_WARNING, "Line %d: Unexpected token <%s> in file %s.", 10, "point", "a.dat");
  errno = ENOENT;
  ZuErrorHandler(ERR_SYSTEM, "open brel.dat");
  ZuErrorHandler(ERR_WARNING, "%s", std::string(200, 'x').c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ErrorSetObserver(before);
  ZuErrorHandler(ERR_WARNING, "not seen");
  EXPECT_EQ(seen, (std::vector<std::string>{"Line 10: Unexpected token <point> in file a.dat.",
                                            std::string(79, 'x')}));
}

TEST_F(ErrTest, MessageTextOnStandardError) {
  struct Case { int level; std::string arg; int err; std::string out; };
  const std::string a75(75, 'a'), a78(78, 'a'), a79(79, 'a');
  const Case cases[] = {
      {ERR_WARNING, std::string(200, 'x'), 0, std::string(79, 'x')},
      {ERR_SYSTEM, "open brel.dat", ENOENT, "open brel.dat: No such file or directory"},
      {ERR_SYSTEM, a79, ENOENT, a79},
      {ERR_SYSTEM, std::string(120, 'a'), EACCES, a79},
      {ERR_SYSTEM, a75, ENOENT, a75 + ": No"},
      {ERR_SYSTEM, a78, ENOENT, a78 + ":"},
      {ERR_WARNING, "file %s%d%%.dat", 0, "file %s%d%%.dat"},
  };
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    errno = c.err;
    ZuErrorHandler(c.level, "%s", c.arg.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.out + "\n") << c.arg;
  }
}

// Input quoted in a message may hold any byte: control characters are
// shown as a backslash and three octal digits in every sink (here
// standard error, the log file and the observer), so that a token cannot
// clear the terminal or set its title.  UTF-8 text stays as it is, a C1
// control in UTF-8 is escaped byte by byte, and the 79-character cut never
// splits an escape.
TEST_F(ErrTest, ControlCharactersAreShownEscapedInEverySink) {
  struct Case {
    std::string raw, shown;
  };
  const std::string a75(75, 'a'), a78(78, 'a');
  const Case cases[] = {
      {"Line 1: Unexpected token <\x1b[2J\x1b]0;owned\x07> in file e.dat.",
       "Line 1: Unexpected token <\\033[2J\\033]0;owned\\007> in file e.dat."},
      {"tab\there\nline\rfeed\x7f", "tab\\011here\\012line\\015feed\\177"},
      {"csi \xc2\x9b" "2J", "csi \\302\\2332J"},
      {"caf\xc3\xa9 \xc5\x99", "caf\xc3\xa9 \xc5\x99"},
      {a75 + "\x1b", a75 + "\\033"},
      {a78 + "\x1b", a78},
  };
  static std::vector<std::string> seen;
  seen.clear();
  const ErrorObserver before = ErrorSetObserver([](const char* text) { seen.push_back(text); });
  const std::string path = TempPath("err_escape");
  ErrorInit(1, ERR_SINK_STDERR | ERR_SINK_FILE, -1, fopen(path.c_str(), "a"));
  std::string logged;
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    ZuErrorHandler(ERR_WARNING, "%s", c.raw.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.shown + "\n") << c.raw;
    logged += c.shown + "\n";
  }
  ErrorSetObserver(before);
  ErrorFinish();
  EXPECT_TRUE(Matches(ReadFile(path), kOpening + Lit(logged) + kClosing)) << ReadFile(path);
  std::vector<std::string> shown;
  for (const Case& c : cases) shown.push_back(c.shown);
  EXPECT_EQ(seen, shown);
  unlink(path.c_str());
}

TEST_F(ErrDeathTest, FatalLevelsEndWithStatus255) {
  // No sink on: only the fatal line.
  EXPECT_EXIT(ZuErrorHandler(ERR_FATAL, "in PopToken(): nothing to pop?"),
              testing::ExitedWithCode(255), Exactly(kUserFatal));
  EXPECT_EXIT(ZuErrorHandler(ERR_SYSTEM_FATAL, "lost"), testing::ExitedWithCode(255),
              Exactly(kSystemFatal));
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  EXPECT_EXIT(ZuErrorHandler(ERR_FATAL, "in PopToken(): nothing to pop?"),
              testing::ExitedWithCode(255),
              Exactly("in PopToken(): nothing to pop?\n" + kUserFatal));
  EXPECT_EXIT((errno = EACCES, ZuErrorHandler(ERR_SYSTEM_FATAL, "open %s", "qz.log")),
              testing::ExitedWithCode(255),
              Exactly("open qz.log: Permission denied\n" + kSystemFatal));
}

TEST_F(ErrTest, LogFileFramingAndFlush) {
  const std::string path = TempPath("err_log");
  FILE* f = fopen(path.c_str(), "a");
  ASSERT_NE(f, nullptr);
  testing::internal::CaptureStderr();
  ErrorInit(1, ERR_SINK_FILE, -1, f);
  ZuErrorHandler(ERR_WARNING, "Line %d: %s", 12, "unexpected token");
  // flushed after every message: complete before the file is closed
  EXPECT_TRUE(Matches(ReadFile(path), kOpening + "Line 12: unexpected token\n"));
  ErrorFinish();
  const std::string closed = ReadFile(path);
  EXPECT_TRUE(Matches(closed, kOpening + "Line 12: unexpected token\n" + kClosing)) << closed;
  ErrorFinish();
  ZuErrorHandler(ERR_WARNING, "after finish");
  EXPECT_EQ(ReadFile(path), closed);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  unlink(path.c_str());
}

TEST_F(ErrTest, CloseFileAndReplacedFileGetClosingLine) {
  const std::string p1 = TempPath("err_log1"), p2 = TempPath("err_log2");
  ErrorInit(1, ERR_SINK_FILE | ERR_SINK_STDERR, -1, fopen(p1.c_str(), "a"));
  ErrorInit(1, ERR_SINK_FILE, -1, fopen(p2.c_str(), "a"));
  EXPECT_TRUE(Matches(ReadFile(p1), kOpening + kClosing));
  testing::internal::CaptureStderr();
  ZuErrorHandler(ERR_WARNING, "one");
  ErrorCloseFile();
  EXPECT_TRUE(Matches(ReadFile(p2), kOpening + "one\n" + kClosing));
  // the bits stay: standard error still gets messages, the closed file none
  ZuErrorHandler(ERR_WARNING, "two");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "one\ntwo\n");
  EXPECT_TRUE(Matches(ReadFile(p2), kOpening + "one\n" + kClosing));
  unlink(p1.c_str());
  unlink(p2.c_str());
}

// Log file, error socket and standard error all written into one file, so
// the file shows the order of the sinks; the first message carries '%',
// the second is too long for any sink.
TEST_F(ErrTest, SinksInOrderWithLiteralPercent) {
  const std::string path = TempPath("err_order");
  int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_APPEND);
  ASSERT_GE(fd, 0);
  FILE* log = fdopen(dup(fd), "a");
  int sock = dup(fd);
  int saved = dup(2);
  fflush(stderr);
  dup2(fd, 2);
  ErrorInit(1, ERR_SINK_STDERR | ERR_SINK_SYSLOG | ERR_SINK_FILE | ERR_SINK_SOCKET, sock, log);
  ZuErrorHandler(ERR_WARNING, "reading %s", "a%d%s.dat");
  const std::string longer(200, 'y');
  ZuErrorHandler(ERR_WARNING, "%s", longer.c_str());  // every sink gets the first 79
  ErrorFinish();
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(sock);
  close(fd);
  const std::string msg = "reading a%d%s.dat";
  const std::string cut(79, 'y');
  const std::string body = msg + "\n{D,S,00,00," + msg + "}" + msg + "\n" + cut +
                           "\n{D,S,00,00," + cut + "}" + cut + "\n";
  const std::string text = ReadFile(path);
  EXPECT_TRUE(Matches(text, kOpening + Lit(body) + kClosing)) << text;
  unlink(path.c_str());
}

TEST_F(ErrTest, SocketSinkFramesAndDropsClosedPeer) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  auto old = signal(SIGPIPE, SIG_IGN);
  ErrorInit(1, ERR_SINK_SOCKET | ERR_SINK_STDERR, sv[0], nullptr);
  testing::internal::CaptureStderr();
  ZuErrorHandler(ERR_WARNING, "hello %d", 5);
  char buf[64] = {};
  ssize_t n = recv(sv[1], buf, sizeof buf - 1, MSG_DONTWAIT);
  EXPECT_EQ(std::string(buf, n > 0 ? size_t(n) : 0), "{D,S,00,00,hello 5}");
  close(sv[1]);
  ZuErrorHandler(ERR_WARNING, "again");
  ZuErrorHandler(ERR_WARNING, "third");  // socket dropped: no second warning
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "hello 5\nZU WARNING: broken pipe on error socket, resetting ...\nagain\nthird\n");
  close(sv[0]);

  int bad = 1000;
  ASSERT_EQ(fcntl(bad, F_GETFD), -1);
  ErrorInit(1, ERR_SINK_SOCKET, bad, nullptr);
  testing::internal::CaptureStderr();
  ZuErrorHandler(ERR_WARNING, "lost");
  ZuErrorHandler(ERR_WARNING, "next");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ZU WARNING: removed file descriptor on error socket, resetting ...\nlost\nnext\n");
  signal(SIGPIPE, old);
}

// A peer that never reads: the wait ends after 2 seconds without the
// socket becoming writable, which is fatal.
TEST_F(ErrDeathTest, SocketThatStaysFullIsFatal) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  fcntl(sv[0], F_SETFL, O_NONBLOCK);
  char chunk[4096] = {};
  while (write(sv[0], chunk, sizeof chunk) > 0) {
  }
  ErrorInit(1, ERR_SINK_SOCKET, sv[0], nullptr);
  EXPECT_EXIT(ZuErrorHandler(ERR_WARNING, "stuck"), testing::ExitedWithCode(255),
              Exactly("caller 1, errno 0\nError: Success\n"
                      "ZU FATAL reason: internal error, unexpected errno?\n"));
  ErrorFinish();
  close(sv[0]);
  close(sv[1]);
}

TEST_F(ErrDeathTest, LogFileWriteFailureIsFatal) {
  EXPECT_EXIT(ErrorInit(1, ERR_SINK_FILE, -1, fopen("/dev/full", "a")),
              testing::ExitedWithCode(255),
              Exactly("ZU FATAL reason: internal error, write fail on file?\n"));
}

void EarlierHandler() { fputs("earlier handler ran\n", stderr); }
void FatalHandler() { ZuErrorHandler(ERR_FATAL, "in FatalHandler(): broken?"); }

// A fatal error inside an exit handler ends the process there, without a
// second exit: the handlers registered before it no longer run.
TEST_F(ErrDeathTest, FatalInsideExitHandler) {
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  EXPECT_EXIT(
      {
        atexit(EarlierHandler);
        atexit(FatalHandler);
        ErrorExitGuard();
        exit(0);
      },
      testing::ExitedWithCode(255), Exactly("in FatalHandler(): broken?\n" + kUserFatal));
  EXPECT_EXIT(
      {
        atexit(EarlierHandler);
        atexit(FatalHandler);
        ZuErrorHandler(ERR_FATAL, "in Main(): broken?");
      },
      testing::ExitedWithCode(255),
      Exactly("in Main(): broken?\n" + kUserFatal + "in FatalHandler(): broken?\n" + kUserFatal));
}

}  // namespace

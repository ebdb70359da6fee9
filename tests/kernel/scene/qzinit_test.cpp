// Kernel start-up and shut-down.  Every case runs in a process of its own
// (ctest starts one per test), since the kernel starts once per process.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>

#include "kernel/base/err.h"
#include "kernel/base/sym.h"
#include "kernel/base/token.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/qzinit.h"
#include "kernel/scene/receiver.h"
#include "scene_testing.h"

TEST(QZInit, StartsAnEmptyKernel) {
  QZInit(ERR_SINK_STDERR, 4);
  ASSERT_NE(pcity, nullptr);
  EXPECT_EQ(pcity->xmin, 0.0);
  EXPECT_EQ(pcity->xmax, 1.0);
  EXPECT_EQ(pcity->ymin, 0.0);
  EXPECT_EQ(pcity->ymax, 1.0);
  EXPECT_EQ(emitter, nullptr);
  EXPECT_EQ(receiver, nullptr);
  EXPECT_EQ(ZuHaveMemory(), 1);
  EXPECT_EQ(SymbolPoolExists(), 1);
  ExpectInitialRunRecords();
  EXPECT_EQ(pcity->entities, nullptr);
  EXPECT_EQ(pcity->maxheight, -DBL_MAX);
  EXPECT_EQ(pcity->minheight, DBL_MAX);
  // four token files open at once, each in its own slot
  FILE* files[4];
  for (int i = 0; i < 4; ++i) {
    files[i] = tmpfile();
    ASSERT_NE(files[i], nullptr);
    TokenSetOut(i, files[i], "slot");
    EXPECT_EQ(TokenGetCurrentOut(), i);
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(TokenGetOut(i), files[i]);
    fclose(files[i]);
  }
  QZFinish();
  EXPECT_EQ(pcity, nullptr);
  EXPECT_EQ(ZuHaveMemory(), 0);
  EXPECT_EQ(SymbolPoolExists(), 0);
}

// The exit handlers run after QZFinish released everything: a second
// release of anything would show up under the sanitizers or as a crash.
TEST(QZInit, FinishThenExitReleasesNothingTwice) {
  EXPECT_EXIT(
      {
        QZInit(ERR_SINK_STDERR, 4);
        QZFinish();
        QZInit(ERR_SINK_STDERR, 4);  // a restart after a finish works
        QZFinish();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^$");
}

// A fatal error right after start-up runs the exit handlers, which release
// the kernel once; only the fatal line reaches standard error.
TEST(QZInit, FatalErrorAfterStartUpEndsCleanly) {
  EXPECT_EXIT(
      {
        QZInit(ERR_SINK_STDERR, 4);
        ZuErrorHandler(ERR_FATAL, "in Test(): broken?");
      },
      ::testing::ExitedWithCode(255),
      "^in Test\\(\\): broken\\?\nZU FATAL reason: program to exit with user failure.\n$");
}

#if defined(__SANITIZE_ADDRESS__)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "kernel/scene/engine/obj.h"
#include "kernel/scene/engine/robj.h"
#include "kernel/scene/engine/subdiv.h"
#include "kernel/scene/engine/trace.h"

extern char** environ;

namespace {

// Start-up, a few traces through crowns (so that the engine's node pools
// and traversal lists fill), the scene released again.
void TraceThroughCrowns() {
  QZInit(ERR_SINK_STDERR, 4);
  TDMacro* m = CreateMacro();
  m->head = CreateUnivers();
  for (int k = 0; k < 40; ++k) {
    TDObject* o = CreateObject(nullptr);
    TDVector3 c{3.0 * k, 0, 0};
    RdSphere(o, &c, 1);
    o->type = RAYO_PASS;
    UniversInsert(m->head, o);
  }
  PrepPlaneTraversal(m);
  for (int i = 0; i < 5; ++i) {
    TDRay r{{-5, 0.1 * i, 0}, {1, 0, 0}, DBL_MAX, 1};
    TDHit hit{0, 0, nullptr};
    TraceRay(m, &r, &hit);
  }
  PostPlaneTraversal(m);
}

// Runs this test program again for one case with leak detection on; the
// answer is its exit status (0 when nothing leaked).
int RunWithLeakCheck(const char* test) {
  std::string filter = std::string("--gtest_filter=") + test;
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  self[n] = '\0';
  std::vector<std::string> env = {"ASAN_OPTIONS=detect_leaks=1", "KOLV_LEAK_CHILD=1"};
  for (char** e = environ; *e; ++e)
    if (strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  char* argv[] = {self, filter.data(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

bool LeakChild() { return getenv("KOLV_LEAK_CHILD") != nullptr; }

}  // namespace

// Bodies run only inside the leak-checked child.
TEST(QZInitLeakChild, FinishAndRestartCycles) {
  if (!LeakChild()) GTEST_SKIP() << "runs under QZInit.NothingLeaks";
  for (int cycle = 0; cycle < 3; ++cycle) {
    TraceThroughCrowns();
    QZFinish();
  }
}

TEST(QZInitLeakChild, ExitWithoutFinish) {
  if (!LeakChild()) GTEST_SKIP() << "runs under QZInit.NothingLeaks";
  TraceThroughCrowns();
  std::exit(0);  // the exit handler releases the kernel
}

// Finish-and-restart cycles and an exit without QZFinish leave nothing
// allocated: the engine's node pools and free lists go with the kernel.
TEST(QZInit, NothingLeaks) {
  if (LeakChild()) GTEST_SKIP();
  EXPECT_EQ(RunWithLeakCheck("QZInitLeakChild.FinishAndRestartCycles"), 0);
  EXPECT_EQ(RunWithLeakCheck("QZInitLeakChild.ExitWithoutFinish"), 0);
}
#endif

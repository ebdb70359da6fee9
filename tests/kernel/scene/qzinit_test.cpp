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
#include "scene_test_util.h"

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

// Shared pieces of the container tests: a fixture that owns the item free
// list, and a death-test check for fatal internal errors.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/zumem.h"

// Every test starts on an initialised allocator and hands the item free list
// back when it ends, as the kernel shut-down does: no recycled item outlives
// the test, even when a later test destroys and restarts the allocator.
class ContainerTest : public ::testing::Test {
 protected:
  void SetUp() override { ZuMemoryInit(); }
  void TearDown() override { ItemGarbageDestroy(); }
};

// A call must end the process through the fatal internal error level with
// exactly the given message on standard error.

// The message as a POSIX extended regex matching only itself.
inline std::string RegexLiteral(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// The whole standard error of a level-4 report of `message`.
inline std::string FatalStderr(const std::string& message) {
  return "^" + RegexLiteral(message + "\nZU FATAL reason: program to exit with user failure.\n") + "$";
}

#define EXPECT_FATAL(statement, message)                            \
  EXPECT_EXIT(                                                      \
      {                                                             \
        ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);                 \
        statement;                                                  \
      },                                                            \
      ::testing::ExitedWithCode(255), FatalStderr(message))

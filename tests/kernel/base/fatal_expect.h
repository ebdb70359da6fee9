// Death-test helper: a call must end the process through the fatal internal
// error level with exactly the given message on standard error.
#pragma once
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "kernel/base/err.h"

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

// The result windows' export refusals checked as one table: each refused or
// failed export shows its one message and leaves the directory it runs in as
// it was, byte for byte, with no temporary file.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/framework_testing.h"
#include "tests/app/results/gui/results_testing.h"

namespace results_test {

// Runs in a directory while it lives, then goes back to where it was.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) {
    EXPECT_NE(getcwd(back_, sizeof back_), nullptr);
    EXPECT_EQ(chdir(dir.c_str()), 0) << dir;
  }
  ~InDirectory() { EXPECT_EQ(chdir(back_), 0) << back_; }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  char back_[4096] = "";
};

// An export that must fail: from `input` in `format` to `output`, with the
// one message it shows.
struct ExportRefusal {
  const char* what;
  std::string input, output;
  int format;
  std::string message;
};

// Runs each case's export through `write(input, format, output)` from
// inside `dir` and checks that it fails with its message, and that every
// file in `dir` keeps its bytes and nothing is added or removed.
inline void ExpectExportRefusals(
    const std::string& dir, const std::vector<ExportRefusal>& cases,
    const std::function<bool(const std::string&, int, const std::string&)>& write) {
  InDirectory in(dir);
  const std::vector<std::string> names = Entries(dir);
  std::map<std::string, std::string> before;
  for (const std::string& n : names) before[n] = Slurp(dir + "/" + n);
  for (const ExportRefusal& k : cases) {
    MessageLog log;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(write(k.input, k.format, k.output)) << k.what;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.Texts(), std::vector<std::string>{k.message}) << k.what;
    for (const auto& [n, bytes] : before) EXPECT_EQ(Slurp(dir + "/" + n), bytes) << k.what << ": " << n;
    EXPECT_EQ(Entries(dir), names) << k.what;
  }
}

}  // namespace results_test

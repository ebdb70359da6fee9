// The grid-window frame without a display: the environment stamp of a
// result file with its question, and what the window keeps as its CRC.
#include "app/results/gui/Qel_GridWin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/base/token.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/results/gui/results_testing.h"

namespace {

// The handler is a plain static function, so its reply and its record of questions are static too
// and must be reset before each case.
struct Answer {
  static inline std::vector<std::string> asked;
  static inline int yes = 1;
  // Only questions are recorded; other messages are answered with 1 and leave no trace in asked.
  static int Handler(int kind, const leda::string& text) {
    if (kind == MESSAGE_QUESTION) asked.push_back(text.cstring());
    return kind == MESSAGE_QUESTION ? yes : 1;
  }
};

TEST(GridWindowStamp, QuestionAndTheCrcKept) {
  AppKernelUp();
  const std::string question =
      "DOP file seems not to be computed with current environment.Do you want to continue?";
  // A differing stamp is kept only after a yes, or when no question is wanted; a no or an
  // unreadable stamp leaves the old CRC of 5. The bare 4294967295 is the largest 32-bit unsigned
  // value, so it must not pass through a signed int.
  struct Case {
    const char* text;
    unsigned crc;
    bool ask;
    int yes;
    bool read;
    unsigned crc_after;
    bool asked;
  } cases[] = {
      {"environment 77", 77, true, 1, true, 77, false},
      {"environment 77", 5, true, 1, true, 77, true},
      {"environment 77", 5, true, 0, false, 5, true},
      {"4294967295", 5, true, 1, true, 4294967295u, true},
      {"environment 77", 5, false, 0, true, 77, false},  // the binary form's way
      {"environment x", 5, true, 1, false, 5, false},
  };
  const ErrorMessageHandler old = ErrorMessageSetHandler(Answer::Handler);
  for (const Case& c : cases) {
    results_test::Cov w("none.dop", 2, false, c.crc);
    Answer::asked.clear();
    Answer::yes = c.yes;
    // ReadStamp takes no input argument, so the token input must be set up before the call.
    TokenInput in(c.text, "s.dop");
    testing::internal::CaptureStderr();
    EXPECT_EQ(w.ReadStamp("DOP file", c.ask), c.read) << c.text;
    testing::internal::GetCapturedStderr();
    TokenError();
    EXPECT_EQ(w.EnvironmentCrc(), c.crc_after) << c.text;
    EXPECT_EQ(Answer::asked, c.asked ? std::vector<std::string>{question}
                                     : std::vector<std::string>{})
        << c.text;
  }
  ErrorMessageSetHandler(old);
}

}  // namespace

// Every window test runs under a watchdog. A window test takes about a
// second; one still running after a minute waits for input that never came
// (a scripted click or key lost on the way). The watchdog fails the test
// with a message and ends the loop it waits in, so the run goes on instead
// of hanging until the harness kills the whole group.
#include <gtest/gtest.h>

#include <string>

#include "platform/leda/gui/gui_test.h"

namespace {

constexpr double kLimit = 60;  // seconds for a whole test
constexpr double kAgain = 5;   // for each later loop of a test already failed

class Watchdog : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override { leda::test::after(kLimit, Fire, this); }
  void OnTestEnd(const testing::TestInfo&) override { leda::test::cancel_after(Fire, this); }

 private:
  // Runs from inside the loop the test is blocked in.
  static void Fire(void* self) {
    const std::string did = leda::test::unblock();
    ADD_FAILURE() << "window test still waiting for input after " << kLimit
                  << " s (scripted input lost?); watchdog " << did;
    leda::test::after(kAgain, Fire, self);
  }
};

const bool registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
  return true;
}();

}  // namespace

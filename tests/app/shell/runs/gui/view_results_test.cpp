// The chosen time-series command's kind: only the menu's values 1 to 4
// have a chooser title; any other is a broken program, ended before any
// chooser opens.
#include <gtest/gtest.h>

#include "app/shell/runs/gui/view_results.h"
#include "tests/app/framework/app_testing.h"

TEST(ViewResultsKinds, TimeseriesFileOfAnotherKindIsFatal) {
  AppKernelUp();
  for (int kind : {0, 5, -1})
    EXPECT_EXIT(DiagTimeseriesFile(kind), testing::ExitedWithCode(255),
                "in DiagTimeseriesFile\\(\\): which\\?")
        << kind;
}

/*
 * Checks that the kernel's print routines write a decimal point while the process runs under a
 * locale with a decimal comma, and that this locale is still in force afterwards.
 */
#include <gtest/gtest.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include "kernel/base/c.h"
#include "kernel/base/cprint.h"
#include "kernel/base/m3.h"
#include "kernel/base/mX.h"
#include "kernel/base/v3.h"
#include "testsupport/comma_locale.h"

TEST(PrintCDeathTest, DecimalPointUnderACommaLocale) {
  const char* name = CommaLocale();
  if (!name) GTEST_SKIP() << "no locale with a decimal comma available";
  // Runs in the death test's child process, so the changed locale and the captured output never
  // reach the other tests. The exit status tells which step failed: 3 locale not set, 4 no comma
  // printed, 5 wrong text, 6 locale not restored.
  auto child = [name] {
    if (!setlocale(LC_ALL, name)) exit(3);
    char buf[16];
    snprintf(buf, sizeof buf, "%.1f", 1.5);
    if (strcmp(buf, "1,5") != 0) exit(4);  // the comma locale is really in force
    const TDComplex c = {1.5, -0.25};
    const TDVector3 v = {0.5, 2, -3};
    TDMatrix3 m;
    m3init2(0.5, m);
    const double x[2] = {0.125, -1};
    testing::internal::CaptureStdout();
    cprint1(&c);
    v3print1(&v);
    m3print1(m);
    mXprint1(2, 1, x);
    ZuPrintC("%g\n", 2.5);
    std::string out = testing::internal::GetCapturedStdout();
    const char* want =
        "       1.5      -0.25\n"
        "  0.500000   2.000000  -3.000000\n"
        "  0.500000   0.000000   0.000000\n  0.000000   0.500000   0.000000\n"
        "  0.000000   0.000000   0.500000\n"
        "  0.12500 -1.00000\n"
        "2.5\n";
    if (out != want) exit(5);
    snprintf(buf, sizeof buf, "%.1f", 1.5);
    exit(strcmp(buf, "1,5") == 0 ? 0 : 6);  // the caller's locale is back
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

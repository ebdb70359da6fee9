// Helpers of the result-window tests: voltage files made from their
// sections, and a power window whose reader can be run without a window.
#pragma once
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/results/gui/Qel_Cov.h"
#include "app/framework/Qel_Uidata.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/framework_testing.h"

namespace results_test {

inline const char kHead[] = "* Kolvarinthe v3.5.1 token file\nkolvarinthe version 2 voltage ascii\n";
inline const char kTx[] =
    "transmitter simple index 2 point 5 5 height 20 "
    "antenna isotropic vertical frequency 900 power 1 end\n";
// A 4 x 3 grid over (0, 0)-(30, 20): spacing 10 by 10.
inline const char kGrid43[] =
    "receiver grid size 4 3 xmin 0 xmax 30 ymin 0 ymax 20 height 1.5\n"
    "antenna isotropic vertical frequency 900 end end\n";

// Sample lines of (0, 0, power sum) from a list of power sums.
inline std::string Sums(std::initializer_list<double> sums) {
  std::string s;
  char buf[64];
  for (double p : sums) {
    snprintf(buf, sizeof buf, "0 0 %.17g\n", p);
    s += buf;
  }
  return s;
}

inline std::string VoltageFile(const std::string& tx, const std::string& rx,
                               const std::string& samples) {
  return std::string(kHead) + tx + rx + samples + "end\n";
}

// The kind-5 fixture: power sums by row from iy = 0.
inline std::string Fixture43() {
  return VoltageFile(kTx, kGrid43,
                     Sums({-1, 1e-12, 0, 1e-8, -1, 1e-9, 1e-10, 1e-11, -1, -1, -1, -1}));
}

// The date line of a column export.
inline const std::regex kDateLine("# file creation date: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d "
                                  "\\d\\d:\\d\\d:\\d\\d \\d{4}\n");

// The names in a directory, sorted ("." and ".." left out).
inline std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs a check that needs a directory it cannot write to: as root (who
// writes everywhere) in a child process that has given up root for an
// ordinary user.
inline void ExpectAsOrdinaryUser(const std::function<bool()>& run) {
  if (geteuid() != 0) {
    EXPECT_TRUE(run());
    return;
  }
  EXPECT_EXIT(
      {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        _exit(run() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// An export into a directory it may not write: refused with "Cannot write
// file <name>.", the file of that name there kept, nothing added.
// `write` exports into the name it is given.
inline void ExpectLockedDirectoryRefused(const std::string& dir, const std::string& leaf,
                                         const std::function<bool(const std::string&)>& write) {
  const std::string locked = dir + "/locked", out = locked + "/" + leaf;
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  Spit(out, "kept\n");
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  ExpectAsOrdinaryUser([&] {
    MessageLog log;
    const bool written = write(out);
    return !written && log.Texts() == std::vector<std::string>{"Cannot write file <" + out + ">."} &&
           Slurp(out) == "kept\n" && Entries(locked) == std::vector<std::string>{leaf};
  });
}

// The power window with the settings the fixtures assume: cut-off
// -240 dBm, thresholds -80 and -50 dBm, wall loss 6 dB.
struct Cov : Qel_Cov {
  Cov(const std::string& file, int map_kind, bool thresholds = false, unsigned stamp = 0)
      : Qel_Cov(file.c_str(), stamp, map_kind, -80, -50, 6, thresholds, true) {}
  using Qel_Cov::LegendApply;
  using Qel_Cov::ReadFile;
  using Qel_Cov::print_setup;
  using Qel_Cov::ReadStamp;
};

}  // namespace results_test

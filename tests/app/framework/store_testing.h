// Helpers of the settings-store tests: fresh kernel settings, a scratch
// directory, configuration texts written to files.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/framework/Qel_Uidata.h"
#include "kernel/scene/control.h"
#include "kernel/scene/ui.h"
#include "tests/app/framework/app_testing.h"

// The kernel settings as after start-up, and standard error as the one sink.
inline void FreshKernelSettings() {
  AppKernelUp();
  UiInit();
  ControlInit();
  TracecontrolInit(&tracecontrol);
  TokenSetPrecision(6);
}

// A directory of its own under the system's temporary directory, removed
// with everything in it.
class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/kolv_cnf_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~ScratchDir() {
    std::string cmd = "rm -rf '" + path_ + "'";
    if (system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
  }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& base) const { return path_ + "/" + base; }

 private:
  std::string path_;
};

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr const char* kHeader = "kolvarinthe version 2 configuration ascii\n";

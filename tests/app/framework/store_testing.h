// Helpers of the settings-store tests: fresh kernel settings and
// configuration texts written to files (in a TempDir).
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
#include "testsupport/temp_dir.h"

// The kernel settings as after start-up, and standard error as the one sink.
inline void FreshKernelSettings() {
  AppKernelUp();
  UiInit();
  ControlInit();
  TracecontrolInit(&tracecontrol);
  TokenSetPrecision(6);
}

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

// Environments written as text in the tests, read through the environment
// file reader as the application reads a file.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kernel/base/sym.h"
#include "kernel/base/token.h"
#include "kernel/scene/city.h"
#include "kernel/scene/file_read.h"
#include "tests/kernel/scene/scene_testing.h"

// Reads `body` (the lines after the header) into pcity; returns the
// reader's result.  What the reader reports goes to *messages when given.
inline int ReadCityText(const std::string& body, std::string* messages = nullptr) {
  SceneKernelUp();
  SymbolPoolDestroy();  // names of an earlier test's buildings
  SymbolPoolCreate();
  std::string text = "kolvarinthe version 2 scene ascii\n" + body + "end\n";
  FILE* f = tmpfile();
  fwrite(text.data(), 1, text.size(), f);
  rewind(f);
  TokenSetIn(0, f, "t.dat");
  testing::internal::CaptureStderr();
  int r = ReadTokenFile(ReadCityFile);
  std::string msg = testing::internal::GetCapturedStderr();
  if (messages) *messages = msg;
  TokenError();
  fclose(f);
  return r;
}

// A flattop line of the environment file.
inline std::string FlattopText(std::initializer_list<std::pair<double, double>> corners, double height,
                               double ground = 0.0) {
  std::string s = "flattop { number " + std::to_string(corners.size());
  for (auto [x, y] : corners) s += " point " + std::to_string(x) + " " + std::to_string(y);
  s += " height " + std::to_string(height);
  if (ground != 0.0) s += " ground " + std::to_string(ground);
  return s + " material 0 }\n";
}

// Loading an environment file as the program does: through a file handle
// with the kernel's reader, the CRC stamp kept in the record, then the
// derived structures.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "app/framework/Qel_File.h"
#include "kernel/propagation/quadtree.h"
#include "kernel/scene/city.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/qz_token.h"
#include "tests/app/framework/app_testing.h"

// A new temporary file holding `text`; its path (the caller removes it).
inline std::string TempFileWith(const std::string& text) {
  char path[] = "/tmp/kolv_domain_XXXXXX";
  FILE* f = fdopen(mkstemp(path), "w");
  fputs(text.c_str(), f);
  fclose(f);
  return path;
}

inline std::string ExamplePath(const char* file) {
  return std::string(KOLV_SOURCE_DIR) + "/examples/" + file;
}

// Loads the file into pcity; the handle's token CRC, or 0 on failure.
inline unsigned LoadEnvironmentFile(const std::string& path) {
  AppKernelUp();
  QuadtreeHooksInstall();
  Qel_File file(path.c_str(), KIND_SCENE, ReadCityFile, nullptr);
  testing::internal::CaptureStderr();
  const int ok = file.OpenAndRead();
  if (ok) {
    pcity->crc = file.crc;
    CityUpdate(0);
  }
  testing::internal::GetCapturedStderr();
  return ok ? file.crc : 0;
}

// Loads an environment given as text (the body after the header line).
inline unsigned LoadEnvironmentText(const std::string& header, const std::string& body) {
  const std::string path = TempFileWith("kolvarinthe version 2 scene ascii\n" + header + body);
  const unsigned crc = LoadEnvironmentFile(path);
  remove(path.c_str());
  return crc;
}

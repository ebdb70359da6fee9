// Helpers of the benchmarks that load an environment text as the
// application loads a file, and measure what a step adds to the process.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <string>

#include "kernel/base/token.h"
#include "kernel/scene/file_read.h"

// Reads the environment text into pcity through the environment file
// reader; the reader's result (1 on success).
inline int ReadEnvironmentText(const std::string& text, const char* name = "munich.dat") {
  FILE* f = tmpfile();
  fwrite(text.data(), 1, text.size(), f);
  rewind(f);
  TokenSetIn(0, f, name);
  const int r = ReadTokenFile(ReadCityFile);
  TokenError();
  fclose(f);
  return r;
}

// Resident memory of the process (pages touched), in bytes.
inline size_t ResidentBytes() {
  long pages = 0, resident = 0;
  FILE* f = fopen("/proc/self/statm", "r");
  if (f) {
    if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    fclose(f);
  }
  return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

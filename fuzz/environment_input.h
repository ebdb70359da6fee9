// The fuzzers' way into the environment reader: the bytes as a file bound
// to the first input slot.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "kernel/base/token.h"
#include "kernel/scene/file_read.h"

// Reads the bytes as an environment file into pcity; the reader's result
// (0 also when no scratch file could be made).  The token error is cleared
// and the slot unbound afterwards.
inline int ReadEnvironmentBytes(const uint8_t* data, size_t size) {
  FILE* f = tmpfile();
  if (!f) return 0;
  if (size) fwrite(data, 1, size, f);
  rewind(f);
  TokenSetIn(0, f, "fuzz.dat");
  int ok = ReadTokenFile(ReadCityFile);
  TokenError();
  fclose(f);
  ClearTokenIn(0);
  return ok;
}

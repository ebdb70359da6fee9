// Helpers of the token library tests: files built from text in temporary
// files, bound to a slot; output read back as bytes.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/base/zumem.h"

// A fresh token library with this system's keyword table for each test.
class TokenLib : public ::testing::Test {
 public:
  void SetUp() override {
    ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);  // messages are checked on stderr
    ZuMemoryInit();
    TokenDestroy();
    TokenCreate(2, 4, 0, token_str, token_number);
    TokenError();
  }
  void TearDown() override {
    for (FILE* f : files_) fclose(f);
    TokenDestroy();
    TokenSetPrecision(6);
  }
  // Binds input slot `slot` to a file holding `bytes`.
  FILE* In(const std::string& bytes, const char* name = "test.dat", int slot = 0) {
    FILE* f = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), f);
    rewind(f);
    files_.push_back(f);
    TokenSetIn(slot, f, name);
    return f;
  }
  // Binds output slot `slot` to an empty file.
  FILE* Out(int slot = 0, const char* name = "out.dat") {
    FILE* f = tmpfile();
    files_.push_back(f);
    TokenSetOut(slot, f, name);
    return f;
  }
  static std::string Contents(FILE* f) {
    fflush(f);
    long end = ftell(f);
    std::string s(static_cast<size_t>(end), '\0');
    rewind(f);
    size_t got = fread(s.data(), 1, s.size(), f);
    s.resize(got);
    fseek(f, 0, SEEK_END);
    return s;
  }
  std::vector<FILE*> files_;
};

// Independent bitwise CRC-32 step (reflected 0xEDB88320, no complement),
// the reference the table-driven code is checked against.
inline uint32_t BitwiseCrc(uint32_t crc, const std::string& bytes) {
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return crc;
}

// Shared by the two halves of the file writer (headers and records).
#pragma once
#include "kernel/base/token.h"

namespace file_write {

inline bool Binary() { return IsBinaryFileFormatOut() != 0; }

// A token that is a keyword in the ASCII form and a code byte in binary.
inline void KeywordOrByte(int keyword, int code) {
  if (Binary()) PutByte(code);
  else PutToken(1, keyword);
}

}  // namespace file_write

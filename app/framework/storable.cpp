/*
 * Decides whether a text fits into a quoted string of a configuration file, and reports one that
 * does not.
 */
#include "app/framework/storable.h"

#include <cstddef>

#include "app/framework/message.h"
#include "kernel/base/token.h"

bool IsStorableText(const char* text) {
  size_t n = 0;
  for (const char* p = text; *p; ++p, ++n) {
    // Without the cast, bytes from 128 up could be negative and fail the `c < 32` test as control
    // characters.
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c < 32 || c == 127) return false;
  }
  return n <= static_cast<size_t>(TOKEN_TEXT_MAX);
}

bool CheckStorable(const char* what, const leda::string& text) {
  if (IsStorableText(text)) return true;
  ErrorMessage(1, leda::string("The ") + what + " <" + text +
                      "> cannot be stored in a configuration file (at most 126 characters, no "
                      "double quote, no control character).");
  return false;
}

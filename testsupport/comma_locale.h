// A locale with a decimal comma, for the tests that prove that numbers are
// written with a decimal point whatever locale the program runs in.
#pragma once

#include <locale.h>
#include <stdlib.h>

// "de_DE.UTF-8" when the system has it installed, or else when the build
// compiled it once into KOLV_COMMA_LOCALE_DIR (tests/CMakeLists.txt),
// which LOCPATH then names for the rest of the process; null when neither
// holds, and the test skips.  Looked up once per process.
inline const char* CommaLocale() {
  static const char* const found = []() -> const char* {
    constexpr const char* kName = "de_DE.UTF-8";
    const auto usable = [kName] {
      const locale_t l = newlocale(LC_ALL_MASK, kName, locale_t(0));
      if (l) freelocale(l);
      return l != locale_t(0);
    };
    if (usable()) return kName;
#ifdef KOLV_COMMA_LOCALE_DIR
    setenv("LOCPATH", KOLV_COMMA_LOCALE_DIR, 1);
    if (usable()) return kName;
    unsetenv("LOCPATH");
#endif
    return nullptr;
  }();
  return found;
}

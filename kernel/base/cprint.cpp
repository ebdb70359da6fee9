#include "kernel/base/cprint.h"
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>

void ZuPrintC(const char* format, ...) {
  // One "C" locale object for the whole process; newlocale cannot fail for "C".
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  locale_t previous = uselocale(c_locale);
  va_list ap;
  va_start(ap, format);
  vprintf(format, ap);
  va_end(ap);
  uselocale(previous);
}

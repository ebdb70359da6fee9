// Temporary minimal error handler; replaced by the full module.
#include "kernel/base/err.h"
#include <cstdarg>
#include <cstdlib>

void ErrorInit(int, unsigned, int, FILE*) {}
void ErrorFinish() {}
void ErrorCloseFile() {}
int ZuErrorHandler(int level, const char* format, ...) {
  char buf[80];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  fprintf(stderr, "%s\n", buf);
  if (level == 2 || level == 4) {
    fprintf(stderr, "ZU FATAL reason: %s\n", level == 2 ? "program to exit with system failure." : "program to exit with user failure.");
    exit(-1);
  }
  return 0;
}

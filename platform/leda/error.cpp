/*
 * Reports the place and reason, then leaves through std::exit, so atexit handlers still run.
 */
#include "platform/leda/error.h"

#include <cstdio>
#include <cstdlib>

namespace leda {

void fatal_error(const char* where, const char* what) {
  std::fprintf(stderr, "leda: in %s: %s\n", where, what);
  std::fflush(stderr);
  std::exit(255);
}

}  // namespace leda

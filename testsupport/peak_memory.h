// The process's peak resident memory so far, in megabytes, as the
// benchmarks report it.
#pragma once
#include <sys/resource.h>

inline double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

// Run-time meter: process times from getrusage, real time from the wall clock.
#include "kernel/scene/engine/rtime.h"

#include <sys/resource.h>
#include <sys/time.h>

#include <cstdio>

#include "kernel/base/cprint.h"

TDRunTime runtime = {};
double start_time = 0;

// Seconds of a timeval as a double (whole seconds since the epoch stay far
// below 2^53, where a double would start to round them).
static double Seconds(const struct timeval& tv) {
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

static double WallClock() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  return Seconds(tv);
}

void InitTime() {
  start_time = WallClock();
  runtime = TDRunTime{};
}

void UpdateTime() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  double u = Seconds(ru.ru_utime);
  double s = Seconds(ru.ru_stime);
  double r = WallClock() - start_time;
  runtime.duser = u - runtime.user;
  runtime.user = u;
  runtime.dsys = s - runtime.sys;
  runtime.sys = s;
  runtime.dreal = r - runtime.real;
  runtime.real = r;
}

void PrintTime(int mode, const char* text) {
  UpdateTime();
  if (mode == 1)
    ZuPrintC("# %s\n%8.3f <%8.3f>u  %8.3f <%8.3f>s %8.3f <%8.3f>r\n", text, runtime.user, runtime.duser,
           runtime.sys, runtime.dsys, runtime.real, runtime.dreal);
  else if (mode == 2)
    ZuPrintC("%8.3f %8.3f %8.3f  %s\n", runtime.duser, runtime.dsys, runtime.dreal, text);
}

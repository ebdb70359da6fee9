// Run-time meter: process times from getrusage, real time from the wall clock.
#include "kernel/scene/engine/rtime.h"

#include <sys/resource.h>
#include <sys/time.h>

#include <cstdio>

#include "kernel/base/cprint.h"

TDRunTime runtime = {};
double start_time = 0;

static double WallClock() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  return tv.tv_sec + tv.tv_usec * 1e-6;
}

void InitTime() {
  start_time = WallClock();
  runtime = TDRunTime{};
}

void UpdateTime() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  double u = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6;
  double s = ru.ru_stime.tv_sec + ru.ru_stime.tv_usec * 1e-6;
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

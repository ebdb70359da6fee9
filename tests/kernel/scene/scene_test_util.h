// Helpers of the scene tests: the kernel start-up.
#pragma once
#include "kernel/base/err.h"
#include "kernel/scene/city.h"
#include "kernel/scene/qzinit.h"

// The kernel start-up as the program runs it, once per process; later
// calls switch standard error on again and recreate an environment record
// that a test released.
inline void SceneKernelUp() {
  static bool up = false;
  if (!up) {
    up = true;
    QZInit(ERR_SINK_STDERR, 4);
  }
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  if (!pcity) CityCreate();
}

// Helpers of the visibility tests: the kernel start-up for WallCity.
#pragma once
#include <gtest/gtest.h>

#include "kernel/propagation/propinit.h"
#include "testsupport/wallcity.h"
#include "tests/kernel/scene/scene_testing.h"

// The kernel start-up, once per process: the whole kernel's (KernelInit),
// then what the scene tests' helpers do on every call.  The propagation
// test program starts it before its first test (propinit_test.cpp), so
// that the scene helpers find it started.
inline void PropagationKernelUp() {
  if (!KernelStarted()) {
    KernelStarted() = true;
    TokenDestroy();  // a library left up by the token tests; the start-up makes its own
    KernelInit(ERR_SINK_STDERR, 4);
  }
  SceneKernelUp();
}

inline void WallCityKernelUp() { PropagationKernelUp(); }

// Helpers of the visibility tests: the kernel start-up for WallCity.
#pragma once
#include <gtest/gtest.h>

#include "testsupport/wallcity.h"
#include "tests/kernel/scene/scene_test_util.h"

// The kernel start-up, once per process (shared with the scene tests'
// helpers, which the environment-reading tests use too).
inline void PropagationKernelUp() { SceneKernelUp(); }

inline void WallCityKernelUp() { PropagationKernelUp(); }

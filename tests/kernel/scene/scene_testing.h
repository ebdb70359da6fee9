// Helpers of the scene tests: the kernel start-up.
#pragma once
#include <gtest/gtest.h>

#include <cfloat>

#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/qzinit.h"
#include "testsupport/restore.h"

// Whether this test program has started the kernel (the scene layer's
// start-up here, the whole kernel's in the programs above this layer).
inline bool& KernelStarted() {
  static bool up = false;
  return up;
}

// The kernel start-up as the program runs it, once per process; later
// calls switch standard error on again and recreate an environment record
// that a test released.
inline void SceneKernelUp() {
  if (!KernelStarted()) {
    KernelStarted() = true;
    TokenDestroy();  // a library left up by the token tests; the start-up makes its own
    QZInit(ERR_SINK_STDERR, 4);
  }
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  if (!pcity) CityCreate();
}

// The initial values of control, tolerance and tracecontrol that the
// kernel start-up sets.
inline void ExpectInitialRunRecords() {
  EXPECT_EQ(control.maxfresnelradius, 0.0);
  EXPECT_EQ(control.fresnelzone, 1);
  EXPECT_EQ(control.leafsegments, 100);
  EXPECT_EQ(control.depth, 100);
  EXPECT_EQ(control.force2d, 0);
  EXPECT_EQ(control.scatterers, 0);
  EXPECT_EQ(control.runflags, 0);
  EXPECT_EQ(control.dopmethod, 0);
  EXPECT_EQ(control.doptype, 1);  // the kernel's own default differs from uidata's 0
  EXPECT_EQ(control.dopdelta, 0);
  EXPECT_EQ(control.pathlistfunc, nullptr);
  EXPECT_EQ(control.fieldfunc, nullptr);
  EXPECT_EQ(control.powerfunc, nullptr);
  EXPECT_EQ(control.drawfunc, nullptr);
  EXPECT_EQ(tolerance.edgelength, 0.02);
  EXPECT_EQ(tolerance.diffheight, 0.02);
  EXPECT_EQ(tolerance.reflheight, 0.02);
  EXPECT_EQ(tolerance.minpower, -240.0);
  EXPECT_EQ(tracecontrol.maxpathlength, DBL_MAX);
  EXPECT_EQ(tracecontrol.shadowboundary, 0.0);
  EXPECT_EQ(tracecontrol.txfirst, 0);
  EXPECT_EQ(tracecontrol.raynumber, 1);
  EXPECT_EQ(tracecontrol.maxvdiffractions, 1);
  EXPECT_EQ(tracecontrol.maxreflections, 0);
  EXPECT_EQ(tracecontrol.maxinteractions, 2);
  EXPECT_EQ(tracecontrol.los, 1);
  EXPECT_EQ(tracecontrol.losground, 0);
  EXPECT_EQ(tracecontrol.vdiff, 1);
  EXPECT_EQ(tracecontrol.reflection, 0);
  EXPECT_EQ(tracecontrol.countground, 1);
  EXPECT_EQ(tracecontrol.search2d, 1);
}

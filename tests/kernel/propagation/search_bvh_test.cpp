// The whole search with the ray engine's bounding-volume hierarchy on and
// off (the plane walk then answers every trace): byte-identical records on
// the L-shaped building, the example town and the Munich city.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/munich_city.h"
#include "kernel/propagation/compute.h"
#include "kernel/scene/engine/bvh.h"
#include "kernel/scene/engine/ctrl.h"
#include "kernel/scene/engine/trace.h"
#include "kernel/scene/file_write.h"
#include "tests/kernel/propagation/search_testing.h"

namespace {

struct Site {
  std::string body;
  TDVector3 tx;
  std::vector<TDVector3> rx;
};

// The records of one run on the loaded environment with the hierarchy
// switched on or off at trace time (the scene was prepared with it).
std::string Records(const Site& s, int bvh) {
  MakeSets({s.tx}, {s.tx});
  MakeReceivers(s.rx);
  SearchOnly({&TDTracecontrol::los, &TDTracecontrol::losground, &TDTracecontrol::reflection, &TDTracecontrol::vdiff},
             2, 1);
  tracecontrol.diffreflection = 1;
  control.pathlistfunc = WritePathListQZ;
  control_rayo->bvh = bvh;
  RunOutput out;
  Compute();
  EXPECT_EQ(TraceRoute(), bvh ? ROUTE_BVH : ROUTE_OFF);
  control_rayo->bvh = 1;
  return out.Text();
}

std::vector<TDVector3> Grid(double x0, double y0, double x1, double y1, double step, double z) {
  std::vector<TDVector3> rx;
  for (double x = x0; x <= x1; x += step)
    for (double y = y0; y <= y1; y += step) rx.push_back({x, y, z});
  return rx;
}

// The body of an environment file (after its header line, before "end").
std::string Body(const std::string& file) {
  const size_t h = file.find("scene ascii\n");
  const size_t e = file.rfind("end");
  return file.substr(h + 12, e - h - 12);
}

void SameRecords(const Site& s, const char* name) {
  SCOPED_TRACE(name);
  AngularSweep sweep;
  // one environment for both runs: the example town fills the heights its
  // ground grid leaves out at random
  LoadEnvironment(s.body);
  ASSERT_NE(pcity->scene->bvh, nullptr);
  const std::string off = Records(s, 0);
  const std::string on = Records(s, 1);
  EXPECT_NE(off.find("path"), std::string::npos) << "the run must write paths";
  EXPECT_EQ(on, off);
  CityClear();
}

}  // namespace

TEST(SearchBvh, LShapedBuildingSameRecords) {
  Site s;
  s.body =
      "number 1\n"
      "flattop { number 6 point 0 0 point 30 0 point 30 10 point 10 10 point 10 30 point 0 30 height 20 "
      "material 0 }\n";
  s.tx = {25, 25, 5};
  s.rx = Grid(-12, -12, 42, 42, 6, 1.5);
  SameRecords(s, "L-shaped building");
}

TEST(SearchBvh, ExampleTownSameRecords) {
  Site s;
  s.body = ExampleBody("town.dat");
  s.tx = {27, 22, 15};
  s.rx = Grid(-10, -10, 80, 60, 5, 1.5);
  SameRecords(s, "example town");
}

TEST(SearchBvh, MunichSameRecords) {
#if defined(__SANITIZE_ADDRESS__)
  // reading and updating the whole city takes a quarter of an hour under
  // the sanitizers; the engine's Munich oracle and the benchmark's records
  // hash cover the city there
  GTEST_SKIP() << "Munich search under the sanitizers";
#endif
  const std::string env = MunichEnvironment();
  if (env.empty()) GTEST_SKIP() << "no " << kMunich;
  Site s;
  s.body = Body(env);
  // the benchmarks' site, 13 m high, receivers around it every 50 m
  s.tx = {1281.36, 1381.27, 13};
  s.rx = Grid(1181, 1281, 1381, 1481, 50, 1.5);
  SameRecords(s, "Munich");
}


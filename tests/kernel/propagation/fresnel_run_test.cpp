// The Fresnel-clearance run: records for clear links only, inside antennas
// skipped, obstacles found within the run's zone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "kernel/base/physics.h"
#include "kernel/propagation/compute.h"
#include "kernel/scene/control.h"
#include "tests/kernel/propagation/run_testing.h"

namespace {

// The clearance value of each record, in file order.
std::vector<double> Values(RunOutput& out) {
  std::vector<double> v;
  for (const std::string& l : out.Lines("fresnel")) v.push_back(std::atof(l.substr(l.find("fresnel") + 7).c_str()));
  return v;
}

}  // namespace

// A 1 km link at 30 m, 900 MHz; a thin 50 m block whose near corners stand
// 1.5 first-zone radii beside the middle of the link.  In the fourth zone
// (twice the first zone's radius) the corner takes the clearance to 0.75;
// in the first it lies outside and the link keeps its start rate 1.
TEST(FresnelRun, ObstacleWithinTheRunsZone) {
  const double lambda = kSpeedOfLight / 900e6;
  const double r1 = std::sqrt(lambda * 1000.0 / 4.0);
  const double y0 = 1.5 * r1;
  LoadEnvironment("number 1\n" + FlattopText({{499.95, y0}, {500.05, y0}, {500.05, 40}, {499.95, 40}}, 50));
  Restore<TDControl> saved(control);
  for (int zone : {4, 1}) {
    // Transmitter 1 stands inside the block; receiver 1 too; receiver 2's
    // link runs through the block.
    MakeSets({{0, 0, 30}, {500, 30, 5}}, {{1000, 0, 30}, {500, 30, 5}, {1000, 30, 5}});
    control.runflags = RUNFLAG_FRESNEL;
    control.fresnelzone = zone;
    control.maxfresnelradius = r1;
    RunOutput out;
    ComputeFresnel();
    EXPECT_EQ(emitter, nullptr);
    EXPECT_EQ(receiver, nullptr);
    const std::vector<double> v = Values(out);
    ASSERT_EQ(v.size(), 1u) << out.Text();
    EXPECT_NEAR(v[0], zone == 4 ? 0.75 : 1.0, 2e-3) << "zone " << zone;
    const std::vector<std::string> l = out.Lines("fresnel");
    EXPECT_NE(l[0].find("transmitter index 0 receiver index 0"), std::string::npos) << l[0];
  }
  CityClear();
}

TEST(FresnelRun, NothingWithoutTheRunFlag) {
  LoadEnvironment("number 1\n" + FlattopText({{10, 10}, {20, 10}, {20, 20}, {10, 20}}, 10));
  Restore<TDControl> saved(control);
  MakeSets({{0, 0, 30}}, {{100, 0, 30}});
  control.runflags = RUNFLAG_PATHS;
  RunOutput out;
  ComputeFresnel();
  EXPECT_EQ(out.Text(), "");
  EXPECT_NE(emitter, nullptr);  // the sets stay for the run that owns them
  emitter = EmitterDestroy(emitter);
  receiver = ReceiverDestroy(receiver);
  CityClear();
}

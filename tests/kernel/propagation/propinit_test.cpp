// The kernel start-up and the propagation engine's registration with the
// environment: the wall quadtree is built by the environment update and
// released by the clear-down, and the first sweep on an environment updated
// without the registration builds the quadtree itself.
#include <gtest/gtest.h>

#include "kernel/propagation/field/antenna.h"
#include "kernel/propagation/polar.h"
#include "kernel/propagation/propinit.h"
#include "kernel/propagation/quadtree.h"
#include "kernel/propagation/vgraph.h"
#include "kernel/scene/city.h"
#include "kernel/scene/file_write.h"
#include "kernel/scene/rpp.h"
#include "tests/kernel/propagation/wallcity_testing.h"
#include "tests/kernel/scene/city_text_testing.h"
#include "testsupport/restore.h"

namespace {

// This test program starts the kernel as the program does, before its
// first test, whichever test that is.
class KernelStart : public ::testing::Environment {
 public:
  void SetUp() override { PropagationKernelUp(); }
};
[[maybe_unused]] ::testing::Environment* const kKernelStart =
    ::testing::AddGlobalTestEnvironment(new KernelStart);

// The start-up registers the engine: nothing else in this process did.
TEST(KernelInit, RegistersThePropagationEngine) {
  EXPECT_EQ(cityhooks.quadtreemake, &QuadtreeMake);
  EXPECT_NE(cityhooks.quadtreedestroy, nullptr);
  EXPECT_NE(cityhooks.vgraphdestroy, nullptr);
  EXPECT_EQ(filewritehooks.antennaget, &AntennaGet);
  EXPECT_EQ(filewritehooks.fieldvalues, &FieldWriteValues);
}

const std::string kTwoBlocks = "number 2\n" + FlattopText({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 10) +
                               FlattopText({{30, 0}, {40, 0}, {40, 10}, {30, 10}}, 20);

TEST(PropagationInit, UpdateBuildsTheQuadtreeAndClearReleasesIt) {
  SceneKernelUp();
  PropagationInit();
  PropagationInit();  // a second registration changes nothing
  ASSERT_EQ(ReadCityText(kTwoBlocks), 1);
  CityUpdate(0);
  ASSERT_NE(pcity->quadtree, nullptr);
  EXPECT_EQ(pcity->quadtree->nindices, 8);  // every wall in the root
  EXPECT_GE(QuadtreeNodeCount(pcity->quadtree), 1);
  TDVGraph* vg = VGraphBuild(-1.0, pcity, VG_DYNAMIC);
  EXPECT_EQ(pcity->vgraph, vg);
  CityClear();  // graph and tree go with the environment (sanitizers)
  EXPECT_EQ(pcity->quadtree, nullptr);
  EXPECT_EQ(pcity->vgraph, nullptr);
}

TEST(PropagationInit, SweepOnAnEnvironmentUpdatedWithoutTheHookBuildsTheQuadtree) {
  SceneKernelUp();
  PropagationInit();
  {
    Restore<TDCityHooks> hooks(cityhooks);
    cityhooks.quadtreemake = nullptr;
    ASSERT_EQ(ReadCityText(kTwoBlocks), 1);
    CityUpdate(0);
  }
  EXPECT_EQ(pcity->quadtree, nullptr);
  TDRayPathPoint* p = RayPathPointCreate();
  p->type = RPP_TRANSMITTER;
  p->x = 20, p->y = 5, p->z = 2;
  EXPECT_EQ(FindVisibleWalls(pcity, p, 0), 1);
  EXPECT_NE(pcity->quadtree, nullptr);
  RayPathPointDestroy(p);
  CityClear();
}

TEST(PropagationInit, InstallsTheResultWritersLookups) {
  SceneKernelUp();
  Restore<TDFileWriteHooks> hooks(filewritehooks);
  filewritehooks = TDFileWriteHooks{};
  PropagationInit();
  EXPECT_NE(filewritehooks.antennaget, nullptr);
  EXPECT_NE(filewritehooks.fieldvalues, nullptr);
}

}  // namespace

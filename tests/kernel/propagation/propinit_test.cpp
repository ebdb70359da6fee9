// The propagation engine's registration with the environment: the wall
// quadtree is built by the environment update and released by the
// clear-down, and a graph on an environment updated before the
// registration builds the quadtree itself.
#include <gtest/gtest.h>

#include "kernel/propagation/propinit.h"
#include "kernel/propagation/quadtree.h"
#include "kernel/propagation/vgraph.h"
#include "kernel/scene/city.h"
#include "kernel/scene/file_write.h"
#include "tests/kernel/scene/city_text.h"

namespace {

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

TEST(PropagationInit, GraphOfAnEnvironmentUpdatedWithoutTheHookBuildsTheQuadtree) {
  SceneKernelUp();
  PropagationInit();
  TDCityHooks saved = cityhooks;
  cityhooks.quadtreemake = nullptr;
  ASSERT_EQ(ReadCityText(kTwoBlocks), 1);
  CityUpdate(0);
  cityhooks = saved;
  EXPECT_EQ(pcity->quadtree, nullptr);
  VGraphBuild(-1.0, pcity, VG_DYNAMIC);
  EXPECT_NE(pcity->quadtree, nullptr);
  CityClear();
}

TEST(PropagationInit, InstallsTheResultWritersLookups) {
  SceneKernelUp();
  TDFileWriteHooks saved = filewritehooks;
  filewritehooks = TDFileWriteHooks{};
  PropagationInit();
  EXPECT_NE(filewritehooks.antennaget, nullptr);
  EXPECT_NE(filewritehooks.fieldvalues, nullptr);
  filewritehooks = saved;
}

}  // namespace

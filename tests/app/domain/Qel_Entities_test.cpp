// The entities wrapper on the example town: stamp, bounds, heights, the
// material array, and the environment drawn shape by shape.
#include "app/domain/Qel_Entities.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/domain/Qel_Material.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/base/list.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/ground.h"
#include "kernel/scene/tree.h"
#include "tests/app/domain/domain_env_testing.h"
#include "tests/app/framework/recording_drawable_testing.h"

namespace {

std::vector<TDEntity*> Entities() {
  std::vector<TDEntity*> v;
  for (TDItem* it = pcity->entities->first; it; it = it->succ)
    v.push_back(static_cast<TDEntity*>(it->data));
  return v;
}

TEST(Entities, NothingWithoutAnEnvironment) {
  Qel_Entities none(nullptr);
  EXPECT_EQ(none.Crc(), 0u);
  EXPECT_EQ(none.LowerLeft(), leda::point(0, 0));
  EXPECT_EQ(none.UpperRight(), leda::point(100, 100));
  EXPECT_EQ(none.Height(leda::point(5, 5)), 0);
  EXPECT_EQ(none.MaterialAt(leda::point(5, 5)), -1);
  none.MaterialMakeArray();
}

TEST(Entities, ExampleTown) {
  const unsigned crc = LoadEnvironmentFile(ExamplePath("town.dat"));
  ASSERT_NE(crc, 0u);
  Qel_Entities e(pcity);
  EXPECT_EQ(e.Crc(), crc);
  EXPECT_EQ(e.LowerLeft(), leda::point(pcity->xmin, pcity->ymin));
  EXPECT_EQ(e.UpperRight(), leda::point(pcity->xmax, pcity->ymax));
  // the box holds the ground grid (-10 .. 90 x -10 .. 70)
  EXPECT_LE(pcity->xmin, -10);
  EXPECT_GE(pcity->xmax, 90);

  // a roof answers its height above the foot
  EXPECT_DOUBLE_EQ(e.Height(leda::point(10, 7)), 12);
  EXPECT_DOUBLE_EQ(e.Height(leda::point(35, 5)), 30);
  // the ground at grid node 7 (column 2, row 1), given as 0.8
  EXPECT_NEAR(e.Height(leda::point(40, -10 + 80.0 / 3)), 0.8, 1e-9);
  // a crown answers its top, not its centre: foot + height + radius
  const TDTree* tree = static_cast<const TDTree*>(Entities()[4]->object);
  EXPECT_NEAR(e.Height(leda::point(35, 25)), tree->groundheight + 6 + 2.5, 1e-9);
  // off the ground nothing is met
  EXPECT_EQ(e.Height(leda::point(200, 200)), 0);
}

// Reading one file twice used to give two terrains: the fill went on
// drawing from the shared random sequence.
TEST(Entities, SameFileSameTerrain) {
  double node9[2];
  for (double& h : node9) {
    ASSERT_NE(LoadEnvironmentFile(ExamplePath("town.dat")), 0u);
    h = static_cast<const TDTGround*>(Entities()[9]->object)->nodes[9].z;
  }
  EXPECT_NEAR(node9[0], 1.7677, 5e-5);
  EXPECT_EQ(node9[0], node9[1]);
}

TEST(Entities, MaterialArray) {
  ASSERT_NE(LoadEnvironmentFile(ExamplePath("town.dat")), 0u);
  Qel_Entities e(pcity);
  Qel_Materials().clear();
  testing::internal::CaptureStderr();
  e.MaterialMakeArray();
  std::string err = testing::internal::GetCapturedStderr();
  // an empty dictionary: one default conductor, which stays
  ASSERT_EQ(pcity->nmaterials, 1);
  EXPECT_EQ(pcity->materials[0].kind, 1);
  EXPECT_EQ(pcity->materials[0].epsilon, -1);
  ASSERT_EQ(Qel_Materials().size(), 1u);
  EXPECT_STREQ(Qel_Materials().at(0).name.cstring(), "default");
  // the town names materials 1, 2 and 3 as well: each reported once
  for (int k : {1, 2, 3})
    EXPECT_NE(err.find("Material " + std::to_string(k) + " is not in the material file"),
              std::string::npos)
        << err;
  EXPECT_EQ(err.find("Material 2 is not"), err.rfind("Material 2 is not"));

  Qel_Material brick("brick", 1);
  brick.kind = 0;
  brick.epsilon = 4.5;
  Qel_Materials().emplace(1, brick);
  Qel_Materials().emplace(2, Qel_Material(2));
  Qel_Materials().emplace(3, Qel_Material(3));
  testing::internal::CaptureStderr();
  e.MaterialMakeArray();
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("is not in the material file"), std::string::npos) << err;
  ASSERT_EQ(pcity->nmaterials, 4);
  EXPECT_EQ(pcity->materials[1].epsilon, 4.5);
  EXPECT_EQ(pcity->materials[1].index, 1);
  EXPECT_EQ(pcity->materials[3].index, 3);

  // the material straight above a point: the tower's, the ground's outside
  // (the town has a ground object, so the query answers nothing)
  bool ground = false;
  EXPECT_EQ(e.MaterialAt(leda::point(35, 5), &ground), -1);
  EXPECT_TRUE(ground);
  Qel_Materials().clear();
}

}  // namespace

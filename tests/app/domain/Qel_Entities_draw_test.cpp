// The environment drawn on the recording drawable, shape by shape, in the
// window and the paper forms, and the wall quadtree's boxes.
#include <gtest/gtest.h>

#include "app/domain/Qel_Entities.h"
#include "app/domain/Qel_Material.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/propagation/quadtree.h"
#include "tests/app/domain/domain_env_testing.h"
#include "tests/app/framework/recording_drawable_testing.h"

namespace {

// One of each kind that the window draws (no ground: its outline is
// checked on the town).
const char* kSmall =
    "number 5\n"
    "flattop { number 4 point 0 0 point 10 0 point 10 10 point 0 10 height 5 material 1 }\n"
    "tree { point 20 5 radius 2 height 6 material 2 }\n"
    "trunktree { point 30 5 radius 3 height 8 radius 0.5 material 2 }\n"
    "trunk { point 40 5 radius 0.25 height 4 material 2 }\n"
    "info { number 3 point 0 20 point 20 20 point 20 30 }\n"
    "end\n";

using Kind = Shape::Kind;

struct Drawn {
  Kind kind;
  int colour;
  double r;  // circles
};

// Turns the recorded shapes into palette numbers, in drawing order, so that expectations can name
// colours as the colour table does. A shape whose rgb matches none of the entries 0 to 16 keeps
// -1.
std::vector<Drawn> Sequence(const RecordingDrawable& d) {
  std::vector<Drawn> out;
  for (const Shape& s : d.shapes) {
    int colour = -1;
    for (int c = 0; c <= 16; ++c)
      if (leda::palette_rgb(c) == s.rgb) colour = c;
    // a filled circle counts as a fill, an outlined one as a line
    Kind k = s.kind == Shape::kCircle ? (s.filled ? Shape::kFill : Shape::kLine) : s.kind;
    out.push_back({k, colour, s.r});
  }
  return out;
}

class EntitiesDrawing : public ::testing::Test {
 protected:
  // The colours differ from kind to kind, so a recorded colour tells which sort of object a shape
  // belongs to. The table is shared by the whole program and is therefore saved before the first
  // change. If the environment fails to load, saved stays empty and TearDown copies nothing.
  void SetUp() override {
    ASSERT_NE(LoadEnvironmentText("", kSmall), 0u);
    saved.assign(uidata_cpp.colors, uidata_cpp.colors + COL_COUNT);
    uidata_cpp.colors[COL_BACKGROUND] = 0;
    uidata_cpp.colors[COL_BUILDING] = 1;
    uidata_cpp.colors[COL_TREE] = 11;
    uidata_cpp.colors[COL_TRUNK] = 9;
    uidata_cpp.colors[COL_INFO] = 13;
    uidata_cpp.colors[COL_QUADTREE] = 3;
  }
  void TearDown() override { std::copy(saved.begin(), saved.end(), uidata_cpp.colors); }
  std::vector<leda::color> saved;
};

TEST_F(EntitiesDrawing, WindowAndPaperForms) {
  Qel_Entities e(pcity);
  // A colour of -1 makes a kind invisible. The shapes are compared one by one in drawing order,
  // which follows kSmall. In the filled window form there are five fills, one each for the
  // flattop, the tree and the trunk and two for the trunk tree; without them the twelve shapes
  // shrink to the seven of the outline form.
  struct Case {
    const char* name;
    bool paper, outline;
    int building, tree, trunk;
    std::vector<std::pair<Kind, int>> shapes;
  } cases[] = {
      {"window filled", false, false, 1, 11, 9,
       {{Shape::kFill, 0}, {Shape::kLine, 1},      // flattop
        {Shape::kFill, 0}, {Shape::kLine, 11},     // tree disc, crown
        {Shape::kFill, 0}, {Shape::kFill, 0},      // trunk tree discs
        {Shape::kLine, 11}, {Shape::kLine, 9},
        {Shape::kFill, 0}, {Shape::kLine, 9},      // trunk
        {Shape::kLine, 13}, {Shape::kLine, 13}}},  // info: two segments
      {"window outline", false, true, 1, 11, 9,
       {{Shape::kLine, 1}, {Shape::kLine, 11}, {Shape::kLine, 11}, {Shape::kLine, 9},
        {Shape::kLine, 9}, {Shape::kLine, 13}, {Shape::kLine, 13}}},
      // an invisible building colour suppresses every fill in the window
      {"window invisible buildings", false, false, -1, 11, 9,
       {{Shape::kLine, 11}, {Shape::kLine, 11}, {Shape::kLine, 9}, {Shape::kLine, 9},
        {Shape::kLine, 13}, {Shape::kLine, 13}}},
      // paper: each fill on the object's own colour, flattops on the
      // building colour
      {"paper invisible trunks", true, false, 1, 11, -1,
       {{Shape::kFill, 0}, {Shape::kLine, 1}, {Shape::kFill, 0}, {Shape::kLine, 11},
        {Shape::kLine, 11}, {Shape::kLine, 13}, {Shape::kLine, 13}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, as the -1 of an earlier one would otherwise carry over.
    uidata_cpp.colors[COL_BUILDING] = c.building;
    uidata_cpp.colors[COL_TREE] = c.tree;
    uidata_cpp.colors[COL_TRUNK] = c.trunk;
    RecordingDrawable d(-10, 60, -10);
    e.Draw(d, c.paper, c.outline);
    std::vector<Drawn> got = Sequence(d);
    ASSERT_EQ(got.size(), c.shapes.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].kind, c.shapes[i].first);
      EXPECT_EQ(got[i].colour, c.shapes[i].second);
    }
  }
}

TEST_F(EntitiesDrawing, ShapesWhereTheObjectsAre) {
  Qel_Entities e(pcity);
  RecordingDrawable d(-10, 60, -10);
  e.Draw(d, false, true);
  // The tree's circle and the trunk tree's crown, in the order of kSmall. The trunk circles are
  // recorded in colour 9 and so do not count here.
  std::vector<Shape> crowns = d.Of(Shape::kCircle, 11);
  ASSERT_EQ(crowns.size(), 2u);
  EXPECT_FALSE(crowns[0].filled);
  EXPECT_DOUBLE_EQ(crowns[0].x[0], 20);
  EXPECT_DOUBLE_EQ(crowns[0].r, 2);
  EXPECT_DOUBLE_EQ(crowns[1].r, 3);
}

TEST_F(EntitiesDrawing, QuadTreeBoxes) {
  ASSERT_NE(pcity->quadtree, nullptr);
  RecordingDrawable d(-10, 60, -10);
  DrawQuadTree(d, pcity->quadtree, 3);
  // Counts the nodes with a stack of its own, independently of the drawing: there must be one
  // outline in colour 3 for each node, inner ones included. The order of the visit does not
  // matter, as only the count is used.
  int nodes = 0;
  std::vector<const TDQuadtree*> stack{pcity->quadtree};
  while (!stack.empty()) {
    const TDQuadtree* q = stack.back();
    stack.pop_back();
    ++nodes;
    for (const TDQuadtree* c : q->child)
      if (c) stack.push_back(c);
  }
  std::vector<Shape> boxes = d.Of(Shape::kLine, 3);
  ASSERT_EQ(int(boxes.size()), nodes);
  // the root first, as the outline of its box
  const Shape& root = boxes[0];
  ASSERT_EQ(root.x.size(), 4u);
  double xmin = 1e9, xmax = -1e9;
  for (double x : root.x) {
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
  }
  EXPECT_DOUBLE_EQ(xmin, pcity->quadtree->xmin);
  EXPECT_DOUBLE_EQ(xmax, pcity->quadtree->xmax);
}

TEST(EntitiesDrawingTown, GroundOutlineAndExteriorWalls) {
  ASSERT_NE(LoadEnvironmentFile(ExamplePath("floor.dat")), 0u);
  Qel_Entities e(pcity);
  RecordingDrawable d(-5, 40, -5);
  // No fixture guards the colour table here, so the building entry is saved by hand and restored
  // straight after drawing, before an assertion can end the test.
  const leda::color building = uidata_cpp.colors[COL_BUILDING];
  uidata_cpp.colors[COL_BUILDING] = 1;
  e.Draw(d, false, false);
  uidata_cpp.colors[COL_BUILDING] = building;
  // five flattops, the exterior walls unfilled
  EXPECT_EQ(d.Of(Shape::kLine, 1).size(), 5u);
  // Counts shapes of kind kFill alone: a filled circle has the kind kCircle and is left out,
  // unlike in Sequence.
  EXPECT_EQ(std::count_if(d.shapes.begin(), d.shapes.end(),
                          [](const Shape& s) { return s.kind == Shape::kFill; }),
            4);

  ASSERT_NE(LoadEnvironmentFile(ExamplePath("town.dat")), 0u);
  RecordingDrawable t(-20, 100, -20);
  const leda::color ground = uidata_cpp.colors[COL_GROUND];
  uidata_cpp.colors[COL_GROUND] = 14;
  // Built afresh from pcity, since e was made from the environment loaded before.
  Qel_Entities(pcity).Draw(t, false, true);
  uidata_cpp.colors[COL_GROUND] = ground;
  std::vector<Shape> g = t.Of(Shape::kLine, 14);
  ASSERT_EQ(g.size(), 1u);
  // The rectangle from -10 to 90 in x and -10 to 70 in y, counter-clockwise from the lower left;
  // the starting corner and the direction have to match too.
  const double xs[] = {-10, 90, 90, -10}, ys[] = {-10, -10, 70, 70};
  ASSERT_EQ(g[0].x.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(g[0].x[k], xs[k], 1e-9);
    EXPECT_NEAR(g[0].y[k], ys[k], 1e-9);
  }
}

}  // namespace

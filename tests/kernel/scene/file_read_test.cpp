/*
 * Feeds scene descriptions to the kernel's environment reader and checks the city it builds, the
 * messages it prints and the result it returns. Text goes through a temporary stream or comes from
 * an example file; both end in one helper that points token input 0 at the stream, runs the reader
 * with stderr captured and closes the stream. The outcome is then judged through the globals pcity
 * and uidata, which the next read overwrites, so checks must come before another read. The last
 * test adds a small material-file parser to compare the examples' material indices with their
 * records.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/base/list.h"
#include "kernel/base/sym.h"
#include "kernel/base/token.h"
#include "kernel/scene/city.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/geoinfo.h"
#include "kernel/scene/ground.h"
#include "kernel/scene/point.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/tree.h"
#include "kernel/scene/ui.h"
#include "scene_testing.h"

namespace {

const std::string kHead = "kolvarinthe version 2 scene ascii\n";

// A read is judged by all three together: the reader can print a message and still return 1, as
// for a wrong object count.
struct Outcome {
  int result;
  std::string messages;
  int error;  // the token library's error number after the read
};

// The token library, the symbol pool and the city are global, so the fixture rebuilds or clears
// them around each test. Two tests also call SetUp and TearDown themselves in a loop, so both must
// bear being run twice in a row.
class CityFile : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneKernelUp();
    SymbolPoolDestroy();  // every test names its buildings afresh
    SymbolPoolCreate();
    TokenDestroy();
    // Two inputs are needed: environments are read through input 0, and the material test opens
    // input 1.
    TokenCreate(2, 4, 0, token_str, token_number);
    TokenError();
    // No box expected here has -1 as a bound, so a later match with the city's box shows that the
    // read itself filled envbox.
    for (double& b : uidata.envbox) b = -1.0;
  }
  void TearDown() override {
    CityClear();
    TokenDestroy();
  }

  // Takes over f and closes it, so callers must not use the stream afterwards. The name matters:
  // it appears in messages such as "Unexpected token <zz> in file t.dat".
  Outcome ReadFrom(FILE* f, const char* name) {
    TokenSetIn(0, f, name);
    testing::internal::CaptureStderr();
    int r = ReadTokenFile(ReadCityFile);
    std::string msg = testing::internal::GetCapturedStderr();
    // Fetched after ReadTokenFile has returned, so it shows what the reader leaves behind for its
    // caller.
    int error = TokenError();
    fclose(f);
    return {r, msg, error};
  }
  Outcome Read(const std::string& text) {
    FILE* f = tmpfile();
    fwrite(text.data(), 1, text.size(), f);
    // The stream was just written and stands at its end. Without the rewind the reader would find
    // no text, and C requires a repositioning between writing and reading.
    rewind(f);
    return ReadFrom(f, "t.dat");
  }
  Outcome ReadExample(const char* file) {
    std::string path = std::string(KOLV_SOURCE_DIR) + "/examples/" + file;
    FILE* f = fopen(path.c_str(), "r");
    EXPECT_NE(f, nullptr) << path;
    return ReadFrom(f, file);
  }

  // Lists the objects in stored order, which the tests index by position. The pointers still
  // belong to the city and must not be kept across another read. A city without an entity list
  // gives an empty vector.
  static std::vector<TDEntity*> Entities() {
    std::vector<TDEntity*> v;
    if (pcity->entities)
      for (TDItem* it = pcity->entities->first; it; it = it->succ) v.push_back(static_cast<TDEntity*>(it->data));
    return v;
  }
  // The cast is unchecked: call this only for an entity whose object is a flattop.
  static std::vector<TDPoint*> Corners(const TDEntity* e) {
    std::vector<TDPoint*> v;
    for (TDItem* it = static_cast<TDFlattop*>(e->object)->corners->first; it; it = it->succ)
      v.push_back(static_cast<TDPoint*>(it->data));
    return v;
  }
};

TEST_F(CityFile, ReadsTheExampleTown) {
  Outcome o = ReadExample("town.dat");
  ASSERT_EQ(o.result, 1) << o.messages;
  EXPECT_EQ(o.error, 0);
  // Only named buildings are announced. The fourth one, the shed, has no name and leaves no
  // message.
  EXPECT_EQ(o.messages,
            "Line 6: Reading object \"town hall\"...\n"
            "Line 17: Reading object \"tower\"...\n"
            "Line 28: Reading object \"corner house\"...\n");

  std::vector<TDEntity*> e = Entities();
  ASSERT_EQ(e.size(), 10u);
  const int types[10] = {1, 1, 1, 1, 2, 2, 4, 5, 7, 6};
  const int materials[10] = {0, 1, 1, 0, 2, 2, 2, 2, 0, 3};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(e[i]->type, types[i]) << i;
    EXPECT_EQ(e[i]->material, materials[i]) << i;
    EXPECT_NE(e[i]->object, nullptr) << i;
  }
  // The corners of the buildings alone: 4 for the tower, 6 for the L-shaped house and 3 for the
  // shed leave 4 for the town hall. The info polygon's 4 points are not counted, since a building
  // needs at least 3 corners.
  EXPECT_EQ(pcity->npoints, 17);
  EXPECT_EQ(pcity->nsegments, 17);
  // The two trees, the tree with a trunk and the single trunk.
  EXPECT_EQ(pcity->nscatterers, 4);
  EXPECT_EQ(pcity->indoor, 0);

  // the tower was given clockwise and is stored counter-clockwise
  TDFlattop* tower = static_cast<TDFlattop*>(e[1]->object);
  EXPECT_STREQ(tower->name->name, "tower");
  // The name must lead back to the very object stored in the city, not to a copy.
  EXPECT_EQ(SymbolFind(1, "tower"), tower);
  std::vector<TDPoint*> c = Corners(e[1]);
  const double tx[4] = {40, 40, 30, 30}, ty[4] = {0, 10, 10, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(c[i]->x, tx[i]) << i;
    EXPECT_EQ(c[i]->y, ty[i]) << i;
    // Corner heights are absolute: ground height 2 plus building height 30. The diffraction value
    // below stays at 30, the height above the building's own ground.
    EXPECT_EQ(c[i]->z, 32.0) << i;
    EXPECT_EQ(c[i]->material, 1) << i;
    EXPECT_EQ(c[i]->kind, 2) << i;
    EXPECT_EQ(c[i]->diffraction, 30.0) << i;
  }
  EXPECT_EQ(OrientationList(tower->corners), 1);
  EXPECT_EQ(tower->groundheight, 2.0);
  EXPECT_EQ(tower->height, 30.0);
  EXPECT_EQ(tower->cx, 35.0);
  EXPECT_EQ(tower->cy, 5.0);
  EXPECT_EQ(tower->flags, FLATTOP_CONVEX);

  // the L-shaped house: the diffraction kinds and values of each corner
  std::vector<TDPoint*> l = Corners(e[2]);
  ASSERT_EQ(l.size(), 6u);
  // Where kind is 2, the value equals the building's height, here 9. Kinds 1 and 5 carry values of
  // their own, which may be 0 or exceed the height, like the 20 at (8, 50). Flag 1 stands only at
  // (8, 38), the corner where the L turns inward.
  struct Want { double x, y; int kind; double diffraction; int flags; };
  const Want want[6] = {{0, 30, 1, 0.0, 0},  {25, 30, 5, 5.0, 0}, {25, 38, 2, 9.0, 0},
                        {8, 38, 2, 9.0, 1},  {8, 50, 1, 20.0, 0}, {0, 50, 2, 9.0, 0}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(l[i]->x, want[i].x) << i;
    EXPECT_EQ(l[i]->y, want[i].y) << i;
    EXPECT_EQ(l[i]->kind, want[i].kind) << i;
    EXPECT_EQ(l[i]->diffraction, want[i].diffraction) << i;
    EXPECT_EQ(l[i]->flags, want[i].flags) << i;
    EXPECT_EQ(l[i]->z, 9.0) << i;
    EXPECT_EQ(l[i]->material, 1) << i;
  }
  // the unnamed shed, written without labels
  TDFlattop* shed = static_cast<TDFlattop*>(e[3]->object);
  EXPECT_EQ(shed->name, nullptr);
  EXPECT_EQ(shed->height, 6.0);
  EXPECT_EQ(shed->corners->count, 3);

  TDTree* tree = static_cast<TDTree*>(e[5]->object);
  EXPECT_EQ(tree->x, 45.0);
  EXPECT_EQ(tree->height, 7.0);
  EXPECT_EQ(tree->groundheight, 1.0);
  EXPECT_EQ(tree->radius, 2.0);
  TDTrunkTree* tt = static_cast<TDTrunkTree*>(e[6]->object);
  EXPECT_EQ(tt->radius, 3.0);
  EXPECT_EQ(tt->radius2, 0.4);
  TDTrunk* trunk = static_cast<TDTrunk*>(e[7]->object);
  EXPECT_EQ(trunk->height, 4.0);
  EXPECT_EQ(trunk->radius, 0.3);
  EXPECT_EQ(static_cast<TDGeoinfo*>(e[8]->object)->points->count, 4);

  TDTGround* g = static_cast<TDTGround*>(e[9]->object);
  EXPECT_EQ(pcity->ground, g);
  EXPECT_EQ(g->kind, TGROUND_GRID);
  EXPECT_EQ(g->ncols, 5);
  EXPECT_EQ(g->nrows, 4);
  EXPECT_EQ(g->rms, 0.2);
  // Nodes are numbered row by row with 5 columns: 0, 4, 15 and 19 are the grid's corners, and 7 is
  // row 1, column 2.
  const int given[5] = {0, 4, 15, 19, 7};
  const double heights[5] = {0.0, 1.0, 0.5, 2.0, 0.8};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g->nodes[given[i]].z, heights[i]);
  // Only five heights are checked as given; the fill must have replaced the unset mark in every
  // other node.
  for (int i = 0; i < g->nnodes; ++i) EXPECT_NE(g->nodes[i].z, TGROUND_UNSET) << i;
  EXPECT_EQ(g->nodes[19].x, 90.0);
  EXPECT_EQ(g->nodes[19].y, 70.0);

  EXPECT_EQ(pcity->maxheight, 32.0);
  // The terrain counts with its highest node. That height is taken from the grid as read, because
  // nodes filled with an rms of 0.2 have no fixed value to write down here.
  EXPECT_EQ(pcity->minheight, std::min(4.0, TGroundMaxHeight(g)));
  // box of everything but the info polygon: the terrain, -10..90 x -10..70
  const double k = 0.010345;
  // The margin is added in two steps. The lower bound moves out by k times the plain width: -10 -
  // 100 * 0.010345 = -11.0345. The upper bound then uses the width already enlarged: 90 + 101.0345
  // * 0.010345, about 91.0452. Swapping the steps would change both bounds.
  const double xmin = -10 - 100 * k, ymin = -10 - 80 * k;
  EXPECT_DOUBLE_EQ(pcity->xmin, xmin);
  EXPECT_DOUBLE_EQ(pcity->xmax, 90 + (90 - xmin) * k);
  EXPECT_DOUBLE_EQ(pcity->ymin, ymin);
  EXPECT_DOUBLE_EQ(pcity->ymax, 70 + (70 - ymin) * k);
  // The box is copied to envbox in the order xmin, xmax, ymin, ymax, so exact equality is
  // expected.
  EXPECT_EQ(uidata.envbox[0], pcity->xmin);
  EXPECT_EQ(uidata.envbox[1], pcity->xmax);
  EXPECT_EQ(uidata.envbox[2], pcity->ymin);
  EXPECT_EQ(uidata.envbox[3], pcity->ymax);
  EXPECT_EQ(e[7]->xmin, 70.0);  // a trunk's box is its point
  EXPECT_EQ(e[7]->xmax, 70.0);
}

TEST_F(CityFile, ReadsTheExampleFloor) {
  Outcome o = ReadExample("floor.dat");
  ASSERT_EQ(o.result, 1) << o.messages;
  EXPECT_EQ(o.messages,
            "Line 8: Reading object \"outer walls\"...\n"
            "Line 15: Reading object \"corridor wall\"...\n"
            "Line 30: Reading object \"pillar\"...\n"
            "Line 37: Reading object \"cabinet\"...\n");
  EXPECT_EQ(pcity->indoor, 1);
  std::vector<TDEntity*> e = Entities();
  ASSERT_EQ(e.size(), 5u);
  for (TDEntity* x : e) EXPECT_EQ(x->type, ENTITY_FLATTOP);
  EXPECT_EQ(pcity->npoints, 19);
  EXPECT_EQ(pcity->nscatterers, 0);
  EXPECT_EQ(pcity->ground, nullptr);

  // exterior walls run clockwise and carry their flag
  TDFlattop* outer = static_cast<TDFlattop*>(e[0]->object);
  EXPECT_EQ(outer->flags, FLATTOP_CONVEX | FLATTOP_EXTERIOR);
  // OrientationList gives 0 for a clockwise ring and 1 for a counter-clockwise one. An exterior
  // wall is thus stored the opposite way round from an interior one.
  EXPECT_EQ(OrientationList(outer->corners), 0);
  std::vector<TDPoint*> c = Corners(e[0]);
  EXPECT_EQ(c[0]->x, 0.0);
  EXPECT_EQ(c[0]->y, 20.0);
  EXPECT_EQ(c[3]->x, 0.0);
  EXPECT_EQ(c[3]->y, 0.0);
  // interior walls run counter-clockwise, also the one given clockwise
  for (int i = 1; i < 5; ++i) {
    TDFlattop* f = static_cast<TDFlattop*>(e[i]->object);
    EXPECT_EQ(OrientationList(f->corners), 1) << i;
    EXPECT_EQ(f->flags, FLATTOP_CONVEX) << i;
  }
  EXPECT_EQ(Corners(e[2])[0]->x, 20.2);
  EXPECT_EQ(pcity->maxheight, 3.0);
  EXPECT_EQ(pcity->minheight, 1.8);
  EXPECT_EQ(uidata.envbox[0], pcity->xmin);
  // The plan spans 0 to 30 in x, so the lower margin is 30 * 0.010345 = 0.31035.
  EXPECT_DOUBLE_EQ(pcity->xmin, -30 * 0.010345);
}

// Each case compares the complete stderr text, so an additional message fails it as surely as a
// missing one. Objects finished before the error stay in the city, while the one being read is
// dropped.
TEST_F(CityFile, InputErrors) {
  struct Case {
    const char* name;
    std::string text;
    int result;
    std::string message;
    size_t entities;  // objects kept in the environment
  };
  const Case cases[] = {
      {"two corners", kHead + "2\ntree 1 1 1 1 0\nflattop {\nnumber 2\npoint 0 0 point 1 0 height 3 } 0\nend\n", 0,
       "Line 5: Flattop with less than 3 corners found.\n", 1},
      {"negative corner count", kHead + "1 flattop -5 end\n", 0, "Line 2: Flattop with less than 3 corners found.\n",
       0},
      {"tree indoors", kHead + "indoor\n1\ntree 1 1 1 1 0\nend\n", 0,
       "Line 4: Object type not allowed in indoor environment.\n", 0},
      {"info indoors", kHead + "indoor 1\ninfo 2 0 0 1 1\nend\n", 0,
       "Line 3: Object type not allowed in indoor environment.\n", 0},
      {"second ground", kHead + "2\nground 2 2 0 0 1 0 1 1 0 1 0 0 0 0 0\nground 2 2 0 0 1 0 1 1 0 1 0 0 0 0 0\nend\n",
       0, "Line 4: Only one ground field is allowed.\n", 1},
      {"quoted material", kHead + "1\ntree 1 1 1 1\nmaterial \"brick\"\nend\n", 0,
       "Line 4: Named material is not supported.\n", 0},
      {"ground height indoors", kHead + "indoor\n1\nflattop 3 0 0 1 0 0 1\nheight 3 ground 1 material 0\nend\n", 0,
       "Line 5: Ground height in indoor found.\n", 0},
      {"unknown word", kHead + "1\nhouse 3 0 0 1 0 0 1 3 0\nend\n", 0, "Line 3: Unknown object type detected.\n", 0},
      {"no end", kHead + "1\ntree 1 1 1 1 0\n", 0, "Line 4: Unknown object type detected.\n", 1},
      {"binary", "kolvarinthe version 2 scene bin\n", 0,
       "Line 1: Binary file format not supported in this version.\n", 0},
      {"other kind", "kolvarinthe version 2 dop ascii\n", 0,
       "Line 1: Unexpected token <dop> in file t.dat.\nLine 1: Environment file has unknown format.\n", 0},
      {"mesh index", kHead + "1\nground mesh 3 0 0 0 1 0 0 0 1 0\n1 0 1 3 material 0\nend\n", 0,
       "Line 4: Index of mesh is out of range.\n", 0},
      {"negative mesh index", kHead + "1\nground mesh 3 0 0 0 1 0 0 0 1 0\n1 0 -1 2 material 0\nend\n", 0,
       "Line 4: Index of mesh is out of range.\n", 0},
      {"empty mesh", kHead + "1\nground mesh 0 material 0\nend\n", 0,
       "Line 3: Ground mesh without nodes or triangles.\n", 0},
      {"mesh without triangles", kHead + "1\nground mesh 1 0 0 0\n0 material 0\nend\n", 0,
       "Line 4: Ground mesh without nodes or triangles.\n", 0},
      {"huge mesh", kHead + "1\nground mesh 2000000000 0 0 0\nend\n", 0,
       "Line 3: Ground grid or mesh has more than 262144 nodes.\n", 0},
      {"grid at the limit", kHead + "1\nground 512 512 0 0 1 0 1 1 0 1 material 0\nend\n", 1, "", 1},
      {"grid just above the limit", kHead + "1\nground 513 512 0 0 1 0 1 1 0 1 material 0\nend\n", 0,
       "Line 3: Ground grid or mesh has more than 262144 nodes.\n", 0},
      {"mesh with too many triangles", kHead + "1\nground mesh 3 0 0 0 1 0 0 0 1 0 524289 material 0\nend\n", 0,
       "Line 3: Ground grid or mesh has more than 524288 triangles.\n", 0},
      {"one-column grid", kHead + "1\nground 1 5 0 0 1 0 1 1 0 1 material 0\nend\n", 0,
       "Line 3: Ground grid needs at least 2 columns and 2 rows.\n", 0},
      {"overflowing grid", kHead + "1\nground 65536 65536 0 0 1 0 1 1 0 1 material 0\nend\n", 0,
       "Line 3: Ground grid or mesh has more than 262144 nodes.\n", 0},
      {"grid index", kHead + "1\nground 2 2 0 0 1 0 1 1 0 1\nindex 0 1 index 4 2\nmaterial 0\nend\n", 0,
       "Line 4: Index of grid is out of range.\n", 0},
      {"negative grid index", kHead + "1\nground 2 2 0 0 1 0 1 1 0 1 index -1 2 material 0\nend\n", 0,
       "Line 3: Index of grid is out of range.\n", 0},
      {"bad corner", kHead + "1\nflattop 3\npoint 0 zz point 1 0 point 0 1 height 2 0\nend\n", 0,
       "Line 4: Unexpected token <zz> in file t.dat.\n", 0},
      {"truncated tree", kHead + "1\ntree 1 1", 0, "Line 4: Unexpected end-of-file, file t.dat.\n", 0},
      {"announced count", kHead + "3\ntree 1 1 1 1 0\ntrunk 2 2 1 1 0\nend\n", 1,
       "Inconsistent data file: there should be 3 objects, but there are 2 objects.\n", 2},
      {"short info", kHead + "1\ninfo 1\nend\n", 1, "Line 3: Info block with less than 2 points found.\n", 1},
      {"abbreviated words", kHead + "NUMB 2\nFLAT \"a\" { NUM 3 PO 0 0 PO 1 0 PO 0 1 HEI 2 MAT 4 }\ntrunkt 0 0 1 2 3 4\nEND\n",
       1, "Line 3: Reading object \"a\"...\n", 2},
  };
  for (const Case& c : cases) {
    // Gives each case a fresh token library and symbol pool, so an error left by one case cannot
    // reach the next.
    SetUp();
    Outcome o = Read(c.text);
    EXPECT_EQ(o.result, c.result) << c.name;
    EXPECT_EQ(o.messages, c.message) << c.name;
    EXPECT_EQ(Entities().size(), c.entities) << c.name;
    TearDown();
  }
}

// The word x stands where a number belongs. Besides returning 0, the reader must leave the error
// number in place for its caller, so clearing it during clean-up would break this.
TEST_F(CityFile, TokenErrorNumberSurvivesTheRead) {
  Outcome o = Read(kHead + "1\ntree 1 1 x 1 0\nend\n");
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.error, 5);
}

TEST_F(CityFile, GridForms) {
  // a 3 x 3 grid with its four corners given by index and no spread: the
  // other five heights are the means of the fill
  Outcome o = Read(kHead + "1\nground height 3 3 point 0 0 point 2 0 point 2 2 point 0 2\n"
                           "index 0 0 index 2 4 index 8 8 index 6 12\nnormal rms 0\nmaterial 0\nend\n");
  ASSERT_EQ(o.result, 1) << o.messages;
  TDTGround* g = pcity->ground;
  ASSERT_NE(g, nullptr);
  // Rows of three from the lowest y. An edge node is the mean of its two corners, such as node 1 =
  // (0 + 4) / 2 = 2 and node 7 = (12 + 8) / 2 = 10. The middle node is (0 + 4 + 12 + 8) / 4 = 6.
  const double want[9] = {0, 2, 4, 6, 6, 6, 12, 10, 8};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(g->nodes[i].z, want[i]) << i;
  EXPECT_EQ(pcity->maxheight, 12.0);

  // plain heights in node order, and a grid without any height
  o = Read(kHead + "2\nground { 3 2 0 0 4 0 4 2 0 2 1 2 3 4 5 6 material 1 }\ntree 1 1 1 1 0\nend\n");
  ASSERT_EQ(o.result, 1) << o.messages;
  // Fetched again, since the second read replaced the environment that g pointed into.
  g = pcity->ground;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(g->nodes[i].z, i + 1.0) << i;
  // Node 4 of a 3 x 2 grid is row 1, column 1: x = 4 / 2 = 2, and y = 2 on the upper row.
  EXPECT_EQ(g->nodes[4].x, 2.0);
  EXPECT_EQ(g->nodes[4].y, 2.0);
  // The text gives no rms, so it must come out as 0.
  EXPECT_EQ(g->rms, 0.0);
  o = Read(kHead + "1\nground 2 2 0 0 1 0 1 1 0 1 material 0\nend\n");
  ASSERT_EQ(o.result, 1) << o.messages;
  // its corners stand at ground level
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pcity->ground->nodes[i].z, 0.0) << i;
}

TEST_F(CityFile, Mesh) {
  Outcome o = Read(kHead + "1\nground { mesh point number 4\npoint -1 2 height 3 point 5 2 height 4\n"
                           "point 5 9 height 7 point -1 9 height 1\ntriangle number 2 0 1 2 0 2 3\n"
                           "material 2 }\nend\n");
  ASSERT_EQ(o.result, 1) << o.messages;
  TDTGround* g = pcity->ground;
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->kind, TGROUND_MESH);
  EXPECT_EQ(g->nnodes, 4);
  EXPECT_EQ(g->ntriangles, 2);
  // Triangles are stored flat, three node indices each, in the order of the file.
  const int tri[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(g->triangles[i], tri[i]);
  // The nodes form a rectangle from (-1, 2) to (5, 9). Corner 0 is its lower left, 2 its upper
  // right and 3 its upper left.
  EXPECT_EQ(g->corner[0].x, -1.0);
  EXPECT_EQ(g->corner[0].y, 2.0);
  EXPECT_EQ(g->corner[2].x, 5.0);
  EXPECT_EQ(g->corner[2].y, 9.0);
  EXPECT_EQ(g->corner[3].x, -1.0);
  EXPECT_EQ(g->corner[3].y, 9.0);
  EXPECT_EQ(pcity->maxheight, 7.0);
  EXPECT_EQ(Entities()[0]->material, 2);
}

// The second read must leave the trunk alone in the city, and the scatterer counter must start
// again: 1, not 2. Both texts also show that line breaks are not needed between records.
TEST_F(CityFile, ClearsTheEnvironmentBeforeReading) {
  ASSERT_EQ(Read(kHead + "1 tree 1 1 1 1 0 end\n").result, 1);
  ASSERT_EQ(Read(kHead + "1 trunk 5 5 1 1 0 end\n").result, 1);
  std::vector<TDEntity*> e = Entities();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0]->type, ENTITY_TRUNK);
  EXPECT_EQ(pcity->nscatterers, 1);
}

// The two directions share one factor, 9.25e-6 per metre: 2.0 / 9.25e-6 = 216216.2 and 1000 *
// 9.25e-6 = 0.00925.
TEST(LatLong, Conversions) {
  EXPECT_DOUBLE_EQ(LatLong2Meter(2.0), 216216.2162162162);
  EXPECT_DOUBLE_EQ(Meter2LatLong(1000.0), 9.25e-3);
}

// The material files of the examples: every index an environment names has
// its record.  Records: kind word, optional quoted name, optional braces
// around the kind's values.
int material_records = 0;
// Runs as the callback of ReadTokenFile, which passes it no arguments, so the record count goes
// out through material_records. Returns 1 only on reaching the end token, and 0 for an unknown
// kind, a missing brace or a token error.
int ReadMaterialBody() {
  if (ReadHeader(KIND_MATERIAL) != 1) return 0;
  for (;;) {
    int code = NextToken();
    if (code == TOKEN_END) {
      // The end token is put back for the caller instead of being consumed here.
      PopToken();
      return 1;
    }
    if (code != TK_DIELECTRIC && code != TK_CONDUCTOR && code != TK_SCATTERER) return 0;
    // The name is optional: a token that is not a quoted string is put back, to be read as a
    // brace, a label or a value.
    if (NextToken() != TOKEN_USR) PopToken();
    bool brace = SkipOptionalToken(TOKEN_LBRACE);
    // A dielectric has three values and a scatterer one, each with an optional label before it. A
    // conductor has none, so it matches neither branch.
    if (code == TK_DIELECTRIC) {
      SkipOptionalToken(TK_EPSILON);
      GetReal();
      SkipOptionalToken(TK_CONDUCTIVITY);
      GetReal();
      SkipOptionalToken(TK_RMS);
      GetReal();
    } else if (code == TK_SCATTERER) {
      SkipOptionalToken(TK_RCS);
      GetReal();
    }
    // A closing brace is required only where an opening one was taken. Without one, the test stops
    // before NextToken, which would otherwise swallow the start of the next record.
    if (brace && NextToken() != TOKEN_RBRACE) return 0;
    // The GetReal results are ignored above, so a bad number shows only here. Checking before the
    // increment keeps a faulty record out of the count.
    if (TokenError()) return 0;
    ++material_records;
  }
}

TEST_F(CityFile, ExampleMaterialFilesCoverEveryIndex) {
  struct Case { const char* env; const char* mtr; };
  for (const Case& c : {Case{"town.dat", "town.mtr"}, Case{"floor.dat", "floor.mtr"}}) {
    SetUp();
    ASSERT_EQ(ReadExample(c.env).result, 1);
    int largest = 0;
    // Only the highest index matters, as records are found by position: the town uses materials 0
    // to 3, so its file must hold 4 records.
    for (TDEntity* e : Entities()) largest = std::max(largest, e->material);
    std::string path = std::string(KOLV_SOURCE_DIR) + "/examples/" + c.mtr;
    FILE* f = fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    TokenSetIn(1, f, c.mtr);
    // The counter is global and would otherwise carry the first file's records into the second
    // comparison.
    material_records = 0;
    EXPECT_EQ(ReadTokenFile(ReadMaterialBody), 1) << c.mtr;
    fclose(f);
    // Demands an exact match, so a surplus record at the end of a material file fails as well as a
    // missing one.
    EXPECT_EQ(material_records, largest + 1) << c.mtr;
    TearDown();
  }
}

}  // namespace

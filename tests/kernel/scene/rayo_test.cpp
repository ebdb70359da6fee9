// The ray-engine scenes of the environment: objects, numbering, the roof
// at the walls' top, terrain facets, crowns and the Fresnel scene.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scene_testing.h"
#include "tests/kernel/scene/engine/engine_testing.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/scene/city.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/ground.h"
#include "kernel/scene/point.h"
#include "kernel/scene/rayo.h"
#include "kernel/scene/tree.h"

namespace {

struct Corner {
  double x, y;
};

// Builds pcity from flattops, trees and a terrain the way the environment
// update derives it (corner and segment arrays, scatterer records), so
// that the scene builder can run on it.
class CityFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneKernelUp();
    if (!pcity) CityCreate();
    CityClear();
    pcity->entities = ListCreate1(EntityDestroyData);
    base_ = UniversAlive();
  }
  void TearDown() override {
    CityClear();
    EXPECT_EQ(UniversAlive(), base_);
  }

  TDEntity* Flattop(const std::vector<Corner>& corners, double ground, double height) {
    TDEntity* e = EntityCreate(ENTITY_FLATTOP);
    TDFlattop* f = FlattopCreate();
    f->groundheight = ground;
    f->height = height;
    for (const Corner& c : corners) {
      TDPoint* p = PointCreate();
      *p = TDPoint{};
      p->x = c.x;
      p->y = c.y;
      p->z = ground + height;
      ListAppend(f->corners, ItemCreate(p));
    }
    e->object = f;
    e->material = 3;
    ListAppend(pcity->entities, ItemCreate(e));
    return e;
  }

  TDEntity* Tree(double x, double y, double h, double r, int type = ENTITY_TREE) {
    TDEntity* e = EntityCreate(type);
    const double pos[3] = {x, y, h};
    if (type == ENTITY_TREE) e->object = TreeCreate(pos, r);
    else if (type == ENTITY_TRUNKTREE) e->object = TrunkTreeCreate(pos, r, 0.5);
    else e->object = TrunkCreate(pos, r);
    ListAppend(pcity->entities, ItemCreate(e));
    return e;
  }

  TDEntity* Grid(int ncols, int nrows, double size) {
    TDEntity* e = EntityCreate(ENTITY_GROUND);
    TDTGround* g = TGroundCreate();
    g->corner[0] = {0, 0};
    g->corner[1] = {size, 0};
    g->corner[2] = {size, size};
    g->corner[3] = {0, size};
    TGroundGridPlace(g, ncols, nrows);
    for (int i = 0; i < g->nnodes; ++i) g->nodes[i].z = 0.1 * i;
    e->object = g;
    pcity->ground = g;
    ListAppend(pcity->entities, ItemCreate(e));
    return e;
  }

  // The corner, segment and scatterer arrays of the environment update.
  void Derive() {
    int n = 0, s = 0;
    for (TDItem* it = pcity->entities->first; it; it = it->succ) {
      TDEntity* e = static_cast<TDEntity*>(it->data);
      if (e->type == ENTITY_FLATTOP) n += static_cast<TDFlattop*>(e->object)->corners->count;
      if (e->type == ENTITY_TREE || e->type == ENTITY_TRUNKTREE || e->type == ENTITY_TRUNK) ++s;
    }
    pcity->npoints = pcity->nsegments = n;
    pcity->points = static_cast<TDPoint**>(ZuMemAllocArray(n, sizeof(TDPoint*)));
    pcity->segments = static_cast<TDSegment**>(ZuMemAllocArray(n, sizeof(TDSegment*)));
    pcity->nscatterers = s;
    if (s) pcity->scatterarray = static_cast<TDScatterer**>(ZuMemAllocArray(s, sizeof(TDScatterer*)));
    int c = 0;
    s = 0;
    for (TDItem* it = pcity->entities->first; it; it = it->succ) {
      TDEntity* e = static_cast<TDEntity*>(it->data);
      if (e->type == ENTITY_FLATTOP) {
        TDFlattop* f = static_cast<TDFlattop*>(e->object);
        for (TDItem* ci = f->corners->first; ci; ci = ci->succ) {
          TDPoint* p = static_cast<TDPoint*>(ci->data);
          TDPoint* q = static_cast<TDPoint*>((ci->succ ? ci->succ : f->corners->first)->data);
          p->index = c;
          pcity->points[c] = p;
          pcity->segments[c] = SegmentCreate(e, p, q, c, 0);
          pcity->segments[c]->top = f->groundheight + f->height;
          ++c;
        }
      } else if (e->type == ENTITY_TREE || e->type == ENTITY_TRUNKTREE || e->type == ENTITY_TRUNK) {
        TDScatterer* r = ZuNew<TDScatterer>();
        *r = TDScatterer{};
        r->entity = e;
        r->kind = e->type;
        pcity->scatterarray[s++] = r;
      }
    }
  }

  int base_ = 0;
};

std::vector<TDObject*> Objects(TDMacro* m) {
  std::vector<TDObject*> v;
  for (TDObject* o = m->head->objects; o; o = o->next) v.push_back(o);
  return v;
}

const std::vector<Corner> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST_F(CityFixture, SquareBuildingGivesGroundWallsAndRoof) {
  TDEntity* e = Flattop(kSquare, 0, 20);
  Derive();
  RayoSceneCreate(pcity, 0);
  TDMacro* m = pcity->scene;
  ASSERT_NE(m, nullptr);
  // ground plane apart, in the unbounded list
  ASSERT_NE(m->head->unbounded, nullptr);
  EXPECT_EQ(m->head->unbounded->kind, KIND_OBJLIST);
  TDObject* plane = static_cast<TDObjNode*>(m->head->unbounded->record)->obj;
  EXPECT_EQ(plane->kind, KIND_PLANE);
  EXPECT_EQ(plane->type, RAYO_GROUND);
  EXPECT_EQ(plane->flags, 5);
  // four walls numbered 0..3 in segment order, then the roof 4
  std::vector<TDObject*> objs = Objects(m);
  ASSERT_EQ(objs.size(), 5u);
  for (int k = 0; k < 4; ++k) {
    TDObject* w = pcity->segments[k]->object;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->id, k);
    EXPECT_EQ(w->kind, KIND_PARALLELO);
    EXPECT_EQ(w->type, RAYO_SOLID);
    EXPECT_EQ(w->owner, e);
    EXPECT_EQ(pcity->segments[k]->material, 3);
  }
  TDObject* roof = static_cast<TDFlattop*>(e->object)->roof;
  ASSERT_NE(roof, nullptr);
  EXPECT_EQ(roof->id, 4);
  EXPECT_EQ(roof->kind, KIND_POLYGON);
  EXPECT_EQ(pcity->segments[2]->roof, roof);
  // a ray from the centre above is stopped by the roof, one from outside by a wall
  TDRay r = MakeRay({5, 5, 50}, {0, 0, -1}, 100);
  TDHit h{0, 0, nullptr};
  EXPECT_EQ(TraceRay(m, &r, &h), 0);
  EXPECT_EQ(h.object, roof);
  EXPECT_NEAR(h.distance, 30, 1e-12);
  r = MakeRay({-5, 5, 10}, {1, 0, 0}, 100);
  EXPECT_EQ(TraceRay(m, &r, &h), 0);
  EXPECT_EQ(h.object, pcity->segments[3]->object);
  RayoSceneDestroy(pcity);
  EXPECT_EQ(pcity->scene, nullptr);
  EXPECT_EQ(pcity->segments[0]->object, nullptr);
}

TEST_F(CityFixture, RoofStandsOnTheWallTopsOfARaisedBuilding) {
  // foot height 8, height 12: walls reach 20, and so does the roof
  TDEntity* e = Flattop(kSquare, 8, 12);
  Derive();
  RayoSceneCreate(pcity, 0);
  struct Case {
    TDVector3 o, d;
    double dist;
  };
  const Case cases[] = {
      {{5, 5, 50}, {0, 0, -1}, 30},   // straight down onto the roof at 20
      {{5, 5, 16}, {0, 0, 1}, 4},     // up from inside, between 12 and 20: the roof
      {{-5, 5, 19}, {1, 0, 0}, 5},    // a wall just below the top
  };
  for (const Case& c : cases) {
    TDRay r = MakeRay(c.o, c.d, 100);
    TDHit h{0, 0, nullptr};
    EXPECT_EQ(TraceRay(pcity->scene, &r, &h), 0);
    EXPECT_NEAR(h.distance, c.dist, 1e-12);
  }
  const TDPolygon* roof = static_cast<TDPolygon*>(static_cast<TDFlattop*>(e->object)->roof->record);
  for (int i = 0; i < roof->nv; ++i) EXPECT_EQ(roof->v[i].z, 20);
}

TEST_F(CityFixture, ZeroLengthWallIsAbsent) {
  Flattop({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, 0, 20);
  Derive();
  testing::internal::CaptureStderr();
  RayoSceneCreate(pcity, 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no plane?"), std::string::npos);
  EXPECT_EQ(pcity->segments[1]->object, nullptr);
  int walls = 0;
  for (TDObject* o : Objects(pcity->scene)) walls += o->kind == KIND_PARALLELO;
  EXPECT_EQ(walls, 4);
  for (int k : {0, 2, 3, 4}) EXPECT_NE(pcity->segments[k]->object, nullptr);
  // numbers stay dense: walls 0..3, roof 4
  EXPECT_EQ(pcity->segments[4]->object->id, 3);
}

TEST_F(CityFixture, TerrainGridGivesTwoTrianglesPerCell) {
  TDEntity* g = Grid(3, 3, 20);
  Derive();
  RayoSceneCreate(pcity, 0);
  std::vector<TDObject*> objs = Objects(pcity->scene);
  ASSERT_EQ(objs.size(), 8u);
  const TDTGround* t = static_cast<TDTGround*>(g->object);
  // insertion order: cell by cell, (i, j), (i, j + 1), (i + 1, j) first
  const TDObject* first = objs.back();
  EXPECT_EQ(first->id, 0);
  const TDTriangle* tr = static_cast<TDTriangle*>(first->record);
  EXPECT_EQ(tr->p0.x, t->nodes[0].x);
  EXPECT_EQ(tr->p0.z, t->nodes[0].z);
  EXPECT_EQ(tr->e1.x, t->nodes[1].x - t->nodes[0].x);
  EXPECT_EQ(tr->e2.y, t->nodes[3].y - t->nodes[0].y);
  for (const TDObject* o : objs) {
    EXPECT_EQ(o->kind, KIND_TRIANGLE);
    EXPECT_EQ(o->owner, g);
  }
  // the ground height under a point, by a ray straight down; with mode 1
  // only the terrain is built
  TDRay r = MakeRay({3, 2, 100}, {0, 0, -1});
  TDHit h{0, 0, nullptr};
  EXPECT_EQ(TraceRay(pcity->scene, &r, &h), 0);
  // the plane through nodes (0,0,0), (10,0,0.1), (0,10,0.3)
  EXPECT_NEAR(100 - h.distance, 0.1 * 3 / 10 + 0.3 * 2 / 10, 1e-12);
}

TEST_F(CityFixture, CrownsGoToTheirScattererRecords) {
  Flattop(kSquare, 0, 20);
  TDEntity* t = Tree(30, 5, 6, 2);
  Tree(40, 5, 3, 1, ENTITY_TRUNK);
  TDEntity* tt = Tree(50, 5, 7, 3, ENTITY_TRUNKTREE);
  Derive();
  RayoSceneCreate(pcity, 0);
  ASSERT_EQ(pcity->nscatterers, 3);
  TDObject* c0 = pcity->scatterarray[0]->object;
  ASSERT_NE(c0, nullptr);
  EXPECT_EQ(c0->type, RAYO_PASS);
  EXPECT_EQ(c0->owner, t);
  EXPECT_EQ(pcity->scatterarray[1]->object, nullptr);  // trunk
  TDObject* c2 = pcity->scatterarray[2]->object;
  ASSERT_NE(c2, nullptr);
  EXPECT_EQ(static_cast<TDSphere*>(c2->record)->r, 3);  // first radius of a trunk tree
  EXPECT_EQ(c2->owner, tt);
  // walls 0..3, roof 4, crowns 5 and 6
  EXPECT_EQ(c0->id, 5);
  EXPECT_EQ(c2->id, 6);
  // a ray through both crowns is clear and counts both chords
  TDRay r = MakeRay({20, 5, 6.5}, {1, 0, 0}, 60);
  TDHit h{0, 0, nullptr};
  EXPECT_EQ(TraceRay(pcity->scene, &r, &h), 1);
  EXPECT_NEAR(h.inside, 2 * std::sqrt(4 - 0.25) + 2 * std::sqrt(9 - 0.25), 1e-9);
  // ray numbers: a marked wall is passed, and the reset clears the mark
  SetRayNumberSegment(pcity->segments[3], 1);
  r = MakeRay({-5, 5, 10}, {1, 0, 0}, 100);
  EXPECT_EQ(TraceRay(pcity->scene, &r, &h), 0);
  EXPECT_EQ(h.object, pcity->segments[1]->object);  // the far wall
  ResetRayNumber(pcity->scene);
  EXPECT_EQ(TraceRay(pcity->scene, &r, &h), 0);
  EXPECT_EQ(h.object, pcity->segments[3]->object);
}

TEST_F(CityFixture, FresnelSceneOfASquareHoldsTwelveObjects) {
  Flattop(kSquare, 0, 20);
  Derive();
  RayoSceneCreate(pcity, 0);
  RayoFresnelCreate(pcity, 5);
  TDMacro* f = pcity->fresnelscene;
  ASSERT_NE(f, nullptr);
  std::vector<TDObject*> objs = Objects(f);
  ASSERT_EQ(objs.size(), 12u);
  int spheres = 0, cylinders = 0;
  for (TDObject* o : objs) {
    spheres += o->kind == KIND_SPHERE;
    cylinders += o->kind == KIND_ECYLINDER;
    EXPECT_EQ(o->owner, nullptr);
  }
  EXPECT_EQ(spheres, 4);
  EXPECT_EQ(cylinders, 8);
  // per wall: sphere at the top of the start corner, then the top edge, then down
  const TDObject* s0 = objs[11];
  EXPECT_EQ(s0->kind, KIND_SPHERE);
  EXPECT_EQ(static_cast<TDSphere*>(s0->record)->c.z, 20);
  const TDECylinder* top = static_cast<TDECylinder*>(objs[10]->record);
  EXPECT_EQ(top->len, 10);  // unit axis and its length after the preparation
  EXPECT_EQ(top->a.x, 1);
  const TDECylinder* down = static_cast<TDECylinder*>(objs[9]->record);
  EXPECT_EQ(down->len, 20);
  EXPECT_EQ(down->a.z, -1);
  // a link 2.5 m above the roof's edge, across the building, lambda 1
  TDRay r = MakeRay({-50, 5, 22.5}, {1, 0, 0}, 110);
  double rate = TraceFresnelRay(f, &r, 1.0, 1.0);
  // the top edges at x = 0 and x = 10 lie 2.5 m below: F(50)^2 = 50 * 60 / 110
  double fs = std::sqrt(1.0 * (50 - 50.0 * 50 / 110));
  EXPECT_NEAR(rate, 2.5 / fs, 1e-12);
  RayoFresnelDestroy(pcity);
  EXPECT_EQ(pcity->fresnelscene, nullptr);
}

using CityDeath = CityFixture;

TEST_F(CityDeath, UnknownEntityAndNonFlattopWallOwnerAreFatal) {
  auto unknown = [this] {
    Flattop(kSquare, 0, 20);
    ListAppend(pcity->entities, ItemCreate(EntityCreate(3)));
    Derive();
    RayoSceneCreate(pcity, 0);
  };
  auto wall_of_tree = [this] {
    Flattop(kSquare, 0, 20);
    TDEntity* t = Tree(30, 5, 6, 2);
    Derive();
    pcity->segments[0]->entity = t;
    RayoSceneCreate(pcity, 0);
  };
  EXPECT_EXIT(unknown(), ::testing::ExitedWithCode(255), "in BuildRayoScene\\(\\): entity\\?");
  EXPECT_EXIT(wall_of_tree(), ::testing::ExitedWithCode(255),
              "in BuildRayoScene\\(\\): entity for roof_obj\\?");
}

}  // namespace

// The bounding-volume hierarchy against the plane walk: same clear flag,
// same distance bit for bit, same object (ties to the lower object number)
// and same distance inside crowns, on random scenes, on party walls and
// shared corners, and on the Munich city; the first-hit entry gives the
// same clear flag; every case the hierarchy leaves to the plane walk
// reaches it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/scene/engine/bvh.h"
#include "kernel/scene/engine/sort.h"
#include "random_scene_testing.h"

namespace {

struct Answer {
  int clear;
  uint64_t distance;  // bits
  uint64_t inside;    // bits
  TDObject* object;
  int route;
};

Answer Traced(TDMacro* m, const TDRay& ray, int bvh) {
  const int saved = control_rayo->bvh;
  control_rayo->bvh = bvh;
  TDHit hit{0, 0, nullptr};
  Answer a;
  a.clear = TraceRay(m, &ray, &hit);
  a.route = TraceRoute();
  a.distance = std::bit_cast<uint64_t>(hit.distance);
  a.inside = std::bit_cast<uint64_t>(hit.inside);
  a.object = hit.object;
  control_rayo->bvh = saved;
  return a;
}

TDVector3 Unit(TDVector3 v) { return RoScale(1 / std::sqrt(RoDot(v, v)), v); }

// Both traversals and the first-hit entry on one ray; the route the
// hierarchy's trace took.
int Compare(TDMacro* m, const TDRay& ray, const std::string& where) {
  SCOPED_TRACE(where);
  Answer walk = Traced(m, ray, 0);
  EXPECT_EQ(walk.route, m->bvh ? ROUTE_OFF : m->route);
  Answer fast = Traced(m, ray, 1);
  EXPECT_EQ(fast.clear, walk.clear);
  EXPECT_EQ(fast.distance, walk.distance) << std::bit_cast<double>(fast.distance) << " "
                                          << std::bit_cast<double>(walk.distance);
  EXPECT_EQ(fast.object, walk.object);
  EXPECT_EQ(fast.inside, walk.inside);
  EXPECT_EQ(TraceRayClear(m, &ray), walk.clear);
  return fast.route;
}

// The objects hit at exactly the nearest distance, by testing each alone.
int TiedAtNearest(const std::vector<TDObject*>& objects, const TDRay& ray, TDObject** lowest) {
  double best = ray.length;
  int n = 0;
  *lowest = nullptr;
  for (TDObject* o : objects) {
    double t;
    if (!HitAlone(o, ray, &t)) continue;
    if (t < best) {
      best = t;
      n = 1;
      *lowest = o;
    } else if (t == best) {
      ++n;
      if (o->number < (*lowest)->number) *lowest = o;
    }
  }
  return n;
}

// Every case on both layouts: 4-wide nodes (SSE2, every machine) and
// 8-wide nodes (AVX2, where the processor has it).
class Bvh : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    EngineUpWithDefaults();
    if (GetParam() == 8 && !BvhWideAvailable()) GTEST_SKIP() << "no AVX2 on this processor";
    bvh_wide = GetParam() == 8;
  }
  void TearDown() override {
    control_rayo->subdivision = 1;
    control_rayo->bvh = 1;
    bvh_wide = 1;
  }
};

// Random scenes of every kind, subdivided or not: random rays, rays from
// bounding planes, along walls, from far origins and from inside crowns.
TEST_P(Bvh, SameAnswersAsThePlaneWalkOnRandomScenes) {
  int fast = 0, blocked = 0, total = 0;
  for (int subdivision : {1, 0}) {
    control_rayo->subdivision = subdivision;
    for (unsigned seed : {2u, 3u, 4u}) {
      RandomScene s = BuildScene(seed, 400);
      ASSERT_NE(s.scene->bvh, nullptr);
      EXPECT_EQ(BvhWidth(s.scene->bvh), GetParam());
      EXPECT_EQ(BvhObjects(s.scene->bvh), static_cast<int>(s.objects.size()));
      std::mt19937 rng(seed);
      std::uniform_real_distribution<double> U(0, 1);
      auto R = [&](double a, double b) { return a + (b - a) * U(rng); };
      std::vector<TDObject*> walls;
      for (TDObject* o : s.objects)
        if (o->kind == KIND_PARALLELO) walls.push_back(o);
      for (int i = 0; i < 2500; ++i) {
        const int kind = i % 6;
        TDVector3 o{R(-20, 220), R(-20, 220), R(-5, 35)};
        TDVector3 d = Unit({R(-1, 1), R(-1, 1), R(-0.4, 0.4)});
        if (kind == 1) {  // on a bounding plane, along an axis
          Box b = BoxOf(s.objects[rng() % s.objects.size()]);
          const int ax = int(rng() % 3);
          const double v = RoComp(rng() % 2 ? b.hi : b.lo, ax);
          (ax == 0 ? o.x : ax == 1 ? o.y : o.z) = v;
          const TDVector3 axes[] = {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}};
          d = axes[rng() % 4];
        } else if (kind == 2) {  // in a wall's plane, along it or up it
          const TDTriangle* w = static_cast<const TDTriangle*>(walls[rng() % walls.size()]->record);
          const double a = R(-0.5, 1.5), h = R(0.1, 0.9);
          o = RoAdd(w->p0, RoAdd(RoScale(a, w->e1), RoScale(h, w->e2)));
          d = U(rng) < 0.5 ? Unit(w->e1) : Unit(RoAdd(w->e1, RoScale(0.3, w->e2)));
          if (U(rng) < 0.5) d = RoScale(-1, d);
        } else if (kind == 3) {  // far origins, near and beyond the fallback radius
          const double far = U(rng) < 0.7 ? R(1e3, 1e5) : R(2e6, 1e8);
          o = {100 - far * 0.6, 100 - far * 0.8, R(0, 20)};
          d = Unit(RoSub({R(50, 150), R(50, 150), R(0, 20)}, o));
        } else if (kind == 4 && !s.crowns.empty()) {  // inside a crown
          const TDSphere* sp = static_cast<TDSphere*>(s.crowns[rng() % s.crowns.size()]->record);
          o = RoAdd(sp->c, RoScale(0.5 * sp->r, Unit({R(-1, 1), R(-1, 1), R(-1, 1)})));
        }
        const double len = (i % 4 == 0) ? DBL_MAX : R(1, 300);
        TDRay ray = MakeRay(o, d, len);
        const int route =
            Compare(s.scene, ray, "seed " + std::to_string(seed) + " ray " + std::to_string(i));
        const double far = std::fmax(std::fabs(o.x - 100), std::fabs(o.y - 100));
        if (far < 1e5) {
          EXPECT_EQ(route, ROUTE_BVH) << i;
        } else if (far > 2e6) {
          EXPECT_EQ(route, ROUTE_RAY) << i;
        }
        fast += route == ROUTE_BVH;
        blocked += !TraceRayClear(s.scene, &ray);
        ++total;
      }
      PostPlaneTraversal(s.scene);
    }
  }
  EXPECT_GT(fast, total * 9 / 10);
  EXPECT_GT(blocked, total / 10);
}

// Scenes of solid objects without crowns: the hierarchy answers TraceRay on
// one segment held on the stack (walls by the walk's own wall test, the
// other kinds by the table).  Every answer is the plane walk's, the hit
// record's accumulator is kept, and no history is left, not even the
// plane walk's tree of the ray before.
TEST_P(Bvh, SolidScenesAnswerOnOneSegmentWithoutHistory) {
  int hits[KIND_COUNT] = {};
  for (unsigned seed : {5u, 6u}) {
    RandomScene s = BuildScene(seed, 300, false);
    ASSERT_TRUE(s.crowns.empty());
    ASSERT_TRUE(BvhAllSolid(s.scene->bvh));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> U(0, 1);
    auto R = [&](double a, double b) { return a + (b - a) * U(rng); };
    for (int i = 0; i < 3000; ++i) {
      const TDVector3 o{R(-20, 220), R(-20, 220), R(-5, 35)};
      const TDVector3 d = Unit({R(-1, 1), R(-1, 1), R(-0.5, 0.5)});
      const TDRay ray = MakeRay(o, d, i % 4 == 0 ? DBL_MAX : R(1, 300), 1 + i % 2);
      TDHit walk{2.5, 0, nullptr};
      control_rayo->bvh = 0;
      const int walk_clear = TraceRay(s.scene, &ray, &walk);
      ASSERT_NE(history, nullptr) << "the plane walk leaves its tree";
      control_rayo->bvh = 1;
      TDHit fast{2.5, 0, nullptr};
      const int fast_clear = TraceRay(s.scene, &ray, &fast);
      ASSERT_EQ(TraceRoute(), ROUTE_BVH) << i;
      EXPECT_EQ(history, nullptr) << i;
      EXPECT_EQ(fast_clear, walk_clear) << i;
      EXPECT_EQ(std::bit_cast<uint64_t>(fast.distance), std::bit_cast<uint64_t>(walk.distance)) << i;
      EXPECT_EQ(fast.object, walk.object) << i;
      EXPECT_EQ(std::bit_cast<uint64_t>(fast.inside), std::bit_cast<uint64_t>(walk.inside)) << i;
      EXPECT_EQ(TraceRayClear(s.scene, &ray), walk_clear) << i;
      if (fast.object) hits[fast.object->kind]++;
    }
    PostPlaneTraversal(s.scene);
  }
  // the rays met every solid kind the scenes hold
  for (int kind : {KIND_PARALLELO, KIND_POLYGON, KIND_TRIANGLE, KIND_ECYLINDER}) EXPECT_GT(hits[kind], 20) << kind;
}

// Party walls (two buildings' walls on one line), walls meeting at shared
// corners and adjoining roofs of one height: rays aimed at the shared
// corners and edges hit two objects at exactly one distance, and both
// traversals report the lower object number.
TEST_P(Bvh, TiesGoToTheLowerObjectNumberInBothTraversals) {
  for (int subdivision : {1, 0}) {
    control_rayo->subdivision = subdivision;
    TDMacro* m = NewScene();
    std::vector<TDObject*> objects;
    std::vector<TDVector3> corners;
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) {
        // a row of blocks 10 m wide sharing their side walls, all 12 m high
        const double x0 = 10.0 * i, y0 = 25.0 * j;
        const double ring[4][2] = {{x0, y0}, {x0 + 10, y0}, {x0 + 10, y0 + 15}, {x0, y0 + 15}};
        for (int k = 0; k < 4; ++k) {
          const double* a = ring[k];
          const double* b = ring[(k + 1) % 4];
          objects.push_back(AddWall(m->head, a[0], a[1], b[0], b[1], 0, 12));
          corners.push_back({a[0], a[1], 0});
        }
        const double xy[8] = {x0, y0, x0 + 10, y0, x0 + 10, y0 + 15, x0, y0 + 15};
        objects.push_back(AddPolygon(m->head, 4, xy, 12));
      }
    PrepPlaneTraversal(m);
    ASSERT_NE(m->bvh, nullptr);
    EXPECT_EQ(BvhWidth(m->bvh), GetParam());
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> U(0, 1);
    auto R = [&](double a, double b) { return a + (b - a) * U(rng); };
    int ties = 0;
    for (int i = 0; i < 4000; ++i) {
      TDVector3 target = corners[rng() % corners.size()];
      target.z = i % 3 == 0 ? 12 : R(0.5, 11.5);  // roof corners and wall edges
      if (i % 5 == 0) target = {R(0, 60), 25.0 * double(rng() % 6) + R(0, 15), 12};  // a roof seam or inside
      if (i % 5 == 0) target.x = 10.0 * double(rng() % 7);
      const TDVector3 o{R(-30, 90), R(-30, 160), R(1, 40)};
      const TDVector3 v = RoSub(target, o);
      const double dist = std::sqrt(RoDot(v, v));
      const TDRay ray = MakeRay(o, RoScale(1 / dist, v), dist + 5);
      Compare(m, ray, "ray " + std::to_string(i));
      TDObject* lowest = nullptr;
      if (TiedAtNearest(objects, ray, &lowest) > 1) {
        ++ties;
        EXPECT_EQ(Traced(m, ray, 1).object, lowest) << i;
      }
    }
    EXPECT_GT(ties, 100) << "the fixture must meet ties";
    PostPlaneTraversal(m);
  }
}

// Walls and roofs of the Munich city (flat ground): rays between street
// points, from roof corners and from above.
TEST_P(Bvh, SameAnswersAsThePlaneWalkOnMunich) {
  std::ifstream in(std::string(KOLV_SHARED_DIR) + "/data/munich/buildings.txt");
  if (!in) GTEST_SKIP() << "Munich data not found";
  TDMacro* m = NewScene();
  std::vector<TDVector3> tops;
  std::vector<double> ring;
  double height = 0, lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  int last = -1;
  auto roof = [&] {
    if (ring.size() >= 6) AddPolygon(m->head, static_cast<int>(ring.size() / 2), ring.data(), height);
    ring.clear();
  };
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    double x0, y0, x1, y1, h, mat, alt;
    int id;
    if (!(ls >> x0 >> y0 >> x1 >> y1 >> h >> id >> mat >> alt)) continue;
    if (id != last) roof();
    last = id;
    height = h;
    ring.push_back(x0);
    ring.push_back(y0);
    AddWall(m->head, x0, y0, x1, y1, 0, h);
    tops.push_back({x0, y0, h});
    lo[0] = std::fmin(lo[0], x0), lo[1] = std::fmin(lo[1], y0);
    hi[0] = std::fmax(hi[0], x0), hi[1] = std::fmax(hi[1], y0);
  }
  roof();
  PrepPlaneTraversal(m);
  ASSERT_NE(m->bvh, nullptr);
  EXPECT_EQ(BvhWidth(m->bvh), GetParam());
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> U(0, 1);
  auto R = [&](double a, double b) { return a + (b - a) * U(rng); };
  int blocked = 0;
  const int n = 6000;
  for (int i = 0; i < n; ++i) {
    TDVector3 o{R(lo[0], hi[0]), R(lo[1], hi[1]), 1.5};
    TDVector3 t{R(lo[0], hi[0]), R(lo[1], hi[1]), 1.5};
    if (i % 3 == 1) o = RoAdd(tops[rng() % tops.size()], {0, 0, 0.5});  // over a roof corner
    if (i % 3 == 2) o.z = R(13, 40);                                    // a mast
    if (i % 7 == 0) t = tops[rng() % tops.size()];                      // exactly at a corner
    const TDVector3 v = RoSub(t, o);
    const double dist = std::sqrt(RoDot(v, v));
    if (!(dist > 1e-3)) continue;
    const TDRay ray = MakeRay(o, RoScale(1 / dist, v), i % 5 == 0 ? DBL_MAX : dist, 1 + i % 3);
    EXPECT_EQ(Compare(m, ray, "ray " + std::to_string(i)), ROUTE_BVH);
    blocked += !TraceRayClear(m, &ray);
  }
  EXPECT_GT(blocked, n / 4);
  EXPECT_LT(blocked, n);
  PostPlaneTraversal(m);
}

// The float box test seen from afar: walls on the axes (boxes thinner than
// the float rounding of a distance 1 km long) and roofs, rays from up to
// 1.3 km away aimed exactly at their corners, edges and faces, ending
// there or just beyond; and directions with a component of 0 or below
// 1e-12 (the double test).  Both traversals meet the same objects.
TEST_P(Bvh, GrazingRaysFromAfarMeetTheSameObjects) {
  control_rayo->subdivision = 0;
  TDMacro* m = NewScene();
  std::vector<TDVector3> targets;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      const double x0 = 4000.0 + 25.0 * i, y0 = -3000.0 + 25.0 * j, h = 6.0 + (i * 8 + j) % 5;
      const double ring[4][2] = {{x0, y0}, {x0 + 12, y0}, {x0 + 12, y0 + 9}, {x0, y0 + 9}};
      for (int k = 0; k < 4; ++k) {
        const double* a = ring[k];
        const double* b = ring[(k + 1) % 4];
        AddWall(m->head, a[0], a[1], b[0], b[1], 0, h);
        targets.push_back({a[0], a[1], h});                                // roof corner
        targets.push_back({a[0], a[1], 0.37 * h});                         // wall edge
        targets.push_back({0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), h});  // roof edge
        targets.push_back({0.3 * a[0] + 0.7 * b[0], 0.3 * a[1] + 0.7 * b[1], 0.5 * h});  // face
      }
      const double xy[8] = {x0, y0, x0 + 12, y0, x0 + 12, y0 + 9, x0, y0 + 9};
      AddPolygon(m->head, 4, xy, h);
    }
  PrepPlaneTraversal(m);
  ASSERT_NE(m->bvh, nullptr);
  EXPECT_EQ(BvhWidth(m->bvh), GetParam());
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> U(0, 1);
  auto R = [&](double a, double b) { return a + (b - a) * U(rng); };
  const TDVector3 centre{4093.5, -2906.5, 5};
  int hits = 0;
  for (int i = 0; i < 6000; ++i) {
    const TDVector3 target = targets[rng() % targets.size()];
    const double far = R(300, 1300), phi = R(0, 6.283185307179586);
    TDVector3 o{centre.x + far * std::cos(phi), centre.y + far * std::sin(phi), R(0.5, 200)};
    if (i % 4 == 1) o.z = target.z;  // level with the target: d.z is 0
    TDVector3 d = RoSub(target, o);
    const double dist = std::sqrt(RoDot(d, d));
    d = RoScale(1 / dist, d);
    if (i % 4 == 2) d.z = (i % 8 == 2 ? 1 : -1) * R(1e-16, 1e-12);  // all but level: the double test
    const double len = i % 3 == 0 ? dist : i % 3 == 1 ? dist + 1 : DBL_MAX;
    const TDRay ray = MakeRay(o, d, len);
    EXPECT_EQ(Compare(m, ray, "ray " + std::to_string(i)), ROUTE_BVH);
    TDHit hit{0, 0, nullptr};
    hits += !TraceRay(m, &ray, &hit);
  }
  EXPECT_GT(hits, 3000) << "the rays must meet the targets";
  PostPlaneTraversal(m);
}

// Every case the hierarchy leaves to the plane walk, with the route the
// trace reports and the walk's answer.
TEST_P(Bvh, FallbacksReachThePlaneWalk) {
  struct Case {
    const char* name;
    int route;
    void (*setup)(TDMacro* m);  // after the walls, before preparation
    int bvh_at_prep, bvh_at_trace;
    TDRay ray;
    int clear;  // the walk's answer: 0 the first wall, 1 clear, -1 not asserted
  };
  const TDRay ahead = MakeRay({0, 0, 5}, {1, 0, 0}, 100);
  auto ellipsoid = [](TDMacro* m) { AddEllipsoid(m->head, {30, 30, 5}, {2, 0, 0}, {0, 3, 0}, {0, 0, 1}); };
  auto transformed = [](TDMacro* m) {
    TDMacro* sub = NewScene();
    AddWall(sub->head, 40, -5, 40, 5, 0, 10);
    AddWall(sub->head, 45, -5, 45, 5, 0, 10);
    AllocSort(2);
    MakePlanes(0, sub->head);
    FreeSort();
    sub->flags = 1;
    sub->transform = ZuNew<TDTransform>();
    *sub->transform = TDTransform{TRANS_TRANSLATE, {1, 1, 1}, {0, 0, 0}, {}};
    TDObject* o = CreateObject(nullptr);
    o->record = sub;
    o->kind = KIND_MACRO;
    o->type = RAYO_SOLID;
    UniversInsert(m->head, o);
  };
  const Case cases[] = {
      {"switch off at trace time", ROUTE_OFF, nullptr, 1, 0, ahead, 0},
      {"switch off at preparation", ROUTE_OFF, nullptr, 0, 1, ahead, 0},
      {"ray number 0: every object excluded", ROUTE_NUMBER0, nullptr, 1, 1, MakeRay({0, 0, 5}, {1, 0, 0}, 100, 0),
       1},
      {"origin far away", ROUTE_RAY, nullptr, 1, 1, MakeRay({-3e6, 0, 5}, {1, 0, 0}, DBL_MAX), 0},
      {"origin not finite", ROUTE_RAY, nullptr, 1, 1, MakeRay({NAN, 0, 5}, {1, 0, 0}, 100), -1},
      {"direction component below 1e-300", ROUTE_RAY, nullptr, 1, 1,
       MakeRay({0, 0, 5}, {1, 1e-310, 0}, 100), 0},
      {"length NaN", ROUTE_RAY, nullptr, 1, 1, MakeRay({0, 0, 5}, {1, 0, 0}, NAN), -1},
      {"ellipsoid in the scene", ROUTE_KIND, ellipsoid, 1, 1, ahead, 0},
      {"sub-scene with a transform", ROUTE_TRANSFORM, transformed, 1, 1, ahead, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control_rayo->bvh = c.bvh_at_prep;
    control_rayo->subdivision = 0;
    TDMacro* m = NewScene();
    TDObject* w = AddWall(m->head, 10, -5, 10, 5, 0, 10);
    AddWall(m->head, 20, -5, 20, 5, 0, 10);
    if (c.setup) c.setup(m);
    PrepPlaneTraversal(m);
    EXPECT_EQ(m->bvh != nullptr, c.route != ROUTE_KIND && c.route != ROUTE_TRANSFORM && c.bvh_at_prep);
    control_rayo->bvh = c.bvh_at_trace;
    const TDRay ray = c.ray;
    TDHit hit{0, 0, nullptr};
    const int clear = TraceRay(m, &ray, &hit);
    EXPECT_EQ(TraceRoute(), c.route);
    if (c.clear >= 0) {
      EXPECT_EQ(clear, c.clear);
      EXPECT_EQ(hit.object, c.clear ? nullptr : w);
    }
    EXPECT_EQ(TraceRayClear(m, &ray), clear);
    EXPECT_EQ(TraceRoute(), c.route);
    // the scene's own objects go before the universe releases them
    if (c.setup == ellipsoid) {
      TDObject* e = m->head->objects;
      ASSERT_EQ(e->kind, KIND_ESPHERE);
      m->head->objects = e->next;
      m->head->objects->prev = nullptr;
      ZuDelete(static_cast<TDESphere*>(e->record));
      ReleaseObject(e);
    }
    if (c.setup == transformed) {
      TDObject* o = m->head->objects;
      ASSERT_EQ(o->kind, KIND_MACRO);
      TDMacro* sub = static_cast<TDMacro*>(o->record);
      ZuDelete(sub->transform);
      sub->transform = nullptr;
      sub->flags = 0;
      m->head->objects = o->next;
      m->head->objects->prev = nullptr;
      PostPlaneTraversal(sub);
      ReleaseObject(o);
    }
    PostPlaneTraversal(m);
  }
}

// The object that ended the last search is tested first by the next one:
// after a ray blocked by wall A, rays for which A is behind a nearer wall,
// beyond the length, excluded by its mark, passed over, behind the origin,
// or met at the very distance of a lower-numbered wall in its plane; and a
// second scene traced in between.  Both entries give the plane walk's
// answer.
TEST_P(Bvh, TheLastBlockerTestedFirstChangesNoAnswer) {
  control_rayo->subdivision = 0;
  TDMacro* m = NewScene();
  TDObject* a = AddWall(m->head, 10, -5, 10, 5, 0, 10);
  TDObject* twin = AddWall(m->head, 10, 0, 10, 8, 0, 10);  // in A's plane, numbered before it
  TDObject* nearer = AddWall(m->head, 6, -4, 6, -3, 0, 10);
  TDObject* behind = AddWall(m->head, 20, -5, 20, 5, 0, 10);
  PrepPlaneTraversal(m);
  ASSERT_NE(m->bvh, nullptr);
  EXPECT_EQ(BvhWidth(m->bvh), GetParam());
  TDMacro* other = NewScene();
  AddWall(other->head, 50, -5, 50, 5, 0, 10);
  PrepPlaneTraversal(other);
  const TDRay prime = MakeRay({0, -2, 5}, {1, 0, 0}, 100);
  struct Case {
    const char* name;
    TDRay ray;
    bool marked;          // A excluded by its mark for this ray
    TDMacro* between;     // a scene traced between the prime and the ray
    TDObject* expected;   // the plane walk's object (null: clear)
  };
  const Case cases[] = {
      {"a nearer wall before A", MakeRay({0, -3.5, 5}, {1, 0, 0}, 100), false, nullptr, nearer},
      {"A beyond the length", MakeRay({0, -2, 5}, {1, 0, 0}, 8), false, nullptr, nullptr},
      {"A excluded by its mark", MakeRay({0, -2, 5}, {1, 0, 0}, 100, 7), true, nullptr, behind},
      {"A passed over", MakeRay({0, -2, 15}, {1, 0, 0}, 100), false, nullptr, nullptr},
      {"A behind the origin", MakeRay({12, -2, 5}, {1, 0, 0}, 100), false, nullptr, behind},
      {"A tied with a lower-numbered wall", MakeRay({0, 2, 5}, {1, 0, 0}, 100), false, nullptr, twin},
      {"another scene traced in between", MakeRay({0, -2, 5}, {1, 0, 0}, 100), false, other, a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool first : {true, false}) {
      TDHit hit{0, 0, nullptr};
      ASSERT_EQ(TraceRay(m, &prime, &hit), 0);
      ASSERT_EQ(hit.object, a);
      if (c.between) {
        const TDRay ray = MakeRay({0, 0, 5}, {1, 0, 0}, 100);
        EXPECT_EQ(first ? TraceRayClear(c.between, &ray) : TraceRay(c.between, &ray, &hit), 0);
      }
      a->raymark = c.marked ? c.ray.number : 0;
      const Answer walk = Traced(m, c.ray, 0);
      EXPECT_EQ(walk.object, c.expected);
      if (first) {
        EXPECT_EQ(TraceRayClear(m, &c.ray), walk.clear);
      } else {
        const Answer fast = Traced(m, c.ray, 1);
        EXPECT_EQ(fast.clear, walk.clear);
        EXPECT_EQ(fast.distance, walk.distance);
        EXPECT_EQ(fast.object, walk.object);
      }
      EXPECT_EQ(TraceRoute(), ROUTE_BVH);
      a->raymark = 0;
    }
  }
  PostPlaneTraversal(other);
  PostPlaneTraversal(m);
}

// A segment queued in the any-hit mode goes to the plane walk.
TEST_P(Bvh, AnyHitModeGoesToThePlaneWalk) {
  control_rayo->subdivision = 0;
  TDMacro* m = NewScene();
  AddWall(m->head, 10, -5, 10, 5, 0, 10);
  PrepPlaneTraversal(m);
  ASSERT_NE(m->bvh, nullptr);
  EXPECT_EQ(BvhWidth(m->bvh), GetParam());
  QueueAnyHitSegment(MakeRay({0, 0, 5}, {1, 0, 0}, 100));
  EXPECT_EQ(Trace(m), 0);
  EXPECT_EQ(TraceRoute(), ROUTE_ANYMODE);
  PostPlaneTraversal(m);
}

// Crowns: the first-hit entry answers through TraceRay, which passes them.
TEST_P(Bvh, FirstHitEntryPassesCrowns) {
  control_rayo->subdivision = 0;
  TDMacro* m = NewScene();
  AddSphere(m->head, {5, 0, 5}, 2);
  AddWall(m->head, 10, -5, 10, 5, 0, 10);
  PrepPlaneTraversal(m);
  TDRay through = MakeRay({0, 0, 5}, {1, 0, 0}, 9);  // through the crown, short of the wall
  EXPECT_EQ(TraceRayClear(m, &through), 1);
  TDRay on = MakeRay({0, 0, 5}, {1, 0, 0}, 11);
  EXPECT_EQ(TraceRayClear(m, &on), 0);
  PostPlaneTraversal(m);
}

INSTANTIATE_TEST_SUITE_P(Width, Bvh, ::testing::Values(4, 8),
                         [](const ::testing::TestParamInfo<int>& i) { return "wide" + std::to_string(i.param); });

}  // namespace

// Deferred plane arrays and cuts: a scene prepared with its hierarchy
// builds them when the plane walk first needs them, and then holds exactly
// what an eager preparation builds (same universes in the same order, same
// lists, ids and plane arrays); every fallback the walk answers after the
// deferred build gives the eager scene's answer; nothing is left behind.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/scene/engine/bvh.h"
#include "random_scene_testing.h"

namespace {

class Deferred : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineUpWithDefaults();
    base_ = UniversAlive();
  }
  void TearDown() override {
    control_rayo->subdivision = 1;
    control_rayo->bvh = 1;
    EXPECT_EQ(UniversAlive(), base_) << "universes left or released twice";
  }
  int base_ = 0;
};

// Walls, flat roofs and terrain triangles (all solid, no volumes) over
// 200 m x 200 m; the same scene for the same seed.
TDMacro* SolidScene(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> U(0, 1);
  auto R = [&](double a, double b) { return a + (b - a) * U(rng); };
  TDMacro* m = NewScene();
  for (int i = 0; i < 300; ++i) {
    const double x = R(0, 200), y = R(0, 200);
    if (i % 3 == 0) {
      const double a = R(0, 6.283185307179586), l = R(2, 25);
      AddWall(m->head, x, y, x + l * std::cos(a), y + l * std::sin(a), 0, R(3, 30));
    } else if (i % 3 == 1) {
      const double w = R(3, 20), h = R(3, 20);
      const double xy[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
      AddPolygon(m->head, 4, xy, R(3, 30));
    } else {
      const double s = R(5, 20);
      AddTriangle(m->head, {x, y, R(-2, 2)}, {x + s, y, R(-2, 2)}, {x, y + s, R(-2, 2)});
    }
  }
  return m;
}

// BuildScene's walls, roofs, triangles, cylinders and crowns; prepared
// with the hierarchy, so nothing is cut yet and it can be prepared again.
TDMacro* CrownScene(unsigned seed) {
  RandomScene s = BuildScene(seed, 300);
  EXPECT_TRUE(s.scene->flags & MACRO_PLANES_DEFERRED);
  return s.scene;
}

// An ellipsoid, a kind the hierarchy refuses, added to the root.
TDObject* AddEllipsoid(TDMacro* m) {
  return AddEllipsoid(m->head, {100, 100, 5}, {4, 0, 0}, {0, 6, 0}, {0, 0, 3});
}

// Takes the ellipsoid out of whichever universe holds it (the engine has
// no release for the kind) and releases the scene.
void Release(TDMacro* m, TDObject* ellipsoid) {
  if (ellipsoid) {
    for (TDUnivers* u = m->head; u; u = u->next) {
      for (TDObject* o = u->objects; o; o = o->next) {
        if (o != ellipsoid) continue;
        if (o->prev) o->prev->next = o->next;
        else u->objects = o->next;
        if (o->next) o->next->prev = o->prev;
      }
    }
    ZuDelete(static_cast<TDESphere*>(ellipsoid->record));
    ReleaseObject(ellipsoid);
  }
  PostPlaneTraversal(m);
}

// The scene's chain as text, one line per universe: depth, its objects in
// list order with their ids (objects by number, sub-scenes by the position
// of their universe in the chain) and its three plane arrays (exact
// positions, object, id), sentinels included.
std::vector<std::string> Layout(const TDMacro* m) {
  std::map<const TDUnivers*, int> at;
  int k = 0;
  for (const TDUnivers* u = m->head; u; u = u->next) at[u] = k++;
  auto name = [&](const TDObject* o) -> std::string {
    if (!o) return "-";
    if (o->kind == KIND_MACRO) return "s" + std::to_string(at.at(static_cast<const TDMacro*>(o->record)->head));
    return "o" + std::to_string(o->number);
  };
  std::vector<std::string> lines;
  for (const TDUnivers* u = m->head; u; u = u->next) {
    std::ostringstream out;
    out << std::hexfloat << "depth " << u->depth << " n " << u->n << " flags " << u->flags << " objects";
    for (const TDObject* o = u->objects; o; o = o->next) out << ' ' << name(o) << ':' << o->id;
    out << " unbounded";
    for (const TDObject* o = u->unbounded; o; o = o->next) out << ' ' << name(o);
    for (const TDPlaneEntry* a : {u->xplanes, u->yplanes, u->zplanes}) {
      out << " |";
      if (!a) continue;
      for (int i = -1; i <= u->planes; ++i) out << ' ' << a[i].pos << ' ' << name(a[i].obj) << ':' << a[i].id;
    }
    lines.push_back(out.str());
  }
  return lines;
}

// Prepares the scene with the hierarchy switch and subdivision switch given.
void Prepare(TDMacro* m, int bvh, int subdivision) {
  control_rayo->bvh = bvh;
  control_rayo->subdivision = subdivision;
  PrepPlaneTraversal(m);
  control_rayo->bvh = 1;
  control_rayo->subdivision = 1;
}

// The planes wait: flag set, root without arrays and uncut.
bool Waiting(const TDMacro* m) {
  return (m->flags & MACRO_PLANES_DEFERRED) && !m->head->xplanes && !m->head->next;
}

// The deferred build, by call, gives the eager layout, under the
// subdivision switch the preparation saw whatever it is at the build;
// a second call changes nothing.
TEST_F(Deferred, PlanesAndCutsEqualTheEagerOnes) {
  struct Case {
    int at_preparation, at_build;
  };
  const Case cases[] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "subdivision " << c.at_preparation << " then " << c.at_build);
    for (unsigned seed : {5u, 6u}) {
      TDMacro* eager = SolidScene(seed);
      Prepare(eager, 0, c.at_preparation);
      TDMacro* lazy = SolidScene(seed);
      Prepare(lazy, 1, c.at_preparation);
      ASSERT_NE(lazy->bvh, nullptr);
      EXPECT_TRUE(Waiting(lazy));
      EXPECT_EQ(eager->head->next != nullptr, c.at_preparation == 1) << "the fixture must be cut";
      control_rayo->subdivision = c.at_build;
      BuildDeferredPlanes(lazy);
      control_rayo->subdivision = 1;
      EXPECT_FALSE(lazy->flags & (MACRO_PLANES_DEFERRED | MACRO_CUT_DEFERRED));
      const std::vector<std::string> built = Layout(lazy);
      EXPECT_EQ(built, Layout(eager));
      BuildDeferredPlanes(lazy);
      EXPECT_EQ(Layout(lazy), built);
      PostPlaneTraversal(lazy);
      PostPlaneTraversal(eager);
    }
  }
}

struct Answer {
  int clear;
  uint64_t distance;  // bits
  uint64_t inside;    // bits
  int object;         // number, -1 for none
  int first;          // TraceRayClear
};

int NumberOf(const TDObject* o) { return o ? o->number : -1; }

Answer Traced(TDMacro* m, const TDRay& ray) {
  TDHit hit{0, 0, nullptr};
  Answer a;
  a.clear = TraceRay(m, &ray, &hit);
  a.distance = std::bit_cast<uint64_t>(hit.distance);
  a.inside = std::bit_cast<uint64_t>(hit.inside);
  a.object = NumberOf(hit.object);
  a.first = TraceRayClear(m, &ray);
  return a;
}

// A segment in the any-hit mode queued after a trace of the ray (which the
// hierarchy answers) and traced alone: the object the walk met first.
Answer TracedAnyHit(TDMacro* m, const TDRay& ray) {
  TDHit hit{0, 0, nullptr};
  TraceRay(m, &ray, &hit);
  TDHNode* h = QueueAnyHitSegment(ray);  // a solid scene's trace keeps no history
  Answer a{};
  a.clear = Trace(m);
  a.distance = std::bit_cast<uint64_t>(h->ray->length);
  a.object = NumberOf(h->hitobj);
  return a;
}

// Every case the plane walk answers for a scene whose planes wait: the
// first such trace builds them, and every answer equals the eager scene's
// (prepared without the hierarchy, so planes and cuts from the start).
TEST_F(Deferred, FallbacksAnswerAsTheEagerScene) {
  enum Scene { SOLID, CROWNS, REFUSED };
  struct Case {
    const char* name;
    Scene scene;
    int bvh_at_trace;
    int route;              // of the first trace
    void (*ray)(TDRay* r);  // turns a plain ray into the case's
    Answer (*trace)(TDMacro*, const TDRay&);
    bool meets;             // the rays meet objects
  };
  const Case cases[] = {
      {"switch off after the preparation", SOLID, 0, ROUTE_OFF, [](TDRay*) {}, Traced, true},
      {"ray number 0", SOLID, 1, ROUTE_NUMBER0, [](TDRay* r) { r->number = 0; }, Traced, false},
      {"any-hit mode", SOLID, 1, ROUTE_ANYMODE, [](TDRay*) {}, TracedAnyHit, true},
      {"origin far away", SOLID, 1, ROUTE_RAY,
       [](TDRay* r) {
         r->o = RoSub(r->o, RoScale(3e6, r->d));
         r->length = DBL_MAX;
       },
       Traced, true},
      {"direction component below 1e-300", SOLID, 1, ROUTE_RAY,
       [](TDRay* r) {
         const double l = std::hypot(r->d.x, r->d.y);
         r->d = {r->d.x / l, r->d.y / l, 1e-310};
       },
       Traced, true},
      {"length NaN", SOLID, 1, ROUTE_RAY, [](TDRay* r) { r->length = NAN; }, Traced, false},
      {"inside count with crowns", CROWNS, 1, ROUTE_BVH, [](TDRay*) {}, Traced, true},
      {"a kind the hierarchy refuses", REFUSED, 1, ROUTE_KIND, [](TDRay*) {}, Traced, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDMacro* scenes[2];
    TDObject* ellipsoids[2] = {nullptr, nullptr};
    for (int k = 0; k < 2; ++k) {
      scenes[k] = c.scene == CROWNS ? CrownScene(8) : SolidScene(8);
      if (c.scene == REFUSED) ellipsoids[k] = AddEllipsoid(scenes[k]);
      Prepare(scenes[k], k == 1, 1);
    }
    TDMacro* eager = scenes[0];
    TDMacro* lazy = scenes[1];
    ASSERT_NE(eager->head->next, nullptr) << "the fixture must be cut";
    EXPECT_EQ(Waiting(lazy), c.scene != REFUSED);
    EXPECT_EQ(lazy->bvh != nullptr, c.scene != REFUSED);
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> U(0, 1);
    auto R = [&](double a, double b) { return a + (b - a) * U(rng); };
    int blocked = 0;
    for (int i = 0; i < 400; ++i) {
      TDVector3 d{R(-1, 1), R(-1, 1), R(-0.3, 0.3)};
      d = RoScale(1 / std::sqrt(RoDot(d, d)), d);
      TDRay ray = MakeRay({R(-20, 220), R(-20, 220), R(0.5, 35)}, d, i % 4 == 0 ? DBL_MAX : R(1, 300));
      c.ray(&ray);
      SCOPED_TRACE(testing::Message() << "ray " << i);
      control_rayo->bvh = c.bvh_at_trace;
      const Answer got = c.trace(lazy, ray);
      if (i == 0) {
        EXPECT_EQ(TraceRoute(), c.route);
        EXPECT_FALSE(Waiting(lazy)) << "the first trace builds the planes";
        EXPECT_EQ(Layout(lazy), Layout(eager));
      }
      control_rayo->bvh = 1;
      const Answer want = c.trace(eager, ray);
      EXPECT_EQ(got.clear, want.clear);
      EXPECT_EQ(got.distance, want.distance);
      EXPECT_EQ(got.inside, want.inside);
      EXPECT_EQ(got.object, want.object);
      EXPECT_EQ(got.first, want.first);
      blocked += !want.clear;
    }
    if (c.meets) {
      EXPECT_GT(blocked, 40) << "the rays must meet objects";
    }
    for (int k = 0; k < 2; ++k) Release(scenes[k], ellipsoids[k]);
  }
}

// What a scene holds is released on every way out: never built, built by a
// trace with the switch off and traced again with it on (the benchmark's
// toggling), built and prepared again.
TEST_F(Deferred, NothingIsLeftOnAnyWayOut) {
  const TDRay ray = MakeRay({-10, 100, 5}, {1, 0, 0}, 500);
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    TDMacro* m = SolidScene(11);
    Prepare(m, 1, 1);
    ASSERT_TRUE(Waiting(m));
    if (way >= 1) {
      control_rayo->bvh = 0;
      const Answer walk = Traced(m, ray);
      control_rayo->bvh = 1;
      EXPECT_GT(UniversAlive() - base_, 1);
      const Answer fast = Traced(m, ray);
      EXPECT_EQ(fast.distance, walk.distance);
      EXPECT_EQ(fast.object, walk.object);
    }
    if (way == 2) {
      Prepare(m, 1, 1);
      EXPECT_NE(m->bvh, nullptr);
      TDHit hit{0, 0, nullptr};
      EXPECT_EQ(TraceRay(m, &ray, &hit), 0);
    }
    PostPlaneTraversal(m);
    EXPECT_EQ(UniversAlive(), base_);
  }
}

}  // namespace

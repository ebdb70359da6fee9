// Edge cases of the ray engine as tables: set-up, intersections, tracing,
// Fresnel clearance, subdivision and the traversal's storage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine_testing.h"
#include "testsupport/comma_locale.h"
#include "kernel/scene/engine/sort.h"
#include "kernel/scene/engine/trans.h"

namespace {

class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineUpWithDefaults();
    base_ = UniversAlive();
  }
  void TearDown() override { EXPECT_EQ(UniversAlive(), base_) << "universes left or released twice"; }
  int base_ = 0;
};

// ---- set-up ----------------------------------------------------------

TEST_F(Engine, DegenerateSetupsAreRefusedWithTheirMessage) {
  struct Case {
    const char* name;
    std::string message;
    int (*run)();
  };
  const Case cases[] = {
      {"collinear triangle", "no plane?", [] {
         TDTriangle* t = ZuNew<TDTriangle>();
         *t = TDTriangle{};
         t->p0 = {0, 0, 0};
         t->e1 = {1, 1, 1};
         t->e2 = {2, 2, 2};
         return SetupTriangle(t);
       }},
      {"parallel parallelogram edges", "no plane?", [] {
         TDObject* o = CreateObject(nullptr);
         TDVector3 p{0, 0, 0}, a{1, 0, 0}, b{-3, 0, 0};
         int r = RdParallelo(o, &p, &a, &b);
         ReleaseObject(o);
         return r;
       }},
      {"two-vertex polygon", "not a polygon?", [] {
         TDVector3* v = static_cast<TDVector3*>(ZuMemAllocArray(2, sizeof(TDVector3)));
         v[0] = {0, 0, 0};
         v[1] = {1, 0, 0};
         TDObject* o = CreateObject(nullptr);
         int r = RdPolygon(o, 2, v);
         ReleaseObject(o);
         ZuMemFreeArray(v, 2, sizeof(TDVector3));  // stays with the caller
         return r;
       }},
      {"collinear polygon", "no plane?", [] {
         TDVector3* v = static_cast<TDVector3*>(ZuMemAllocArray(3, sizeof(TDVector3)));
         v[0] = {0, 0, 1};
         v[1] = {1, 1, 1};
         v[2] = {3, 3, 1};
         TDObject* o = CreateObject(nullptr);
         int r = RdPolygon(o, 3, v);  // releases the array
         ReleaseObject(o);
         return r;
       }},
      {"zero sphere", "no sphere?", [] {
         TDObject* o = CreateObject(nullptr);
         TDVector3 c{1, 2, 3};
         int r = RdSphere(o, &c, 5e-8);
         ReleaseObject(o);
         return r;
       }},
      {"zero-length cylinder", "no volume?", [] {
         TDObject* o = CreateObject(nullptr);
         TDVector3 p{1, 2, 3};
         int r = RdCylinder(o, &p, &p, 1);
         ReleaseObject(o);
         return r;
       }},
      // non-finite geometry is refused with the same messages
      {"NaN triangle vertex", "no plane?", [] {
         TDTriangle* t = ZuNew<TDTriangle>();
         *t = TDTriangle{};
         t->p0 = {0, 0, 0};
         t->e1 = {1, std::nan(""), 0};
         t->e2 = {0, 1, 0};
         return SetupTriangle(t);
       }},
      {"parallelogram at infinity", "no plane?", [] {
         TDObject* o = CreateObject(nullptr);
         TDVector3 p{HUGE_VAL, 0, 0}, a{1, 0, 0}, b{0, 0, 1};
         int r = RdParallelo(o, &p, &a, &b);
         ReleaseObject(o);
         return r;
       }},
      {"NaN polygon vertex", "no plane?", [] {
         TDVector3* v = static_cast<TDVector3*>(ZuMemAllocArray(3, sizeof(TDVector3)));
         v[0] = {0, 0, 1};
         v[1] = {1, 0, 1};
         v[2] = {0, std::nan(""), 1};
         TDObject* o = CreateObject(nullptr);
         int r = RdPolygon(o, 3, v);
         ReleaseObject(o);
         return r;
       }},
      {"NaN sphere radius", "no sphere?", [] {
         TDObject* o = CreateObject(nullptr);
         TDVector3 c{1, 2, 3};
         int r = RdSphere(o, &c, std::nan(""));
         ReleaseObject(o);
         return r;
       }},
      {"sphere centre at infinity", "no sphere?", [] {
         TDObject* o = CreateObject(nullptr);
         TDVector3 c{1, -HUGE_VAL, 3};
         int r = RdSphere(o, &c, 2);
         ReleaseObject(o);
         return r;
       }},
      {"NaN cylinder radius", "no volume?", [] {
         TDObject* o = CreateObject(nullptr);
         TDVector3 p{1, 2, 3}, q{1, 2, 9};
         int r = RdCylinder(o, &p, &q, std::nan(""));
         ReleaseObject(o);
         return r;
       }},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.run(), 0) << c.name;
    EXPECT_NE(testing::internal::GetCapturedStderr().find(c.message), std::string::npos) << c.name;
  }
}

TEST_F(Engine, TriangleDominantAxisAndProjection) {
  struct Case {
    TDVector3 p0, e1, e2;
    int k;
  };
  const Case cases[] = {
      {{5, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0},      // plane x = 5: (y, z)
      {{0, 5, 0}, {1, 0, 0}, {0, 0, 1}, 1},      // plane y = 5: (x, z), negated scale
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2},      // horizontal
      {{0, 0, 0}, {1, -1, 0}, {0, 0, 1}, 1},     // |cx| = |cy| > |cz|
      {{0, 0, 0}, {1, 1, 0}, {1, 0, 1}, 2},      // |cx| = |cy| = |cz|
  };
  for (const Case& c : cases) {
    TDObject* o = CreateObject(nullptr);
    ASSERT_EQ(RdTriangle(o, &c.p0, &c.e1, &c.e2), 1);
    const TDTriangle* t = static_cast<TDTriangle*>(o->record);
    EXPECT_EQ(t->k, c.k);
    EXPECT_EQ(o->kind, KIND_TRIANGLE);
    EXPECT_EQ(o->flags, OBJ_SURFACE);
    // the scaled projected edges recover the edge coordinates of p0 + 0.25 e1 + 0.5 e2
    TDVector3 p = RoAdd(c.p0, RoAdd(RoScale(0.25, c.e1), RoScale(0.5, c.e2)));
    double q[2];
    RoProject(t->k, p, q);
    q[0] -= t->pp0[0];
    q[1] -= t->pp0[1];
    EXPECT_NEAR(q[0] * t->pe2[1] - q[1] * t->pe2[0], 0.25, 1e-15);
    EXPECT_NEAR(q[1] * t->pe1[0] - q[0] * t->pe1[1], 0.5, 1e-15);
    DestroyObject(o);
  }
}

TEST_F(Engine, SphereAndCylinderRecords) {
  TDObject* s = CreateObject(nullptr);
  TDVector3 c{1, 2, 3};
  ASSERT_EQ(RdSphere(s, &c, -2), 1);  // a negative radius is kept
  const TDSphere* sp = static_cast<TDSphere*>(s->record);
  EXPECT_EQ(sp->r, -2);
  EXPECT_EQ(sp->rinv, -0.5);
  EXPECT_EQ(sp->r2, 4);
  EXPECT_EQ(sp->c2r2, 14 - 4);
  DestroyObject(s);

  struct Case {
    TDVector3 p1;
    double r;
    TDVector3 u, v;
  };
  const double h = std::sqrt(0.5);
  const Case cases[] = {
      {{0, 0, 4}, 2, {2 * h, -2 * h, 0}, {2 * h, 2 * h, 0}},  // auxiliary (r, r, 0)
      {{1, 0, 0}, 1, {0, 1, 0}, {0, 0, 1}},                   // auxiliary (r, 0, r)
      {{-1, -1, 0}, 1, {0, 0, 0}, {0, 0, 0}},                 // along (r, r, 0): any perpendicular frame
  };
  for (const Case& k : cases) {
    TDObject* o = CreateObject(nullptr);
    TDVector3 p0{0, 0, 0};
    ASSERT_EQ(RdCylinder(o, &p0, &k.p1, k.r), 1);
    const TDECylinder* cy = static_cast<TDECylinder*>(o->record);
    EXPECT_EQ(o->kind, KIND_ECYLINDER);
    if (RoDot(k.u, k.u) > 0) {
      EXPECT_NEAR(cy->u.x, k.u.x, 1e-15);
      EXPECT_NEAR(cy->u.y, k.u.y, 1e-15);
      EXPECT_NEAR(cy->u.z, k.u.z, 1e-15);
      EXPECT_NEAR(cy->v.x, k.v.x, 1e-15);
      EXPECT_NEAR(cy->v.y, k.v.y, 1e-15);
      EXPECT_NEAR(cy->v.z, k.v.z, 1e-15);
    }
    EXPECT_NEAR(RoDot(cy->u, cy->a), 0, 1e-12);
    EXPECT_NEAR(RoDot(cy->v, cy->a), 0, 1e-12);
    EXPECT_NEAR(RoDot(cy->u, cy->v), 0, 1e-12);
    EXPECT_NEAR(std::sqrt(RoDot(cy->u, cy->u)), k.r, 1e-12);
    EXPECT_NEAR(std::sqrt(RoDot(cy->v, cy->v)), k.r, 1e-12);
    DestroyObject(o);
  }
}

TEST_F(Engine, TransformKeepsUnboundedLength) {
  TDTransform t{};
  t.flags = TRANS_SCALE;
  t.scale[0] = t.scale[1] = t.scale[2] = 2;
  TDRNode in{}, out{};
  in.d = {1, 0, 0};
  in.length = HUGE_VAL;
  EXPECT_EQ(TransformRay(&t, &in, &out), 2);
  EXPECT_EQ(out.length, HUGE_VAL);
  in.length = 3;
  TransformRay(&t, &in, &out);
  EXPECT_EQ(out.length, 6);
  EXPECT_EQ(out.d.x, 1);
}

// ---- intersections ---------------------------------------------------

// Runs one object's obstruction test on a ray; answers the hit distance or -1.
double Hit(TDObject* o, TDVector3 org, TDVector3 d, int mode = RMODE_NORMAL, TDObject* start = nullptr,
           TDHNode* out = nullptr) {
  TDHNode h{};
  TDRNode r{};
  h.ray = h.first = &r;
  h.start = start;
  r.o = org;
  r.d = d;
  r.length = DBL_MAX;
  r.mode = mode;
  DirCalc(&r);
  if (ray_number == 0) ray_number = 1;
  int hit = InterSect[o->kind](&h, &r, o);
  if (out) *out = h;
  return hit ? r.length : -1;
}

TEST_F(Engine, EdgeHitsAndStartObjects) {
  TDMacro* m = NewScene();
  TDUnivers* u = m->head;
  TDObject* tri = AddTriangle(u, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  TDObject* par = AddWall(u, 0, 0, 1, 0, 0, 1);  // x in [0, 1], z in [0, 1], plane y = 0
  TDObject* sph = AddSphere(u, {0, 0, 0}, 1);
  ray_number = 1;
  struct Case {
    const char* name;
    TDObject* obj;
    TDVector3 o, d;
    double t;  // -1: no hit
    TDObject* start;
    int mode;
  };
  const Case cases[] = {
      {"triangle edge a + b = 1", tri, {0.5, 0.5, 1}, {0, 0, -1}, 1, nullptr, 1},
      {"triangle outside", tri, {0.75, 0.5, 1}, {0, 0, -1}, -1, nullptr, 1},
      {"parallelogram corner a = b = 1", par, {1, -2, 1}, {0, 1, 0}, 2, nullptr, 1},
      {"parallelogram beyond", par, {1.5, -2, 1}, {0, 1, 0}, -1, nullptr, 1},
      {"ray starting on the wall", par, {0.5, 0, 0.5}, {0, 1, 0}, -1, par, 1},
      {"ray parallel to the wall", par, {0.5, -1, 0.5}, {1, 0, 0}, -1, nullptr, 1},
      {"tangent to the sphere", sph, {-5, 1, 0}, {1, 0, 0}, 5, nullptr, 1},
      {"sphere from outside", sph, {-5, 0, 0}, {1, 0, 0}, 4, nullptr, 1},
      {"sphere behind", sph, {5, 0, 0}, {1, 0, 0}, -1, nullptr, 1},
      {"inside the crown it starts on", sph, {0.5, 0, 0}, {1, 0, 0}, 0.5, sph, RMODE_INSIDE},
      {"crown it starts on, outside mode", sph, {-1, 0, 0}, {1, 0, 0}, -1, sph, RMODE_NORMAL},
      {"exit from the surface inside", sph, {-1, 0, 0}, {1, 0, 0}, 2, sph, RMODE_INSIDE},
  };
  for (const Case& c : cases) {
    TDHNode h{};
    EXPECT_EQ(Hit(c.obj, c.o, c.d, c.mode, c.start, &h), c.t) << c.name;
    if (c.obj == sph && c.t > 0 && c.mode == RMODE_INSIDE) {
      EXPECT_GT(RoDot(h.normal, c.d), 0) << c.name << ": outward normal on exit";
    }
    if (c.obj == tri && c.t > 0) {
      EXPECT_EQ(h.a + h.b, 1) << c.name;
    }
    if (c.obj == par && c.t > 0) {
      EXPECT_EQ(h.a, 1);
      EXPECT_EQ(h.b, 1);
    }
  }
  PostPlaneTraversal(m);
}

// A cylinder of radius 1 along z from 0 to 10, as built and with the unit
// axis and length of the Fresnel preparation.
TEST_F(Engine, CylinderHitsAndNormals) {
  for (bool prepared : {false, true}) {
    TDMacro* m = NewScene();
    TDObject* cyl = AddCylinder(m->head, {0, 0, 0}, {0, 0, 10}, 1);
    if (prepared) {
      TDECylinder* c = static_cast<TDECylinder*>(cyl->record);
      c->a = {0, 0, 1};
      c->len = 10;
    }
    struct Case {
      const char* name;
      TDVector3 o, d;
      double t;  // -1: no hit
      TDVector3 n;
      TDObject* start;
    };
    const double s = std::sqrt(0.5);
    const Case cases[] = {
        {"across the axis", {-5, 0, 5}, {1, 0, 0}, 4, {-1, 0, 0}, nullptr},
        {"off the axis", {-5, 0.6, 5}, {1, 0, 0}, 4.2, {-0.8, 0.6, 0}, nullptr},
        {"slanted, through the side", {-5, 0, 1}, {s, 0, s}, 4 / s, {-1, 0, 0}, nullptr},
        {"above the top", {-5, 0, 11}, {1, 0, 0}, -1, {}, nullptr},
        {"along the axis", {0, 0, -5}, {0, 0, 1}, -1, {}, nullptr},
        {"tangent", {-5, 1, 5}, {1, 0, 0}, -1, {}, nullptr},
        {"from inside", {0, 0, 5}, {1, 0, 0}, 1, {1, 0, 0}, nullptr},
        {"starting on it", {-1, 0, 5}, {1, 0, 0}, -1, {}, cyl},
    };
    for (const Case& c : cases) {
      TDHNode h{};
      double t = Hit(cyl, c.o, c.d, RMODE_NORMAL, c.start, &h);
      EXPECT_NEAR(t, c.t, 1e-12) << c.name << (prepared ? " (prepared)" : "");
      if (c.t > 0) {
        EXPECT_NEAR(h.normal.x, c.n.x, 1e-12) << c.name;
        EXPECT_NEAR(h.normal.y, c.n.y, 1e-12) << c.name;
        EXPECT_NEAR(h.normal.z, c.n.z, 1e-12) << c.name;
      }
    }
    PostPlaneTraversal(m);
  }
}

TEST_F(Engine, PolygonBoundaryFollowsTheQuadrantRule) {
  TDMacro* m = NewScene();
  const double sq[8] = {0, 0, 2, 0, 2, 2, 0, 2};
  TDObject* p = AddPolygon(m->head, 4, sq, 0);
  const double L[12] = {0, 0, 4, 0, 4, 1, 1, 1, 1, 4, 0, 4};
  TDObject* l = AddPolygon(m->head, 6, L, 0);
  struct Case {
    TDObject* obj;
    double x, y;
    bool in;
  };
  const Case cases[] = {
      {p, 1, 1, true},  {p, 2, 1, true},  {p, 0, 1, false}, {p, 1, 2, true},
      {p, 1, 0, false}, {p, 3, 1, false}, {l, 0.5, 3, true}, {l, 3, 0.5, true},
      {l, 3, 3, false}, {l, 2, 2, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hit(c.obj, {c.x, c.y, 1}, {0, 0, -1}) > 0, c.in) << c.x << "," << c.y;
  }
  PostPlaneTraversal(m);
}

// ---- tracing ---------------------------------------------------------

TEST_F(Engine, ChordLengthsThroughCrowns) {
  TDMacro* m = NewScene();
  TDObject* crown = AddSphere(m->head, {0, 0, 0}, 2);
  AddSphere(m->head, {10, 0, 0}, 1);
  PrepPlaneTraversal(m);
  struct Case {
    TDVector3 o;
    double len;
    double inside;  // added to the start value 7.5
    double dist;
  };
  const Case cases[] = {
      {{-10, 0, 0}, 5, 0, 5},                                      // stops before the crown
      {{-10, 0, 0}, 22, 4 + 2, 8},                                 // both crowns, through their centres
      {{-10, 0, 0}, 20, 4 + 1, 8},                                 // ends inside the second crown
      {{-10, 1, 0}, 13, 2 * std::sqrt(3.0), 10 - std::sqrt(3.0)},  // chord off the centre
      {{-10, 1.5, 0}, 13, 2 * std::sqrt(4 - 2.25), 10 - std::sqrt(1.75)},
      {{0.5, 0, 0}, 5, 1.5, 1.5},                                  // starts inside
      {{0.5, 0, 0}, 30, 1.5 + 2, 1.5},                             // inside, then the second crown
      {{-10, 0, 0}, 1, 0, 1},                                      // ends before everything
      {{-10, 0, 0}, 9, 1, 8},                                      // ends inside the first crown
  };
  for (const Case& c : cases) {
    TDRay ray = MakeRay(c.o, {1, 0, 0}, c.len);
    TDHit hit{7.5, 0, nullptr};
    EXPECT_EQ(TraceRay(m, &ray, &hit), 1);
    EXPECT_NEAR(hit.inside - 7.5, c.inside, 1e-12) << c.o.x << "," << c.o.y << " len " << c.len;
    EXPECT_NEAR(hit.distance, c.dist, 1e-12);
    if (c.dist < c.len) {
      EXPECT_NE(hit.object, nullptr);
    }
  }
  // the first object met is the crown
  TDRay ray = MakeRay({-10, 0, 0}, {1, 0, 0}, 20);
  TDHit hit{0, 0, nullptr};
  TraceRay(m, &ray, &hit);
  EXPECT_EQ(hit.object, crown);
  PostPlaneTraversal(m);
}

TEST_F(Engine, BlockedBehindCrownAndEmptyRays) {
  TDMacro* m = NewScene();
  TDObject* crown = AddSphere(m->head, {0, 0, 5}, 2);
  TDObject* wall = AddWall(m->head, 5, -10, 5, 10, 0, 10);
  PrepPlaneTraversal(m);
  TDRay ray = MakeRay({-10, 0, 5}, {1, 0, 0}, 100);
  TDHit hit{3, 0, nullptr};
  EXPECT_EQ(TraceRay(m, &ray, &hit), 0);
  EXPECT_EQ(hit.inside, 3);
  EXPECT_EQ(hit.object, crown);
  EXPECT_EQ(hit.distance, 8);
  // nothing met: length and no object; inside unchanged
  ray = MakeRay({-10, 0, 50}, {1, 0, 0}, 100);
  EXPECT_EQ(TraceRay(m, &ray, &hit), 1);
  EXPECT_EQ(hit.inside, 3);
  EXPECT_EQ(hit.distance, 100);
  EXPECT_EQ(hit.object, nullptr);
  // unbounded length: every segment unbounded
  ray = MakeRay({-10, 0, 5}, {0, 0, 1}, DBL_MAX);
  ray.o = {0, 0, -10};
  EXPECT_EQ(TraceRay(m, &ray, &hit), 1);
  ASSERT_NE(history->pass, nullptr);
  EXPECT_EQ(history->pass->seglen, DBL_MAX);
  EXPECT_EQ(history->pass->pass->seglen, DBL_MAX);
  EXPECT_EQ(hit.inside, 3 + 4);
  // ray numbers: number n passes objects marked n or more
  struct Case {
    uint64_t number, mark;
    int clear;
  };
  const Case cases[] = {{5, 4, 0}, {5, 5, 1}, {5, 6, 1}, {1, 0, 0}, {0, 0, 1}, {(uint64_t(1) << 40), 4, 0}};
  for (const Case& c : cases) {
    wall->raymark = c.mark;
    ray = MakeRay({0, 0, 9}, {1, 0, 0}, 100, c.number);
    EXPECT_EQ(TraceRay(m, &ray, &hit), c.clear) << c.number << " " << c.mark;
  }
  wall->raymark = 0;
  PostPlaneTraversal(m);
}

TEST_F(Engine, HistoryAndMeterPrints) {
  TDMacro* m = NewScene();
  AddSphere(m->head, {0, 0, 0}, 2);
  PrepPlaneTraversal(m);
  TDRay ray = MakeRay({-10, 0, 0}, {1, 0, 0}, 20);
  TDHit hit{0, 0, nullptr};
  EXPECT_EQ(TraceRay(m, &ray, &hit), 1);
  testing::internal::CaptureStdout();
  PrintHistory(history);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "type 3 tree_index 2 object 0: point 2 0 0\n"
            "type 1 tree_index 0 object 0: point -2 0 0\n");
  EXPECT_EQ(TransDistance(history, 0), 4);
  PostPlaneTraversal(m);
  testing::internal::CaptureStdout();
  PrintTime(2, "step");
  PrintTime(0, "nothing");
  EXPECT_TRUE(testing::internal::RE::FullMatch(testing::internal::GetCapturedStdout(),
                                               " *[0-9]+\\.[0-9]{3} +[0-9]+\\.[0-9]{3} +[0-9]+\\.[0-9]{3}  step\n"));
  testing::internal::CaptureStdout();
  PrintTime(1, "total");
  EXPECT_TRUE(testing::internal::RE::FullMatch(
      testing::internal::GetCapturedStdout(),
      "# total\n *[0-9]+\\.[0-9]{3} < *[0-9]+\\.[0-9]{3}>u   *[0-9]+\\.[0-9]{3} < *[0-9]+\\.[0-9]{3}>s"
      " *[0-9]+\\.[0-9]{3} < *[0-9]+\\.[0-9]{3}>r\n"));
}

// The history and the meter print with a decimal point under a locale with
// a decimal comma (the windows will set the user's locale).
TEST_F(Engine, HistoryAndMeterPrintWithADecimalPoint) {
  const char* name = CommaLocale();
  if (!name) GTEST_SKIP() << "no locale with a decimal comma available";
  auto child = [name] {
    // A forked child's CPU times start again at zero: mark the meter here so
    // that the step below is not measured from the parent's last mark.
    PrintTime(0, "");
    TDMacro* m = NewScene();
    AddSphere(m->head, {0.5, 0, 0}, 2);
    PrepPlaneTraversal(m);
    TDRay ray = MakeRay({-10, 0, 0}, {1, 0, 0}, 20);
    TDHit hit{0, 0, nullptr};
    TraceRay(m, &ray, &hit);
    if (!setlocale(LC_ALL, name)) exit(3);
    testing::internal::CaptureStdout();
    PrintHistory(history);
    PrintTime(2, "step");
    std::string out = testing::internal::GetCapturedStdout();
    const std::string want =
        "type 3 tree_index 2 object 0: point 2.5 0 0\n"
        "type 1 tree_index 0 object 0: point -1.5 0 0\n";
    if (out.compare(0, want.size(), want) != 0) exit(4);
    if (!testing::internal::RE::FullMatch(out.substr(want.size()),
                                          " *[0-9]+\\.[0-9]{3} +[0-9]+\\.[0-9]{3} +[0-9]+\\.[0-9]{3}  step\n"))
      exit(5);
    exit(0);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// A ray with a NaN origin, direction or length, or a zero direction, meets
// nothing and ends: no crash, no endless walk.
TEST_F(Engine, NaNAndZeroRaysEndClear) {
  TDMacro* m = NewScene();
  for (int i = 0; i < 14; ++i) AddWall(m->head, i, -10, i, 10, 0, 10);
  AddSphere(m->head, {0, 0, 5}, 2);
  PrepPlaneTraversal(m);
  TDMacro* f = NewScene();  // corner points and edges
  for (int i = 0; i < 14; ++i) {
    AddSphere(f->head, {double(i), -10, 10}, 0.5, RAYO_SOLID);
    AddCylinder(f->head, {double(i), -10, 10}, {double(i), 10, 10}, 0.5);
  }
  PrepPPlaneTraversal(f);
  const double nan = std::nan("");
  struct Case {
    TDVector3 o, d;
    double len;
  };
  const Case cases[] = {
      {{-5, 0, 5}, {0, 0, 0}, nan},        {{-5, 0, 5}, {0, 0, 0}, DBL_MAX},   {{-5, 0, 5}, {0, 0, 0}, HUGE_VAL},
      {{nan, 0, 5}, {1, 0, 0}, nan},       {{nan, 0, 5}, {1, 0, 0}, DBL_MAX},  {{nan, nan, nan}, {1, 1, 1}, 100},
      {{-5, 0, 5}, {nan, 0, 0}, nan},      {{-5, 0, 5}, {nan, nan, nan}, 100}, {{-5, 0, 5}, {1, 0, 0}, nan},
      {{-5, 0, 5}, {1, 0, 0}, -1},         {{-5, 0, 5}, {0, 1, 0}, HUGE_VAL},
  };
  for (const Case& c : cases) {
    TDRay ray = MakeRay(c.o, c.d, c.len);
    TDHit hit{0, 0, nullptr};
    EXPECT_EQ(TraceRay(m, &ray, &hit), 1);
    EXPECT_EQ(hit.object, nullptr);
    EXPECT_TRUE(hit.inside == 0 || std::isnan(hit.inside));
    EXPECT_EQ(TraceFresnelRay(f, &ray, 0.3, 1), 1);
  }
  PostPlaneTraversal(m);
  PostPlaneTraversal(f);
}

// A direction component so small that its reciprocal, or the origin over
// it, overflows moves the ray by nothing measurable: the walk treats the
// axis as still and meets the first wall ahead, as for a zero component
// (the walk once crossed planes in a NaN order and missed the wall).
TEST_F(Engine, TinyDirectionComponentsMeetTheFirstWall) {
  TDMacro* m = NewScene();
  TDObject* near = AddWall(m->head, 10, -500, 10, 500, 0, 10);
  TDObject* far = AddWall(m->head, 20, -500, 20, 500, 0, 10);
  PrepPlaneTraversal(m);
  struct Case {
    TDVector3 o, d;
    TDObject* wall;
    double distance;
  } const cases[] = {
      {{0, 0, 5}, {1, 1e-310, 0}, near, 10},      // 1/c overflows
      {{0, 0, 5}, {1, -1e-310, 1e-320}, near, 10},
      {{0, 300, 5}, {1, 1e-306, 0}, near, 10},    // 1/c finite, o/c overflows
      {{0, -300, 5}, {1, 1e-306, -1e-307}, near, 10},
      {{0, 300, 5}, {1, 1e-300, 0}, near, 10},    // both finite: a plain axis
      {{30, 0, 5}, {-1, 1e-310, 0}, far, 10},
      {{15, 0, 1e-300}, {1, 0, 1e-309}, far, 5},
  };
  for (int bvh : {0, 1}) {
    control_rayo->bvh = bvh;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "origin " << c.o.x << " " << c.o.y << " " << c.o.z << ", direction "
                                      << c.d.x << " " << c.d.y << " " << c.d.z << ", hierarchy " << bvh);
      TDRay ray = MakeRay(c.o, c.d, 100);
      TDHit hit{0, 0, nullptr};
      EXPECT_EQ(TraceRay(m, &ray, &hit), 0);
      EXPECT_EQ(hit.object, c.wall);
      EXPECT_NEAR(hit.distance, c.distance, 1e-9);
      EXPECT_EQ(TraceRayClear(m, &ray), 0);
    }
  }
  control_rayo->bvh = 1;
  PostPlaneTraversal(m);
}

TEST_F(Engine, RayNumbersNeverWrapToZero) {
  uint64_t a = RayNumberNext(), b = RayNumberNext();
  EXPECT_NE(a, 0u);
  EXPECT_EQ(b, a + 1);
}

// ---- Fresnel clearance -----------------------------------------------

TEST_F(Engine, FresnelRatesOfPointsAndEdges) {
  // link along x from (0, 0, 0), length 100, nlambda 1: F(50)^2 = 25
  struct Case {
    const char* name;
    std::vector<TDVector3> points;
    double rate;
  };
  const Case cases[] = {
      {"centre on the link", {{50, 0, 0}}, 0},
      {"at the zone radius", {{50, 5, 0}}, 1},
      {"half the zone radius", {{50, 2.5, 0}}, 0.5},
      {"beyond the link end", {{120, 0, 0}}, 1},
      {"behind the start", {{-5, 0, 0}}, 1},
      {"deeper obstacle further on", {{30, 0, 4}, {32, 0, 3.9}, {50, 1, 0}}, 0.2},
  };
  for (const Case& c : cases) {
    for (int dir : {1, -1}) {
      TDMacro* m = NewScene();
      for (const TDVector3& p : c.points) AddSphere(m->head, p, 6, RAYO_SOLID);
      PrepPPlaneTraversal(m);
      TDRay ray = dir > 0 ? MakeRay({0, 0, 0}, {1, 0, 0}, 100) : MakeRay({100, 0, 0}, {-1, 0, 0}, 100);
      EXPECT_NEAR(TraceFresnelRay(m, &ray, 1.0, 1.0), c.rate, 1e-12) << c.name << " dir " << dir;
      PostPlaneTraversal(m);
    }
  }
  // edges: crossing the link, parallel to it
  TDMacro* m = NewScene();
  AddCylinder(m->head, {50, -10, 2.5}, {50, 10, 2.5}, 6);  // crosses 2.5 above the link at s = 50
  AddCylinder(m->head, {0, 3, 0}, {100, 3, 0}, 6);         // parallel: no closest point
  PrepPPlaneTraversal(m);
  TDRay ray = MakeRay({0, 0, 0}, {1, 0, 0}, 100);
  EXPECT_NEAR(TraceFresnelRay(m, &ray, 1.0, 1.0), 0.5, 1e-12);
  PostPlaneTraversal(m);
}

// ---- subdivision -----------------------------------------------------

// n small spheres spread over a 100 m cube and k large ones straddling
// every median; the planes and cuts built at once.
TDMacro* Spread(int small, int large) {
  TDMacro* m = NewScene();
  for (int i = 0; i < small; ++i)
    AddSphere(m->head, {double((i * 37) % 100), double((i * 61) % 100), double((i * 17) % 100)}, 0.1,
              RAYO_SOLID);
  for (int i = 0; i < large; ++i) AddSphere(m->head, {50, 50, 50}, 100, RAYO_SOLID);
  PrepPlaneTraversal(m);
  BuildDeferredPlanes(m);
  return m;
}

TEST_F(Engine, CutThresholdAndFraction) {
  struct Case {
    int small, large;
    bool cut;
  };
  const Case cases[] = {
      {27, 0, false},  // below the threshold
      {28, 0, true},
      {6, 22, true},   // 22 in one class: 22 <= 0.8 * 28
      {5, 23, false},  // 23 > 22.4
      {0, 40, false},  // every object straddles every median
  };
  for (const Case& c : cases) {
    int before = UniversAlive();
    TDMacro* m = Spread(c.small, c.large);
    EXPECT_EQ(UniversAlive() - before > 1, c.cut) << c.small << "+" << c.large;
    EXPECT_EQ(m->head->n < c.small + c.large, c.cut);
    // ids stay 0..n-1 in every universe; singles came back with new ids
    for (TDUnivers* u = m->head; u; u = u->next) {
      std::vector<int> seen(u->n, 0);
      for (TDObject* o = u->objects; o; o = o->next) {
        ASSERT_LT(o->id, u->n);
        seen[o->id]++;
      }
      for (int s : seen) EXPECT_EQ(s, 1);
    }
    if (c.small == 6) {
      // the 22 large ones became one sub-scene; the six small ones are single
      int macros = 0;
      for (TDObject* o = m->head->objects; o; o = o->next) macros += o->kind == KIND_MACRO;
      EXPECT_EQ(macros, 1);
      EXPECT_EQ(m->head->n, 7);
      EXPECT_EQ(FindMaxDepth(m), 1);
    }
    PostPlaneTraversal(m);
    EXPECT_EQ(UniversAlive(), before);
  }
  // with the switch off nothing is cut
  control_rayo->subdivision = 0;
  TDMacro* m = Spread(100, 0);
  EXPECT_EQ(m->head->n, 100);
  EXPECT_EQ(m->head->next, nullptr);
  PostPlaneTraversal(m);
}

TEST_F(Engine, StableSortAndSentinels) {
  AllocSort(8);
  TDPlaneEntry e[8];
  const double pos[8] = {3, 1, 3, 2, 1, 3, 0, 1};
  for (int i = 0; i < 8; ++i) e[i] = {pos[i], nullptr, i};
  SortPlanes(e, 8);
  const int order[8] = {6, 1, 4, 7, 3, 0, 2, 5};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(e[i].id, order[i]) << i;
  FreeSort();

  // two objects with the same box keep their list order; an empty root has
  // only the sentinels
  TDMacro* m = NewScene();
  TDObject* a = AddSphere(m->head, {0, 0, 0}, 1, RAYO_SOLID);
  TDObject* b = AddSphere(m->head, {0, 0, 0}, 1, RAYO_SOLID);
  PrepPlaneTraversal(m);
  BuildDeferredPlanes(m);
  EXPECT_EQ(m->head->xplanes[0].obj, b);  // b heads the list
  EXPECT_EQ(m->head->xplanes[1].obj, a);
  EXPECT_EQ(m->head->xplanes[-1].obj, nullptr);
  EXPECT_EQ(m->head->xplanes[-1].pos, -HUGE_VAL);
  EXPECT_EQ(m->head->xplanes[4].pos, HUGE_VAL);
  PostPlaneTraversal(m);
  m = NewScene();
  PrepPlaneTraversal(m);
  BuildDeferredPlanes(m);
  EXPECT_EQ(m->head->xplanes[-1].pos, -HUGE_VAL);
  EXPECT_EQ(m->head->xplanes[0].pos, HUGE_VAL);
  EXPECT_EQ(m->head->xplanes[0].obj, nullptr);
  TDRay ray = MakeRay({0, 0, 0}, {1, 0, 0});
  TDHit hit{0, 0, nullptr};
  EXPECT_EQ(TraceRay(m, &ray, &hit), 1);
  PostPlaneTraversal(m);
}

// Arrays of every length around the insertion runs and the merge passes,
// with many equal positions (and -0 beside 0): ascending, equal positions
// in their input order.  An array holding a NaN keeps the order the
// recursive sort has always given it.
TEST_F(Engine, StableSortOfEveryLengthAndNaN) {
  std::mt19937 rng(47);
  std::uniform_int_distribution<int> value(-4, 4);
  std::vector<int> lengths;
  for (int n = 2; n <= 70; ++n) lengths.push_back(n);
  for (int n : {127, 128, 129, 255, 256, 257, 1000, 4097}) lengths.push_back(n);
  for (int n : lengths) {
    for (int shape = 0; shape < 3; ++shape) {
      AllocSort(n);
      std::vector<TDPlaneEntry> e(n);
      for (int i = 0; i < n; ++i) {
        double p = shape == 0 ? value(rng) : shape == 1 ? (n - i) / 3 : i / 5 + (i % 7 == 3 ? -3 : 0);
        if (p == 0 && i % 2) p = -0.0;
        e[i] = {p, nullptr, i};
      }
      SortPlanes(e.data(), n);
      for (int i = 1; i < n; ++i) {
        ASSERT_FALSE(e[i].pos < e[i - 1].pos) << "n " << n << " shape " << shape << " at " << i;
        if (e[i].pos == e[i - 1].pos) {
          ASSERT_LT(e[i - 1].id, e[i].id) << "n " << n << " shape " << shape;
        }
      }
      std::vector<bool> seen(n);
      for (const TDPlaneEntry& x : e) seen[x.id] = true;
      EXPECT_EQ(std::count(seen.begin(), seen.end(), true), n) << n;
      FreeSort();
    }
  }
  struct Row {
    std::vector<double> pos;
    std::vector<int> order;
  };
  const double nan = std::nan("");
  const Row rows[] = {
      {{2, nan, 1}, {2, 0, 1}},
      {{nan, 3, 1, 2}, {2, 3, 1, 0}},
  };
  for (const Row& r : rows) {
    const int n = static_cast<int>(r.pos.size());
    AllocSort(n);
    std::vector<TDPlaneEntry> e(n);
    for (int i = 0; i < n; ++i) e[i] = {r.pos[i], nullptr, i};
    SortPlanes(e.data(), n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(e[i].id, r.order[i]) << "row of " << n << " at " << i;
    FreeSort();
  }
}

// ---- traversal storage and start cells -------------------------------

// The plane walk's own storage: the hierarchy, which needs none, is off.
TEST_F(Engine, ByteStorageOf32And33Objects) {
  control_rayo->subdivision = 0;
  control_rayo->bvh = 0;
  for (int n : {32, 33}) {
    TDMacro* m = Spread(n, 0);
    TDRay ray = MakeRay({-5, -5, -5}, RoScale(1 / std::sqrt(3.0), {1, 1, 1}));
    TDHit hit{0, 0, nullptr};
    TraceRay(m, &ray, &hit);
    ASSERT_NE(m->first, nullptr);
    EXPECT_EQ(m->first->nbytes, n == 32 ? 0 : 36);
    PostPlaneTraversal(m);
  }
  control_rayo->bvh = 1;
}

TEST_F(Engine, OriginOnAPlaneCountsAsPast) {
  for (int n : {1, 20}) {  // linear and binary search
    TDMacro* m = Spread(n, 0);
    TDUnivers* u = m->head;
    TDObject* o = u->objects;
    TDVector3 lo, hi;
    BoundingVolume(0, o, &lo, &hi);
    TDRNode r{};
    r.o = {lo.x, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};  // on the lower x plane, inside on y, z
    TDStartState st{};
    if (n < 12) CalcListLin(u, &st, &r);
    else CalcListBin(u, &st, &r);
    EXPECT_EQ(st.bits[o->id], 0) << n;
    EXPECT_EQ(st.cur[0][-1].pos, lo.x);
    bool active = false;
    for (TDActive* a = st.first; a; a = a->next) active = active || a->obj == o;
    EXPECT_TRUE(active);
    // give the state back through a cell
    TDStartCell* before = m->first;
    CacheList(m, &st);
    EXPECT_NE(m->first, before);
    for (TDActive* a = st.first; a;) {
      TDActive* nx = a->next;
      ZuDelete(a);
      a = nx;
    }
    if (st.nbytes) ZuMemFree(st.bits, st.nbytes);
    else ZuMemFree(st.bits, 32);
    PostPlaneTraversal(m);
  }
}

// The plane walk's start cells: the hierarchy, which needs none, is off.
TEST_F(Engine, StartCellsAreReusedUpToTheirUpperBound) {
  control_rayo->subdivision = 0;
  control_rayo->bvh = 0;
  TDMacro* m = NewScene();
  TDObject* w = AddWall(m->head, 10, -5, 10, 5, 0, 10);
  AddWall(m->head, 20, -5, 20, 5, 0, 10);
  PrepPlaneTraversal(m);
  TDRay ray = MakeRay({0, 0, 5}, {1, 0, 0}, 100);
  TDHit hit{0, 0, nullptr};
  EXPECT_EQ(TraceRay(m, &ray, &hit), 0);
  EXPECT_EQ(hit.object, w);
  ASSERT_EQ(m->cells, 1);
  TDStartCell* cell = m->first;
  const double high = cell->box[0];  // the wall's lower x plane
  EXPECT_EQ(high, 10 - 1e-7);
  // an origin on the cell's upper bound restores the cell, whose state
  // counts the plane there as not yet passed; the answers stay right
  ray = MakeRay({high, 0, 5}, {-1, 0, 0}, 100);
  EXPECT_EQ(TraceRay(m, &ray, &hit), 1);
  EXPECT_EQ(m->cells, 1);
  EXPECT_EQ(m->first, cell);
  ray = MakeRay({high, 0, 5}, RoScale(1 / std::sqrt(2.0), {1, 1, 0}), 100);
  EXPECT_EQ(TraceRay(m, &ray, &hit), 0);
  EXPECT_EQ(m->cells, 1);
  EXPECT_EQ(hit.object, w);
  // further points fill the cache up to its size, least recently used reused
  for (double x : {15.0, 25.0, 30.0}) {
    ray = MakeRay({x, 0, 5}, {-1, 0, 0}, 100);
    TraceRay(m, &ray, &hit);
    EXPECT_LE(m->cells, 2);
  }
  EXPECT_EQ(m->cells, 2);  // the cache did fill
  PostPlaneTraversal(m);
  control_rayo->bvh = 1;
}

// In mode 4 every active object is tested even after one of them hit; the
// walk then ends at the limit or at the next box whose test hits.
TEST_F(Engine, AnyHitModeTestsEveryActiveObject) {
  struct Case {
    bool near_wall;  // a wall across the ray at x = 6
    double length;
    int hit;  // 0 far diagonal, 1 near diagonal, 2 the wall across
  };
  const Case cases[] = {{false, 3, 1}, {true, 1, 2}};
  for (const Case& c : cases) {
    TDMacro* m = NewScene();
    TDObject* objs[3];
    objs[1] = AddWall(m->head, 0, 8, 20, -12, 0, 10);   // meets the ray at x = 8
    objs[0] = AddWall(m->head, 0, -10, 20, 10, 0, 10);  // at x = 10; heads the list, so tested first
    objs[2] = c.near_wall ? AddWall(m->head, 6, -1, 6, 1, 0, 10) : nullptr;
    PrepPlaneTraversal(m);
    ray_number = 1;
    TDHNode h{};
    TDRNode r{};
    h.ray = h.first = &r;
    r.o = {5, 0, 5};  // inside the boxes of both diagonals
    r.d = {1, 0, 0};
    r.length = 100;
    r.mode = RMODE_ANY;
    DirCalc(&r);
    PlaneTraversal(m, &h, &r);
    EXPECT_EQ(r.hit, 1);
    EXPECT_NEAR(r.length, c.length, 1e-12);
    EXPECT_EQ(h.hitobj, objs[c.hit]);
    PostPlaneTraversal(m);
  }
}

// A ground object (type 3) mirrors the ray at the hit point: a mirrored
// child with index 1 and z negated, and nothing on standard output, which
// belongs to the program's banner and usage.
TEST_F(Engine, GroundHitMirrorsTheRay) {
  TDMacro* m = NewScene();
  TDObject* g = AddTriangle(m->head, {-50, -50, 0}, {150, -50, 0}, {-50, 150, 0});
  g->type = RAYO_GROUND;
  AddWall(m->head, 20, -5, 20, 5, 0, 8);  // too low for the mirrored ray
  PrepPlaneTraversal(m);
  const double s = std::sqrt(0.5);
  TDRay ray = MakeRay({0, 0, 10}, {s, 0, -s}, 40);
  TDHit hit{0, 0, nullptr};
  testing::internal::CaptureStdout();
  EXPECT_EQ(TraceRay(m, &ray, &hit), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(hit.object, g);
  EXPECT_NEAR(hit.distance, 10 / s, 1e-12);
  TDHNode* c = history->mirror;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(history->pass, nullptr);
  EXPECT_EQ(c->index, 1);
  EXPECT_EQ(c->depth, 2);
  EXPECT_EQ(c->start, g);
  EXPECT_EQ(c->ray->mode, RMODE_NORMAL);
  EXPECT_EQ(c->ray->d.z, s);
  EXPECT_NEAR(c->seglen, 40 - 10 / s, 1e-12);
  PostPlaneTraversal(m);
}

// A history tree that forks has no distance inside.
TEST_F(Engine, ForkedHistoryTreeGivesMinusOne) {
  TDHNode* root = GetHNode();
  root->mirror = GetHNode();
  root->pass = GetHNode();
  EXPECT_EQ(TransDistance(root, 0), -1);
  ReleaseHTree(root);
}

// ---- fatal paths -----------------------------------------------------

using EngineDeath = Engine;

TEST_F(EngineDeath, FatalMessages) {
  auto destroy_box = [] {
    TDObject* o = CreateObject(nullptr);
    o->kind = KIND_BOX;
    DestroyObject(o);
  };
  auto box_of_plane = [] {
    TDObject o{};
    o.kind = KIND_PLANE;
    TDVector3 a, b;
    BoundingVolume(0, &o, &a, &b);
  };
  auto cone_test = [] {
    TDObject o{};
    o.kind = KIND_CONE;
    Hit(&o, {0, 0, 0}, {1, 0, 0});
  };
  EXPECT_EXIT(destroy_box(),
      ::testing::ExitedWithCode(255), "in DestroyObject\\(\\): not implemented\\?");
  EXPECT_EXIT(PrepPlaneTraversal(nullptr), ::testing::ExitedWithCode(255),
              "in PrepPlaneTraversal\\(\\): no universe\\?");
  EXPECT_EXIT(ControlRayoCreate(), ::testing::ExitedWithCode(255), "in ControlRayoCreate\\(\\): ctrl created\\?");
  EXPECT_EXIT(box_of_plane(),
      ::testing::ExitedWithCode(255), "in BvPlane\\(\\): not implemented");
  EXPECT_EXIT(cone_test(),
      ::testing::ExitedWithCode(255), "xxx");
  // normals and boxes of the kinds the program never traces
  struct Case {
    unsigned char kind;
    const char* nor;  // null: a normal is computed
    const char* bv;   // null: a box is computed
  };
  const Case cases[] = {
      {KIND_MACRO, "in NorUnivers\\(\\)", nullptr},
      {KIND_BOX, "in NorBox\\(\\)", "in BvBox\\(\\): not implemented"},
      {KIND_PLANE, nullptr, "in BvPlane\\(\\): not implemented"},
      {KIND_CIRCLE, nullptr, "in BvCircle\\(\\): not implemented"},
      {KIND_CONE, "in NorCone\\(\\)", "in BvCone\\(\\): not implemented"},
      {KIND_ECONE, "In NorECone\\(\\)", nullptr},
      {KIND_OBJLIST, "in NorObjList\\(\\)", "in BvObjList\\(\\): not implemented"},
      {KIND_MESH3, "in NorMesh3\\(\\)", "in BvMesh3\\(\\): not implemented"},
      {KIND_THEIGHT, "in NorTHeight\\(\\)", "in BvTHeight\\(\\): not implemented"},
  };
  for (const Case& c : cases) {
    TDObject o{};
    o.kind = c.kind;
    TDHNode h{};
    if (c.nor) {
      EXPECT_EXIT(NorCalc[c.kind](&h, &o), ::testing::ExitedWithCode(255), c.nor) << int(c.kind);
    }
    TDVector3 a, b;
    if (c.bv) {
      EXPECT_EXIT(BoundingVolume(0, &o, &a, &b), ::testing::ExitedWithCode(255), c.bv) << int(c.kind);
    }
  }
}

}  // namespace

// The accelerated traversal against brute force on random scenes of every
// object kind, for fixed seeds, with and without subdivision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "random_scene_testing.h"

namespace {

struct Brute {
  double first = DBL_MAX;  // nearest hit of any object
  TDObject* firstobj = nullptr;
  std::vector<TDObject*> tied;  // every object hit at exactly that distance
  double solid = DBL_MAX;  // nearest solid hit
  double inside = 0;       // chord lengths inside crowns within the ray's length
};

Brute BruteForce(const RandomScene& s, const TDRay& ray) {
  Brute b;
  for (TDObject* o : s.objects) {
    double t;
    if (!HitAlone(o, ray, &t)) continue;
    if (t < b.first) {
      b.first = t;
      b.firstobj = o;
      b.tied.assign(1, o);
    } else if (t == b.first) {
      b.tied.push_back(o);
    }
    if (o->type == RAYO_SOLID && t < b.solid) b.solid = t;
  }
  for (TDObject* o : s.crowns) {
    const TDSphere* sp = static_cast<TDSphere*>(o->record);
    TDVector3 w = RoSub(sp->c, ray.o);
    double bb = RoDot(w, ray.d), disc = bb * bb - (RoDot(w, w) - sp->r2);
    if (disc <= 0) continue;
    // the crowns of these scenes never overlap: the union is the sum
    double t0 = std::max(0.0, bb - std::sqrt(disc)), t1 = std::min(ray.length, bb + std::sqrt(disc));
    if (t1 > t0) b.inside += t1 - t0;
  }
  return b;
}

TDVector3 Unit(TDVector3 v) { return RoScale(1 / std::sqrt(RoDot(v, v)), v); }

struct Config {
  int subdivision;
  int cachesize;
};

class RandomScenes : public ::testing::TestWithParam<Config> {};

TEST_P(RandomScenes, TraversalEqualsBruteForce) {
  EngineUp();
  control_rayo->subdivision = GetParam().subdivision;
  control_rayo->cachesize = GetParam().cachesize;
  const int base = UniversAlive();
  int checked = 0, blocked = 0, crossed = 0;
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    RandomScene s = BuildScene(seed, seed == 1 ? 40 : 400);
    for (int k : {KIND_PARALLELO, KIND_POLYGON, KIND_TRIANGLE, KIND_ECYLINDER, KIND_SPHERE}) {
      ASSERT_GT(s.kinds[k], 0) << "kind " << k;
    }
    std::mt19937 rng(seed * 7919);
    std::uniform_real_distribution<double> U(0, 1);
    auto R = [&](double a, double b) { return a + (b - a) * U(rng); };
    const TDVector3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1},
                              Unit({1, 1, 0}), Unit({0, -1, 1}), Unit({-1, 0, -1})};
    TDVector3 o{};
    for (int i = 0; i < 3000; ++i) {
      int kind = i % 5;
      // a new origin every third ray, so that cached start cells are reused
      if (i % 3 == 0 || kind == 3 || kind == 4) {
        o = {R(-20, 220), R(-20, 220), R(-5, 35)};
        if (kind == 1 || kind == 2) {  // exactly on a bounding plane
          Box b = BoxOf(s.objects[rng() % s.objects.size()]);
          int ax = int(rng() % 3);
          bool hi = rng() % 2;
          double v = RoComp(hi ? b.hi : b.lo, ax);
          (ax == 0 ? o.x : ax == 1 ? o.y : o.z) = v;
        }
        if (kind == 3) o = {R(-400, -300), R(-100, 300), R(-50, 80)};  // outside every box
        if (kind == 4 && i % 2 == 0) {  // inside a crown
          const TDSphere* sp = static_cast<TDSphere*>(s.crowns[rng() % s.crowns.size()]->record);
          o = RoAdd(sp->c, {R(-0.5, 0.5) * sp->r, R(-0.5, 0.5) * sp->r, R(-0.5, 0.5) * sp->r});
        }
      }
      TDVector3 d = (kind == 2 || i % 7 == 0) ? axes[rng() % 9] : Unit({R(-1, 1), R(-1, 1), R(-1, 1)});
      if (kind == 3 && U(rng) < 0.7) d = Unit({R(0.5, 1), R(-0.5, 0.5), R(-0.3, 0.3)});
      double len = (i % 4 == 0) ? DBL_MAX : R(1, 300);
      TDRay ray = MakeRay(o, d, len);
      TDHit hit{0, 0, nullptr};
      int clear = TraceRay(s.scene, &ray, &hit);
      Brute b = BruteForce(s, ray);
      SCOPED_TRACE(testing::Message() << "seed " << seed << " ray " << i);
      EXPECT_EQ(clear, b.solid < len ? 0 : 1);
      if (b.firstobj) {
        EXPECT_EQ(hit.distance, b.first);
        EXPECT_NE(std::find(b.tied.begin(), b.tied.end(), hit.object), b.tied.end())
            << "different object at a tie only";
      } else {
        EXPECT_EQ(hit.distance, len);
        EXPECT_EQ(hit.object, nullptr);
      }
      if (clear) {
        EXPECT_NEAR(hit.inside, b.inside, 1e-6 * (1 + b.inside));
      } else {
        EXPECT_EQ(hit.inside, 0);
      }
      ++checked;
      blocked += !clear;
      crossed += clear && b.inside > 0;
    }
    // the crowns' inside counts have built the deferred planes and cuts
    if (GetParam().subdivision && seed != 1) {
      EXPECT_GT(UniversAlive() - base, 1) << "scene was not cut";
    }
    PostPlaneTraversal(s.scene);
    EXPECT_EQ(UniversAlive(), base);
  }
  // the random rays must exercise both answers and the crowns
  EXPECT_GT(blocked, checked / 10);
  EXPECT_GT(crossed, 20);
  control_rayo->subdivision = 1;
  control_rayo->cachesize = 2;
}

INSTANTIATE_TEST_SUITE_P(Engine, RandomScenes,
                         ::testing::Values(Config{1, 2}, Config{0, 2}, Config{1, 1}, Config{1, 0}),
                         [](const auto& test) {
                           return std::string(test.param.subdivision ? "Subdivided" : "Flat") + "Cache" +
                                  std::to_string(test.param.cachesize);
                         });

// Fresnel clearance over random corner points and edges: the walk must find
// the true smallest rate over every obstacle within the span, whatever the
// subdivision and the direction of the link.
double PointRate(TDVector3 c, TDVector3 o, TDVector3 d, double D, double nl) {
  TDVector3 w = RoSub(c, o);
  double s = RoDot(w, d);
  if (s < 0 || s > D) return 1;
  double h2 = std::max(0.0, RoDot(w, w) - s * s), f2 = nl * (s - s * s / D);
  return h2 < f2 ? std::sqrt(h2 / f2) : 1;
}

double EdgeRate(TDVector3 p0, TDVector3 p1, TDVector3 o, TDVector3 d, double D, double nl) {
  TDVector3 a = RoSub(p1, p0);
  double L = std::sqrt(RoDot(a, a));
  a = RoScale(1 / L, a);
  // closest points of the two lines
  TDVector3 w = RoSub(o, p0);
  double c = RoDot(d, a), den = 1 - c * c;
  if (den <= 1e-12) return 1;
  double s = (c * RoDot(a, w) - RoDot(w, d)) / den;
  double q = s * c + RoDot(a, w);
  if (s <= 0 || s > D || q < 0 || q > L) return 1;
  TDVector3 gap = RoSub(RoAdd(o, RoScale(s, d)), RoAdd(p0, RoScale(q, a)));
  double h = std::sqrt(RoDot(gap, gap)), f = std::sqrt(nl * (s - s * s / D));
  return h < f ? h / f : 1;
}

TEST(FresnelScenes, SmallestRateEqualsBruteForce) {
  EngineUp();
  for (int subdivide : {1, 0}) {
    control_rayo->subdivision = subdivide;
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> U(0, 1);
    auto R = [&](double a, double b) { return a + (b - a) * U(rng); };
    const double radius = 6;
    TDMacro* scene = NewScene();
    std::vector<TDVector3> points, e0, e1;
    for (int i = 0; i < 300; ++i) {
      TDVector3 p{R(0, 300), R(0, 300), R(3, 30)};
      points.push_back(p);
      AddSphere(scene->head, p, radius, RAYO_SOLID);
      TDVector3 q{p.x + R(-20, 20), p.y + R(-20, 20), p.z};
      e0.push_back(p);
      e1.push_back(q);
      AddCylinder(scene->head, p, q, radius);
      TDVector3 g{p.x, p.y, 0};
      e0.push_back(p);
      e1.push_back(g);
      AddCylinder(scene->head, p, g, radius);
    }
    PrepPPlaneTraversal(scene);
    int lowered = 0;
    for (int i = 0; i < 2000; ++i) {
      TDVector3 a{R(0, 300), R(0, 300), R(1, 30)}, b{R(0, 300), R(0, 300), R(1, 30)};
      TDVector3 d = RoSub(b, a);
      double D = std::sqrt(RoDot(d, d));
      d = RoScale(1 / D, d);
      // the zone never reaches beyond the obstacles' boxes: nl D / 4 <= radius^2
      double nl = std::min(0.3, 4 * radius * radius / D);
      double want = 1;
      for (const TDVector3& p : points) want = std::min(want, PointRate(p, a, d, D, nl));
      for (size_t k = 0; k < e0.size(); ++k) want = std::min(want, EdgeRate(e0[k], e1[k], a, d, D, nl));
      TDRay ray = MakeRay(a, d, D);
      double got = TraceFresnelRay(scene, &ray, nl, 1.0);
      EXPECT_NEAR(got, want, 1e-9) << "link " << i;
      // the reverse link has the same clearance
      TDRay back = MakeRay(b, RoScale(-1, d), D);
      EXPECT_NEAR(TraceFresnelRay(scene, &back, nl, 1.0), want, 1e-9) << "reverse link " << i;
      lowered += want < 1;
    }
    EXPECT_GT(lowered, 200);
    PostPlaneTraversal(scene);
  }
  control_rayo->subdivision = 1;
}

}  // namespace

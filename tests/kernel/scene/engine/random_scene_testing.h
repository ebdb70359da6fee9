// Random scenes of the ray-engine tests: walls, flat and L-shaped roofs,
// terrain triangles, cylinders and tree crowns, prepared for tracing.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "engine_testing.h"
#include "kernel/base/physics.h"

struct Box {
  TDVector3 lo, hi;
};

inline bool Overlap(const Box& a, const Box& b) {
  return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
         b.lo.z <= a.hi.z;
}

inline Box BoxOf(TDObject* o) {
  Box b;
  BoundingVolume(0, o, &b.lo, &b.hi);
  return b;
}

struct RandomScene {
  TDMacro* scene = nullptr;
  std::vector<TDObject*> objects;  // every leaf object
  std::vector<TDObject*> crowns;
  int kinds[KIND_COUNT] = {};
};

// Walls, flat and L-shaped roofs, terrain triangles and cylinders (solid),
// tree crowns (passed) that overlap neither each other nor a cylinder;
// without crowns every object is solid.
inline RandomScene BuildScene(unsigned seed, int count, bool with_crowns = true) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> U(0, 1);
  auto R = [&](double a, double b) { return a + (b - a) * U(rng); };
  RandomScene s;
  s.scene = NewScene();
  TDUnivers* u = s.scene->head;
  std::vector<Box> cylboxes, crownboxes;
  for (int i = 0; i < count; ++i) {
    int kind = i % 6;
    TDObject* o = nullptr;
    double x = R(0, 200), y = R(0, 200);
    switch (kind) {
      case 0: {  // wall
        double a = R(0, 2 * kPi), l = R(2, 25);
        o = AddWall(u, x, y, x + l * std::cos(a), y + l * std::sin(a), R(-1, 1), R(3, 30));
        break;
      }
      case 1: {  // rectangular roof
        double w = R(3, 20), h = R(3, 20);
        double xy[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
        o = AddPolygon(u, 4, xy, R(3, 30));
        break;
      }
      case 2: {  // L-shaped roof, clockwise or counter-clockwise
        double w = R(6, 20), h = R(6, 20), cw = R(2, w - 2), ch = R(2, h - 2);
        double xy[12] = {x, y, x + w, y, x + w, y + ch, x + cw, y + ch, x + cw, y + h, x, y + h};
        if (U(rng) < 0.5) {
          for (int k = 0; k < 3; ++k) {
            std::swap(xy[2 * k], xy[2 * (5 - k)]);
            std::swap(xy[2 * k + 1], xy[2 * (5 - k) + 1]);
          }
        }
        o = AddPolygon(u, 6, xy, R(3, 30));
        break;
      }
      case 3: {  // terrain triangle
        double sz = R(5, 20);
        o = AddTriangle(u, {x, y, R(-2, 2)}, {x + sz, y, R(-2, 2)}, {x, y + R(0.5, 1) * sz, R(-2, 2)});
        break;
      }
      case 4: {  // cylinder
        TDVector3 p0{x, y, R(0, 20)};
        TDVector3 p1{x + R(-15, 15), y + R(-15, 15), R(0, 30)};
        double r = R(0.2, 2);
        TDObject probe{};
        TDECylinder probe_rec{};
        probe.kind = KIND_ECYLINDER;
        probe.record = &probe_rec;
        probe_rec.p0 = p0;
        probe_rec.a = RoSub(p1, p0);
        probe_rec.u = {r, 0, 0};
        probe_rec.v = {0, r, 0};
        Box pb = BoxOf(&probe);
        pb.lo = RoSub(pb.lo, {r, r, r});
        pb.hi = RoAdd(pb.hi, {r, r, r});
        bool free = true;
        for (const Box& q : crownboxes) free = free && !Overlap(pb, q);
        if (!free) continue;
        o = AddCylinder(u, p0, p1, r);
        if (o) cylboxes.push_back(BoxOf(o));
        break;
      }
      default: {  // crown
        if (!with_crowns) continue;
        TDVector3 c{x, y, R(2, 20)};
        double r = R(1, 5);
        Box b{{c.x - r - 1e-6, c.y - r - 1e-6, c.z - r - 1e-6}, {c.x + r + 1e-6, c.y + r + 1e-6, c.z + r + 1e-6}};
        bool free = true;
        for (const Box& q : cylboxes) free = free && !Overlap(b, q);
        for (const Box& q : crownboxes) free = free && !Overlap(b, q);
        if (!free) continue;
        crownboxes.push_back(b);
        o = AddSphere(u, c, r);
        if (o) s.crowns.push_back(o);
        break;
      }
    }
    if (o) {
      s.objects.push_back(o);
      s.kinds[o->kind]++;
    }
  }
  // cylinders made after a crown must not overlap it either
  for (size_t k = 0; k < s.objects.size(); ++k) {
    TDObject* o = s.objects[k];
    if (o->kind != KIND_ECYLINDER) continue;
    for (TDObject* c : s.crowns) EXPECT_FALSE(Overlap(BoxOf(o), BoxOf(c))) << "generator overlap";
  }
  PrepPlaneTraversal(s.scene);
  return s;
}

// The object's own obstruction test on a fresh segment of the ray (mode 1):
// 1 and the distance in *t when it accepts a hit.  Sets the ray number.
inline int HitAlone(TDObject* o, const TDRay& ray, double* t) {
  ray_number = ray.number;
  TDHNode h{};
  TDRNode r{};
  h.ray = h.first = &r;
  r.o = ray.o;
  r.d = ray.d;
  r.length = ray.length;
  r.mode = RMODE_NORMAL;
  DirCalc(&r);
  const int hit = InterSect[o->kind](&h, &r, o);
  *t = r.length;
  return hit;
}

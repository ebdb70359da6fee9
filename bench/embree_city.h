// A city of extruded footprints for the benchmarks, and the same city as
// triangles (walls as two triangles each, roofs ear-clipped, ground left
// out) in an Intel Embree 3 scene where Embree is installed
// (KOLV_HAVE_EMBREE): the reference ray tracer our engine is timed against.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "kernel/base/v3.h"
#include "testsupport/munich_city.h"

#ifdef KOLV_HAVE_EMBREE
#include <embree3/rtcore.h>
#endif

namespace bench_city {

struct Building {
  std::vector<TDVector3> ring;  // footprint, z = 0
  double ground = 0, height = 0;
};

// The Munich reference buildings, each at the height of its first wall;
// false when the data is missing.
inline bool LoadMunichBuildings(std::vector<Building>* out) {
  return ForEachMunichWall([&](double x, double y, double h, bool first) {
    if (first) {
      out->push_back({});
      out->back().height = h;
    }
    out->back().ring.push_back({x, y, 0});
  });
}

#ifdef KOLV_HAVE_EMBREE
// Ear clipping of a simple polygon (counter-clockwise or clockwise).
inline void Triangulate(const std::vector<TDVector3>& ring, std::vector<unsigned>* tri, unsigned base) {
  std::vector<int> idx(ring.size());
  for (size_t i = 0; i < ring.size(); ++i) idx[i] = int(i);
  double area = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const TDVector3 &a = ring[i], &b = ring[(i + 1) % ring.size()];
    area += a.x * b.y - b.x * a.y;
  }
  const double sign = area >= 0 ? 1 : -1;
  auto cross = [&](int i, int j, int k) {
    const TDVector3 &a = ring[i], &b = ring[j], &c = ring[k];
    return sign * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
  };
  int guard = 0;
  while (idx.size() > 3 && guard++ < 100000) {
    bool cut = false;
    for (size_t k = 0; k < idx.size(); ++k) {
      int i = idx[(k + idx.size() - 1) % idx.size()], j = idx[k], l = idx[(k + 1) % idx.size()];
      if (cross(i, j, l) <= 0) continue;
      bool empty = true;
      for (int p : idx) {
        if (p == i || p == j || p == l) continue;
        if (cross(i, j, p) >= 0 && cross(j, l, p) >= 0 && cross(l, i, p) >= 0) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      tri->insert(tri->end(), {base + unsigned(i), base + unsigned(j), base + unsigned(l)});
      idx.erase(idx.begin() + long(k));
      cut = true;
      break;
    }
    if (!cut) break;  // degenerate rest: fan it
  }
  for (size_t k = 1; k + 1 < idx.size(); ++k)
    tri->insert(tri->end(), {base + unsigned(idx[0]), base + unsigned(idx[k]), base + unsigned(idx[k + 1])});
}

struct EmbreeScene {
  RTCDevice device = nullptr;
  RTCScene scene = nullptr;
  size_t triangles = 0;
};

// One thread, one triangle geometry holding every wall and roof.
inline EmbreeScene BuildEmbree(const std::vector<Building>& buildings) {
  EmbreeScene e;
  e.device = rtcNewDevice("threads=1");
  e.scene = rtcNewScene(e.device);
  std::vector<float> vert;
  std::vector<unsigned> tri;
  for (const Building& b : buildings) {
    const size_t n = b.ring.size();
    const float top = float(b.ground + b.height);
    unsigned base = unsigned(vert.size() / 3);
    // ring at the foot, then at the top
    for (const TDVector3& p : b.ring) vert.insert(vert.end(), {float(p.x), float(p.y), 0.f});
    for (const TDVector3& p : b.ring) vert.insert(vert.end(), {float(p.x), float(p.y), top});
    for (size_t k = 0; k < n; ++k) {
      unsigned s0 = base + unsigned(k), s1 = base + unsigned((k + 1) % n);
      unsigned t0 = s0 + unsigned(n), t1 = s1 + unsigned(n);
      tri.insert(tri.end(), {s0, s1, t1, s0, t1, t0});
    }
    Triangulate(b.ring, &tri, base + unsigned(n));
  }
  RTCGeometry g = rtcNewGeometry(e.device, RTC_GEOMETRY_TYPE_TRIANGLE);
  float* vb = static_cast<float*>(
      rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), vert.size() / 3));
  std::copy(vert.begin(), vert.end(), vb);
  unsigned* ib = static_cast<unsigned*>(
      rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), tri.size() / 3));
  std::copy(tri.begin(), tri.end(), ib);
  rtcCommitGeometry(g);
  rtcAttachGeometry(e.scene, g);
  rtcReleaseGeometry(g);
  rtcCommitScene(e.scene);
  e.triangles = tri.size() / 3;
  return e;
}

// A ray from o along the unit direction d up to length (unbounded when
// length is DBL_MAX or more), starting just off its origin.
inline RTCRay EmbreeRay(const TDVector3& o, const TDVector3& d, double length) {
  RTCRay r{};
  r.org_x = float(o.x);
  r.org_y = float(o.y);
  r.org_z = float(o.z);
  r.dir_x = float(d.x);
  r.dir_y = float(d.y);
  r.dir_z = float(d.z);
  r.tnear = 1e-4f;
  r.tfar = length >= DBL_MAX ? INFINITY : float(length);
  r.mask = 0xffffffff;
  return r;
}

inline void ReleaseEmbree(EmbreeScene* e) {
  rtcReleaseScene(e->scene);
  rtcReleaseDevice(e->device);
}
#endif

}  // namespace bench_city

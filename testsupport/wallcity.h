// A small environment of walls built directly (corners, segments, box,
// heights) without the environment reader, for the visibility tests and
// benchmarks; and street points of such an environment.
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kernel/propagation/quadtree.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/point.h"

// The kernel start-up, once per process: the tests share theirs with the
// scene tests' helpers, a benchmark starts the kernel itself.
inline void WallCityKernelUp();

// Walls and buildings with the fields the quadtree and the sweep read.
// Owns its corners and segments; the quadtree it builds is released with it.
class WallCity {
 public:
  WallCity() {
    WallCityKernelUp();
    city_.maxheight = 0.0;
    city_.minheight = 0.0;
  }
  ~WallCity() {
    QuadtreeDestroy(city_.quadtree);
    for (TDSegment* s : segments_) delete s;
    for (TDPoint* p : points_) delete p;
  }
  WallCity(const WallCity&) = delete;
  WallCity& operator=(const WallCity&) = delete;

  // A closed ring of corners (counter-clockwise for a building seen from
  // outside) with one top height; every corner of kind `kind`.
  void AddBuilding(const std::vector<std::pair<double, double>>& ring, double top,
                   int kind = POINT_DIFFRACTION) {
    const size_t n = ring.size(), first = points_.size();
    for (size_t i = 0; i < n; i++) {
      TDPoint* p = new TDPoint{};
      p->x = ring[i].first;
      p->y = ring[i].second;
      p->z = top;
      p->kind = kind;
      p->material = 0;
      p->index = int(points_.size());
      points_.push_back(p);
    }
    for (size_t i = 0; i < n; i++) {
      TDPoint* p = points_[first + i];
      p->prev = points_[first + (i + n - 1) % n];
      p->next = points_[first + (i + 1) % n];
      double cr = (p->x - p->prev->x) * (p->next->y - p->y) - (p->y - p->prev->y) * (p->next->x - p->x);
      p->orient = cr > 1e-7 ? 1 : (cr < -1e-7 ? 2 : 0);
    }
    for (size_t i = 0; i < n; i++) {
      TDPoint* a = points_[first + i];
      AddSegment(a, a->next, top);
    }
    for (size_t i = 0; i < n; i++) {
      TDPoint* p = points_[first + i];
      p->nextseg = segments_[segments_.size() - n + i];
      p->prevseg = segments_[segments_.size() - n + (i + n - 1) % n];
    }
  }

  // A free-standing wall from (x1, y1) to (x2, y2); both ends convex
  // corners of kind `kind`.
  void AddWall(double x1, double y1, double x2, double y2, double top, int kind = POINT_DIFFRACTION) {
    TDPoint* a = new TDPoint{};
    TDPoint* b = new TDPoint{};
    a->x = x1, a->y = y1, b->x = x2, b->y = y2;
    a->z = b->z = top;
    a->kind = b->kind = kind;
    a->orient = b->orient = 1;
    a->next = a->prev = b;
    b->next = b->prev = a;
    a->index = int(points_.size());
    points_.push_back(a);
    b->index = int(points_.size());
    points_.push_back(b);
    AddSegment(a, b, top);
    a->nextseg = a->prevseg = segments_.back();
    b->nextseg = b->prevseg = segments_.back();
  }

  // The box given, or the walls' box widened by `margin`; the arrays.
  void Finish(double margin = 1.0) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const TDPoint* p : points_) {
      x0 = std::fmin(x0, p->x), y0 = std::fmin(y0, p->y);
      x1 = std::fmax(x1, p->x), y1 = std::fmax(y1, p->y);
    }
    if (points_.empty()) x0 = y0 = 0, x1 = y1 = 100, margin = 0;
    SetBox(x0 - margin, y0 - margin, x1 + margin, y1 + margin);
  }
  void SetBox(double xmin, double ymin, double xmax, double ymax) {
    city_.xmin = xmin, city_.ymin = ymin, city_.xmax = xmax, city_.ymax = ymax;
    city_.segments = segments_.empty() ? nullptr : segments_.data();
    city_.points = points_.empty() ? nullptr : points_.data();
    city_.nsegments = int(segments_.size());
    city_.npoints = int(points_.size());
  }

  // Builds the quadtree with that leaf size and depth.
  TDQuadtree* Build(int leafsize, int depth) {
    control.leafsegments = leafsize;
    control.depth = depth;
    QuadtreeMake(&city_);
    control.leafsegments = 100;
    control.depth = 100;
    return city_.quadtree;
  }

  // The Munich reference city: one building per id, its consecutive
  // segments forming a ring.  False when the data is not there.
  bool LoadMunich() {
    std::ifstream in(std::string(KOLV_SHARED_DIR) + "/data/munich/buildings.txt");
    if (!in) return false;
    std::string line;
    int id = -1;
    double h = 0.0;
    std::vector<std::pair<double, double>> ring;
    auto flush = [&] {
      if (ring.size() >= 3) AddBuilding(ring, h);
      ring.clear();
    };
    while (std::getline(in, line)) {
      std::istringstream s(line);
      double x1, y1, x2, y2, height, one, ground;
      int b;
      if (!(s >> x1 >> y1 >> x2 >> y2 >> height >> b >> one >> ground)) continue;
      if (b != id) flush();
      id = b;
      h = height;
      ring.push_back({x1, y1});
    }
    flush();
    Finish(10.0);
    return !segments_.empty();
  }

  TDCity* city() { return &city_; }
  TDSegment* segment(int k) { return segments_[size_t(k)]; }
  int nsegments() const { return int(segments_.size()); }

 private:
  void AddSegment(TDPoint* a, TDPoint* b, double top) {
    TDSegment* s = new TDSegment{};
    s->start = a;
    s->end = b;
    s->top = top;
    s->length = std::hypot(b->x - a->x, b->y - a->y);
    s->index = int(segments_.size());
    if (top > city_.maxheight) city_.maxheight = top;
    segments_.push_back(s);
  }

  TDCity city_{};
  std::vector<TDPoint*> points_;
  std::vector<TDSegment*> segments_;
};

// Street points of a city: outside every building (an even number of wall
// crossings to the left) and at least `clear` metres from every wall.
inline std::vector<std::pair<double, double>> StreetPoints(WallCity& c, int n, unsigned seed,
                                                           double clear = 1.0) {
  std::mt19937 rng(seed);
  const TDCity* city = c.city();
  std::uniform_real_distribution<double> ux(city->xmin + 20, city->xmax - 20), uy(city->ymin + 20, city->ymax - 20);
  std::vector<std::pair<double, double>> out;
  while (int(out.size()) < n) {
    const double x = ux(rng), y = uy(rng);
    int crossings = 0;
    bool near = false;
    for (int k = 0; k < c.nsegments() && !near; k++) {
      const TDSegment* s = c.segment(k);
      const double x1 = s->start->x, y1 = s->start->y, x2 = s->end->x, y2 = s->end->y;
      if ((y1 > y) != (y2 > y) && x1 + (y - y1) * (x2 - x1) / (y2 - y1) < x) crossings++;
      const double dx = x2 - x1, dy = y2 - y1, l2 = dx * dx + dy * dy;
      const double t = l2 > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / l2, 0.0, 1.0) : 0.0;
      near = std::hypot(x - x1 - t * dx, y - y1 - t * dy) < clear;
    }
    if (!near && crossings % 2 == 0) out.push_back({x, y});
  }
  return out;
}

// Visibility queries against brute-force ray casting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "kernel/propagation/cone.h"
#include "kernel/propagation/sweep.h"
#include "visibility_testing.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kMargin = 1e-5;  // radians kept from wall and facet ends

struct Search {
  explicit Search(int twod) { tracecontrol.search2d = twod; }
  ~Search() { tracecontrol.search2d = 1; }
};

// Lots of 50 m on a 400 m square: rectangles, L-shapes, pairs sharing a
// wall, buildings flush with the lot lines (which are cell sides, so
// walls run along cell sides and corners sit on cell corners), free walls.
void RandomCity(WallCity& c, std::mt19937& rng, double hmin = 5, double hmax = 40) {
  std::uniform_real_distribution<double> u(0, 1);
  auto h = [&] { return hmin + (hmax - hmin) * u(rng); };
  for (int i = 0; i < 8; i++)
    for (int j = 0; j < 8; j++) {
      const double x0 = 50 * i, y0 = 50 * j;
      const double r = u(rng);
      const double a = r < 0.15 ? 0 : 2 + 8 * u(rng), b = 2 + 8 * u(rng);
      const double x1 = x0 + 50 - b, y1 = y0 + 50 - (r < 0.15 ? 0 : b);
      if (r < 0.35) {
        c.AddBuilding({{x0 + a, y0 + a}, {x1, y0 + a}, {x1, y1}, {x0 + a, y1}}, h());
      } else if (r < 0.5) {
        const double xm = x0 + 20 + 10 * u(rng), ym = y0 + 20 + 10 * u(rng);
        c.AddBuilding({{x0 + a, y0 + a}, {x1, y0 + a}, {x1, ym}, {xm, ym}, {xm, y1}, {x0 + a, y1}}, h());
      } else if (r < 0.62) {
        const double xm = x0 + 25;
        c.AddBuilding({{x0 + a, y0 + a}, {xm, y0 + a}, {xm, y1}, {x0 + a, y1}}, h());
        c.AddBuilding({{xm, y0 + a}, {x1, y0 + a}, {x1, y1}, {xm, y1}}, h());
      } else if (r < 0.75) {
        const double t = 2 * kPi * u(rng), l = 5 + 15 * u(rng);
        const double cx = x0 + 25, cy = y0 + 25;
        c.AddWall(cx - l * std::cos(t), cy - l * std::sin(t), cx + l * std::cos(t), cy + l * std::sin(t), h());
      }
    }
  c.SetBox(0, 0, 400, 400);
}

struct Tally {
  int directions = 0, failures = 0;
  std::string first;
  void Fail(const std::string& what) {
    if (failures++ < 5) first += what + "\n";
  }
};

std::string Where(double ax, double ay, double th) {
  char b[96];
  std::snprintf(b, sizeof b, "apex (%.6f, %.6f) direction %.9f", ax, ay, th);
  return b;
}

// 2-D: each direction within the cone is covered by exactly one facet,
// of a nearest wall, at its distance; outside walls' reach by none.
// `inside` tells whether a direction lies in the cone; tmin(u) is the
// distance before which walls do not count (the mirror line).
template <class Inside, class TMin>
void Check2D(WallCity& c, const TDRayPathPoint* p, double ax, double ay, int n, std::mt19937& rng,
             Inside inside, TMin tmin, Tally* tally) {
  std::uniform_real_distribution<double> jitter(0, 1);
  for (int i = 0; i < n; i++) {
    const double th = 2 * kPi * (i + jitter(rng)) / n - kPi;
    const double ux = std::cos(th), uy = std::sin(th);
    if (!inside(ux, uy)) continue;
    double mw, mf;
    const std::vector<RayHit> hits = CastRay(c, ax, ay, ux, uy, tmin(ux, uy), 0, &mw);
    const std::vector<TDFacet*> cov = Covering(p, ax, ay, ux, uy, &mf);
    if (mw < kMargin * 10 || mf < kMargin) continue;
    tally->directions++;
    if (hits.empty()) {
      if (!cov.empty()) tally->Fail(Where(ax, ay, th) + ": facet where no wall is");
      continue;
    }
    if (cov.size() != 1) {
      tally->Fail(Where(ax, ay, th) + ": covered " + std::to_string(cov.size()) + " times");
      continue;
    }
    const double t = FacetDistance(cov[0], ax, ay, ux, uy);
    if (std::fabs(t - hits[0].t) > 1e-6 * (1 + hits[0].t))
      tally->Fail(Where(ax, ay, th) + ": wall " + std::to_string(cov[0]->index) + " at " +
                  std::to_string(t) + " instead of wall " + std::to_string(hits[0].index) + " at " +
                  std::to_string(hits[0].t));
  }
}

auto Everywhere = [](double, double) { return true; };
auto FromApex = [](double, double) { return 1e-7; };

void Check2DPoint(WallCity& c, double ax, double ay, int n, std::mt19937& rng, Tally* tally) {
  TDRayPathPoint* p = AntennaPoint(ax, ay, 1.5);
  FindVisibleWalls(c.city(), p, 0);
  Check2D(c, p, ax, ay, n, rng, Everywhere, FromApex, tally);
  RayPathPointDestroy(p);
}

// From every convex diffracting corner of some buildings: the wedge.
void Check2DCorners(WallCity& c, int every, int n, std::mt19937& rng, Tally* tally) {
  for (int k = 0; k < c.nsegments(); k += every) {
    const TDPoint* corner = c.segment(k)->start;
    if (corner->orient != 1 || corner->prev == corner->next) continue;
    TDRayPathPoint* p = CornerPoint(corner);
    FindVisibleWalls(c.city(), p, 0);
    const double rx = corner->next->x - corner->x, ry = corner->next->y - corner->y;
    const double sx = corner->prev->x - corner->x, sy = corner->prev->y - corner->y;
    auto inside = [&](double ux, double uy) {
      const double cr = rx * uy - ry * ux, cs = ux * sy - uy * sx;
      const double lr = std::hypot(rx, ry), ls = std::hypot(sx, sy);
      if (std::fabs(cr) < kMargin * lr || std::fabs(cs) < kMargin * ls) return false;
      return !(cr > 0 && cs > 0);  // not in the building's own wedge
    };
    Check2D(c, p, corner->x, corner->y, n, rng, inside, FromApex, tally);
    RayPathPointDestroy(p);
  }
}

// Through the facets seen from a transmitter: reflection cones from the
// image, beyond the mirror line.
void Check2DReflections(WallCity& c, double ax, double ay, int every, int n, std::mt19937& rng,
                        Tally* tally) {
  TDRayPathPoint* tx = AntennaPoint(ax, ay, 1.5);
  FindVisibleWalls(c.city(), tx, 0);
  const std::vector<TDFacet*> fs = Facets(tx);
  for (size_t i = 0; i < fs.size(); i += size_t(every)) {
    TDFacet* f = fs[i];
    if (std::hypot(f->x2 - f->x1, f->y2 - f->y1) < 0.5) continue;
    TDRayPathPoint* r = RayPathPointMirror(tx, f, c.city()->segments);
    FindVisibleWalls(c.city(), r, 0);
    const double ix = r->image.x, iy = r->image.y;
    const double fx = f->x2 - ix, fy = f->y2 - iy, gx = f->x1 - ix, gy = f->y1 - iy;
    auto inside = [&](double ux, double uy) {
      const double a = fx * uy - fy * ux, b = ux * gy - uy * gx;
      return a < -kMargin * std::hypot(fx, fy) && b < -kMargin * std::hypot(gx, gy);
    };
    auto beyond = [&](double ux, double uy) {
      const double dx = f->x2 - f->x1, dy = f->y2 - f->y1;
      const double den = dx * uy - dy * ux;
      const double s = ((f->y1 - iy) * ux - (f->x1 - ix) * uy) / den;
      const double t = (f->x1 - ix) * ux + (f->y1 - iy) * uy + s * (dx * ux + dy * uy);
      return t + 1e-6;
    };
    Check2D(c, r, ix, iy, n, rng, inside, beyond, tally);
    RayPathPointDestroy(r);
  }
  RayPathPointDestroy(tx);
}

}  // namespace

TEST(VisibilityOracle, RandomScenesIn2D) {
  Search s(1);
  std::mt19937 rng(1217);
  std::uniform_real_distribution<double> pos(-20, 420);
  for (int leaf : {100, 4}) {
    for (int scene = 0; scene < 4; scene++) {
      WallCity c;
      RandomCity(c, rng);
      c.Build(leaf, 100);
      Tally t;
      for (int i = 0; i < 12; i++) Check2DPoint(c, pos(rng), pos(rng), 360, rng, &t);
      // on cell sides, cell corners and the centre of the root, and outside
      const double special[][2] = {{200, 137.3}, {200, 200}, {100, 300}, {50, 350}, {325, 25},
                                   {137.5, 200}, {-30, 150}, {450, 450}, {400, 200}, {0, 0}};
      for (auto& a : special) Check2DPoint(c, a[0], a[1], 360, rng, &t);
      Check2DCorners(c, 7, 180, rng, &t);
      Check2DReflections(c, 190, 210, 3, 180, rng, &t);
      Check2DReflections(c, 63, 321, 4, 180, rng, &t);
      SCOPED_TRACE(testing::Message() << "leaf " << leaf << " scene " << scene);
      EXPECT_GT(t.directions, 5000);
      EXPECT_EQ(t.failures, 0) << t.first;
    }
  }
}

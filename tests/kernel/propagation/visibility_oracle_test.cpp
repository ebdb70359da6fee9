// Visibility queries against brute-force ray casting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "kernel/base/physics.h"
#include "kernel/propagation/cone.h"
#include "kernel/propagation/quadtree.h"
#include "kernel/propagation/segment.h"
#include "kernel/propagation/sweep.h"
#include "testsupport/restore.h"
#include "visibility_testing.h"
#include "watchdog_testing.h"

namespace {

constexpr double kMargin = 1e-5;  // radians kept from wall and facet ends

struct Search {
  explicit Search(int twod) {
    PropagationKernelUp();
    tracecontrol.search2d = twod;
  }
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

// A reach leaves out only walls farther than it from the image: every
// facet of the full query from a reflection's image with a point within
// the reach comes again, the same and in the same order, and nothing comes
// that the full query does not give; in 2-D and 3-D, small and large
// leaves.
TEST(VisibilityOracle, AReachKeepsEveryWallWithinIt) {
  std::mt19937 rng(1218);
  int kept = 0, left = 0;
  for (int twod : {1, 0}) {
    Search s(twod);
    for (int leaf : {100, 4})
      for (int scene = 0; scene < 2; scene++) {
        WallCity c;
        RandomCity(c, rng);
        c.Build(leaf, 100);
        TDRayPathPoint* tx = AntennaPoint(190, 210, 30.0);
        FindVisibleWalls(c.city(), tx, 0);
        const std::vector<TDFacet*> seen = Facets(tx);
        for (size_t i = 0; i < seen.size(); i += 2) {
          if (std::hypot(seen[i]->x2 - seen[i]->x1, seen[i]->y2 - seen[i]->y1) < 0.5) continue;
          TDRayPathPoint* r = RayPathPointMirror(tx, seen[i], c.city()->segments);
          FindVisibleWalls(c.city(), r, 0);
          std::vector<TDFacet> all;
          for (const TDFacet* f : Facets(r)) all.push_back(*f);
          const double ix = r->image.x, iy = r->image.y;
          for (double reach : {20.0, 80.0, 200.0}) {
            SweepSetReach(reach);
            FindVisibleWalls(c.city(), r, 0);
            SweepSetReach(HUGE_VAL);
            size_t j = 0;
            std::vector<char> found(all.size(), 0);
            for (const TDFacet* f : Facets(r)) {
              while (j < all.size() && !(all[j].x1 == f->x1 && all[j].y1 == f->y1 && all[j].x2 == f->x2 &&
                                         all[j].y2 == f->y2 && all[j].index == f->index && all[j].low1 == f->low1 &&
                                         all[j].low2 == f->low2))
                ++j;
              ASSERT_LT(j, all.size()) << "a facet the full query does not give, or out of its order";
              found[j++] = 1;
            }
            for (size_t k = 0; k < all.size(); ++k) {
              const TDFacet& f = all[k];
              const double dx = f.x2 - f.x1, dy = f.y2 - f.y1, l2 = dx * dx + dy * dy;
              const double t = l2 > 0 ? std::clamp(((ix - f.x1) * dx + (iy - f.y1) * dy) / l2, 0.0, 1.0) : 0.0;
              const bool near = std::hypot(f.x1 + t * dx - ix, f.y1 + t * dy - iy) <= reach;
              if (near) {
                EXPECT_TRUE(found[k]) << "reach " << reach << ": facet " << k << " of wall " << f.index << " lost";
              }
              kept += found[k];
              left += !found[k];
            }
          }
          RayPathPointDestroy(r);
        }
        RayPathPointDestroy(tx);
      }
  }
  std::printf("%d facets kept, %d left out beyond the reach\n", kept, left);
  EXPECT_GT(kept, 1000);
  EXPECT_GT(left, 1000);
}

namespace {

// Walls seen along one direction at one distance: the visible height
// interval, and how many walls stand there (coincident walls of
// neighbouring buildings show one plane together).
struct Seen {
  double t, low, h;
  int walls;
};

// 3-D brute force: walls along the ray near to far; each is seen above the
// highest elevation of the walls in front of it.
std::vector<Seen> Visible3D(const std::vector<RayHit>& hits, double z, double* tightest) {
  std::vector<Seen> out;
  double m = -1e300;
  *tightest = 1e300;
  for (size_t i = 0; i < hits.size();) {
    size_t j = i;
    double h = 0;
    while (j < hits.size() && hits[j].t - hits[i].t < 1e-6 * (1 + hits[i].t)) h = std::max(h, hits[j++].h);
    const double t = hits[i].t;
    const double low = m < -1e299 ? 0.0 : std::max(z + m * t, 0.0);
    *tightest = std::min(*tightest, std::fabs(h - low));
    if (low < h) out.push_back({t, low, h, int(j - i)});
    m = std::max(m, (h - z) / t);
    i = j;
  }
  return out;
}

// 3-D: every wall seen along a direction is covered by a facet of a wall
// at that distance and height (containment); within one leaf nothing
// else is covered (equality), and the facets' lowest heights at their
// ends agree with the brute force just inside them.
void Check3DPoint(WallCity& c, double ax, double ay, double z, int backfaces, bool oneleaf, int n,
                  std::mt19937& rng, Tally* tally) {
  TDRayPathPoint* p = AntennaPoint(ax, ay, z);
  FindVisibleWalls(c.city(), p, backfaces);
  std::uniform_real_distribution<double> jitter(0, 1);
  auto seen_at = [&](double ux, double uy, double* tight, double* mw) {
    return Visible3D(CastRay(c, ax, ay, ux, uy, 1e-7, backfaces, mw), z, tight);
  };
  for (int i = 0; i < n; i++) {
    const double th = 2 * kPi * (i + jitter(rng)) / n - kPi;
    const double ux = std::cos(th), uy = std::sin(th);
    double mw, mf, tight;
    const std::vector<Seen> vis = seen_at(ux, uy, &tight, &mw);
    const std::vector<TDFacet*> cov = Covering(p, ax, ay, ux, uy, &mf);
    if (mw < kMargin * 10 || mf < kMargin || tight < 1e-6) continue;
    tally->directions++;
    std::vector<int> used(cov.size(), 0);
    for (const Seen& s : vis) {
      bool found = false;
      for (size_t k = 0; k < cov.size(); k++) {
        if (used[k] || cov[k]->h > s.h + 1e-9) continue;
        if (std::fabs(FacetDistance(cov[k], ax, ay, ux, uy) - s.t) > 1e-6 * (1 + s.t)) continue;
        if (s.walls == 1 && cov[k]->h != s.h) continue;
        used[k] = found = true;
      }
      if (!found)
        tally->Fail(Where(ax, ay, th) + ": wall at " + std::to_string(s.t) + " seen from " +
                    std::to_string(s.low) + " to " + std::to_string(s.h) + " has no facet");
    }
    if (oneleaf)
      for (size_t k = 0; k < cov.size(); k++)
        if (!used[k]) {
          tally->Fail(Where(ax, ay, th) + ": facet of wall " + std::to_string(cov[k]->index) +
                      " not seen");
        }
  }
  // lowest heights at the facet ends, just inside
  if (oneleaf)
    for (TDFacet* f : Facets(p)) {
      for (int e = 0; e < 2; e++) {
        const double x = (e ? f->x2 : f->x1) - ax, y = (e ? f->y2 : f->y1) - ay;
        const double r = std::hypot(x, y);
        const double fx = (e ? f->x1 : f->x2) - ax, fy = (e ? f->y1 : f->y2) - ay;
        if (r < 1e-3 || std::hypot(fx - x, fy - y) < 1e-3) continue;
        // a point 1e-6 of the facet's length inside it
        const double px = x + 1e-6 * (fx - x), py = y + 1e-6 * (fy - y), pr = std::hypot(px, py);
        double tight, mw;
        const std::vector<Seen> vis = seen_at(px / pr, py / pr, &tight, &mw);
        if (tight < 1e-4) continue;
        const double want_t = pr;
        // the wall seen at the facet's distance: the nearest match (at a
        // corner the wall in front can lie within the tolerance too)
        const Seen* match = nullptr;
        for (const Seen& s : vis)
          if (std::fabs(s.t - want_t) < 1e-5 * (1 + want_t) && f->h <= s.h + 1e-9 &&
              (!match || std::fabs(s.t - want_t) < std::fabs(match->t - want_t)))
            match = &s;
        const bool found = match != nullptr;
        if (match && match->walls == 1) {
          const double low = e ? f->low2 : f->low1;
          if (std::fabs(match->low - low) > 1e-3) {
            tally->Fail(Where(ax, ay, std::atan2(py, px)) + ": facet of wall " + std::to_string(f->index) +
                        " low " + std::to_string(low) + " instead of " + std::to_string(match->low));
          }
        }
        if (!found && r > 1e-3)
          tally->Fail(Where(ax, ay, std::atan2(py, px)) + ": facet end of wall " +
                      std::to_string(f->index) + " not seen");
      }
    }
  RayPathPointDestroy(p);
}

}  // namespace

TEST(VisibilityOracle, RandomScenesIn3D) {
  Search s(0);
  std::mt19937 rng(3131);
  std::uniform_real_distribution<double> pos(-20, 420), zs(0, 1);
  for (int leaf : {100000, 100, 4}) {
    for (int scene = 0; scene < 3; scene++) {
      WallCity c;
      RandomCity(c, rng);
      c.Build(leaf, 100);
      Tally t;
      for (int i = 0; i < 10; i++) {
        const double z = i % 3 == 0 ? 60 * zs(rng) : 1.5 + 10 * zs(rng);
        Check3DPoint(c, pos(rng), pos(rng), z, i % 2, leaf == 100000, 360, rng, &t);
      }
      const double special[][2] = {{200, 137.3}, {200, 200}, {100, 300}, {-30, 150}};
      for (auto& a : special) Check3DPoint(c, a[0], a[1], 13, 0, leaf == 100000, 360, rng, &t);
      SCOPED_TRACE(testing::Message() << "leaf " << leaf << " scene " << scene);
      EXPECT_GT(t.directions, 2000);
      EXPECT_EQ(t.failures, 0) << t.first;
    }
  }
}

TEST(VisibilityOracle, MunichFromStreetPoints) {
  WallCity c;
  if (!c.LoadMunich()) GTEST_SKIP() << "Munich data not found";
  c.Build(100, 100);
  const auto points = StreetPoints(c, 40, 2024);
  std::mt19937 rng(77);
  std::uniform_real_distribution<double> jitter(0, 1);
  // 2-D: the nearest wall in every direction, each direction once
  {
    Search s(1);
    Tally t;
    for (auto [ax, ay] : points) {
      const BinnedWalls walls(c, ax, ay, 0);
      TDRayPathPoint* p = AntennaPoint(ax, ay, 1.5);
      FindVisibleWalls(c.city(), p, 0);
      for (int i = 0; i < 720; i++) {
        const double th = 2 * kPi * (i + jitter(rng)) / 720 - kPi;
        const double ux = std::cos(th), uy = std::sin(th);
        double mw, mf;
        const std::vector<RayHit> hits = walls.Cast(ux, uy, 1e-7, &mw);
        const std::vector<TDFacet*> cov = Covering(p, ax, ay, ux, uy, &mf);
        if (mw < kMargin * 10 || mf < kMargin) continue;
        t.directions++;
        if (hits.empty()) {
          if (!cov.empty()) t.Fail(Where(ax, ay, th) + ": facet where no wall is");
        } else if (cov.size() != 1) {
          t.Fail(Where(ax, ay, th) + ": covered " + std::to_string(cov.size()) + " times");
        } else if (std::fabs(FacetDistance(cov[0], ax, ay, ux, uy) - hits[0].t) > 1e-6 * (1 + hits[0].t)) {
          t.Fail(Where(ax, ay, th) + ": wall " + std::to_string(cov[0]->index) + " instead of " +
                 std::to_string(hits[0].index));
        }
      }
      RayPathPointDestroy(p);
    }
    EXPECT_GT(t.directions, 18000);
    EXPECT_EQ(t.failures, 0) << t.first;
  }
  // 3-D at street level and from the transmitter site: nothing visible missing
  {
    Search s(0);
    Tally t;
    std::vector<std::tuple<double, double, double>> apices;
    for (int i = 0; i < 8; i++) apices.push_back({points[size_t(i)].first, points[size_t(i)].second, 1.5});
    apices.push_back({1281.36, 1381.27, 13.0});
    for (auto [ax, ay, z] : apices) {
      const BinnedWalls walls(c, ax, ay, 0);
      TDRayPathPoint* p = AntennaPoint(ax, ay, z);
      FindVisibleWalls(c.city(), p, 0);
      for (int i = 0; i < 360; i++) {
        const double th = 2 * kPi * (i + jitter(rng)) / 360 - kPi;
        const double ux = std::cos(th), uy = std::sin(th);
        double mw, mf, tight;
        const std::vector<Seen> vis = Visible3D(walls.Cast(ux, uy, 1e-7, &mw), z, &tight);
        const std::vector<TDFacet*> cov = Covering(p, ax, ay, ux, uy, &mf);
        if (mw < kMargin * 10 || mf < kMargin || tight < 1e-6) continue;
        t.directions++;
        for (const Seen& sn : vis) {
          bool found = false;
          for (TDFacet* f : cov)
            found = found || (f->h <= sn.h + 1e-9 &&
                              std::fabs(FacetDistance(f, ax, ay, ux, uy) - sn.t) < 1e-6 * (1 + sn.t));
          if (!found) t.Fail(Where(ax, ay, th) + ": wall at " + std::to_string(sn.t) + " has no facet");
        }
      }
      RayPathPointDestroy(p);
    }
    EXPECT_GT(t.directions, 2000);
    EXPECT_EQ(t.failures, 0) << t.first;
  }
}

// Collinear, partly overlapping walls: terraced houses whose facades
// overlap by 1 mm, a tower flush with its base's facade, two flattops on
// one footprint, houses sharing part of a wall.  Every query returns and
// the facets cover the union of the walls (2-D: each direction once, at
// the nearest wall; 3-D, back faces too: all that is seen).
TEST(VisibilityOracle, CollinearOverlappingWalls) {
  std::mt19937 rng(99);
  for (int scene = 0; scene < 4; scene++) {
    WallCity c;
    switch (scene) {
      case 0:
        c.AddBuilding({{100, 100}, {110.001, 100}, {110.001, 110}, {100, 110}}, 10);
        c.AddBuilding({{110, 100}, {120, 100}, {120, 110}, {110, 110}}, 14);
        break;
      case 1:
        c.AddBuilding({{100, 100}, {120, 100}, {120, 110}, {100, 110}}, 10);
        c.AddBuilding({{105, 100}, {115, 100}, {115, 105}, {105, 105}}, 30);
        break;
      case 2:
        c.AddBuilding({{100, 100}, {110, 100}, {110, 110}, {100, 110}}, 10);
        c.AddBuilding({{100, 100}, {110, 100}, {110, 110}, {100, 110}}, 20);
        break;
      default:
        c.AddBuilding({{100, 100}, {110, 100}, {110, 110}, {100, 110}}, 10);
        c.AddBuilding({{110, 103}, {120, 103}, {120, 113}, {110, 113}}, 12);
        break;
    }
    c.SetBox(0, 0, 200, 200);
    c.Build(100, 100);
    const double apices[][2] = {{110, 80}, {85, 105}, {135, 106}, {110, 130}, {60, 60}, {150, 140}};
    Tally t;
    {
      Search s(1);
      for (auto& a : apices) Check2DPoint(c, a[0], a[1], 720, rng, &t);
    }
    {
      Search s(0);
      for (auto& a : apices)
        for (int bf : {0, 1})
          for (double z : {1.5, 50.0}) Check3DPoint(c, a[0], a[1], z, bf, true, 720, rng, &t);
    }
    SCOPED_TRACE(scene);
    EXPECT_GT(t.directions, 3000);
    EXPECT_EQ(t.failures, 0) << t.first;
  }
}

namespace {

// Footprints that overlap, nest and cross themselves, on a 100 m square:
// kind 0 overlapping rectangles, 1 rectangles nested in a block (one of
// them through its side), 2 bow-ties (quadrilaterals whose sides cross)
// and five-cornered stars, 3 the two overlapping flat roofs that once made
// the sweep's visibility chain close on itself.
void OverlappingCity(WallCity& c, int kind, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(0, 1);
  auto h = [&] { return 5 + 35 * u(rng); };
  auto rect = [&](double x0, double y0, double x1, double y1, double top) {
    c.AddBuilding({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, top);
  };
  switch (kind) {
    case 0:
      for (int i = 0; i < 7; i++) {
        const double x = 80 * u(rng), y = 80 * u(rng);
        rect(x, y, x + 8 + 25 * u(rng), y + 8 + 25 * u(rng), h());
      }
      break;
    case 1:
      rect(10, 10, 90, 90, 12);
      rect(20, 20, 40, 45, h());
      rect(50, 25, 80, 40, h());
      rect(30, 60, 45, 75, 8);
      rect(60, 55, 100, 70, h());  // through the block's side
      break;
    case 2:
      for (int i = 0; i < 5; i++) {
        const double x = 80 * u(rng), y = 80 * u(rng), w = 8 + 20 * u(rng), d = 8 + 20 * u(rng);
        if (i % 2 == 0) {
          c.AddBuilding({{x, y}, {x + w, y + d}, {x + w, y}, {x, y + d}}, h());
        } else {
          std::vector<std::pair<double, double>> star;
          for (int k = 0; k < 5; k++) {
            const double a = 4 * kPi * k / 5;
            star.push_back({x + w / 2 * (1 + std::cos(a)), y + w / 2 * (1 + std::sin(a))});
          }
          c.AddBuilding(star, h());
        }
      }
      break;
    default:
      rect(0, 0, 20, 20, 10);
      rect(10, 10, 30, 30, 15);
      break;
  }
  c.SetBox(-20, -20, 120, 120);
}

}  // namespace

// A few hundred transmitters over such footprints: every query ends (under
// a watchdog that names the apex), and what it reports agrees with ray
// casting along directions clear of wall, facet and crossing ends.
TEST(VisibilityOracle, OverlappingAndSelfIntersectingFootprints) {
  Search s(0);
  Watchdog dog(30);
  std::mt19937 rng(4040);
  std::uniform_real_distribution<double> pos(-10, 110), zs(0, 1);
  for (int kind = 0; kind < 4; kind++) {
    for (int leaf : {100000, 4}) {
      for (int scene = 0; scene < (kind == 3 ? 1 : 2); scene++) {
        WallCity c;
        OverlappingCity(c, kind, rng);
        c.Build(leaf, 100);
        Tally t;
        std::vector<std::tuple<double, double, double>> apices;
        if (kind == 3)
          apices = {{22, 8.7, 20}, {21.84, 8.66, 20}, {21.8, 8.7, 20}, {64, -13, 35}};
        for (int i = 0; i < 24; i++) apices.push_back({pos(rng), pos(rng), i % 3 ? 1 + 45 * zs(rng) : 1.5});
        for (size_t i = 0; i < apices.size(); i++) {
          auto [ax, ay, z] = apices[i];
          const int bf = int(i % 2);
          char what[160];
          std::snprintf(what, sizeof what, "3-D sweep from (%.9g, %.9g, %.9g), back faces %d, kind %d leaf %d", ax,
                        ay, z, bf, kind, leaf);
          dog.Arm(what);
          Check3DPoint(c, ax, ay, z, bf, leaf == 100000, 180, rng, &t);
        }
        SCOPED_TRACE(testing::Message() << "kind " << kind << " leaf " << leaf << " scene " << scene);
        EXPECT_GT(t.directions, 800);
        EXPECT_EQ(t.failures, 0) << t.first;
      }
    }
  }
}

// The last line of defence: with the crossings of the walls not recorded,
// the two overlapping roofs make the visibility chain close on itself.
// The walk along it stops, the query ends with 0, no facets and one
// message naming the apex.
TEST(VisibilityOracle, AListClosedOnItselfEndsTheQuery) {
  Search s(0);
  Watchdog dog(30);
  dog.Arm("3-D sweep from (22, 8.7, 20) without the walls' crossings");
  Restore<int> crossings(quadtree_crossings);
  quadtree_crossings = 0;
  WallCity c;
  std::mt19937 rng(1);
  OverlappingCity(c, 3, rng);
  c.Build(100, 100);
  quadtree_crossings = 1;
  int abandoned = 0;
  for (int bf : {0, 1}) {
    TDRayPathPoint* p = AntennaPoint(22, 8.7, 20);
    testing::internal::CaptureStderr();
    const int r = FindVisibleWalls(c.city(), p, bf);
    const std::string messages = testing::internal::GetCapturedStderr();
    if (r == 0) {
      abandoned++;
      EXPECT_EQ(messages, "in FindVisibleWalls(): sweep list closed at (22, 8.7, 20)?\n");
      EXPECT_TRUE(Facets(p).empty());
    } else {
      EXPECT_EQ(messages, "");
    }
    RayPathPointDestroy(p);
  }
  EXPECT_GT(abandoned, 0);
}

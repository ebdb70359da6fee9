/*
 * Checks the plane and edge geometry behind the propagation code against hand-worked points, and
 * against a separate numerical search for the shortest path over an edge. The line tests run
 * several variants of one routine on the same input, so that they agree on return code and
 * crossing. Later tests reuse that agreement: the wall-top test feeds the direction it gets back
 * into a line intersection to measure distances. Return codes are checked along with coordinates,
 * because degenerate input such as parallel lines, zero lengths or points on an axis is reported
 * through them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/propagation/cone.h"
#include "kernel/propagation/cross.h"
#include "kernel/propagation/facette.h"
#include "kernel/propagation/sweep.h"
#include "wallcity_testing.h"

namespace {

double Dist3(const TDVector3& a, double x, double y, double z) {
  return std::sqrt((a.x - x) * (a.x - x) + (a.y - y) * (a.y - y) + (a.z - z) * (a.z - z));
}

// Where on the edge from (0, 0, h) to (L, 0, h) the path a -> edge -> b is
// shortest (golden-section search; the length is convex in s).
double ShortestOverEdge(const TDVector3& a, const TDVector3& b, double h, double L) {
  // The bracket reaches one edge length past both ends, so a minimum outside the edge would show
  // up as such and not be clamped to an end.
  double lo = -L, hi = 2 * L;
  const double g = (std::sqrt(5.0) - 1) / 2;
  auto f = [&](double s) { return Dist3(a, s, 0, h) + Dist3(b, s, 0, h); };
  for (int i = 0; i < 200; i++) {
    const double m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
    // With a convex length, f(m1) < f(m2) means the minimum cannot lie beyond m2, so that part can
    // be dropped.
    if (f(m1) < f(m2)) hi = m2;
    else lo = m1;
  }
  return (lo + hi) / 2;
}

}  // namespace

// The line runs through the origin along d, in both senses. Code 1 means no crossing, 2 inside the
// segment, 3 on its extension, 4 at an end, and 0 that the segment's own line passes the origin.
// For d (3, 1) and the segment from (1, 0) to (0, 1), x + y = 1 gives 4t = 1, hence (0.75, 0.25)
// and code 2.
TEST(IntersectLine, EdgeCases) {
  struct Case {
    double dx, dy, px, py, qx, qy;
    int code;
    double ox = 0, oy = 0;
  };
  const Case cases[] = {
      {0, 1, -1, 2, 1, 2, 2, 0, 2},
      {5, 2, -1, 2, 1, 2, 3, 5, 2},
      {1, 0, -1, 2, 1, 2, 1},
      {0, -1, -1, 2, 1, 2, 2, 0, 2},      // behind the origin
      {1, 2, -1, 2, 1, 2, 4, 1, 2},       // d is an end
      {0.5, 1, -1, 2, 1, 2, 4, 1, 2},     // the crossing is an end
      {1, 1, 1, 0, 0, 1, 2, 0.5, 0.5},
      {3, 1, 1, 0, 0, 1, 2, 0.75, 0.25},
      {-1, 3, 1, 0, 0, 1, 3, -0.5, 1.5},
      {1, -1, 1, 0, 0, 1, 1},             // parallel
      {1, 0, -1, -1, 1, 1, 0, 0, 0},      // the line passes the origin
      {0, 1, -2, -1, 2, 1, 0, 0, 0},
      {1, 0.1, 3, -1, 3, 1, 2, 3, 0.3},   // vertical
      {0, 1, 3, -1, 3, 1, 1},
      {0, 1, -1, 0, 1, 0, 2, 0, 0},       // horizontal through the origin: as computed
      {3, 0, -1, 0, 1, 0, 1},
      {0, 0, 1, 0, 0, 1, 1},              // d of zero length: no crossing
      {0, 0, -1, 2, 1, 2, 1},
      {0, 0, 3, -1, 3, 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "d " << k.dx << " " << k.dy << " seg " << k.px << " " << k.py
                                    << " " << k.qx << " " << k.qy);
    TDVector2 d = {k.dx, k.dy}, p = {k.px, k.py}, q = {k.qx, k.qy};
    // The -99 marks are values no case produces, so an output left untouched can be told from a
    // computed one.
    TDVector2 o4 = {-99, -99}, oray = {-99, -99};
    double x5 = -99, y5 = -99, x8 = -99, y8 = -99;
    EXPECT_EQ(IntersectLine4(&d, &p, &q, &o4), k.code);
    EXPECT_EQ(IntersectLine5(&d, &p, &q, &x5, &y5), k.code);
    EXPECT_EQ(IntersectLine8(k.dx, k.dy, k.px, k.py, k.qx, k.qy, &x8, &y8), k.code);
    EXPECT_EQ(IntersectRay(k.dx, k.dy, &p, &q, &oray), k.code);
    if (k.code == 1) {
      EXPECT_EQ(o4.x, -99.0);  // not written
      continue;
    }
    EXPECT_NEAR(o4.x, k.ox, 1e-12);
    EXPECT_NEAR(o4.y, k.oy, 1e-12);
    // Compared exactly, not within a tolerance: the variants must agree to the last bit.
    EXPECT_EQ(x5, o4.x);
    EXPECT_EQ(y8, o4.y);
    EXPECT_EQ(oray.x, o4.x);
  }
}

TEST(IntersectSegments, InteriorCrossingsOnly) {
  TDVector2 a = {0, 0}, b = {4, 4}, c = {0, 4}, d = {4, 0}, out;
  EXPECT_EQ(IntersectSegments(&a, &b, &c, &d, &out), 1);
  EXPECT_EQ(out.x, 2.0);
  EXPECT_EQ(out.y, 2.0);
  TDVector2 e = {4, 4}, f = {8, 0};
  EXPECT_EQ(IntersectSegments(&a, &b, &e, &f, &out), 0);  // meet at an end
  // Both points satisfy x + y = 4, as c and d do, so this pair overlaps along a stretch and has no
  // single crossing.
  TDVector2 g = {2, 2}, h = {4, 0};
  EXPECT_EQ(IntersectSegments(&c, &d, &g, &h, &out), 0);  // an end on the other's interior
  TDVector2 i = {1, 0}, j = {5, 4};
  EXPECT_EQ(IntersectSegments(&a, &b, &i, &j, &out), 0);  // parallel
  EXPECT_EQ(IntersectSegments(&a, &a, &c, &d, &out), 0);  // a point
  // a ray from p along d, ahead of p only
  TDVector2 p = {2, -1}, up = {0, 1}, down = {0, -1};
  EXPECT_EQ(IntersectSegmentRay(&c, &d, &p, &up, &out), 1);
  EXPECT_EQ(out.x, 2.0);
  EXPECT_EQ(out.y, 2.0);
  // The line through p still meets the segment at (2, 2), but at parameter -3, behind the start of
  // the ray.
  EXPECT_EQ(IntersectSegmentRay(&c, &d, &p, &down, &out), 0);
  TDVector2 zero = {0, 0};
  EXPECT_EQ(IntersectSegmentRay(&c, &d, &p, &zero, &out), 0);
}

TEST(IntersectSegments, DominantAxis) {
  PropagationKernelUp();
  TDVector3 a = {0, 0, 0}, b = {4, 4, 8}, c = {0, 4, 1}, d = {4, 0, 1}, out;
  EXPECT_EQ(IntersectSegmentsDom(2, &a, &b, &c, &d, &out), 1);  // in x, y
  EXPECT_EQ(out.x, 2.0);
  EXPECT_EQ(out.y, 2.0);
  // The crossing is found with z dropped, then z is taken from the first segment: halfway from 0
  // to 8 is 4, although the second one lies at z = 1.
  EXPECT_EQ(out.z, 4.0);
  TDVector3 a1 = {5, 0, 0}, b1 = {1, 4, 4}, c1 = {7, 0, 4}, d1 = {3, 4, 0};
  EXPECT_EQ(IntersectSegmentsDom(0, &a1, &b1, &c1, &d1, &out), 1);  // in y, z
  // Halfway along the first segment x is 3; the second has x = 5 there, which shows again whose
  // coordinate is returned.
  EXPECT_EQ(out.x, 3.0);
  EXPECT_EQ(out.y, 2.0);
  EXPECT_EQ(IntersectSegmentsDom(1, &a1, &b1, &c1, &d1, &out), 1);  // in x, z
  // An axis outside 0 to 2 is reported on stderr and gives 0 without ending the program, so the
  // message has to be captured.
  testing::internal::CaptureStderr();
  EXPECT_EQ(IntersectSegmentsDom(3, &a, &b, &c, &d, &out), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("in IntersectSegmentsDom(): dominant axis?"),
            std::string::npos);
}

TEST(CrossLine, EqualElevationAlongItsDirection) {
  PropagationKernelUp();
  TDCone cone{};
  cone.z = 1.5;
  struct Case {
    double v[4], hv, w[4], hw;
  };
  const Case cases[] = {
      {{-10, 10, 10, 10}, 5, {-20, 30, 20, 15}, 20},
      {{-10, 10, 10, 10}, 5, {-20, 13, 20, 40}, 8},
      {{-5, 20, 15, 2}, 30, {-30, 35, 30, 25}, 45},
      {{-10, 10, 10, 10}, 0.5, {-20, 6, 20, 14}, 0.2},  // both below the apex
  };
  for (const Case& k : cases) {
    TDSweepPoint *vs = SweepPointCreate2(k.v[0], k.v[1]), *ve = SweepPointCreate2(k.v[2], k.v[3]);
    TDSweepPoint *ws = SweepPointCreate2(k.w[0], k.w[1]), *we = SweepPointCreate2(k.w[2], k.w[3]);
    TDSweepWall* v = SweepWallCreate(k.hv, vs, ve, nullptr, 0, SWEEP_FRONT, 0);
    TDSweepWall* w = SweepWallCreate(k.hw, ws, we, nullptr, 1, SWEEP_FRONT, 1);
    TDVector2 dir;
    ASSERT_EQ(CrossLine(v, w, &cone, &dir), 1);
    TDVector2 p1 = {vs->x, vs->y}, p2 = {ve->x, ve->y}, q1 = {ws->x, ws->y}, q2 = {we->x, we->y};
    double px, py, qx, qy;
    // Codes 2 to 4 are all accepted, because the direction may meet the walls' lines beyond their
    // ends.
    ASSERT_GE(IntersectLine5(&dir, &p1, &p2, &px, &py), 2);
    ASSERT_GE(IntersectLine5(&dir, &q1, &q2, &qx, &qy), 2);
    // the same elevation of both tops, seen from the apex
    EXPECT_NEAR((k.hv - cone.z) / std::hypot(px, py), (k.hw - cone.z) / std::hypot(qx, qy), 1e-12);
    for (TDSweepPoint* p : {vs, ve, ws, we}) SweepPointDestroy(p);
    SweepWallDestroy(v);
    SweepWallDestroy(w);
  }
  // both tops at the apex height: no direction
  TDSweepPoint *vs = SweepPointCreate2(-1, 1), *ve = SweepPointCreate2(1, 1);
  TDSweepPoint *ws = SweepPointCreate2(-2, 3), *we = SweepPointCreate2(2, 2);
  TDSweepWall* v = SweepWallCreate(1.5, vs, ve, nullptr, 0, SWEEP_FRONT, 0);
  // A top 5e-8 above the apex still counts as level with it, and the direction must then stay
  // unwritten.
  TDSweepWall* w = SweepWallCreate(1.5 + 5e-8, ws, we, nullptr, 1, SWEEP_FRONT, 1);
  TDVector2 dir = {7, 7};
  EXPECT_EQ(CrossLine(v, w, &cone, &dir), 0);
  EXPECT_EQ(dir.x, 7.0);
  for (TDSweepPoint* p : {vs, ve, ws, we}) SweepPointDestroy(p);
  SweepWallDestroy(v);
  SweepWallDestroy(w);
}

TEST(IntersectFacet, LineAgainstFacet) {
  TDFacet f{};
  f.x1 = 0, f.y1 = 0, f.x2 = 10, f.y2 = 0;
  TDVector2 p = {5, 5}, down = {0, -1}, slant = {1, -0.1}, along = {1, 0}, out;
  EXPECT_EQ(IntersectFacet(&f, &p, &down, &out), 1);
  EXPECT_EQ(out.x, 5.0);
  EXPECT_EQ(out.y, 0.0);
  // A return of 0 covers both a crossing off the facet and a parallel line. Here y falls by 0.1
  // per unit of x, so the line needs 50 units to reach y = 0, at x = 55.
  EXPECT_EQ(IntersectFacet(&f, &p, &slant, &out), 0);
  EXPECT_NEAR(out.x, 55.0, 1e-12);  // written although off the facet
  EXPECT_EQ(IntersectFacet(&f, &p, &along, &out), 0);
  TDVector2 end = {10, 5};
  EXPECT_EQ(IntersectFacet(&f, &end, &down, &out), 1);  // ends included
}

TEST(IntersectHDiffEdge, AgainstTheShortestPathOverTheEdge) {
  PropagationKernelUp();
  WallCity c;
  c.AddWall(0, 0, 10, 0, 10);
  c.Finish();
  const TDSegment* seg = c.segment(0);
  const TDVector3 a = {3, -4, 2}, b = {8, 6, 1};
  TDHDiffEdge e{};
  const int flags = IntersectHDiffEdge(0, seg, &a, &b, &e);
  ASSERT_EQ(flags, 15);
  // Negating z mirrors a point in the ground plane; pairing each point or its image with the other
  // gives the four paths.
  const TDVector3 ai = {a.x, a.y, -a.z}, bi = {b.x, b.y, -b.z};
  // The result is a distance along the edge from its start. Unfolded, a is sqrt(80) = 8.944 and b
  // is sqrt(117) = 10.817 from the edge line, so the crossing divides the 5 m between x = 3 and x
  // = 8 in that ratio, near 5.263.
  EXPECT_NEAR(e.dd, ShortestOverEdge(a, b, 10, 10), 1e-6);
  EXPECT_NEAR(e.id, ShortestOverEdge(ai, b, 10, 10), 1e-6);
  EXPECT_NEAR(e.ii, ShortestOverEdge(ai, bi, 10, 10), 1e-6);
  EXPECT_NEAR(e.di, ShortestOverEdge(a, bi, 10, 10), 1e-6);
  EXPECT_EQ(e.ox, 0.0);
  EXPECT_EQ(e.ex, 1.0);
  EXPECT_EQ(e.ey, 0.0);
  // a source at infinity: the limit of a source far away in that direction
  const double dx = 0.2, dy = std::sqrt(1 - 0.04);
  // The far point is set at the edge's height, so that its direction is horizontal like dir.
  const TDVector3 dir = {dx, dy, 0}, far = {5 + 1e7 * dx, 1e7 * dy, 10};
  TDHDiffEdge m1{}, m0{};
  // With 1 as the first argument the fourth is a direction, not a position. Only the two flags
  // that go with dd and id are required here.
  ASSERT_EQ(IntersectHDiffEdge(1, seg, &a, &dir, &m1) & 5, 5);
  ASSERT_EQ(IntersectHDiffEdge(0, seg, &a, &far, &m0) & 5, 5);
  EXPECT_NEAR(m1.dd, m0.dd, 1e-5);
  EXPECT_NEAR(m1.id, m0.id, 1e-5);
  // straight along the edge: none
  const TDVector3 along = {1, 0, 0};
  EXPECT_EQ(IntersectHDiffEdge(1, seg, &a, &along, &m1), 0);
  // the ends: a direct-direct crossing exactly at the start is not
  // reported, an image-image one 1e-8 inside is
  const TDVector3 a0 = {0, -4, 2}, b0 = {0, 6, 1};
  EXPECT_EQ(IntersectHDiffEdge(0, seg, &a0, &b0, &e), 0);
  const TDVector3 a8 = {1e-8, -4, 2}, b8 = {1e-8, 6, 1};
  EXPECT_EQ(IntersectHDiffEdge(0, seg, &a8, &b8, &e), 8 | 2);
  // a wall of zero length
  WallCity z;
  z.AddWall(1, 1, 1, 1, 5);
  z.Finish();
  EXPECT_EQ(IntersectHDiffEdge(0, z.segment(0), &a, &b, &e), 0);
}

TEST(ZeroCrossing, UnfoldedPlane) {
  TDVector2 a = {2, 1}, b = {-1, 4};
  // This is the y at which the line through both points meets x = 0.
  EXPECT_EQ(ZeroCrossing(&a, &b), 3.0);  // (2 * 4 + 1 * 1) / 3
  // Equal points make it 0 / 0, so the caller gets NaN and no error code.
  EXPECT_TRUE(std::isnan(ZeroCrossing(&a, &a)));
  // 3.5 equals 4 + 0.5 * (-1): the first argument acts as a slope from b to x = 0.
  EXPECT_EQ(ZeroCrossingAngle(0.5, &b), 3.5);
}

TEST(RotateIntoPlane, PointsAndDirections) {
  const TDVector3 a = {0, 0, 0}, b = {1, 0, 0}, n = {0, 0, 1};
  const TDVector3 p = {2, 0, 3};
  TDVector3 out;
  EXPECT_EQ(RotatePointIntoPlane(&p, &n, &a, &b, &out), 1);
  // Turning about the axis keeps the position along it, 2, and the distance from it, 3. The point
  // lands on the side of axis x normal, here -y.
  EXPECT_EQ(out.x, 2.0);
  EXPECT_EQ(out.y, -3.0);
  EXPECT_EQ(out.z, 0.0);
  const TDVector3 q = {0, 0, 5};  // above the axis start
  EXPECT_EQ(RotatePointIntoPlane(&q, &n, &a, &b, &out), 1);
  EXPECT_EQ(out.y, -5.0);
  // A point on the axis has no perpendicular part to turn, so it is refused.
  const TDVector3 onaxis = {4, 0, 0};
  EXPECT_EQ(RotatePointIntoPlane(&onaxis, &n, &a, &b, &out), 0);
  EXPECT_EQ(RotatePointIntoPlane(&p, &n, &a, &a, &out), 0);  // no axis
  // A normal parallel to the axis leaves axis x normal zero, so no side can be chosen.
  const TDVector3 alongaxis = {1, 0, 0};
  EXPECT_EQ(RotatePointIntoPlane(&p, &alongaxis, &a, &b, &out), 0);  // no plane
  // A direction turns the same way without an origin: 0.6 along the axis stays and 0.8 moves to
  // -y, keeping unit length.
  const TDVector3 d = {0.6, 0, 0.8};
  EXPECT_EQ(RotateDirectionIntoPlane(&d, &n, &a, &b, &out), 1);
  EXPECT_NEAR(out.x, 0.6, 1e-15);
  EXPECT_NEAR(out.y, -0.8, 1e-15);
  EXPECT_NEAR(out.z, 0.0, 1e-15);
  EXPECT_EQ(RotateDirectionIntoPlane(&alongaxis, &n, &a, &b, &out), 0);
}

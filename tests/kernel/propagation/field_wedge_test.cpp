// Field of paths with edge diffraction: the diffracted field against the
// wedge dyadic in the edge-fixed frame, the total field continuous across
// the shadow and reflection boundaries of vertical and roof edges, a
// diffraction followed by a wall reflection, a wall-reflected ray behind a
// corner, and reciprocity.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/kernel/propagation/field_testing.h"

#include "kernel/base/physics.h"

using namespace fieldtest;
using fieldref::Arrival;
using fieldref::C3;
using fieldref::Cross;
using fieldref::Dot;
using fieldref::kJ;
using fieldref::Medium;
using fieldref::Norm;
using fieldref::Radiated;
using fieldref::Unit;

namespace {
using Pair2 = std::pair<cd, cd>;

Pair2 Minus(Pair2 a, Pair2 b) { return {a.first - b.first, a.second - b.second}; }

// Offsets around a boundary at which the continuity tests sample.
constexpr double kStep = 5e-5;
constexpr double kOffsets[4] = {-2 * kStep, -kStep, kStep, 2 * kStep};

// Of a field sampled at kOffsets: the step across the boundary less the
// two outer steps (the linear change over the same 2 kStep).
double Jump(const Pair2 t[4]) {
  const Pair2 step = Minus(t[2], t[1]);
  const Pair2 slope = Minus(t[3], t[2]) + Minus(t[1], t[0]);
  return PairNorm(Minus(step, slope));
}

// A wedge scene: the edge through `base` along `along`, face 0 along t0
// from the edge with outward normal y0, face n at n pi from it.  Points
// are placed by (a, rho, phi): a along the edge, rho from it, phi from
// face 0 through the outside.
struct Scene {
  bool roof;  // roof edge (wall + roof) or vertical building corner
  R3 base, along, t0, y0;
  double n;
  TDPoint corner;  // the vertical corner's record

  R3 At(double a, double rho, double phi) const {
    return base + a * along + rho * (std::cos(phi) * t0 + std::sin(phi) * y0);
  }
  R3 Face(int which) const {  // unit direction of face 0 or n from the edge
    return which == 0 ? t0 : std::cos(n * kPi) * t0 + std::sin(n * kPi) * y0;
  }
  R3 Normal(int which) const {  // outward normal of face 0 or n
    return which == 0 ? y0 : std::cos(n * kPi - kPi / 2) * t0 + std::sin(n * kPi - kPi / 2) * y0;
  }
  double Angle(R3 p) const {  // phi of a point
    const R3 d = p - base;
    double a = std::atan2(Dot(d, y0), Dot(d, t0));
    if (a < -1e-12) a += 2 * kPi;
    return a;
  }
  double Rho(R3 p) const {
    const R3 d = p - base;
    return Norm(d - Dot(d, along) * along);
  }
  // Where the unfolded straight line from tx to rx meets the edge.
  R3 EdgePoint(R3 tx, R3 rx) const {
    const double r1 = Rho(tx), r2 = Rho(rx);
    const double a1 = Dot(tx - base, along), a2 = Dot(rx - base, along);
    return base + (a1 + (a2 - a1) * r1 / (r1 + r2)) * along;
  }
  fieldref::Wedge Ref(R3 q, Medium m) const { return {q, t0, y0, n, m}; }

  Pt Diffraction(R3 q, int material) const {
    if (roof) {
      Pt p{RPP_ROOFEDGE, q, Normal(0), Normal(1)};
      p.material = material;
      return p;
    }
    Pt p{RPP_VDIFFRACTION, q};
    p.corner = const_cast<TDPoint*>(&corner);
    p.material = material;
    return p;
  }
  // The reflection of tx at face `which` towards rx; a roof is met as a
  // ground point at its height (the fixture then gives material 0 the
  // wedge's material).
  Pt Reflection(int which, R3 tx, R3 rx, int material) const {
    const R3 img = fieldref::Mirror(tx, base, Normal(which));
    const R3 p = fieldref::Meet(img, rx, base, Normal(which));
    if (roof && which == 1) return Ground(p);
    return Wall(p, Normal(which), material);
  }
};

// The vertical corner of a building with interior angle alpha at the
// origin whose outward bisector points at hv.
Scene Corner(double alpha, double hv, R3 base = {0, 0, 0}) {
  Scene s;
  s.roof = false;
  s.base = base;
  s.along = {0, 0, 1};
  const double fb = hv - kPi + alpha / 2;  // face B, taken as face 0
  s.t0 = {std::cos(fb), std::sin(fb), 0};
  s.y0 = {std::cos(fb + kPi / 2), std::sin(fb + kPi / 2), 0};
  s.n = 2 - alpha / kPi;
  s.corner = CornerRecord(alpha, hv);
  s.corner.x = base.x;
  s.corner.y = base.y;
  return s;
}

// The top edge of a wall of height 10 through `base` whose outward normal
// points at the azimuth az, with face 0 the wall and face n the roof; by
// default the wall y = 0 of a building at y > 0.
Scene RoofEdge(double az = -kPi / 2, R3 base = {0, 0, 10}) {
  Scene s;
  s.roof = true;
  s.base = base;
  s.t0 = {0, 0, -1};
  s.y0 = {std::cos(az), std::sin(az), 0};
  s.along = Cross(s.t0, s.y0);
  s.n = 1.5;
  std::memset(&s.corner, 0, sizeof s.corner);
  return s;
}

class WedgeTest : public FieldFixture {
 protected:
  // GO part (line of sight and face reflections, where they exist) and
  // diffracted part of the field at rx.
  struct Parts {
    Pair2 go{0.0, 0.0}, diff{0.0, 0.0};
    Pair2 Total() const { return go + diff; }
  };
  Parts Field(const Scene& s, R3 tx, R3 rx, int pol, int material) {
    const double pp = s.Angle(tx), p = s.Angle(rx), n = s.n;
    Parts out;
    if (std::fabs(p - pp) < kPi) out.go = out.go + Pair({Tx(tx), Rx(rx)}, pol);
    if (p + pp < kPi) out.go = out.go + Pair({Tx(tx), s.Reflection(0, tx, rx, material), Rx(rx)}, pol);
    if (p + pp > (2 * n - 1) * kPi)
      out.go = out.go + Pair({Tx(tx), s.Reflection(1, tx, rx, material), Rx(rx)}, pol);
    out.diff = Pair({Tx(tx), s.Diffraction(s.EdgePoint(tx, rx), material), Rx(rx)}, pol);
    return out;
  }
  // The diffracted field of the reference.
  Pair2 Reference(const Scene& s, R3 tx, R3 rx, int pol, int material) {
    const R3 q = s.EdgePoint(tx, rx);
    const double sp = Norm(q - tx), so = Norm(rx - q);
    const C3 ei = (std::exp(-kJ * (k() * sp)) / sp) * Radiated(pol, 1.0, q - tx);
    const C3 e = fieldref::Diffracted(s.Ref(q, MediumOf(material)), ei, q - tx, rx - q, sp, so, k(), kFreq);
    return Arrival(e, q - rx);
  }
  void UseWedgeMaterialForRoofs(int material) {
    materials[0] = materials[material];
  }
};

struct Geometry {
  double at, ar;  // positions along the edge of transmitter and receiver
  int material;   // 1 lossy, 2 perfect conductor
};

}  // namespace

TEST_F(WedgeTest, DiffractedFieldMatchesTheEdgeFixedReference) {
  const std::vector<Scene> scenes = {Corner(kPi / 2, kPi / 4), Corner(2 * kPi / 3, 1.0), RoofEdge()};
  // lossy wedges with the rays across the edge (the face coefficients take
  // the plane angles), perfect conductors also oblique
  const std::vector<Geometry> geometries = {{5, 5, 1}, {5, 5, 2}, {9, 2, 2}};
  int compared = 0;
  for (const Scene& s : scenes) {
    UseWedgeMaterialForRoofs(1);
    for (const Geometry& g : geometries) {
      for (double pp : {0.2 * kPi, 0.45 * kPi, 0.8 * kPi}) {
        if (pp > s.n * kPi - 0.05) continue;
        const R3 tx = s.At(g.at, 20, pp);
        for (int i = 1; i < 12; ++i) {
          const double p = s.n * kPi * i / 12;
          // away from the boundaries, where the transition function's table
          // and the exact integral part most
          bool near = false;
          for (double b : {pp + kPi, pp - kPi, kPi - pp, (2 * s.n - 1) * kPi - pp})
            near = near || std::fabs(p - b) < 0.03;
          if (near) continue;
          const R3 rx = s.At(g.ar, 15, p);
          // a receiver straight above the edge has no arrival azimuth
          if (std::fabs(Unit(rx - s.EdgePoint(tx, rx)).z) > 0.999) continue;
          for (int pol = 0; pol < 4; ++pol) {
            SCOPED_TRACE(testing::Message() << (s.roof ? "roof" : "corner") << " n " << s.n << " material "
                                            << g.material << " at " << g.at << " phip " << pp << " phi " << p
                                            << " pol " << pol);
            const Pair2 got = Pair({Tx(tx), s.Diffraction(s.EdgePoint(tx, rx), g.material), Rx(rx)}, pol);
            const Pair2 want = Reference(s, tx, rx, pol, g.material);
            EXPECT_LT(PairDiff(got, want), 0.03 * PairNorm(want) + 1e-6 / 35.0);
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 500);
}

// Seeded random wedges (corners of any convex angle and direction, roof
// edges of any direction), positions and polarisations against the same
// reference; perfect conductors oblique, lossy wedges across the edge.
TEST_F(WedgeTest, RandomWedgesMatchTheEdgeFixedReference) {
  std::mt19937 gen(1217);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int compared = 0;
  while (compared < 300) {
    const bool roof = u(gen) < 0.4;
    const Scene s = roof ? RoofEdge(2 * kPi * u(gen), {10 * u(gen), 10 * u(gen), 10})
                         : Corner((0.3 + 0.65 * u(gen)) * kPi, 2 * kPi * u(gen) - kPi);
    const int material = u(gen) < 0.5 ? 1 : 2;
    if (roof) UseWedgeMaterialForRoofs(1);
    const double at = 12 * u(gen), ar = material == 1 ? at : 12 * u(gen);
    const double top = s.n * kPi;
    const double pp = 0.05 + (top - 0.1) * u(gen), p = 0.05 + (top - 0.1) * u(gen);
    bool near = false;
    for (double b : {pp + kPi, pp - kPi, kPi - pp, (2 * s.n - 1) * kPi - pp}) near = near || std::fabs(p - b) < 0.05;
    if (near) continue;
    const R3 tx = s.At(at, 5 + 35 * u(gen), pp), rx = s.At(ar, 5 + 35 * u(gen), p);
    if (std::fabs(Unit(rx - s.EdgePoint(tx, rx)).z) > 0.999) continue;
    const int pol = static_cast<int>(4 * u(gen));
    SCOPED_TRACE(testing::Message() << "trial " << compared << (roof ? " roof" : " corner") << " n " << s.n
                                    << " material " << material << " phip " << pp << " phi " << p);
    const Pair2 got = Pair({Tx(tx), s.Diffraction(s.EdgePoint(tx, rx), material), Rx(rx)}, pol);
    const Pair2 want = Reference(s, tx, rx, pol, material);
    EXPECT_LT(PairDiff(got, want), 0.03 * PairNorm(want) + 1e-7);
    ++compared;
  }
}

// The total field around each boundary b (at b + kOffsets) jumps by less
// than 1 % of the field of the geometric-optics ray that appears or
// vanishes there.
TEST_F(WedgeTest, TotalFieldContinuousAcrossShadowAndReflectionBoundaries) {
  int boundaries = 0;
  for (const Scene& s : {Corner(kPi / 2, kPi / 4), RoofEdge()}) {
    for (const Geometry& g : std::vector<Geometry>{{5, 5, 1}, {5, 5, 2}, {9, 2, 2}}) {
      UseWedgeMaterialForRoofs(g.material);
      for (double pp : {0.3 * kPi, 0.8 * kPi}) {
        const R3 tx = s.At(g.at, 20, pp);
        const double n = s.n;
        std::vector<std::pair<double, const char*>> bs;
        if (pp + kPi < n * kPi) bs.push_back({pp + kPi, "incident shadow"});
        if (pp < kPi) bs.push_back({kPi - pp, "face 0 reflection"});
        if (pp > (n - 1) * kPi) bs.push_back({(2 * n - 1) * kPi - pp, "face n reflection"});
        for (auto [b, name] : bs) {
          for (int pol = 0; pol < 4; ++pol) {
            SCOPED_TRACE(testing::Message() << (s.roof ? "roof " : "corner ") << name << " material "
                                            << g.material << " at " << g.at << " pol " << pol);
            Parts e[4];
            Pair2 total[4];
            for (int i = 0; i < 4; ++i) {
              e[i] = Field(s, tx, s.At(g.ar, 15, b + kOffsets[i]), pol, g.material);
              total[i] = e[i].Total();
            }
            const double go = PairNorm(Minus(e[2].go, e[1].go));
            // the boundary is real: the optics jumps and the diffraction
            // makes up for it
            EXPECT_GT(go, 0.1 / 35.0);
            EXPECT_GT(PairNorm(Minus(e[2].diff, e[1].diff)), 0.5 * go);
            EXPECT_LT(Jump(total), 0.01 * go);
            ++boundaries;
          }
        }
      }
    }
  }
  EXPECT_EQ(boundaries, 2 * 3 * 4 * 4);
}

// Diffraction at a corner followed by a wall: the diffracted field runs
// along the unfolded path (distance parameter and spreading from the
// corner to the receiver), is reflected at the wall, and the link is
// reciprocal.
TEST_F(WedgeTest, DiffractionThenWallMatchesReferenceAndIsReciprocal) {
  const Scene s = Corner(kPi / 2, kPi / 4);
  const R3 wo{0, 5, 0}, wn{0, -1, 0};  // wall y = 5, seen from below
  int compared = 0;
  for (const Geometry& g : std::vector<Geometry>{{5, 5, 1}, {5, 5, 2}, {9, 2, 2}}) {
    const Medium wall = MediumOf(g.material == 2 ? 2 : 1);
    const int wallmat = g.material == 2 ? 2 : 1;
    const R3 tx = s.At(g.at, 20, 0.3 * kPi);
    for (double p : {1.2 * kPi, 1.28 * kPi, 1.32 * kPi, 1.36 * kPi}) {
      const R3 image = s.At(g.ar, 15, p);  // the receiver's image in the wall
      const R3 rx = fieldref::Mirror(image, wo, wn);
      const R3 q = s.EdgePoint(tx, image);
      const R3 w = fieldref::Meet(q, image, wo, wn);
      const std::vector<Pt> fwd = {Tx(tx), s.Diffraction(q, g.material), Wall(w, wn, wallmat), Rx(rx)};
      const std::vector<Pt> rev = {Tx(rx), Wall(w, wn, wallmat), s.Diffraction(q, g.material), Rx(tx)};
      for (int pol = 0; pol < 4; ++pol) {
        SCOPED_TRACE(testing::Message() << "material " << g.material << " at " << g.at << " phi " << p
                                        << " pol " << pol);
        const double sp = Norm(q - tx), so = Norm(image - q);
        const C3 ei = (std::exp(-kJ * (k() * sp)) / sp) * Radiated(pol, 1.0, q - tx);
        const C3 ed = fieldref::Diffracted(s.Ref(q, MediumOf(g.material)), ei, q - tx, w - q, sp, so, k(), kFreq);
        const C3 e = fieldref::Reflect(ed, w - q, wn, wall, kFreq);
        const Pair2 want = Arrival(e, w - rx);
        EXPECT_LT(PairDiff(Pair(fwd, pol), want), 0.03 * PairNorm(want));
        ++compared;
        // the voltage of every pair of polarisations is the same both ways
        for (int rp = 0; rp < 4; ++rp) {
          const cd there = Voltage(fwd, pol, rp), back = Voltage(rev, rp, pol);
          EXPECT_LT(std::abs(there - back), 1e-9 * std::abs(there) + 1e-15) << "rx pol " << rp;
        }
      }
    }
  }
  EXPECT_EQ(compared, 3 * 4 * 4);
}

// A wall-reflected ray passing a corner: its image source lights the
// corner, and the reflected field plus the reflected-then-diffracted field
// is continuous across the image's shadow boundary.
TEST_F(WedgeTest, WallReflectedRayBehindCornerIsContinuous) {
  const Scene s = Corner(kPi / 2, kPi / 4);
  const R3 wo{0, -8, 0}, wn{0, 1, 0};  // wall y = -8, seen from above
  for (const Geometry& g : std::vector<Geometry>{{5, 5, 1}, {5, 5, 2}, {9, 2, 2}}) {
    const R3 image = s.At(g.at, 20, 0.2 * kPi);
    const R3 tx = fieldref::Mirror(image, wo, wn);
    const double b = 1.2 * kPi;  // shadow boundary of the image source
    for (int pol = 0; pol < 4; ++pol) {
      SCOPED_TRACE(testing::Message() << "material " << g.material << " at " << g.at << " pol " << pol);
      Pair2 tot[4], go[4], dif[4];
      for (int i = 0; i < 4; ++i) {
        const R3 rx = s.At(g.ar, 15, b + kOffsets[i]);
        go[i] = dif[i] = {0.0, 0.0};
        if (s.Angle(rx) - s.Angle(image) < kPi)
          go[i] = Pair({Tx(tx), Wall(fieldref::Meet(image, rx, wo, wn), wn, 1), Rx(rx)}, pol);
        const R3 q = s.EdgePoint(image, rx);
        const R3 w = fieldref::Meet(image, q, wo, wn);
        const std::vector<Pt> pts = {Tx(tx), Wall(w, wn, 1), s.Diffraction(q, g.material), Rx(rx)};
        dif[i] = Pair(pts, pol);
        tot[i] = go[i] + dif[i];
        if (i == 2) {
          // against the reference: reflected plane wave, then the wedge
          const double l1 = Norm(w - tx), l2 = Norm(q - w), so = Norm(rx - q);
          const C3 er = fieldref::Reflect(Radiated(pol, 1.0, w - tx), w - tx, wn, MediumOf(1), kFreq);
          const C3 ei = (std::exp(-kJ * (k() * (l1 + l2))) / (l1 + l2)) * er;
          const C3 e = fieldref::Diffracted(s.Ref(q, MediumOf(g.material)), ei, q - w, rx - q, l1 + l2, so, k(), kFreq);
          const Pair2 want = Arrival(e, q - rx);
          EXPECT_LT(PairDiff(dif[i], want), 0.03 * PairNorm(want));
        }
      }
      const double jgo = PairNorm(Minus(go[2], go[1]));
      EXPECT_GT(jgo, 0.01 / 40.0);
      EXPECT_LT(Jump(tot), 0.01 * jgo);
    }
  }
}

// An incident ray within 1e-4 of face 0 meets the face and its reflection
// at once: both coefficients are halved.  The hard (horizontal) component
// of a ray just inside the tolerance is half that of one just outside.
TEST_F(WedgeTest, GrazingIncidenceOnFaceZeroHalvesTheCoefficients) {
  const Scene s = Corner(kPi / 2, kPi / 4);
  const R3 rx = s.At(5, 15, 0.9 * kPi);
  auto hard = [&](double pp) {
    const R3 tx = s.At(5, 20, pp);
    return std::abs(Pair({Tx(tx), s.Diffraction(s.EdgePoint(tx, rx), 2), Rx(rx)}, 1).second);
  };
  EXPECT_NEAR(hard(5e-5) / hard(3e-4), 0.5, 2e-3);
}

// Two corners in a row: the field of the doubly diffracted path against
// the reference taken through both edges (spreading from the source, the
// second distance parameter from the first edge), and continuous with the
// singly diffracted path across the second corner's shadow boundary.
TEST_F(WedgeTest, DoubleDiffractionMatchesReferenceAndIsContinuous) {
  const Scene s1 = Corner(kPi / 2, kPi / 4);
  const R3 c2{22, 12, 0};
  const double back = std::atan2(-c2.y, -c2.x);  // direction from corner 2 to corner 1
  const Scene s2 = Corner(kPi / 2, back + 1.5, c2);  // corner 1 seen 0.86 rad from face 0
  for (const Geometry& g : std::vector<Geometry>{{5, 5, 1}, {5, 5, 2}, {9, 2, 2}}) {
    // corner 2 lies well outside the transition regions of corner 1
    const R3 tx = s1.At(g.at, 20, 0.15 * kPi);
    const double pp2 = s2.Angle(s1.base);  // corner 1 as seen from corner 2
    // where the three unfolded segments meet the two edges
    auto edges = [&](R3 rx, R3* q1, R3* q2) {
      const double r1 = s1.Rho(tx), r2 = Norm(R3{c2.x, c2.y, 0}), r3 = s2.Rho(rx);
      const double t = r1 + r2 + r3;
      *q1 = {0, 0, tx.z + (rx.z - tx.z) * r1 / t};
      *q2 = {c2.x, c2.y, tx.z + (rx.z - tx.z) * (r1 + r2) / t};
    };
    for (int pol = 0; pol < 4; ++pol) {
      SCOPED_TRACE(testing::Message() << "material " << g.material << " at " << g.at << " pol " << pol);
      // against the reference, away from the boundaries
      for (double p2 : {0.3 * kPi, 0.9 * kPi, pp2 + kPi - 0.3}) {
        const R3 rx = s2.At(g.ar, 15, p2);
        R3 q1, q2;
        edges(rx, &q1, &q2);
        const double d1 = Norm(q1 - tx), d2 = Norm(q2 - q1), d3 = Norm(rx - q2);
        const C3 e1 = (std::exp(-kJ * (k() * d1)) / d1) * Radiated(pol, 1.0, q1 - tx);
        const C3 e2 = fieldref::Diffracted(s1.Ref(q1, MediumOf(g.material)), e1, q1 - tx, q2 - q1, d1, d2, k(), kFreq);
        const C3 e3 = fieldref::Diffracted(s2.Ref(q2, MediumOf(g.material)), e2, q2 - q1, rx - q2, d1 + d2, d3, k(),
                                           kFreq, d2);
        const Pair2 want = Arrival(e3, q2 - rx);
        const Pair2 got = Pair({Tx(tx), s1.Diffraction(q1, g.material), s2.Diffraction(q2, g.material), Rx(rx)}, pol);
        EXPECT_LT(PairDiff(got, want), 0.05 * PairNorm(want)) << "phi " << p2;
      }
      // across the shadow boundary that corner 2 casts for the wave from
      // corner 1
      const double b = pp2 + kPi;
      Pair2 tot[4], single[4];
      for (int i = 0; i < 4; ++i) {
        const R3 rx = s2.At(g.ar, 15, b + kOffsets[i]);
        R3 q1, q2;
        edges(rx, &q1, &q2);
        single[i] = {0.0, 0.0};
        if (kOffsets[i] < 0) single[i] = Pair({Tx(tx), s1.Diffraction(s1.EdgePoint(tx, rx), g.material), Rx(rx)}, pol);
        tot[i] = single[i] + Pair({Tx(tx), s1.Diffraction(q1, g.material), s2.Diffraction(q2, g.material), Rx(rx)}, pol);
      }
      const double jsingle = PairNorm(Minus(single[2], single[1]));
      EXPECT_GT(jsingle, 1e-5);
      EXPECT_LT(Jump(tot), 0.01 * jsingle);
    }
  }
}

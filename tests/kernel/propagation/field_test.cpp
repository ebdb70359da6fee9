// Field of a ray path: line of sight, ground and wall reflections against
// free-space and geometric-optics references, the messages of paths that
// carry no field, and the slab transmission step.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernel/base/physics.h"
#include "kernel/propagation/field/coef.h"
#include "tests/kernel/propagation/field_testing.h"

using namespace fieldtest;
using fieldref::Arrival;
using fieldref::C3;
using fieldref::Cross;
using fieldref::kJ;
using fieldref::Medium;
using fieldref::Radiated;
using fieldref::Unit;

namespace {

// Plane of a reflecting wall or the ground.
struct Surface {
  R3 o, n;
  Medium m;
};

// Geometric-optics reference of a path reflected at the surfaces in
// order: the reflection points from the images, the radiated field
// reflected at each point, spreading 1/L and phase of the unfolded length.
struct GoPath {
  std::vector<R3> points;  // reflection points
  C3 e;                    // field at the receiver
  R3 back;                 // arrival direction, from the receiver back
};
GoPath Geometric(R3 tx, const std::vector<Surface>& walls, R3 rx, int pol, double k, double f) {
  std::vector<R3> images{tx};
  for (const Surface& w : walls) images.push_back(fieldref::Mirror(images.back(), w.o, w.n));
  GoPath g;
  g.points.resize(walls.size());
  R3 to = rx;
  for (size_t i = walls.size(); i-- > 0;) {
    g.points[i] = fieldref::Meet(images[i + 1], to, walls[i].o, walls[i].n);
    to = g.points[i];
  }
  R3 at = tx;
  double len = 0.0;
  R3 dir = Unit((walls.empty() ? rx : g.points[0]) - tx);
  C3 e = Radiated(pol, 1.0, dir);
  for (size_t i = 0; i < walls.size(); ++i) {
    len += fieldref::Norm(g.points[i] - at);
    e = fieldref::Reflect(e, dir, walls[i].n, walls[i].m, f);
    at = g.points[i];
    dir = Unit((i + 1 < walls.size() ? g.points[i + 1] : rx) - at);
  }
  len += fieldref::Norm(rx - at);
  g.e = (std::exp(-kJ * (k * len)) / len) * e;
  g.back = -dir;
  return g;
}

// The hand-built path of a GoPath: walls (type 8) or ground points.
std::vector<Pt> PathOf(R3 tx, const GoPath& g, const std::vector<Surface>& walls,
                       const std::vector<int>& types, const std::vector<int>& mats, R3 rx) {
  std::vector<Pt> pts{Tx(tx)};
  for (size_t i = 0; i < walls.size(); ++i) {
    Pt p{types[i], g.points[i], walls[i].n};
    p.material = mats[i];
    pts.push_back(p);
  }
  pts.push_back(Rx(rx));
  return pts;
}

}  // namespace

class FieldTest : public FieldFixture {};

TEST_F(FieldTest, LineOfSightIsTheFreeSpaceField) {
  const R3 a{1, 2, 10}, b{31, 42, 2.5};
  const double d = fieldref::Norm(b - a);
  const cd e = std::exp(-kJ * (k() * d)) / d;
  for (int pol = 0; pol < 4; ++pol) {
    SCOPED_TRACE(pol);
    const auto got = Pair({Tx(a), Rx(b)}, pol);
    const auto want = Arrival((std::exp(-kJ * (k() * d)) / d) * Radiated(pol, 1.0, b - a), a - b);
    EXPECT_LT(PairDiff(got, want), 1e-12 * std::abs(e));
  }
  // exact forms: vertical (e, 0), horizontal (0, -e)
  auto v = Pair({Tx(a), Rx(b)}, 0);
  EXPECT_NEAR(std::abs(v.first - e), 0.0, 1e-15);
  EXPECT_EQ(v.second, cd(0.0, 0.0));
  auto h = Pair({Tx(a), Rx(b)}, 1);
  EXPECT_EQ(h.first, cd(0.0, 0.0));
  EXPECT_NEAR(std::abs(h.second + e), 0.0, 1e-15);

  // length (the delay is length / c), indices and both directions
  TDField f = Compute({Tx(a), Rx(b)});
  EXPECT_NEAR(f.length, d, 1e-12);
  EXPECT_NEAR(f.length / kSpeedOfLight, d / kSpeedOfLight, 1e-20);
  EXPECT_EQ(f.txindex, 3);
  EXPECT_EQ(f.rxindex, 7);
  const R3 u = Unit(b - a);
  EXPECT_NEAR(f.txsintheta * f.txcosphi, u.x, 1e-14);
  EXPECT_NEAR(f.txsintheta * f.txsinphi, u.y, 1e-14);
  EXPECT_NEAR(f.txcostheta, u.z, 1e-14);
  EXPECT_NEAR(f.rxsintheta * f.rxcosphi, -u.x, 1e-14);
  EXPECT_NEAR(f.rxsintheta * f.rxsinphi, -u.y, 1e-14);
  EXPECT_NEAR(f.rxcostheta, -u.z, 1e-14);
}

TEST_F(FieldTest, LineOfSightPowerIsFriis) {
  // 2 W from an isotropic antenna at 2.4 GHz over 100 m; the amplitude and
  // the received power as the application forms them: amplitude
  // sqrt(2 eta P / 4 pi), power |V|^2 lambda^2 / (4 pi eta) / 2.
  const double P = 2.0, f = 2.4e9, eta = kFreeSpaceImpedance;
  for (TDAntenna* a : {txpos.antenna, rxpos.antenna}) {
    a->frequency = f;
    a->wavelength = kSpeedOfLight / f;
    a->wavenumber = 2 * kPi / a->wavelength;
  }
  txpos.antenna->amplitude = std::sqrt(P * kIsotropicFactor);
  const R3 a{0, 0, 10}, b{80, 60, 10};
  for (int pol = 0; pol < 4; ++pol) {
    const cd v = Voltage({Tx(a), Rx(b)}, pol, pol);
    const double lambda = kSpeedOfLight / f;
    const double pr = std::norm(v) * lambda * lambda / (4 * kPi * eta) * 0.5;
    const double friis = P * std::pow(lambda / (4 * kPi * 100.0), 2);
    EXPECT_NEAR(pr / friis, 1.0, 1e-8) << pol;
  }
}

TEST_F(FieldTest, CircularPolarisationOnLineOfSight) {
  const R3 a{0, 0, 10}, b{40, -25, 3};
  const double d = fieldref::Norm(b - a);
  // rhcp to rhcp gives the full voltage, rhcp to lhcp none, and the same
  // for lhcp; linear to circular loses half the power
  EXPECT_NEAR(std::abs(Voltage({Tx(a), Rx(b)}, 2, 2)) * d, 1.0, 1e-12);
  EXPECT_NEAR(std::abs(Voltage({Tx(a), Rx(b)}, 2, 3)) * d, 0.0, 1e-12);
  EXPECT_NEAR(std::abs(Voltage({Tx(a), Rx(b)}, 3, 3)) * d, 1.0, 1e-12);
  EXPECT_NEAR(std::abs(Voltage({Tx(a), Rx(b)}, 3, 2)) * d, 0.0, 1e-12);
  EXPECT_NEAR(std::norm(Voltage({Tx(a), Rx(b)}, 0, 2)) * d * d, 0.5, 1e-12);
}

TEST_F(FieldTest, TwoRaysOverGroundMatchTheFresnelFormula) {
  // 10 km at 900 MHz, heights 10 m and 2 m: the direct and ground rays
  // nearly cancel.  Scalar two-ray reference with the Fresnel coefficient
  // of each polarisation (the phi component of the line of sight carries
  // the arrival frame's sign).
  const R3 a{0, 0, 10}, b{10000, 0, 2};
  const R3 g{10000 * 10.0 / 12.0, 0, 0};
  struct Case {
    int pol;
    bool pec;
  };
  for (Case c : {Case{0, false}, Case{1, false}, Case{0, true}, Case{1, true}}) {
    SCOPED_TRACE(testing::Message() << "pol " << c.pol << " pec " << c.pec);
    SetMaterial(0, c.pec ? -1.0 : 15.0, c.pec ? 0.0 : 0.005);
    const auto los = Pair({Tx(a), Rx(b)}, c.pol);
    const auto refl = Pair({Tx(a), Ground(g), Rx(b)}, c.pol);
    const double d1 = fieldref::Norm(b - a), d2 = std::hypot(10000.0, 12.0);
    const double sp = 12.0 / d2;
    cd gamma = c.pol == 0 ? 1.0 : -1.0;
    if (!c.pec) {
      const cd eps = MediumOf(0).Eps(kFreq);
      const cd root = std::sqrt(eps - (1 - sp * sp));
      gamma = c.pol == 0 ? (eps * sp - root) / (eps * sp + root) : (sp - root) / (sp + root);
    }
    const cd want = (std::exp(-kJ * (k() * d1)) / d1 + gamma * std::exp(-kJ * (k() * d2)) / d2) *
                    (c.pol == 0 ? 1.0 : -1.0);
    const cd got = c.pol == 0 ? los.first + refl.first : los.second + refl.second;
    EXPECT_LT(std::abs(got - want), 1e-3 / d1);
    // the cross-polar components stay zero in this vertical plane
    EXPECT_LT(std::abs(c.pol == 0 ? refl.second : refl.first), 1e-12 / d1);
    if (c.pol == 1) {
      const double ratio = std::abs(got) * d1;
      EXPECT_GT(ratio, 0.065);
      EXPECT_LT(ratio, 0.085);
    }
  }
}

TEST_F(FieldTest, GroundAndWallReflectionsSolveTheBoundaryConditions) {
  const double s30 = 0.5, c30 = std::sqrt(0.75);
  struct Case {
    const char* name;
    R3 tx, rx;
    std::vector<Surface> walls;
    std::vector<int> types, mats;
  };
  const Medium ground = MediumOf(0), brick = MediumOf(1), metal = MediumOf(2);
  const std::vector<Case> cases = {
      {"steep ground", {0, 0, 30}, {40, 10, 1.5}, {{{0, 0, 0}, {0, 0, 1}, ground}}, {RPP_GROUND}, {0}},
      {"dielectric wall", {2, 3, 8}, {12, 9, 1.5}, {{{15, 0, 0}, {-1, 0, 0}, brick}}, {RPP_REFLECTION}, {1}},
      {"metal wall", {2, 3, 8}, {12, 9, 1.5}, {{{15, 0, 0}, {-1, 0, 0}, metal}}, {RPP_REFLECTION}, {2}},
      {"oblique wall", {-3, 2, 6}, {-9, 11, 2}, {{{10, 0, 0}, {-c30, -s30, 0}, brick}}, {RPP_REFLECTION}, {1}},
      {"two walls",
       {2, 3, 8},
       {4, 10, 1.5},
       {{{15, 0, 0}, {-1, 0, 0}, brick}, {{0, 20, 0}, {0, -1, 0}, metal}},
       {RPP_REFLECTION, RPP_REFLECTION},
       {1, 2}},
      {"wall then ground",
       {2, 3, 8},
       {4, 14, 1.5},
       {{{15, 0, 0}, {-c30, s30, 0}, brick}, {{0, 0, 0}, {0, 0, 1}, ground}},
       {RPP_REFLECTION, RPP_GROUND},
       {1, 0}},
  };
  for (const Case& c : cases) {
    for (int pol = 0; pol < 4; ++pol) {
      SCOPED_TRACE(testing::Message() << c.name << " pol " << pol);
      const GoPath g = Geometric(c.tx, c.walls, c.rx, pol, k(), kFreq);
      const auto got = Pair(PathOf(c.tx, g, c.walls, c.types, c.mats, c.rx), pol);
      const auto want = Arrival(g.e, g.back);
      EXPECT_LT(PairDiff(got, want), 1e-9 * PairNorm(want));
    }
  }
  // a reflection at 3 + 4 spreads as 1/7
  const std::vector<Pt> pts = {Tx({0, 0, 5}), Wall({2.4, 1.8, 5}, {-1, 0, 0}, 2), Rx({-0.8, 4.2, 5})};
  for (int pol : {0, 1}) {
    const auto h = Pair(pts, pol);
    const double k7 = k() * 7.0;
    const cd e = std::exp(-kJ * k7) / 7.0;
    // the conductor cancels the tangential field at the wall: vertical
    // (0, 0, -1) comes back as (0, 0, 1), horizontal (-0.6, 0.8, 0) as
    // (-0.6, -0.8, 0); both are -1 times the arrival frame's unit vector
    EXPECT_LT(std::abs((pol == 0 ? h.first : h.second) + e), 1e-14) << pol;
  }
}

// Seeded random links reflected by one or two walls of random direction,
// material and polarisation, against the same reference.
TEST_F(FieldTest, RandomReflectionsSolveTheBoundaryConditions) {
  std::mt19937 gen(20261217);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int compared = 0;
  for (int trial = 0; trial < 200; ++trial) {
    // walls of the plane (x, y) . n = c, the link on their inner side:
    // a box corridor in x of width 30, the walls at its two sides
    const int nwalls = 1 + trial % 2;
    const double a = 2 * kPi * u(gen);
    const R3 n0{std::cos(a), std::sin(a), 0};  // inward normal of the first wall
    std::vector<Surface> walls;
    std::vector<int> mats;
    for (int w = 0; w < nwalls; ++w) {
      // wall w has material w, or the conductor 2
      const int m = u(gen) < 1.0 / 3.0 ? 2 : w;
      if (m != 2) SetMaterial(m, 2 + 18 * u(gen), 0.1 * u(gen));
      const R3 nw = w == 0 ? n0 : -n0;
      walls.push_back({(w == 0 ? -15.0 : 15.0) * n0, nw, MediumOf(m)});
      mats.push_back(m);
    }
    const R3 side = Cross(n0, R3{0, 0, 1});
    auto inside = [&] {
      return (20 * u(gen) - 10) * n0 + (60 * u(gen) - 30) * side + R3{0, 0, 0.5 + 30 * u(gen)};
    };
    const R3 tx = inside(), rx = inside();
    const int pol = static_cast<int>(4 * u(gen));
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    const GoPath g = Geometric(tx, walls, rx, pol, k(), kFreq);
    const auto got = Pair(PathOf(tx, g, walls, std::vector<int>(nwalls, RPP_REFLECTION), mats, rx), pol);
    const auto want = Arrival(g.e, g.back);
    EXPECT_LT(PairDiff(got, want), 1e-9 * PairNorm(want));
    ++compared;
  }
  EXPECT_EQ(compared, 200);
}

TEST_F(FieldTest, NormalIncidenceEqualsTheRaysJustOffIt) {
  // Wall A (x = 0) is met head-on; in the second set a slanted wall B
  // follows.  The exact normal must agree with the geometry moved by 1 mm
  // either way, and with the boundary-condition reference.
  const R3 nb = Unit({-1, -0.4, 0});
  const R3 pa{0, 2, 1.5}, pb{10, 2, 1.5};
  const R3 sb = R3{1, 0, 0} - (2 * fieldref::Dot(R3{1, 0, 0}, nb)) * nb;
  for (int m : {1, 2}) {
    const Medium med = MediumOf(m);
    const std::vector<std::vector<Surface>> sets = {{{{0, 0, 0}, {1, 0, 0}, med}},
                                                    {{{0, 0, 0}, {1, 0, 0}, med}, {pb, nb, MediumOf(1)}}};
    for (size_t set = 0; set < sets.size(); ++set) {
      const auto& walls = sets[set];
      const R3 tx{6, 2, 1.5};
      const R3 rx = set == 0 ? R3{3, 2, 1.5} : pb + 6.0 * sb;
      const std::vector<int> types(walls.size(), RPP_REFLECTION);
      const std::vector<int> mats = set == 0 ? std::vector<int>{m} : std::vector<int>{m, 1};
      for (int pol = 0; pol < 4; ++pol) {
        SCOPED_TRACE(testing::Message() << "material " << m << " walls " << walls.size() << " pol " << pol);
        const GoPath g = Geometric(tx, walls, rx, pol, k(), kFreq);
        ASSERT_NEAR(g.points[0].y, pa.y, 1e-12);
        const auto exact = Pair(PathOf(tx, g, walls, types, mats, rx), pol);
        const auto want = Arrival(g.e, g.back);
        EXPECT_LT(PairDiff(exact, want), 1e-9 * PairNorm(want));
        for (R3 off : {R3{0, 1e-3, 0}, R3{0, -1e-3, 0}, R3{0, 0, 1e-3}, R3{0, 0, -1e-3}}) {
          const R3 moved = tx + off;
          const GoPath h = Geometric(moved, walls, rx, pol, k(), kFreq);
          const auto near = Pair(PathOf(moved, h, walls, types, mats, rx), pol);
          EXPECT_LT(PairDiff(near, exact), 1e-3 * PairNorm(exact));
        }
      }
    }
  }
  // head-on at a conductor the hand of a circular wave is reversed
  const R3 tx{6, 2, 1.5}, rx{3, 2.5, 1.5};
  const std::vector<Surface> one = {{{0, 0, 0}, {1, 0, 0}, MediumOf(2)}};
  const GoPath g = Geometric(tx, one, rx, 2, k(), kFreq);
  const auto pts = PathOf(tx, g, one, {RPP_REFLECTION}, {2}, rx);
  const double len = fieldref::Norm(rx - g.points[0]) + fieldref::Norm(g.points[0] - tx);
  EXPECT_LT(std::abs(Voltage(pts, 2, 2)) * len, 1e-3);
  EXPECT_NEAR(std::abs(Voltage(pts, 2, 3)) * len, 1.0, 1e-3);
}

TEST_F(FieldTest, GrazingReflectionLeavesNoField) {
  bool has = false;
  txpos.antenna->polarisation = 0;
  TDField f = Compute({Tx({0, -5, 2}), Wall({0, 0, 2}, {1, 0, 0}), Rx({0, 5, 2})}, &has);
  ASSERT_TRUE(has);
  EXPECT_TRUE(cv2null1(&f.field));
}

// Paths without a field: the result is null, the messages exact, and no
// path ends the program.
TEST_F(FieldTest, PathsWithoutFieldReportAndReturnNone) {
  TDPoint corner = CornerRecord(kPi / 2, kPi / 4);
  Pt vd{RPP_VDIFFRACTION, {0, 0, 10}};
  vd.corner = &corner;
  vd.material = 2;
  Pt roof{RPP_ROOFEDGE, {0, 0, 10}, {0, 1, 0}, {0, 0, 1}};
  Pt flat{RPP_ROOFEDGE, {0, 0, 10}, {0, 1, 0}, {0, 1, 0}};
  Pt bare{RPP_VDIFFRACTION, {0, 0, 10}};
  const std::string cannot = "in FieldCompute(): cannot update intermediate field?\n";
  struct Case {
    const char* name;
    std::vector<Pt> pts;
    int txfirst;
    std::string messages;
  };
  const std::vector<Case> cases = {
      {"scatterer", {Tx({0, 0, 10}), {RPP_SCATTERER, {5, 5, 3}}, Rx({9, 2, 2})}, 1, ""},
      {"vertical departure to the ground", {Tx({3, 4, 10}), Ground({3, 4, 0}), Rx({3, 4, 2})}, 1,
       "in FieldCompute(): Rx on top of Tx?\n"},
      {"receiver first", {Tx({0, 0, 10}), Rx({9, 2, 2})}, 0, "in FieldCompute(): should invert rpl?\n"},
      {"list from the receiver", {Rx({9, 2, 2}), Tx({0, 0, 10})}, 1, "in FieldCompute(): should invert rpl?\n"},
      {"vertical arrival after an edge and the ground",
       {Tx({0, -20, 30}), roof, Ground({0, 0, 0}), Rx({0, 0, 3})},
       1,
       "in FieldCompute(): vertical ray at Rx?\n"},
      {"ray leaving along a vertical edge", {Tx({10, 5, 2}), vd, Rx({0, 0, 50})}, 1,
       "in UpdateFieldInfo(): ray along the edge?\n" + cannot},
      {"ray leaving along a roof edge", {Tx({0, -20, 30}), roof, Rx({20, 0, 10})}, 1,
       "in HorizontalAnglesUpdate(): ray along the edge?\n" + cannot},
      {"corner point without corner", {Tx({10, 5, 2}), bare, Rx({-10, 5, 2})}, 1,
       "in UpdateFieldInfo(): no corner?\n" + cannot},
      {"wall point without normal", {Tx({10, 5, 2}), Wall({0, 0, 2}, {0, 0, 0}), Rx({10, -5, 2})}, 1,
       "in UpdateFieldInfo(): wall normal?\n" + cannot},
      {"one point", {Tx({0, 0, 10})}, 1, "in FieldCompute(): path of 1 points?\n"},
      {"no receiver at the end", {Tx({0, 0, 10}), Wall({5, 0, 5}, {-1, 0, 0}), Tx({0, 1, 2})}, 1,
       "in FieldCompute(): path ends?\n"},
      {"roof edge of parallel faces", {Tx({0, -20, 30}), flat, Rx({0, 20, 3})}, 1,
       "in HorizontalAnglesUpdate(): faces parallel?\n" + cannot},
      {"ray from inside the building", {Tx({0, -5, 5}), roof, Rx({0, 20, 3})}, 1,
       "ray from inside the building\n" + cannot},
      // the source at (-5, -5) lies inside the walls: the ray arrives along
      // the bisector (q = 0), so phip = q - a/2 = -pi/4
      {"source inside the corner", {Tx({-5, -5, 10}), vd, Rx({10, 5, 10})}, 1,
       "in UpdateFieldInfo(): phpr=-0.785398?\n" + cannot},
      {"two points at one place", {Tx({1, 1, 1}), Wall({1, 1, 1}, {1, 0, 0}), Rx({5, 1, 1})}, 1,
       "in UpdateFieldInfo(): direction?\nin FieldCompute(): cannot update Tx field?\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tracecontrol.txfirst = c.txfirst;
    bool has = true;
    testing::internal::CaptureStderr();
    Compute(c.pts, &has);
    const std::string got = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(has);
    EXPECT_EQ(got, c.messages);
  }
}

TEST(FieldRecord, CreateAndDestroy) {
  TDField* f = FieldCreate();
  EXPECT_TRUE(cv2null1(&f->field));
  EXPECT_EQ(f->length, 0.0);
  EXPECT_EQ(FieldDestroy(f), nullptr);
  EXPECT_EQ(FieldDestroy(nullptr), nullptr);
  TDFieldInfo* i = FieldInfoCreate();
  EXPECT_EQ(i->type, 0);
  EXPECT_EQ(FieldInfoDestroy(i), nullptr);
}

// The slab step: the field resolved on the plane of incidence, each part
// times the coefficient of its polarisation, against the explicit 3-D form.
TEST(FieldTransmission, SlabCoefficientsPerPolarisation) {
  TDFieldInfo info;
  std::memset(&info, 0, sizeof info);
  info.type = RPP_TRANSMISSION;
  info.epsr = 4.0;
  info.epsi = 0.3;
  info.wavelength = 0.3;
  info.wavenumber = 2 * kPi / 0.3;
  info.thickness = 0.2;
  const R3 s = Unit({1, 0.5, 0.3}), v{-1, 0, 0};
  info.incoming = V(s);
  info.outgoing = V(s);
  info.v = V(v);
  const R3 r0 = Unit(fieldref::Cross(s, {0, 0, 1}));  // some reference across s
  info.r = V(r0);
  TDCVector2 pair;
  cv2init5(0.3, -0.2, 0.7, 0.1, &pair);
  const C3 e = cd(0.3, -0.2) * r0 + cd(0.7, 0.1) * fieldref::Cross(r0, s);
  ComputeNewField(&info, &pair);
  // reference: the parts along p (v across s) and m = p x s
  const double ci = std::fabs(fieldref::Dot(s, v)), si = std::sqrt(1 - ci * ci);
  TDComplex eps{4.0, -0.3}, tperp, tpar;
  TransCoef(si, ci, 0.2, &eps, 2 * kPi / 0.3, &tperp, &tpar);
  const R3 p = Unit(v - fieldref::Dot(v, s) * s), m = fieldref::Cross(p, s);
  const C3 want = (cd(tpar.re, tpar.im) * fieldref::Dot(e, p)) * p + (cd(tperp.re, tperp.im) * fieldref::Dot(e, m)) * m;
  const R3 r{info.r.x, info.r.y, info.r.z};
  const C3 got = cd(pair.first.re, pair.first.im) * r + cd(pair.second.re, pair.second.im) * fieldref::Cross(r, s);
  EXPECT_LT(fieldref::Norm(got - want), 1e-14);
  EXPECT_GT(std::abs(tpar.re - tperp.re) + std::abs(tpar.im - tperp.im), 1e-3);  // the parts do differ
}

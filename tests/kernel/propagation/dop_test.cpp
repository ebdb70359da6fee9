// DOP of symmetric geometries against their closed forms, singular
// geometries as "no DOP", the minimum over subsets against a brute force,
// the records and statistics of a run and the optimiser's cost.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/physics.h"
#include "kernel/base/token.h"
#include "kernel/base/zumem.h"
#include "kernel/propagation/dop.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/loclist.h"
#include "kernel/scene/rpp.h"
#include "tests/kernel/scene/scene_testing.h"

namespace {

class Dop : public ::testing::Test {
 public:
  void SetUp() override {
    SceneKernelUp();
    control.runflags = 0;
    control.dopdelta = 0;
    DopClear();
  }
  void TearDown() override {
    DopClear();
    emitter = EmitterDestroy(emitter);
    if (out) {
      // The kernel's token library stays up for the tests that follow.
      TokenSetOut(0, nullptr, nullptr);
      fclose(out);
    }
  }

  // Receiver rxindex at r sees the transmitters at r + d_i (indices from
  // first): its DOP by the current settings.
  static double DopOf(const std::vector<TDVector3>& d, int first = 0, int rxindex = 7,
                      TDVector3 r = {3.0, -2.0, 1.5}) {
    DopBegin(rxindex);
    for (size_t i = 0; i < d.size(); ++i) {
      TDList* path = ListCreate();
      TDRayPathPoint* rx = RayPathPointCreate();
      rx->type = RPP_RECEIVER;
      rx->index = rxindex;
      rx->x = r.x;
      rx->y = r.y;
      rx->z = r.z;
      TDRayPathPoint* tx = RayPathPointCreate();
      tx->type = RPP_TRANSMITTER;
      tx->index = first + int(i);
      tx->x = r.x + d[i].x;
      tx->y = r.y + d[i].y;
      tx->z = r.z + d[i].z;
      ListAppend(path, ItemCreate(rx));
      ListAppend(path, ItemCreate(tx));
      DopAppend(path);
      RayPathListDestroy(path);
    }
    return DopCompute(rxindex);
  }

  // Records of the run go to a token output; the set has n transmitters.
  std::string Records(int n, double (*run)()) {
    if (out) fclose(out);
    out = tmpfile();
    TokenSetOut(0, out, "dop.out");
    emitter = EmitterDestroy(emitter);
    emitter = EmitterCreate();
    TDLoclist* l = LoclistCreate();
    for (int i = 0; i < n; ++i) ListAppend(l->list, ItemCreate(ApositionCreate()));
    EmitterLoclist(emitter, l);
    run();
    fflush(out);
    std::string s(size_t(ftell(out)), '\0');
    rewind(out);
    s.resize(fread(s.data(), 1, s.size(), out));
    return s;
  }

  Restore<TDControl> control_guard_{control};
  FILE* out = nullptr;
};

// Three transmitters 120 degrees apart in plan, at other heights than the
// receiver (the 2-D methods use the plan direction only).
std::vector<TDVector3> Triangle(double turn) {
  std::vector<TDVector3> d;
  for (int k = 0; k < 3; ++k) {
    const double a = turn + 2.0 * kPi * k / 3.0;
    d.push_back({(50.0 + 30 * k) * cos(a), (50.0 + 30 * k) * sin(a), 10.0 * k - 5.0});
  }
  return d;
}

// A regular tetrahedron of directions, turned about z and x, at distances
// 100, 200, 300, 400.
std::vector<TDVector3> Tetrahedron(double a, double b) {
  const double s = 1.0 / sqrt(3.0);
  const double v[4][3] = {{s, s, s}, {s, -s, -s}, {-s, s, -s}, {-s, -s, s}};
  std::vector<TDVector3> d;
  for (int k = 0; k < 4; ++k) {
    const double x1 = v[k][0] * cos(a) - v[k][1] * sin(a), y1 = v[k][0] * sin(a) + v[k][1] * cos(a);
    const double y2 = y1 * cos(b) - v[k][2] * sin(b), z2 = y1 * sin(b) + v[k][2] * cos(b);
    const double r = 100.0 * (k + 1);
    d.push_back({r * x1, r * y2, r * z2});
  }
  return d;
}

}  // namespace

// Closed forms.  In 2-D the rows (cos a, sin a, -1) of three directions
// 120 degrees apart give H^T H = diag(3/2, 3/2, 3): GDOP = sqrt(2/3 + 2/3 +
// 1/3), PDOP = sqrt(4/3), TDOP = sqrt(1/3); with the delta switch the
// differences give D^T D = diag(9/2, 9/2) and every type sqrt(4/9).  A
// regular tetrahedron gives H^T H = diag(4/3, 4/3, 4/3, 4): GDOP =
// sqrt(9/4 + 1/4), PDOP = sqrt(9/4), TDOP = sqrt(1/4).
TEST_F(Dop, SymmetricGeometriesGiveTheirClosedForms) {
  const double plane[3] = {sqrt(5.0 / 3.0), sqrt(4.0 / 3.0), sqrt(1.0 / 3.0)};
  const double plane_given[3] = {1.2909944487, 1.1547005384, 0.5773502692};
  const double space[3] = {sqrt(2.5), 1.5, 0.5};
  const double space_given[3] = {1.5811388301, 1.5, 0.5};
  for (int type = 0; type < 3; ++type) {
    EXPECT_NEAR(plane[type], plane_given[type], 5e-11);
    EXPECT_NEAR(space[type], space_given[type], 5e-11);
    control.doptype = type;
    for (double turn : {0.0, 0.3, 2.0}) {
      for (int method : {2, 3}) {
        control.dopmethod = method;
        EXPECT_NEAR(DopOf(Triangle(turn)), plane[type], 1e-12) << type << " " << method << " " << turn;
      }
      control.dopmethod = 2;
      control.dopdelta = 1;
      EXPECT_NEAR(DopOf(Triangle(turn)), 2.0 / 3.0, 1e-12) << type << " delta " << turn;
      EXPECT_NEAR(2.0 / 3.0, 0.6666666667, 5e-11);
      control.dopmethod = 3;  // the delta switch belongs to the minimum method
      EXPECT_NEAR(DopOf(Triangle(turn)), plane[type], 1e-12) << type << " delta, all " << turn;
      control.dopdelta = 0;
      for (int method : {0, 1}) {
        control.dopmethod = method;
        EXPECT_NEAR(DopOf(Tetrahedron(turn, 0.7 * turn)), space[type], 1e-12) << type << " " << method;
      }
    }
  }
}

// Fewer vectors than the method needs give -1; three in one plan direction
// and four at the receiver's height are singular, and so is the TDOP of
// (+-100, +-100, +20): each is "no DOP", never NaN, infinity or a huge
// value.
TEST_F(Dop, TooFewAndSingularGeometries) {
  control.doptype = 0;
  for (int method : {0, 1}) {
    control.dopmethod = method;
    EXPECT_EQ(DopOf({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), -1.0) << method;
  }
  for (int method : {2, 3}) {
    control.dopmethod = method;
    EXPECT_EQ(DopOf({{1, 0, 0}, {0, 1, 0}}), -1.0) << method;
    EXPECT_EQ(DopOf({}), -1.0) << method;
    EXPECT_EQ(DopOf({{10, 10, 0}, {20, 20, 5}, {30, 30, -3}}), DBL_MAX) << method;
  }
  for (int type = 0; type < 3; ++type) {
    control.doptype = type;
    for (int method : {0, 1}) {
      control.dopmethod = method;
      EXPECT_EQ(DopOf({{100, 0, 0}, {0, 100, 0}, {-100, 0, 0}, {0, -100, 0}}), DBL_MAX) << type << method;
      EXPECT_EQ(DopOf({{100, 100, 20}, {-100, 100, 20}, {100, -100, 20}, {-100, -100, 20}}), DBL_MAX)
          << type << method;
    }
  }
  // a transmitter on the receiver has no direction
  control.doptype = 1;
  control.dopmethod = 1;
  EXPECT_EQ(DopOf({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 0, 100}}), DBL_MAX);
  control.dopmethod = 3;
  EXPECT_EQ(DopOf({{0, 0, 50}, {100, 0, 0}, {0, 100, 0}}), DBL_MAX);
}

namespace {
// Inverse of a 4 x 4 matrix by cofactors, independent of the base library.
double Minor3(const double* m, const int* r, const int* c) {
  auto e = [&](int i, int j) { return m[4 * r[i] + c[j]]; };
  return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
         e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}
void Inverse4(const double* m, double* inv) {
  double cof[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      int r[3], c[3], nr = 0, nc = 0;
      for (int k = 0; k < 4; ++k) {
        if (k != i) r[nr++] = k;
        if (k != j) c[nc++] = k;
      }
      cof[4 * i + j] = ((i + j) % 2 ? -1.0 : 1.0) * Minor3(m, r, c);
    }
  double det = 0.0;
  for (int j = 0; j < 4; ++j) det += m[j] * cof[j];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) inv[4 * j + i] = cof[4 * i + j] / det;
}
// GDOP, PDOP, TDOP of the vectors by the definition: H rows (u, -1).
double Oracle(const std::vector<TDVector3>& u, int type) {
  double a[16] = {};
  for (const TDVector3& v : u) {
    const double l = sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const double r[4] = {v.x / l, v.y / l, v.z / l, -1.0};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) a[4 * i + j] += r[i] * r[j];
  }
  double inv[16];
  Inverse4(a, inv);
  const double t = inv[0] + inv[5] + inv[10] + inv[15];
  return type == 0 ? sqrt(t) : type == 1 ? sqrt(t - inv[15]) : sqrt(inv[15]);
}
}  // namespace

// Random layouts: "all" against the definition, "minimum" against a brute
// force over every set of four, with the indices of the set it kept.
TEST_F(Dop, RandomLayoutsAgainstABruteForce) {
  std::mt19937 gen(107);
  std::uniform_real_distribution<double> u(-500, 500), h(5, 300);
  for (int k = 0; k < 40; ++k) {
    const int n = 4 + k % 4;
    std::vector<TDVector3> d;
    for (int i = 0; i < n; ++i) d.push_back({u(gen), u(gen), h(gen)});
    control.doptype = k % 3;
    control.dopmethod = 1;
    EXPECT_NEAR(DopOf(d), Oracle(d, k % 3), 1e-9 * Oracle(d, k % 3)) << k;

    double best = DBL_MAX;
    int want[4] = {};
    for (int a = 0; a < n; ++a)
      for (int b = a + 1; b < n; ++b)
        for (int c = b + 1; c < n; ++c)
          for (int e = c + 1; e < n; ++e) {
            const double v = Oracle({d[a], d[b], d[c], d[e]}, k % 3);
            if (v < best) {
              best = v;
              want[0] = a, want[1] = b, want[2] = c, want[3] = e;
            }
          }
    control.dopmethod = 0;
    control.runflags = RUNFLAG_DOPRECORDS;
    static double value;
    static std::vector<TDVector3> layout;
    layout = d;
    const std::string rec = Records(n, [] { return value = DopOf(layout, 20); });
    EXPECT_NEAR(value, best, 1e-9 * best) << k;
    char line[128];
    snprintf(line, sizeof line, "%.6e %d %d %d %d \n", double(float(best)), want[0] + 20, want[1] + 20,
             want[2] + 20, want[3] + 20);
    EXPECT_EQ(rec, line) << k;
    control.runflags = 0;
  }
}

// On ties the minimum keeps the first set in list order: a copy of the
// fourth direction as a fifth transmitter gives an equal set later on.
TEST_F(Dop, MinimumKeepsTheFirstBestSet) {
  control.doptype = 0;
  control.dopmethod = 0;
  control.runflags = RUNFLAG_DOPRECORDS;
  std::string rec = Records(40, [] {
    std::vector<TDVector3> d = Tetrahedron(0.0, 0.0);
    d.push_back(d[3]);
    return DopOf(d, 30);
  });
  EXPECT_EQ(rec, "1.581139e+00 30 31 32 33 \n");
  // and a later, strictly better set replaces an earlier one
  rec = Records(40, [] {
    std::vector<TDVector3> d = {{100, 0, 1}, {0, 100, 1}, {-100, 0, 1}};
    const std::vector<TDVector3> t = Tetrahedron(0.0, 0.0);
    d.insert(d.end(), t.begin(), t.end());
    return DopOf(d, 0);
  });
  EXPECT_EQ(rec, "1.581139e+00 3 4 5 6 \n");
  // 2-D: three indices and a fourth of 0
  control.dopmethod = 2;
  rec = Records(40, [] { return DopOf(Triangle(0.5), 11); });
  EXPECT_EQ(rec, "1.290994e+00 11 12 13 0 \n");
  // the all methods keep no set
  control.dopmethod = 3;
  rec = Records(40, [] { return DopOf(Triangle(0.5), 11); });
  EXPECT_EQ(rec, "1.290994e+00 0 0 0 0 \n");
}

// Records and statistics of a run: a receiver without DOP (too few
// transmitters, or a singular layout) is -2 with indices 0 in the file and
// counts as no DOP; valid values give minimum, maximum and sums.
TEST_F(Dop, RecordsAndStatisticsOfARun) {
  control.doptype = 0;
  control.dopmethod = 1;
  control.runflags = RUNFLAG_DOPSTATS | RUNFLAG_DOPRECORDS;
  const std::string rec = Records(20, [] {
    DopOf(Tetrahedron(0.1, 0.2), 0, 0);                                   // 1.5811
    DopOf({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0, 1);                        // too few
    DopOf({{100, 0, 0}, {0, 100, 0}, {-100, 0, 0}, {0, -100, 0}}, 0, 2);   // singular
    std::vector<TDVector3> d = Tetrahedron(0.0, 0.0);
    d.push_back({0, 0, 100});
    DopOf(d, 0, 3);                                                      // 1.4790
    return 0.0;
  });
  // the tetrahedron and straight up: H^T H = diag(4/3, 4/3, [[7/3, -1], [-1, 5]]),
  // whose inverse has the trace 3/4 + 3/4 + 15/32 + 7/32 = 35/16
  const double g5 = sqrt(35.0 / 16.0);
  EXPECT_EQ(rec, "1.581139e+00 0 0 0 0 \n-2.000000e+00 0 0 0 0 \n-2.000000e+00 0 0 0 0 \n1.479020e+00 0 0 0 0 \n");
  EXPECT_EQ(dop.computed, 4);
  EXPECT_EQ(dop.nodop, 2);
  EXPECT_NEAR(dop.minimum, g5, 1e-12);
  EXPECT_NEAR(dop.maximum, sqrt(2.5), 1e-12);
  EXPECT_NEAR(dop.sum, sqrt(2.5) + g5, 1e-12);
  EXPECT_NEAR(dop.sumsquares, 2.5 + 35.0 / 16.0, 1e-11);
  EXPECT_EQ(dop.vectors, nullptr);
  EXPECT_EQ(dop.rxindex, 3);
  DopClear();
  EXPECT_EQ(dop.minimum, DBL_MAX);
  EXPECT_EQ(dop.maximum, 0.0);
  EXPECT_EQ(dop.computed, 0);
  EXPECT_EQ(dop.nodop, 0);
  EXPECT_EQ(dop.rxindex, -1);
}

// The cost: every receiver without DOP costs p n (a degenerate layout is
// never cheaper than one with DOPs under the penalty); the no-DOP value
// decides how the missing ones enter the mean; smooth maps 0 to 0 and
// e - 1 to 1.
TEST_F(Dop, CostFunction) {
  control.doptype = 0;
  control.dopmethod = 1;
  control.runflags = RUNFLAG_DOPSTATS;
  for (int i = 0; i < 100; ++i) DopOf({{100, 0, 0}, {0, 100, 0}, {-100, 0, 0}, {0, -100, 0}}, 0, 7);
  EXPECT_EQ(dop.nodop, 100);
  const double degenerate = DopCostFunction(0.5, 500.0, 50.0, 0.0, 0, 0);
  EXPECT_EQ(degenerate, 50000.0);
  DopClear();
  for (int i = 0; i < 100; ++i) DopOf(Tetrahedron(0.0, 0.0), 0, 7);
  const double ideal = DopCostFunction(0.5, 500.0, 50.0, 0.0, 0, 0);
  EXPECT_NEAR(ideal, sqrt(2.5), 1e-12);
  EXPECT_LT(ideal, degenerate);

  // statistics set by hand: n = 4, m = 1, S = 6, minimum 1, maximum 3
  dop.computed = 4;
  dop.nodop = 1;
  dop.sum = 6.0;
  dop.minimum = 1.0;
  dop.maximum = 3.0;
  struct Case {
    double w, p, v, a;
    int usemax, smooth;
    double want;
  };
  const Case cases[] = {
      {1.0, 0.0, 0.0, 0.0, 0, 0, 1.0},                        // the minimum alone
      {1.0, 0.0, 0.0, 0.0, 1, 0, 3.0},                        // the maximum alone
      {0.0, 0.0, 0.0, 0.0, 0, 0, 6.0 / 3.0},                  // v = 0: left out of the mean
      {0.0, 0.0, -1.0, 0.0, 0, 0, (6.0 + 3.0) / 4.0},         // v < 0: the worst DOP
      {0.0, 0.0, 10.0, 0.0, 0, 0, (6.0 + 10.0) / 4.0},        // v > 0: v
      {0.5, 2.0, 10.0, 0.25, 1, 0, 1.5 + 2.0 + 0.5},          // weighted, with the area term
      {0.5, 2.0, 10.0, 0.25, 1, 1, log(1.0 + 4.0)},           // smooth
  };
  for (const Case& c : cases)
    EXPECT_NEAR(DopCostFunction(c.w, c.p, c.v, c.a, c.usemax, c.smooth), c.want, 1e-12) << c.w << c.v << c.smooth;
  dop.nodop = 4;
  EXPECT_EQ(DopCostFunction(0.5, 7.0, 1.0, 9.0, 1, 0), 28.0);  // m = n: p n only
  dop.computed = dop.nodop = 0;
  EXPECT_EQ(DopCostFunction(0.5, 7.0, 1.0, 9.0, 1, 1), 0.0);   // smooth of 0
  dop.computed = dop.nodop = 1;
  EXPECT_NEAR(DopCostFunction(0.5, exp(1.0) - 1.0, 1.0, 0.0, 0, 1), 1.0, 1e-15);
}

// Broken invariants end the program with the function's message.
TEST_F(Dop, InternalErrors) {
  control.doptype = 0;
  control.dopmethod = 1;
  DopBegin(2);
  EXPECT_EXIT(DopCompute(3), testing::ExitedWithCode(255), "in DopCompute\\(\\): index does not match\\?");
  control.dopmethod = 4;
  EXPECT_EXIT(DopCompute(2), testing::ExitedWithCode(255), "in DopCompute\\(\\): not implemented");
  control.dopmethod = 1;
  control.doptype = 3;
  const TDMatrix4 m4 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EXIT(DopCalculate4(0, m4), testing::ExitedWithCode(255), "in DopCalculate4\\(\\): type");
  const TDMatrix3 m3 = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EXIT(DopCalculate3(0, m3), testing::ExitedWithCode(255), "in DopCalculate3\\(\\): type");
  TDList* path = ListCreate();
  TDRayPathPoint* a = RayPathPointCreate();
  a->type = RPP_RECEIVER;
  TDRayPathPoint* b = RayPathPointCreate();
  b->type = RPP_VDIFFRACTION;
  ListAppend(path, ItemCreate(a));
  ListAppend(path, ItemCreate(b));
  EXPECT_EXIT(DopAppend(path), testing::ExitedWithCode(255), "in DopAppend\\(\\): not implemented\\.\\.\\.");
  RayPathListDestroy(path);
  DopEnd();
}

// The two minimisers on analytic costs with known minima: a shifted
// quadratic, Rosenbrock's valley and a kinked sum of absolute values; the
// first simplex drawn from seed 0, the stopping rules with their results,
// the argument clamps, repeatability, the LU solve and the sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "app/shell/optimize/Qel_Dfmpr.h"
#include "app/shell/optimize/Qel_NelderMead.h"
#include "platform/leda/point.h"
#include "tests/app/framework/app_testing.h"

namespace {

using Vec = leda::vector;
using Points = std::vector<std::vector<double>>;

// Every point a cost was asked for, in order.
Points trace;

void Record(const Vec& v) {
  std::vector<double> p(v.dim());
  for (int i = 0; i < v.dim(); ++i) p[i] = v[i];
  trace.push_back(p);
}

double Quadratic(const Vec& v) {
  Record(v);
  return (v[0] - 3) * (v[0] - 3) + 2 * (v[1] + 1) * (v[1] + 1);
}

double Rosenbrock(const Vec& v) {
  Record(v);
  const double a = 1 - v[0], b = v[1] - v[0] * v[0];
  return a * a + 100 * b * b;
}

double Kinked(const Vec& v) {
  Record(v);
  return std::fabs(v[0] - 0.3) + std::fabs(v[1] + 0.7);
}

double Flat(const Vec& v) {
  Record(v);
  return 7.0;
}

double Unbounded(const Vec& v) {
  Record(v);
  return -v[0] - v[1];
}

Vec Box(double lo) { return Vec(lo, lo); }

class Minimisers : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();  // the simplex comes from the block allocator
    trace.clear();
  }
};

// Nelder-Mead with budgets that never bind, seed 0, bounds [lo, hi]^2.
struct NmRun {
  int result;
  unsigned iterations, evaluations;
  double minimum;
  Vec x;
};

NmRun RunNm(double (*f)(const Vec&), double lo, double hi, double tol, unsigned maxit = 100000,
            unsigned maxev = 1000000) {
  qel::NelderMead<Vec> nm(2, f, maxit, maxev, tol, false);
  Vec x(2), lower = Box(lo), upper = Box(hi);
  const int r = nm.Run(x, &lower, &upper);
  return {r, nm.Iterations(), nm.Evaluations(), nm.MinimumFobj(), x};
}

TEST_F(Minimisers, NelderMeadFirstSimplexFromSeedZero) {
  const NmRun r = RunNm(Quadratic, -10, 10, 0.01, 0);
  // the three vertices as drawn, coordinate by coordinate
  const Points vertices = {{3.351529552601278, 3.7551726726815104},
                           {-2.6183225493878126, 1.4729388989508152},
                           {4.496613894589245, 6.215563733130693}};
  ASSERT_EQ(trace.size(), 3u);
  for (int j = 0; j < 3; ++j) {
    EXPECT_DOUBLE_EQ(trace[j][0], vertices[j][0]) << j;
    EXPECT_DOUBLE_EQ(trace[j][1], vertices[j][1]) << j;
  }
  // no iteration: the best first vertex
  EXPECT_EQ(r.result, qel::OPTIMIZE_ITERATIONS);
  EXPECT_EQ(r.iterations, 0u);
  EXPECT_EQ(r.evaluations, 3u);
  EXPECT_DOUBLE_EQ(r.x[0], vertices[1][0]);
  EXPECT_DOUBLE_EQ(r.x[1], vertices[1][1]);
  EXPECT_DOUBLE_EQ(r.minimum, 43.79640186484771);

  // the start-vertex flag puts the start vector first and draws the rest
  trace.clear();
  qel::NelderMead<Vec> nm(2, Quadratic, 0, 100, 0.01, true);
  Vec x(0.5, -0.5), lower = Box(-10), upper = Box(10);
  EXPECT_EQ(nm.Run(x, &lower, &upper), qel::OPTIMIZE_ITERATIONS);
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace[0], (std::vector<double>{0.5, -0.5}));
  EXPECT_DOUBLE_EQ(trace[1][0], vertices[0][0]);
  EXPECT_DOUBLE_EQ(trace[2][0], vertices[1][0]);
  EXPECT_DOUBLE_EQ(trace[1][1], vertices[2][0]);
}

TEST_F(Minimisers, NelderMeadResults) {
  struct Case {
    const char* what;
    double (*f)(const Vec&);
    double lo, hi, tol;
    unsigned maxev;
    int result;
    double x, y, within;
  };
  const Case cases[] = {
      {"quadratic converges", Quadratic, -10, 10, 1e-8, 1000000, 1, 3, -1, 1e-4},
      {"Rosenbrock converges", Rosenbrock, -2, 2, 1e-10, 1000000, 1, 1, 1, 1e-5},
      {"kinked stagnates", Kinked, -2, 2, 1e-10, 1000000, 4, 0.3, -0.7, 0.05},
      {"flat converges at once", Flat, -2, 2, 1e-10, 1000000, 1, NAN, NAN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    trace.clear();
    const NmRun r = RunNm(c.f, c.lo, c.hi, c.tol, 100000, c.maxev);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.evaluations, trace.size());
    if (!std::isnan(c.x)) {
      EXPECT_NEAR(r.x[0], c.x, c.within);
      EXPECT_NEAR(r.x[1], c.y, c.within);
    }
    // the minimum is the cost at the point returned
    trace.clear();
    EXPECT_EQ(c.f(r.x), r.minimum);
    std::printf("  %s: %u iterations, %u evaluations\n", c.what, r.iterations, r.evaluations);
  }
  // the flat cost stops at the first test, after the first simplex
  const NmRun flat = RunNm(Flat, -2, 2, 1e-10);
  EXPECT_EQ(flat.iterations, 1u);
  EXPECT_EQ(flat.evaluations, 3u);
}

TEST_F(Minimisers, NelderMeadEvaluationBudgetIsTestedBetweenIterations) {
  const NmRun r = RunNm(Rosenbrock, -2, 2, 1e-10, 100000, 10);
  EXPECT_EQ(r.result, qel::OPTIMIZE_EVALUATIONS);
  // over the budget by at most one iteration: reflection, a second trial
  // and a shrink of n vertices
  EXPECT_GT(r.evaluations, 10u);
  EXPECT_LE(r.evaluations, 10u + 2 + 2);
  // the iteration budget ends with 2
  EXPECT_EQ(RunNm(Rosenbrock, -2, 2, 1e-10, 5).result, qel::OPTIMIZE_ITERATIONS);
}

TEST_F(Minimisers, NelderMeadRefusals) {
  // a degenerate box: every vertex is (1, 2), a singular simplex
  qel::NelderMead<Vec> nm(2, Quadratic, 100, 1000, 1e-8, false);
  Vec x(2), lower(1.0, 2.0), upper(1.0, 2.0);
  EXPECT_EQ(nm.Run(x, &lower, &upper), qel::OPTIMIZE_FAILED);
  EXPECT_EQ(nm.Evaluations(), 3u);
  EXPECT_EQ(x, Vec(1.0, 2.0));
  // wrong sizes or missing bounds: nothing evaluated, x untouched
  trace.clear();
  Vec three(3), lo = Box(-1), hi = Box(1), lo3(3);
  EXPECT_EQ(nm.Run(three, &lo, &hi), qel::OPTIMIZE_FAILED);
  EXPECT_EQ(nm.Run(x, nullptr, &hi), qel::OPTIMIZE_FAILED);
  EXPECT_EQ(nm.Run(x, &lo, nullptr), qel::OPTIMIZE_FAILED);
  EXPECT_EQ(nm.Run(x, &lo3, &hi), qel::OPTIMIZE_FAILED);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(nm.Evaluations(), 0u);
  EXPECT_EQ(nm.MinimumFobj(), -DBL_MAX);
  EXPECT_EQ(x, Vec(1.0, 2.0));
  // one coordinate of equal bounds is no zero row: the run goes on
  Vec lo2(1.0, -10.0), hi2(1.0, 10.0);
  EXPECT_NE(nm.Run(x, &lo2, &hi2), qel::OPTIMIZE_FAILED);
}

struct DfRun {
  int result;
  unsigned iterations, evaluations;
  double minimum;
  Vec x;
};

DfRun RunDf(double (*f)(const Vec&), Vec x, Vec* lower, Vec* upper, double tol,
            unsigned maxit = 100000, unsigned maxev = 1000000, double s0 = 5) {
  qel::Dfmpr<Vec> df(2, f, maxit, maxev, tol, s0, 0.01, 1.8, 0.2);
  const int r = df.Run(x, lower, upper);
  return {r, df.Iterations(), df.Evaluations(), df.MinimumFobj(), x};
}

TEST_F(Minimisers, PatternSearchResults) {
  Vec lower = Box(-10), upper = Box(10);
  DfRun r = RunDf(Quadratic, Vec(2), &lower, &upper, 1e-8);
  EXPECT_EQ(r.result, qel::OPTIMIZE_CONVERGED);
  EXPECT_NEAR(r.x[0], 3, 1e-7);
  EXPECT_NEAR(r.x[1], -1, 1e-7);
  EXPECT_EQ(r.evaluations, trace.size());
  EXPECT_DOUBLE_EQ(r.minimum, (r.x[0] - 3) * (r.x[0] - 3) + 2 * (r.x[1] + 1) * (r.x[1] + 1));
  std::printf("  pattern search, quadratic: %u iterations, %u evaluations\n", r.iterations,
              r.evaluations);
  // every point asked for lies in the box
  for (const auto& p : trace)
    for (double c : p) EXPECT_TRUE(c >= -10 && c <= 10) << c;

  // a tolerance at the first step: the start alone
  trace.clear();
  r = RunDf(Quadratic, Vec(2), &lower, &upper, 5);
  EXPECT_EQ(r.result, qel::OPTIMIZE_CONVERGED);
  EXPECT_EQ(r.evaluations, 1u);
  EXPECT_EQ(r.iterations, 0u);
  EXPECT_EQ(r.minimum, 11.0);
  r = RunDf(Quadratic, Vec(2), &lower, &upper, 5, 0);
  EXPECT_EQ(r.result, qel::OPTIMIZE_ITERATIONS);
  EXPECT_EQ(r.evaluations, 1u);

  // the evaluation budget: 3, over it by at most the sweep of one iteration
  r = RunDf(Rosenbrock, Vec(-1.2, 1.0), nullptr, nullptr, 1e-10, 100000, 10);
  EXPECT_EQ(r.result, qel::OPTIMIZE_EVALUATIONS);
  EXPECT_GE(r.evaluations, 10u);
  // the iteration budget: 2
  r = RunDf(Rosenbrock, Vec(-1.2, 1.0), nullptr, nullptr, 1e-10, 3);
  EXPECT_EQ(r.result, qel::OPTIMIZE_ITERATIONS);
  EXPECT_EQ(r.iterations, 3u);
  // a flat cost shrinks the step to the tolerance
  r = RunDf(Flat, Vec(2), nullptr, nullptr, 1e-3);
  EXPECT_EQ(r.result, qel::OPTIMIZE_CONVERGED);
  EXPECT_EQ(r.iterations, 6u);  // 5 * 0.2^5 = 0.0016 still above 1e-3
  EXPECT_EQ(r.x, Vec(2));
}

TEST_F(Minimisers, PatternSearchClampsAndExchangesBounds) {
  // the start is clamped into the box before its evaluation
  Vec lower = Box(-1), upper = Box(1);
  DfRun r = RunDf(Quadratic, Vec(5.0, -5.0), &lower, &upper, 1e-9);
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace[0], (std::vector<double>{1.0, -1.0}));
  // the best of the box is its edge x = 1
  EXPECT_EQ(r.x, Vec(1.0, -1.0));
  EXPECT_EQ(r.minimum, 4.0);

  // bounds given the wrong way round are exchanged: the same run
  Points straight;
  trace.clear();
  Vec lo = Box(-10), hi = Box(10);
  const DfRun a = RunDf(Quadratic, Vec(2), &lo, &hi, 1e-8);
  straight.swap(trace);
  Vec lo_swapped(10.0, -10.0), hi_swapped(-10.0, 10.0);
  const DfRun b = RunDf(Quadratic, Vec(2), &lo_swapped, &hi_swapped, 1e-8);
  EXPECT_EQ(trace, straight);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(lo_swapped, Box(-10));
  EXPECT_EQ(hi_swapped, Box(10));
}

TEST_F(Minimisers, ArgumentsAreClampedAtConstruction) {
  qel::Dfmpr<Vec> df(4, Quadratic, 1, 1, 1e-12, 1e-4, -3, -0.5, 7);
  EXPECT_EQ(df.Tolerance(), 1e-10);
  EXPECT_EQ(df.InitialStep(), 0.001);
  EXPECT_EQ(df.MinComponent(), 0.5);  // min(|-3|, 1) / sqrt(4)
  EXPECT_EQ(df.Expansion(), 1.8);
  EXPECT_EQ(df.Reduction(), 0.2);
  qel::Dfmpr<Vec> kept(1, Quadratic, 1, 1, 0.5, 2, 0.01, -2.5, -0.5);
  EXPECT_EQ(kept.Expansion(), 2.5);
  EXPECT_EQ(kept.Reduction(), 0.5);
  EXPECT_EQ(kept.MinComponent(), 0.01);

  // a tolerance of 1e-12 runs as 1e-10, a step of 1e-4 as 0.001: the same
  // points
  for (bool nelder : {true, false}) {
    SCOPED_TRACE(nelder ? "Nelder-Mead" : "pattern search");
    Points runs[2];
    for (int k = 0; k < 2; ++k) {
      trace.clear();
      Vec lower = Box(-2), upper = Box(2), x(-1.2, 1.0);
      if (nelder) {
        qel::NelderMead<Vec> nm(2, Rosenbrock, 100000, 1000000, k ? 1e-12 : 1e-10, false);
        nm.Run(x, &lower, &upper);
      } else {
        qel::Dfmpr<Vec> search(2, Rosenbrock, 100000, 1000000, k ? 1e-12 : 1e-10,
                               k ? 1e-4 : 0.001, 0.01, 1.8, 0.2);
        search.Run(x, &lower, &upper);
      }
      runs[k].swap(trace);
    }
    EXPECT_GT(runs[0].size(), 10u);
    EXPECT_EQ(runs[0], runs[1]);
  }
}

TEST_F(Minimisers, SeedZeroRepeatsAndOtherSeedsDiffer) {
  for (bool nelder : {true, false}) {
    SCOPED_TRACE(nelder ? "Nelder-Mead" : "pattern search");
    auto run = [&](int seed) {
      trace.clear();
      Vec lower = Box(-2), upper = Box(2), x(2);
      if (nelder) {
        qel::NelderMead<Vec> nm(2, Rosenbrock, 50, 1000, 1e-10, false);
        if (seed >= 0) nm.SetSeed(unsigned(seed));
        nm.Run(x, &lower, &upper);
      } else {
        qel::Dfmpr<Vec> df(2, Rosenbrock, 50, 1000, 1e-10, 1, 0.01, 1.8, 0.2);
        if (seed >= 0) df.SetSeed(unsigned(seed));
        df.Run(x, &lower, &upper);
      }
      Points p;
      p.swap(trace);
      return p;
    };
    const Points first = run(-1), again = run(-1), zero = run(0), other = run(12345);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first, zero);  // seed 0 is the constructors' seed
    EXPECT_NE(first, other);
  }
  // one object run twice does not restart its generator
  trace.clear();
  qel::NelderMead<Vec> nm(2, Quadratic, 0, 10, 1e-8, false);
  Vec x(2), lower = Box(-10), upper = Box(10);
  nm.Run(x, &lower, &upper);
  nm.Run(x, &lower, &upper);
  ASSERT_EQ(trace.size(), 6u);
  EXPECT_NE(trace[0], trace[3]);
}

// A cost that drifts at its start point (a simulation whose value changes
// between calls): trials clamped back onto the start "move" there, so the
// next iteration's direction, the net move, is the zero vector.  The
// search draws a random direction instead of normalising it.
const Vec kCorner(0.0, 0.0);
int corner_calls = 0;
double DriftAtCorner(const Vec& v) {
  Record(v);
  if (v != kCorner) return 1000 + v[0] + v[1];
  ++corner_calls;
  return -100.0 * std::min(corner_calls, 4);
}

TEST_F(Minimisers, PatternSearchZeroMoveDrawsARandomDirection) {
  corner_calls = 0;
  // a box much larger than the steps: only trials towards the corner's
  // outside are clamped, back onto the corner
  Vec lower = Box(0), upper = Box(100);
  const DfRun r = RunDf(DriftAtCorner, kCorner, &lower, &upper, 0.01, 3);
  EXPECT_GE(corner_calls, 4);  // the zero move happened
  EXPECT_EQ(r.iterations, 3u);
  // every trial is a proper point near the corner: a direction of NaN would
  // be clamped to the far corner (100, 100)
  for (const auto& p : trace)
    for (double c : p) EXPECT_TRUE(std::isfinite(c) && c >= 0 && c < 50) << c;
  EXPECT_EQ(r.x, kCorner);
}

// Without bounds the sweep follows a falling cost as far as it falls: the
// budgets are only tested between iterations.
TEST_F(Minimisers, PatternSearchUnboundedSweepIsNotCutByTheBudget) {
  const DfRun r = RunDf(Unbounded, Vec(2), nullptr, nullptr, 0.01, 100, 100);
  EXPECT_EQ(r.result, qel::OPTIMIZE_EVALUATIONS);
  EXPECT_GT(r.evaluations, 100u);
  EXPECT_GT(r.x[0] + r.x[1], 1e300);
}

TEST(MinimiserNumerics, LuSolveMatchesAKnownSystem) {
  // rows scaled very differently, a zero leading entry to force pivoting
  double a[9] = {0, 2, 1, 1e6, 3e6, -2e6, 1, -1, 4};
  const double x[3] = {1.5, -2, 0.25};
  double b[3];
  for (int i = 0; i < 3; ++i) b[i] = a[i * 3] * x[0] + a[i * 3 + 1] * x[1] + a[i * 3 + 2] * x[2];
  int piv[3];
  EXPECT_TRUE(qel::ludcmp_(a, 3, piv));
  qel::lubksb_(a, 3, piv, b);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], x[i], 1e-12) << i;
  // a zero row is reported, and the decomposition still ends
  double z[4] = {1, 2, 0, 0};
  EXPECT_FALSE(qel::ludcmp_(z, 2, piv));
  for (double v : z) EXPECT_TRUE(std::isfinite(v));
}

TEST(MinimiserNumerics, SortCarriesIndicesAndKeepsTiesBelowAThousand) {
  double v[] = {3, 1, 2, 1, 0};
  int c[] = {0, 1, 2, 3, 4};
  qel::sort_(5, v, c);
  EXPECT_EQ(std::vector<double>(v, v + 5), (std::vector<double>{0, 1, 1, 2, 3}));
  EXPECT_EQ(std::vector<int>(c, c + 5), (std::vector<int>{4, 1, 3, 2, 0}));
  // large ranges take the quicksort: sorted, every index carried along
  for (int n : {1000, 4999, 100000}) {
    std::mt19937 gen(n);
    std::vector<double> values(n), original;
    std::vector<int> carry(n);
    for (int i = 0; i < n; ++i) {
      values[i] = double(gen() % 5000);  // many ties
      carry[i] = i;
    }
    original = values;
    qel::sort_(n, values.data(), carry.data());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << n;
    std::vector<int> seen(carry);
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(seen[i], i);
      ASSERT_EQ(values[i], original[carry[i]]);
    }
  }
}

}  // namespace

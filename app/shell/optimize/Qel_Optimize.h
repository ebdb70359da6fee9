// Derivative-free minimisers of a plain cost function of n real variables,
// for the transmitter-location optimiser, whose every cost evaluation is a
// whole DOP simulation.  Both methods count evaluations and iterations,
// stop between iterations once a budget is used up, and draw their random
// numbers from their own MT19937 generator (seed 0 by default, so a run
// repeats itself exactly unless the owner seeds it from the clock).
//
// The vector type V needs V(int n) (n zeros), dim() and operator[]; the
// program uses leda::vector.
#pragma once
#include <cfloat>

#include "app/framework/Qel_Random.h"

namespace qel {

// Results of Run.
enum OptimizeResult : int {
  OPTIMIZE_FAILED = 0,      // Nelder-Mead only: bad sizes or a singular first simplex
  OPTIMIZE_CONVERGED = 1,   // the tolerance was reached
  OPTIMIZE_ITERATIONS = 2,  // the iteration budget is used up
  OPTIMIZE_EVALUATIONS = 3, // the evaluation budget is used up
  OPTIMIZE_STAGNATION = 4,  // Nelder-Mead only: the third oriented restart
};

template <class V>
class Optimize {
 public:
  using Objective = double (*)(const V&);

  // Lifecycle
  // A tolerance below 1e-10 is taken as 1e-10; the generator starts from
  // seed 0 (4357).
  Optimize(unsigned n, Objective f, unsigned max_iterations, unsigned max_evaluations,
           double tolerance)
      : dimension(n),
        maxiterations(max_iterations),
        maxevaluations(max_evaluations),
        tol(tolerance > 1e-10 ? tolerance : 1e-10),
        fobj(f) {
    generator.SetSeed(0);
  }
  virtual ~Optimize() = default;
  Optimize(const Optimize&) = delete;
  Optimize& operator=(const Optimize&) = delete;

  void SetSeed(unsigned seed) { generator.SetSeed(seed); }
  // From the clock; answers the seed, which SetSeed takes to repeat a run.
  unsigned SetRandomSeed() { return generator.SetRandomSeed(); }

  // Queries (the counters and the minimum describe the last Run)
  virtual unsigned Dimension() const { return dimension; }
  virtual unsigned Evaluations() const { return evaluations; }
  virtual unsigned Iterations() const { return iterations; }
  virtual unsigned MaxEvaluations() const { return maxevaluations; }
  virtual unsigned MaxIterations() const { return maxiterations; }
  virtual double MinimumFobj() const { return minimum; }
  double Tolerance() const { return tol; }

  // x: the start on entry (how it is used depends on the method), the best
  // point found on return.  lower and upper bound the search; each method
  // says how.  Returns an OptimizeResult.
  virtual int Run(V& x, V* lower, V* upper) = 0;

 protected:
  // Uniform in [0, 1): the next 32-bit draw times 2^-32.
  double Rand() { return generator.GetUnsignedLong() * (1.0 / 4294967296.0); }
  void Reset() {
    iterations = 0;
    evaluations = 0;
    minimum = -DBL_MAX;
  }

  unsigned dimension;
  unsigned maxiterations;
  unsigned maxevaluations;
  unsigned iterations = 0;
  unsigned evaluations = 0;
  double minimum = -DBL_MAX;
  double tol;
  Objective fobj;
  Qel_Random generator;
};

}  // namespace qel

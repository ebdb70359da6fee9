// The random-direction pattern search: each iteration sweeps the 2 n
// directions of an orthogonal set (the columns of the Householder
// reflection of a unit direction, and their opposites) with a step per
// direction, moving at once on sufficient decrease and lengthening that
// step; the best plain decrease of a sweep is taken at its end; the steps
// then shrink.  The next direction is the last iteration's net move, or a
// random one when it did not move.  With bounds every trial point is
// clamped into the box.
#pragma once
#include "app/shell/optimize/Qel_Optimize.h"

namespace qel {

template <class V>
class Dfmpr : public Optimize<V> {
 public:
  // Lifecycle
  // The initial step is at least 0.001; the minimum direction component
  // is min(|min_component|, 1) / sqrt(n); an expansion not above 1 in
  // magnitude becomes 1.8, a reduction not below 1 becomes 0.2.
  Dfmpr(unsigned n, typename Optimize<V>::Objective f, unsigned max_iterations,
        unsigned max_evaluations, double tolerance, double initial_step, double min_component,
        double expansion, double reduction);

  // Bounded when both lower and upper are given: their coordinates are
  // exchanged where upper is below lower (in the caller's vectors), and x
  // is clamped into the box before the first evaluation.  x is the start
  // on entry, the best point on return.  The budgets are tested between
  // iterations only, so a sweep always completes.  1, 2 or 3; 0 (nothing
  // evaluated) only when x or a bound has another size than n.
  int Run(V& x, V* lower, V* upper) override;

  // Queries
  double InitialStep() const { return s0; }
  double MinComponent() const { return mincomponent; }
  double Expansion() const { return expansion; }
  double Reduction() const { return reduction; }

 private:
  double s0;
  double mincomponent;
  double expansion;
  double reduction;
};

// The middle one of three values.
double Median(double a, double b, double c);

}  // namespace qel

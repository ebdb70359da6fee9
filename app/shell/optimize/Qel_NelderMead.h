// The Nelder-Mead simplex method with oriented restarts: a step that does
// not lower the mean of the simplex values enough (measured against the
// simplex gradient) is replaced by a restart along the axes, oriented
// against that gradient; the third restart ends the run as stagnation.
// The bounds serve only to draw the first simplex; the iteration itself
// is unconstrained.
#pragma once
#include <vector>

#include "app/shell/optimize/Qel_Optimize.h"

namespace qel {

template <class V>
class NelderMead : public Optimize<V> {
 public:
  // Lifecycle
  // With `start_vertex` the start vector is the first vertex of the first
  // simplex, the others are drawn in the bounds; without it all are drawn.
  NelderMead(unsigned n, typename Optimize<V>::Objective f, unsigned max_iterations,
             unsigned max_evaluations, double tolerance, bool start_vertex);

  // 0 when x, lower or upper is missing or of another size than n (nothing
  // evaluated) or when the first simplex is singular (after its n + 1
  // evaluations); else 1 to 4.  x receives the best vertex whenever a
  // simplex was built.
  int Run(V& x, V* lower, V* upper) override;

 private:
  // Steps from the evaluated first simplex to the end of the run; s holds
  // the n + 1 vertices one after the other.
  int nelder_(double* s);
  double c_fobj(const double* vertex);
  // Edges, their lengths and the simplex gradient of the current simplex;
  // false when a row of the edge matrix is all zero.
  bool gradient_(const double* s);
  void sortsimplex_(double* s);

  bool startvertex;
  std::vector<double> fv;        // n + 1 vertex values
  std::vector<int> perm;         // their vertex numbers while sorting
  std::vector<double> edgelen;   // n edge lengths
  std::vector<double> edges;     // n x n, row k - 2 is x_k - x_1
  std::vector<int> pivots;       // n
  std::vector<double> grad;      // n
  std::vector<double> gsign;     // n
  std::vector<double> centroid;  // n
  std::vector<double> trial;     // 2 n: the reflection, then the expansion or contraction
};

// Numerics of the simplex, open to the tests.
// Ascending sort of values[0..count) carrying carry[] along; ties keep their
// order below 1000 values (straight insertion), larger ranges are sorted by
// a median-of-three quicksort whose stack overflow is a fatal error.
void sort_(int count, double* values, int* carry);
// LU decomposition in place of the n x n row-major matrix a, with partial
// pivoting under implicit row scaling; the row exchanges go into pivots.
// A zero pivot is replaced by 1e-20.  False when a row is all zero (the
// decomposition is still completed, that row scaled by 1).
bool ludcmp_(double* a, int n, int* pivots);
// Solves a x = b with the decomposition; b receives x.
void lubksb_(const double* a, int n, const int* pivots, double* b);

}  // namespace qel

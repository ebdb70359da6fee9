// The simplex is kept sorted by value (vertex 1 the best) and held vertex
// after vertex in one array of n (n + 1) doubles from the block allocator;
// the work arrays live as long as the object.  A cost evaluation in this
// program is a whole DOP simulation, so the bookkeeping here (an n x n LU
// solve per iteration for the simplex gradient) never matters for speed.
#include "app/shell/optimize/Qel_NelderMead.h"

#include <cmath>
#include <utility>
#include <vector>

#include "kernel/base/err.h"
#include "kernel/base/zumem.h"
#include "platform/leda/point.h"

namespace qel {

namespace {

constexpr double kTinyPivot = 1e-20;
constexpr int kInsertionLimit = 1000;  // below this many values straight insertion
// Each waiting range takes two ints, so this leaves room for 2500 of them.
constexpr int kSortStack = 5000;
constexpr int kMaxRestarts = 3;
// The search for the shortest edge starts from this value, so a restart never steps further than
// 1e10 along an axis.
constexpr double kMaxShortestEdge = 1e10;

double Norm(const double* v, int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) s += v[i] * v[i];
  return std::sqrt(s);
}

// Both bounds are inclusive, and a range with hi <= lo is left as it is, so a count of 0 or 1
// needs no special case. The strict comparison stops at an equal value, which keeps ties in their
// order.
void InsertionSort(int lo, int hi, double* values, int* carry) {
  for (int j = lo + 1; j <= hi; ++j) {
    const double v = values[j];
    const int c = carry[j];
    int i = j - 1;
    while (i >= lo && values[i] > v) {
      values[i + 1] = values[i];
      carry[i + 1] = carry[i];
      --i;
    }
    values[i + 1] = v;
    carry[i + 1] = c;
  }
}

void SwapAt(double* values, int* carry, int i, int j) {
  std::swap(values[i], values[j]);
  std::swap(carry[i], carry[j]);
}

}  // namespace

void sort_(int count, double* values, int* carry) {
  if (count < kInsertionLimit) {
    InsertionSort(0, count - 1, values, carry);
    return;
  }
  // Quicksort on the ranges left on the stack, the larger half pushed and
  // the smaller one sorted next, short ranges finished by insertion.
  int stack[kSortStack];
  int top = 0;
  int lo = 0, hi = count - 1;
  for (;;) {
    if (hi - lo < kInsertionLimit) {
      InsertionSort(lo, hi, values, carry);
      if (top == 0) return;
      // A range is pushed lo first, so it must be popped hi first.
      hi = stack[--top];
      lo = stack[--top];
      continue;
    }
    // median of three into values[lo], the sentinels at lo + 1 and hi
    const int mid = lo + (hi - lo) / 2;
    SwapAt(values, carry, mid, lo + 1);
    if (values[lo] > values[hi]) SwapAt(values, carry, lo, hi);
    if (values[lo + 1] > values[hi]) SwapAt(values, carry, lo + 1, hi);
    if (values[lo] > values[lo + 1]) SwapAt(values, carry, lo, lo + 1);
    // values[lo] <= values[lo + 1] <= values[hi]; the pivot is lo + 1
    const double pivot = values[lo + 1];
    const int pivot_carry = carry[lo + 1];
    int i = lo + 1, j = hi;
    for (;;) {
      // Neither scan tests its index. The upward one stops at hi at the latest, where the value is
      // at least the pivot, and the downward one at lo + 1, which holds the pivot itself. The
      // three exchanges above are what guarantee this.
      do ++i; while (values[i] < pivot);
      do --j; while (values[j] > pivot);
      if (j < i) break;
      SwapAt(values, carry, i, j);
    }
    // Here values[j] is not above the pivot, so exchanging it with lo + 1 puts the pivot in its
    // final place. What remains is lo..j - 1 and i..hi.
    values[lo + 1] = values[j];
    carry[lo + 1] = carry[j];
    values[j] = pivot;
    carry[j] = pivot_carry;
    if (top + 2 > kSortStack) ZuErrorHandler(ERR_FATAL, "NSTACK too small in sort2");
    // Going on with the smaller part at least halves the range for each one left waiting, so the
    // stack grows only with the logarithm of count.
    if (hi - i + 1 >= j - lo) {
      stack[top++] = i;
      stack[top++] = hi;
      hi = j - 1;
    } else {
      stack[top++] = lo;
      stack[top++] = j - 1;
      lo = i;
    }
  }
}

bool ludcmp_(double* a, int n, int* pivots) {
  std::vector<double> scale(n);
  bool regular = true;
  for (int i = 0; i < n; ++i) {
    double big = 0;
    for (int j = 0; j < n; ++j) big = std::fmax(big, std::fabs(a[i * n + j]));
    if (big == 0) {
      regular = false;
      scale[i] = 1;
    } else {
      scale[i] = 1 / big;
    }
  }
  for (int col = 0; col < n; ++col) {
    // the row whose scaled entry in this column is largest becomes the pivot row
    int p = col;
    // Starting below zero lets a column of zeros still choose row col, so p is a valid row and the
    // zero pivot is handled below.
    double best = -1;
    for (int r = col; r < n; ++r) {
      // Scaling compares an entry with the largest one of its own original row: 5 in a row whose
      // maximum is 1000 counts 0.005 and loses to 1 in a row whose maximum is 2, which counts 0.5.
      const double v = scale[r] * std::fabs(a[r * n + col]);
      if (v > best) {
        best = v;
        p = r;
      }
    }
    if (p != col) {
      for (int j = 0; j < n; ++j) std::swap(a[p * n + j], a[col * n + j]);
      std::swap(scale[p], scale[col]);
    }
    // This records an exchange made at step col, not a finished permutation, so lubksb_ has to
    // repeat the exchanges in the same order.
    pivots[col] = p;
    double& diag = a[col * n + col];
    if (diag == 0) diag = kTinyPivot;
    for (int r = col + 1; r < n; ++r) {
      // The multiplier stays in the place of the eliminated entry. The lower factor is thus stored
      // below the diagonal, and its diagonal of ones is implied.
      const double m = a[r * n + col] /= diag;
      for (int j = col + 1; j < n; ++j) a[r * n + j] -= m * a[col * n + j];
    }
  }
  return regular;
}

void lubksb_(const double* a, int n, const int* pivots, double* b) {
  for (int i = 0; i < n; ++i) std::swap(b[i], b[pivots[i]]);
  // Forward substitution runs first and divides by nothing because the lower factor has a unit
  // diagonal; the backward pass then divides by the stored pivots, which ludcmp_ has kept from
  // being zero.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) b[i] -= a[i * n + j] * b[j];
  for (int i = n - 1; i >= 0; --i) {
    for (int j = i + 1; j < n; ++j) b[i] -= a[i * n + j] * b[j];
    b[i] /= a[i * n + i];
  }
}

template <class V>
NelderMead<V>::NelderMead(unsigned n, typename Optimize<V>::Objective f, unsigned max_iterations,
                          unsigned max_evaluations, double tolerance, bool start_vertex)
    : Optimize<V>(n, f, max_iterations, max_evaluations, tolerance),
      startvertex(start_vertex),
      fv(n + 1),
      perm(n + 1),
      edgelen(n),
      edges(size_t(n) * n),
      pivots(n),
      grad(n),
      gsign(n),
      centroid(n),
      trial(2 * size_t(n)) {}

// The bounds are used as the two ends of an interpolation and need not be in order. With
// startvertex x is taken as it is, even outside them, and no random numbers are drawn for that
// vertex.
template <class V>
int NelderMead<V>::Run(V& x, V* lower, V* upper) {
  this->Reset();
  const int n = static_cast<int>(this->dimension);
  if (n == 0 || x.dim() != n || !lower || !upper || lower->dim() != n || upper->dim() != n)
    return OPTIMIZE_FAILED;
  const size_t count = size_t(n) * (n + 1);
  double* s = static_cast<double*>(ZuMemAllocArray(count, sizeof(double)));
  // coordinate by coordinate, vertex by vertex: the order of the draws
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= n; ++j)
      s[j * n + i] = j == 0 && startvertex
                         ? x[i]
                         : (*lower)[i] + this->Rand() * ((*upper)[i] - (*lower)[i]);
  const int result = nelder_(s);
  // The best vertex is at the front on every return of nelder_, including the failure after the
  // first sort, so x can be copied without looking at result.
  for (int i = 0; i < n; ++i) x[i] = s[i];
  ZuMemFreeArray(s, count, sizeof(double));
  return result;
}

template <class V>
double NelderMead<V>::c_fobj(const double* vertex) {
  const int n = static_cast<int>(this->dimension);
  V v(n);
  for (int i = 0; i < n; ++i) v[i] = vertex[i];
  ++this->evaluations;
  return this->fobj(v);
}

// Sorts the values first and then moves the vertices to match, from a copy because the moves
// overlap. With perm = {2, 0, 1} the new first vertex is the old third. The edges and the gradient
// still describe the old order until gradient_ runs again.
template <class V>
void NelderMead<V>::sortsimplex_(double* s) {
  const int n = static_cast<int>(this->dimension);
  for (int j = 0; j <= n; ++j) perm[j] = j;
  sort_(n + 1, fv.data(), perm.data());
  std::vector<double> old(s, s + size_t(n) * (n + 1));
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i < n; ++i) s[j * n + i] = old[size_t(perm[j]) * n + i];
}

// Solves E g = df, where row k of E is the edge from the best vertex to vertex k + 1 and df the
// difference of their values. For vertices (0,0), (1,0), (0,2) with values 0, 3, 4 this gives g =
// (3, 2). The lengths are taken before ludcmp_ overwrites the edges with its factors, and grad
// holds df until lubksb_ turns it into g.
template <class V>
bool NelderMead<V>::gradient_(const double* s) {
  const int n = static_cast<int>(this->dimension);
  for (int k = 0; k < n; ++k) {
    double* e = edges.data() + size_t(k) * n;
    for (int i = 0; i < n; ++i) e[i] = s[(k + 1) * n + i] - s[i];
    edgelen[k] = Norm(e, n);
    grad[k] = fv[k + 1] - fv[0];
  }
  const bool regular = ludcmp_(edges.data(), n, pivots.data());
  lubksb_(edges.data(), n, pivots.data(), grad.data());
  return regular;
}

template <class V>
int NelderMead<V>::nelder_(double* s) {
  const int n = static_cast<int>(this->dimension);
  double* const r = trial.data();
  double* const o = trial.data() + n;  // expansion or contraction
  for (int j = 0; j <= n; ++j) fv[j] = c_fobj(s + size_t(j) * n);
  sortsimplex_(s);
  if (!gradient_(s)) return OPTIMIZE_FAILED;
  double sigma_plus = 0;
  for (int k = 0; k < n; ++k) sigma_plus = std::fmax(sigma_plus, edgelen[k]);
  const double g0 = Norm(grad.data(), n);
  // Fixes the scale of the decrease test for the whole run. With a longest edge of 2 and g0 = 4,
  // alpha is 5e-5, and for n = 2 the mean must first fall by 5e-5 * 16 / 2 = 4e-4. Equal values at
  // all vertices make g0 zero, but with a tolerance of 0 or more the spread test then ends the run
  // before alpha is used.
  const double alpha = 1e-4 * sigma_plus / g0;
  double dnorm = g0;
  int restarts = 0;
  // Points into the simplex itself, so after every sort it again shows the vertex with the highest
  // value.
  double* const worst = s + size_t(n) * n;

  for (unsigned it = 1; it <= this->maxiterations; ++it) {
    ++this->iterations;
    double fsum = 0;
    for (int j = 0; j <= n; ++j) fsum += fv[j];
    if (fv[n] - fv[0] <= this->tol) {
      this->minimum = fv[0];
      return OPTIMIZE_CONVERGED;
    }
    // Tested once per iteration, which can spend n + 2 evaluations (two trials and a shrink), so
    // the final count may exceed the limit.
    if (this->evaluations > this->maxevaluations) {
      this->minimum = fv[0];
      return OPTIMIZE_EVALUATIONS;
    }
    // reflect the worst vertex through the centroid of the others
    for (int i = 0; i < n; ++i) {
      double c = 0;
      for (int j = 0; j < n; ++j) c += s[j * n + i];
      centroid[i] = c / n;
      r[i] = 2 * centroid[i] - worst[i];
    }
    const double fr = c_fobj(r);
    const double* p = nullptr;
    double fp = 0;
    // The trial points lie on the line from the worst vertex through the centroid. With the
    // centroid at 1 and the worst at 3, the reflection is -1, the expansion -3, the outer
    // contraction 0 and the inner one 2. For n = 1 the best is also the second worst, so this
    // first case cannot occur.
    if (fv[0] <= fr && fr < fv[n - 1]) {
      p = r, fp = fr;
    } else if (fr < fv[0]) {
      for (int i = 0; i < n; ++i) o[i] = 3 * centroid[i] - 2 * worst[i];
      const double fe = c_fobj(o);
      if (fe < fr)
        p = o, fp = fe;
      else
        p = r, fp = fr;
    } else if (fr < fv[n]) {
      for (int i = 0; i < n; ++i) o[i] = 1.5 * centroid[i] - 0.5 * worst[i];
      const double fo = c_fobj(o);
      if (fo <= fr) p = o, fp = fo;
    } else {
      for (int i = 0; i < n; ++i) o[i] = 0.5 * centroid[i] + 0.5 * worst[i];
      const double fo = c_fobj(o);
      if (fo < fv[n]) p = o, fp = fo;
    }
    if (p) {
      // sufficient decrease of the mean value, else an oriented restart
      const double change = (fsum - fv[n] + fp) / (n + 1) - fsum / (n + 1);
      if (change <= -alpha * dnorm * dnorm / n) {
        for (int i = 0; i < n; ++i) worst[i] = p[i];
        fv[n] = fp;
        sortsimplex_(s);
      } else {
        // Dropping the trial point sends the new simplex through the shrink below, which also
        // evaluates it. From a best vertex (0,0) with shortest edge 2 and gradient (3, -1), the
        // restart places (-2,0) and (0,2), and the shrink halves them to (-1,0) and (0,1).
        p = nullptr;
        double sigma_minus = kMaxShortestEdge;
        for (int k = 0; k < n; ++k) sigma_minus = std::fmin(sigma_minus, edgelen[k]);
        for (int j = 0; j < n; ++j) gsign[j] = grad[j] >= 0 ? 1.0 : -1.0;
        for (int j = 0; j < n; ++j) {
          double* v = s + size_t(j + 1) * n;
          for (int i = 0; i < n; ++i) v[i] = s[i];
          v[j] -= sigma_minus * gsign[j];
        }
        ++restarts;
      }
    }
    // Reached after a failed contraction or a restart. The third restart is not evaluated: the
    // best vertex and its value are untouched, and the run ends below.
    if (!p && restarts < kMaxRestarts) {
      // shrink towards the best vertex
      for (int j = 1; j <= n; ++j) {
        double* v = s + size_t(j) * n;
        for (int i = 0; i < n; ++i) v[i] = s[i] + 0.5 * (v[i] - s[i]);
        fv[j] = c_fobj(v);
      }
      sortsimplex_(s);
    }
    // Refreshes the edge lengths and the gradient that the next decrease test and restart rely on.
    // Only the first simplex ends the run when this reports false.
    gradient_(s);
    dnorm = Norm(grad.data(), n);
    if (restarts >= kMaxRestarts) {
      this->minimum = fv[0];
      return OPTIMIZE_STAGNATION;
    }
  }
  // With an iteration limit of 0 this returns the best vertex of the first simplex.
  this->minimum = fv[0];
  return OPTIMIZE_ITERATIONS;
}

// The member definitions are visible only in this source file, so another vector type needs its
// own instantiation here.
template class NelderMead<leda::vector>;

}  // namespace qel

// A sweep costs at least 2 n evaluations and one more for every move; in
// this program n is twice the number of area transmitters and every
// evaluation is a DOP simulation, so the vectors here are tiny and copied
// freely.
#include "app/shell/optimize/Qel_Dfmpr.h"

#include <cmath>
#include <vector>

#include "platform/leda/point.h"

namespace qel {

namespace {

// A direction of length 1, or false when v has no finite, non-zero length.
bool Normalise(std::vector<double>& v) {
  double s = 0;
  for (double c : v) s += c * c;
  const double len = std::sqrt(s);
  if (!(len > 0) || !std::isfinite(len)) return false;
  for (double& c : v) c /= len;
  return true;
}

// Column h of I - 2 v v^T, pointing away from v's component h.
void GenerateD(const std::vector<double>& v, int h, std::vector<double>& u) {
  const int n = static_cast<int>(v.size());
  const double sign = v[h] > 0 ? -1.0 : 1.0;
  for (int i = 0; i < n; ++i) u[i] = sign * ((i == h ? 1.0 : 0.0) - 2 * v[h] * v[i]);
}

}  // namespace

double Median(double a, double b, double c) {
  if (a > b) std::swap(a, b);
  // a <= b
  if (c <= a) return a;
  if (c >= b) return b;
  return c;
}

template <class V>
Dfmpr<V>::Dfmpr(unsigned n, typename Optimize<V>::Objective f, unsigned max_iterations,
                unsigned max_evaluations, double tolerance, double initial_step,
                double min_component, double expansion_factor, double reduction_factor)
    : Optimize<V>(n, f, max_iterations, max_evaluations, tolerance),
      s0(initial_step > 0.001 ? initial_step : 0.001),
      mincomponent(std::fmin(std::fabs(min_component), 1.0) / std::sqrt(double(n))),
      expansion(std::fabs(expansion_factor) > 1 ? std::fabs(expansion_factor) : 1.8),
      reduction(std::fabs(reduction_factor) < 1 ? std::fabs(reduction_factor) : 0.2) {}

template <class V>
int Dfmpr<V>::Run(V& x, V* lower, V* upper) {
  this->Reset();
  const int n = static_cast<int>(this->dimension);
  const bool bounded = lower && upper;
  if (n == 0 || x.dim() != n || (bounded && (lower->dim() != n || upper->dim() != n)))
    return OPTIMIZE_FAILED;
  if (bounded)
    for (int k = 0; k < n; ++k)
      if ((*upper)[k] < (*lower)[k]) std::swap((*upper)[k], (*lower)[k]);
  auto clamp = [&](V& p) {
    if (bounded)
      for (int k = 0; k < n; ++k) p[k] = Median((*lower)[k], p[k], (*upper)[k]);
  };
  auto evaluate = [&](const V& p) {
    ++this->evaluations;
    return this->fobj(p);
  };
  auto random_direction = [&](std::vector<double>& v) {
    do {
      for (int k = n - 1; k >= 0; --k) v[k] = 2 * this->Rand() - 1;
    } while (!Normalise(v));
  };

  V d = x;
  clamp(d);
  double fbest = evaluate(d);
  double step = s0;
  std::vector<double> c(n, step), v(n), u(n);
  V b = d, t = d;
  bool moved = false;

  while (this->tol < step && this->evaluations < this->maxevaluations &&
         this->iterations < this->maxiterations) {
    // direction: the last net move, else (or when that move came to
    // nothing) a random one
    if (moved) {
      for (int k = 0; k < n; ++k) v[k] = d[k] - b[k];
      moved = false;
      if (!Normalise(v)) random_direction(v);
    } else {
      random_direction(v);
    }
    bool replaced = false;
    for (int k = n - 1; k >= 0; --k) {
      if (!(std::fabs(v[k]) < mincomponent)) continue;
      if (bounded)
        v[k] = (*upper)[k] - v[k] > v[k] - (*lower)[k] ? 1.0 : -1.0;
      else
        v[k] = v[k] < 0 ? -mincomponent : mincomponent;
      replaced = true;
    }
    if (replaced) Normalise(v);

    b = d;
    for (double& ck : c) ck = step;
    int k = 0, h = 0;
    bool have_best = false;
    int best_h = 0;
    double best_c = 0;
    // sweep the n directions and then their opposites
    while (k < 2 * n) {
      GenerateD(v, h, u);
      double ft;
      for (;;) {
        for (int i = 0; i < n; ++i) t[i] = d[i] + c[h] * u[i];
        clamp(t);
        ft = evaluate(t);
        if (!(ft < fbest - step * step)) break;
        d = t;
        fbest = ft;
        moved = true;
        have_best = false;
        k = 0;
        c[h] *= expansion;
      }
      ++k;
      if (ft < fbest) {
        have_best = true;
        best_h = h;
        best_c = c[h];
        fbest = ft;
      }
      if (k == n)
        for (double& cj : c) cj = -cj;
      h = h + 1 == n ? 0 : h + 1;
    }
    ++this->iterations;
    if (have_best) {
      GenerateD(v, best_h, u);
      for (int i = 0; i < n; ++i) d[i] += best_c * u[i];
      clamp(d);
    }
    double cmin = HUGE_VAL, cmax = -HUGE_VAL;
    for (double& cj : c) {
      cj = std::fabs(cj * reduction);
      cmin = std::fmin(cmin, cj);
      cmax = std::fmax(cmax, cj);
    }
    step = Median(step, cmin, cmax);
  }
  this->minimum = fbest;
  x = d;
  if (this->iterations >= this->maxiterations) return OPTIMIZE_ITERATIONS;
  return this->evaluations < this->maxevaluations ? OPTIMIZE_CONVERGED : OPTIMIZE_EVALUATIONS;
}

template class Dfmpr<leda::vector>;

}  // namespace qel

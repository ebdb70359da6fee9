/*
 * Finds real roots of polynomials up to degree three, and adds a Newton iteration, the error
 * function and a few integer helpers. Coefficients come highest power first; a negligible leading
 * one lowers the degree, so Cubic hands over to Quadratic, which also treats the linear and
 * constant cases. The closed-form solvers return the number of roots, 0 for none and -1 when every
 * coefficient is negligible, and only that many elements of out are meaningful.
 */
#include "kernel/base/mth.h"
#include "kernel/base/physics.h"
#include <climits>
#include <cmath>

// An absolute tolerance for coefficients, the cubic's discriminant and Newton steps, so scaling an
// equation can change which case is chosen.
static const double kZero = 1e-7;
static const double kThird = 0.3333333333333333;
static const double kTwo27 = 0.07407407407407407;

int LinearRoot(const double coef[2], double* out) {
  double a = coef[0], b = coef[1];
  // 0 x + 0 = 0 holds for every x and gives -1; 0 x + b = 0 holds for none and gives 0.
  if (fabs(a) <= kZero) return fabs(b) <= kZero ? -1 : 0;
  *out = fabs(b) <= kZero ? 0.0 : -b / a;
  return 1;
}

// The two root finders differ only in whether the double root 0 of
// a x^2 + b x counts once or twice.
static int Quadratic(const TDVector3* coef, double out[2], bool all) {
  double a = coef->x, b = coef->y, c = coef->z;
  bool za = fabs(a) <= kZero, zb = fabs(b) <= kZero, zc = fabs(c) <= kZero;
  if (!za && !zc && !zb) {
    double d = b * b - 4.0 * a * c;
    if (d < 0.0) return 0;
    // Giving the square root the sign of b makes the two add rather than cancel, and keeps q away
    // from zero for the division c / q. For x^2 - 3 x + 2, d = 1, s = -1 and q = 2, so the roots
    // are 2 / 1 and 2 / 2, stored as 1, 2. A zero d stores the same root twice and still returns
    // 2.
    double s = b > 0.0 ? 1.0 : -1.0;
    double q = -(b + s * sqrt(d)) / 2.0;
    double r1 = q / a, r2 = c / q;
    out[0] = r1 < r2 ? r1 : r2;
    out[1] = r1 < r2 ? r2 : r1;
    return 2;
  }
  if (!za && !zc) {
    double r = -c / a;
    if (r < 0.0) return 0;
    out[0] = -sqrt(r);
    out[1] = sqrt(r);
    return 2;
  }
  if (!za) {
    out[0] = 0.0;
    if (zb) {
      if (!all) return 1;
      out[1] = 0.0;
      return 2;
    }
    out[1] = -b / a;
    return 2;
  }
  if (zb) return zc ? -1 : 0;
  out[0] = zc ? 0.0 : -c / b;
  return 1;
}

int QuadraticRoot(const TDVector3* coef, double out[2]) { return Quadratic(coef, out, false); }

int QuadraticRootAll(const TDVector3* coef, double out[2]) { return Quadratic(coef, out, true); }

// Cardano on the depressed cubic; three real roots go through the
// trigonometric form so that no complex arithmetic is needed.
static int Cubic(const double coef[4], double out[3], bool all) {
  if (fabs(coef[0]) <= kZero) {
    const TDVector3 q = {coef[1], coef[2], coef[3]};
    return Quadratic(&q, out, all);
  }
  double A = coef[1] / coef[0], B = coef[2] / coef[0], C = coef[3] / coef[0];
  // Substituting x = t - A / 3 removes the square term and leaves t^3 + 3 p t + 2 q = 0. The sign
  // of delta then decides: negative means three real roots, positive one, and near zero a repeated
  // root.
  double p = (B - A * A * kThird) * kThird;
  double q = (C + kTwo27 * A * A * A - A * B * kThird) / 2.0;
  double delta = p * p * p + q * q;
  int n;
  if (fabs(delta) > kZero && delta < 0.0) {
    // Here p^3 is below -q^2, so p is negative and both square roots are real. For x^3 - 6 x^2 +
    // 11 x - 6, p = -1/3 and q = 0, so phi is pi / 6 and t takes the values 1, 0, -1; subtracting
    // the shift of -2 gives 3, 2, 1, which the sort turns round.
    double r = 2.0 * sqrt(-p);
    double c0 = -q / sqrt(-p * p * p);
    // rounding can push c0 a hair beyond 1 when delta is small against p^3
    double s2 = 1.0 - c0 * c0;
    double phi = atan2(sqrt(s2 > 0.0 ? s2 : 0.0), c0) / 3.0;
    out[0] = r * cos(phi);
    out[1] = -r * cos(phi + kPi / 3.0);
    out[2] = -r * cos(phi - kPi / 3.0);
    n = 3;
  } else if (fabs(delta) > kZero) {
    double sd = sqrt(delta);
    // cbrt accepts negative arguments, so neither term needs a sign test.
    out[0] = cbrt(sd - q) - cbrt(sd + q);
    n = 1;
  } else if (fabs(q) > kZero) {
    // The depressed cubic has the single root 2 f and the double root -f; the latter is stored a
    // second time only when all is set.
    double f = cbrt(-q);
    out[0] = 2.0 * f;
    out[1] = -f;
    n = 2;
    if (all) {
      out[2] = -f;
      n = 3;
    }
  } else {
    out[0] = 0.0;
    n = 1;
    if (all) {
      out[1] = out[2] = 0.0;
      n = 3;
    }
  }
  // Undoes the substitution; the roots so far are values of t.
  double shift = A / 3.0;
  for (int i = 0; i < n; ++i) out[i] -= shift;
  if (n == 2) {
    TDVector2 v = {out[0], out[1]};
    v2sort1(&v);
    out[0] = v.x;
    out[1] = v.y;
  } else if (n == 3) {
    TDVector3 v = {out[0], out[1], out[2]};
    v3sort1(&v);
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
  }
  return n;
}

int CubicRoot(const double coef[4], double out[3]) { return Cubic(coef, out, false); }

int CubicRootAll(const double coef[4], double out[3]) { return Cubic(coef, out, true); }

// Stops when the step, not the polynomial value, is at most 1e-7. A zero slope, a step that is not
// finite or 1000 steps without settling gives NaN, so callers must test for it. The starting point
// decides which root is reached.
double Newton(double x0, const double coef[4]) {
  const double a = coef[0], b = coef[1], c = coef[2], d = coef[3];
  double x = x0;
  for (int i = 0; i < 1000; ++i) {
    double p = ((a * x + b) * x + c) * x + d;
    double dp = (3.0 * a * x + 2.0 * b) * x + c;
    if (dp == 0.0) return NAN;
    double step = p / dp;
    if (!std::isfinite(step)) return NAN;
    x -= step;
    if (fabs(step) <= kZero) return x;
  }
  return NAN;
}

double Erfc(double x) {
  // The fit is evaluated for the magnitude only; negative arguments use erfc(-z) = 2 - erfc(z).
  double z = fabs(x);
  double t = 1.0 / (1.0 + 0.5 * z);
  double y = t * exp(-z * z - 1.26551223 +
                     t * (1.00002368 +
                          t * (0.37409196 +
                               t * (0.09678418 +
                                    t * (-0.18628806 +
                                         t * (0.27886807 +
                                              t * (-1.13520398 +
                                                   t * (1.48851587 +
                                                        t * (-0.82215223 + t * 0.17087277)))))))));
  return x >= 0.0 ? y : 2.0 - y;
}

double Erf(double x) { return 1.0 - Erfc(x); }

// Tries odd divisors only, so callers pass odd numbers. The 64-bit type keeps a * a from
// overflowing near the int limit.
static bool HasOddDivisor(long long n) {
  for (long long a = 3; a * a <= n; a += 2)
    if (n % a == 0) return true;
  return false;
}

int PrevPrime(int n) {
  if (n < 2) return 0;
  if (n == 2) return 2;
  if (n == 3 || n == 4) return 3;
  // Starts at the largest odd number not above n, at least 5 here, so the search ends at a prime:
  // 10 tries 9, divisible by 3, then returns 7.
  long long m = n % 2 == 0 ? n - 1 : n;
  while (HasOddDivisor(m)) m -= 2;
  return int(m);
}

int NextPrime(int n) {
  if (n < 2) return 0;
  if (n == 2) return 2;
  if (n == 3) return 3;
  // A prime n is returned itself; 8 tries 9, then 10 is skipped and 11 returned.
  long long m = n % 2 == 0 ? (long long)n + 1 : n;
  while (HasOddDivisor(m)) m += 2;
  return m > INT_MAX ? 0 : int(m);
}

// Binary algorithm using halving and subtraction. A negative argument gives 1, and gcd(0, 0) is 0.
// For 12 and 18 one common factor 2 is set aside, leaving 6 and 9; t runs 6, 3, then -6, -3, then
// 0, and 3 shifted back by one is 6.
int gcd(int a, int b) {
  if (a < 0 || b < 0) return 1;
  if (a == 0) return b;
  if (b == 0) return a;
  unsigned u = unsigned(a), v = unsigned(b);
  int k = 0;
  while (((u | v) & 1u) == 0) {
    u >>= 1;
    v >>= 1;
    ++k;
  }
  // t carries the signed difference; halve it while even
  long long t = (u & 1u) ? -(long long)v : (long long)u;
  for (;;) {
    while (t != 0 && (t & 1) == 0) t /= 2;
    // The sign tells which operand t replaces: the larger one once both are odd, after which their
    // difference is even again.
    if (t > 0)
      u = unsigned(t);
    else
      v = unsigned(-t);
    t = (long long)u - (long long)v;
    if (t == 0) break;
  }
  return int(u << k);
}

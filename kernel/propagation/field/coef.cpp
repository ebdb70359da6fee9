// Fresnel reflection and slab transmission coefficients.  Values of the
// incidence geometry come in as sines and cosines; the principal square
// root of eps - cos^2 keeps lossy media on their decaying branch.
#include "kernel/base/physics.h"
#include "kernel/propagation/field/coef.h"

#include <cmath>

namespace {

// (a - b) / (a + b): the common shape of both Fresnel coefficients.  The
// sum vanishes only where the numerator does too (eps 1 at grazing
// incidence, a surface that is no interface, or eps 0 head-on): that 0 / 0
// is taken as nothing reflected rather than a division by zero.
void Ratio(const TDComplex* a, const TDComplex* b, TDComplex* out) {
  TDComplex num, den;
  csub3(a, b, &num);
  cadd3(a, b, &den);
  if (cnull1(&den)) {
    cinit2(0.0, out);
    return;
  }
  cdiv3(&num, &den, out);
}

// Slab transmission for one polarisation from its interface coefficient g
// and the propagation factors e1 = exp(-j (q - q0)), e2 = exp(-2 j q).
void Slab(const TDComplex* g, const TDComplex* e1, const TDComplex* e2, TDComplex* t) {
  TDComplex g2, num, den;
  cmul3(g, g, &g2);
  crsub3(1.0, &g2, &num);
  cmul2(e1, &num);
  cmul3(&g2, e2, &den);
  crsub3(1.0, &den, &den);
  // Only a lossless slab at grazing incidence (|G| = 1) can cancel the
  // denominator; nothing gets through there.
  if (cnull1(&den)) {
    cinit2(0.0, t);
    return;
  }
  cdiv3(&num, &den, t);
}
}  // namespace

void ReflexCoef(double s, double c, double h, const TDComplex* eps, TDComplex* rperp,
                TDComplex* rpar) {
  TDComplex S;
  csubr3(eps, c * c, &S);
  csqrt1(&S);
  TDComplex sc, es;
  cinit3(s, 0.0, &sc);
  crmul3(s, eps, &es);
  Ratio(&sc, &S, rperp);
  Ratio(&es, &S, rpar);
  const double g = 4.0 * kPi * h * s;
  if (g == 0.0) return;  // a smooth surface: exp(-0) is 1, the coefficients stay
  const double rho = std::exp(-g * g / 2.0);
  crmul2(rho, rperp);
  crmul2(rho, rpar);
}

void TransCoef(double si, double ci, double d, const TDComplex* eps, double k, TDComplex* tperp,
               TDComplex* tpar) {
  if (!(d > 0.0)) {  // no slab
    cinit3(1.0, 0.0, tperp);
    cinit3(1.0, 0.0, tpar);
    return;
  }
  TDComplex gperp, gpar;
  ReflexCoef(ci, si, 0.0, eps, &gperp, &gpar);
  // q = k d sqrt(eps - si^2); the principal root keeps a lossy slab decaying.
  TDComplex q;
  csubr3(eps, si * si, &q);
  csqrt1(&q);
  crmul2(k * d, &q);
  const double q0 = k * d * ci;
  // exp(-j (q - q0)) and exp(-2 j q) for complex q = a + j b:
  // exp(-j z) = exp(b) (cos a - j sin a).
  TDComplex e1, e2;
  cinit3(std::exp(q.im) * std::cos(q.re - q0), -std::exp(q.im) * std::sin(q.re - q0), &e1);
  cinit3(std::exp(2.0 * q.im) * std::cos(2.0 * q.re), -std::exp(2.0 * q.im) * std::sin(2.0 * q.re),
         &e2);
  Slab(&gperp, &e1, &e2, tperp);
  Slab(&gpar, &e1, &e2, tpar);
}

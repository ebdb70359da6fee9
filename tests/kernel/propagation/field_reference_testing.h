// Independent reference for the field tests: explicit 3-D complex field
// vectors, geometric optics with the reflected wave solved from the
// boundary conditions of a plane interface, and the wedge diffraction
// dyadic written in the edge-fixed frame with the transition function from
// its Fresnel integral.  Nothing here calls the field code.
#pragma once

#include <cmath>
#include <complex>
#include <utility>

#include "kernel/base/physics.h"

namespace fieldref {

using cd = std::complex<double>;
constexpr double kEps0 = 8.8541878128e-12;
const cd kJ(0.0, 1.0);

struct R3 {
  double x, y, z;
};
inline R3 operator+(R3 a, R3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline R3 operator-(R3 a, R3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline R3 operator-(R3 a) { return {-a.x, -a.y, -a.z}; }
inline R3 operator*(double k, R3 a) { return {k * a.x, k * a.y, k * a.z}; }
inline double Dot(R3 a, R3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline R3 Cross(R3 a, R3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Norm(R3 a) { return std::sqrt(Dot(a, a)); }
inline R3 Unit(R3 a) { return (1.0 / Norm(a)) * a; }

// Complex 3-vectors (field vectors).
struct C3 {
  cd x, y, z;
};
inline C3 operator+(C3 a, C3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline C3 operator-(C3 a, C3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline C3 operator*(cd k, C3 a) { return {k * a.x, k * a.y, k * a.z}; }
inline C3 operator*(cd k, R3 a) { return {k * a.x, k * a.y, k * a.z}; }
inline C3 ToC(R3 a) { return {a.x, a.y, a.z}; }
inline cd Dot(C3 a, C3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }  // no conjugate
inline cd Dot(C3 a, R3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline C3 Cross(C3 a, C3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Norm(C3 a) { return std::sqrt(std::norm(a.x) + std::norm(a.y) + std::norm(a.z)); }

// Spherical unit vectors of a direction.
inline R3 ThetaHat(R3 d) {
  d = Unit(d);
  const double t = std::acos(std::fmax(-1.0, std::fmin(1.0, d.z))), p = std::atan2(d.y, d.x);
  return {std::cos(t) * std::cos(p), std::cos(t) * std::sin(p), -std::sin(t)};
}
inline R3 PhiHat(R3 d) {
  const double p = std::atan2(d.y, d.x);
  return {-std::sin(p), std::cos(p), 0.0};
}

// Isotropic antenna weights on (theta, phi) for the polarisations 0
// vertical, 1 horizontal, 2 right-hand, 3 left-hand circular; the same
// weights radiate and receive.
inline std::pair<cd, cd> Weights(int pol) {
  const double r = 1.0 / std::sqrt(2.0);
  switch (pol) {
    case 0: return {1.0, 0.0};
    case 1: return {0.0, 1.0};
    case 2: return {r, -kJ * r};
    default: return {r, kJ * r};
  }
}
// Far field pattern vector of an isotropic antenna towards d (no spreading).
inline C3 Radiated(int pol, double amplitude, R3 d) {
  auto w = Weights(pol);
  return (amplitude * w.first) * ThetaHat(d) + (amplitude * w.second) * PhiHat(d);
}
// Components of E in the frame of the direction back along the arriving ray.
inline std::pair<cd, cd> Arrival(C3 e, R3 back) { return {Dot(e, ThetaHat(back)), Dot(e, PhiHat(back))}; }
// Open-circuit voltage of an isotropic receiver of polarisation pol.
inline cd Received(int pol, C3 e, R3 back) {
  auto w = Weights(pol);
  auto a = Arrival(e, back);
  return w.first * a.first + w.second * a.second;
}

// Complex relative permittivity of a material; a negative epsr marks a
// perfect conductor.
struct Medium {
  double epsr, sigma;
  bool Pec() const { return epsr < 0.0; }
  cd Eps(double f) const { return cd(epsr, -sigma / (2.0 * kPi * f * kEps0)); }
};

// Gaussian elimination with partial pivoting, n <= 4.
inline void Solve(int n, cd a[4][4], cd b[4], cd x[4]) {
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r)
      if (std::abs(a[r][c]) > std::abs(a[p][c])) p = r;
    for (int k = 0; k < n; ++k) std::swap(a[c][k], a[p][k]);
    std::swap(b[c], b[p]);
    for (int r = c + 1; r < n; ++r) {
      const cd f = a[r][c] / a[c][c];
      for (int k = c; k < n; ++k) a[r][k] -= f * a[c][k];
      b[r] -= f * b[c];
    }
  }
  for (int r = n - 1; r >= 0; --r) {
    cd s = b[r];
    for (int k = r + 1; k < n; ++k) s -= a[r][k] * x[k];
    x[r] = s / a[r][r];
  }
}

// Reflected plane wave at a plane interface of normal nrm for the incident
// field ei travelling along s: the amplitudes of the reflected and (for a
// dielectric) the transmitted wave solved from continuity of tangential E
// and H (H in units of 1/eta0: kappa x E, kappa the wave vector over k0).
inline C3 Reflect(C3 ei, R3 s, R3 nrm, const Medium& m, double f) {
  s = Unit(s);
  R3 n = Unit(nrm);
  if (Dot(s, n) > 0.0) n = -n;  // n towards the incident side
  const R3 sr = s - (2.0 * Dot(s, n)) * n;
  const R3 st = s - Dot(s, n) * n;
  R3 e1 = Norm(st) > 1e-12 ? Unit(Cross(n, st)) : Unit(Cross(n, std::fabs(n.x) < 0.9 ? R3{1, 0, 0} : R3{0, 1, 0}));
  const R3 t2 = Cross(n, e1);
  const C3 u1 = ToC(e1), u2 = ToC(Cross(sr, e1));
  const C3 E1 = ToC(e1), T2 = ToC(t2);
  if (m.Pec()) {
    // tangential E vanishes: a1 (u1 . e1) = -(ei . e1), a2 (u2 . t2) = -(ei . t2)
    const cd a1 = -Dot(ei, E1) / Dot(u1, E1);
    const cd a2 = -Dot(ei, T2) / Dot(u2, T2);
    return a1 * u1 + a2 * u2;
  }
  const cd eps = m.Eps(f);
  const cd q = std::sqrt(eps - Dot(st, st));
  const C3 kt = ToC(st) - q * n;
  const C3 w1 = E1, w2 = Cross(kt, E1);
  const C3 ks = ToC(s), kr = ToC(sr);
  const C3 cols[4] = {u1, u2, w1, w2};
  cd a[4][4], b[4], x[4];
  for (int c = 0; c < 4; ++c) {
    const C3 ev = c < 2 ? cols[c] : cd(-1.0) * cols[c];
    const C3 hv = c < 2 ? Cross(kr, cols[c]) : cd(-1.0) * Cross(kt, cols[c]);
    a[0][c] = Dot(ev, E1);
    a[1][c] = Dot(ev, T2);
    a[2][c] = Dot(hv, E1);
    a[3][c] = Dot(hv, T2);
  }
  const C3 hi = Cross(ks, ei);
  b[0] = -Dot(ei, E1);
  b[1] = -Dot(ei, T2);
  b[2] = -Dot(hi, E1);
  b[3] = -Dot(hi, T2);
  Solve(4, a, b, x);
  return x[0] * u1 + x[1] * u2;
}

// Transition function F(x) = 2 j sqrt(x) exp(j x) int_sqrt(x)^inf exp(-j t^2) dt:
// Simpson in `steps` steps on [0, sqrt x] against the whole integral up to
// x = `series_from`, the asymptotic series beyond.
inline cd TransitionF(double x, int steps = 4000, double series_from = 10.0) {
  const double a = std::fabs(x);
  cd f;
  if (a > series_from) {
    f = 1.0 + kJ / (2.0 * a) - 3.0 / (4.0 * a * a) - kJ * 15.0 / (8.0 * a * a * a) + 75.0 / (16.0 * a * a * a * a);
  } else {
    const double u = std::sqrt(a);
    const int n = steps;
    const double h = u / n;
    cd s = 0.0;
    for (int i = 0; i <= n; ++i) {
      const double t = i * h;
      const double w = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
      s += w * std::exp(-kJ * (t * t));
    }
    s *= h / 3.0;
    const cd tail = std::sqrt(kPi) / 2.0 * std::exp(-kJ * (kPi / 4.0)) - s;
    f = 2.0 * kJ * u * std::exp(kJ * a) * tail;
  }
  return x < 0.0 ? std::conj(f) : f;
}

// Fresnel coefficients at grazing angle psi (sine sp) for the perpendicular
// and the parallel polarisation, the parallel one signed so that a
// perfect conductor gives +1.
inline std::pair<cd, cd> Fresnel(double sp, cd eps) {
  const cd root = std::sqrt(eps - (1.0 - sp * sp));
  return {(sp - root) / (sp + root), (eps * sp - root) / (eps * sp + root)};
}

// A wedge: the diffraction point q on its edge, the unit direction t0 along
// face 0 away from the edge, the unit outward normal y0 of face 0, the
// wedge index n (face n at angle n pi from face 0 through the outside).
struct Wedge {
  R3 q, t0, y0;
  double n;
  Medium m;
};

// Angle of a direction around the edge, from face 0 towards the outside.
inline double WedgeAngle(const Wedge& w, R3 d) {
  double a = std::atan2(Dot(d, w.y0), Dot(d, w.t0));
  if (a < 0.0) a += 2.0 * kPi;
  return a;
}

// One cot x F term of the coefficient, with N the integer that best meets
// 2 pi n N - beta = sign pi.
inline cd WedgeTerm(double sign, double beta, double kl, double n) {
  int best = 0;
  double bestd = 1e300;
  for (int N = -4; N <= 4; ++N) {
    const double d = std::fabs(2.0 * kPi * n * N - beta - sign * kPi);
    if (d < bestd) bestd = d, best = N;
  }
  const double c = std::cos((2.0 * n * kPi * best - beta) / 2.0);
  const double arg = (kPi + sign * beta) / (2.0 * n);
  return std::cos(arg) / std::sin(arg) * TransitionF(kl * 2.0 * c * c);
}

// Field diffracted by the wedge towards the observation point at distance
// s along sout, for the incident field ei (at the edge) travelling along
// sin, with sp the distance to the source (caustic) for the distance
// parameter and the spreading, and k the wave number:
//   E = -(Ds (ei . b0') b0 + Dh (ei . p') p) sqrt(sp / (s (s + sp))) exp(-j k s)
// with p' = -(e x sin)/|.|, b0' = sin x p', p = (e x sout)/|.|, b0 = sout x p
// and e = t0 x y0.  Finite conductivity weighs the two reflected terms with
// the face coefficients at the incident grazing angle on face 0 and the
// diffracted one on face n.
// The distance parameter uses lsp for the incident side when given (after
// an earlier diffraction: the distance from that edge, while sp, the
// caustic distance of the spreading, runs to the source).
inline C3 Diffracted(const Wedge& w, C3 ei, R3 sin, R3 sout, double sp, double s, double k, double f,
                     double lsp = -1.0) {
  sin = Unit(sin);
  sout = Unit(sout);
  const R3 e = Cross(w.t0, w.y0);
  double phip = WedgeAngle(w, -sin), phi = WedgeAngle(w, sout);
  // face 0 is the face on the source's side (the finite-conductivity terms
  // are not symmetric in the faces): measure from the other face when the
  // source is nearer to it
  if (phip > w.n * kPi / 2.0) {
    phip = w.n * kPi - phip;
    phi = w.n * kPi - phi;
  }
  const double sinb = Norm(Cross(e, sin));
  const double ls = lsp > 0.0 ? lsp : sp;
  const double L = s * ls / (s + ls) * sinb * sinb;
  const double kl = k * L, n = w.n;
  const cd pre = -std::exp(-kJ * (kPi / 4.0)) / (2.0 * n * std::sqrt(2.0 * kPi * k) * sinb);
  const cd t1 = WedgeTerm(+1, phi - phip, kl, n), t2 = WedgeTerm(-1, phi - phip, kl, n);
  const cd t3 = WedgeTerm(+1, phi + phip, kl, n), t4 = WedgeTerm(-1, phi + phip, kl, n);
  cd r0s = -1.0, r0h = 1.0, rns = -1.0, rnh = 1.0;
  if (!w.m.Pec()) {
    const cd eps = w.m.Eps(f);
    auto r0 = Fresnel(std::sin(phip), eps);
    auto rn = Fresnel(std::fabs(std::sin(n * kPi - phi)), eps);
    r0s = r0.first, r0h = r0.second, rns = rn.first, rnh = rn.second;
  }
  const cd ds = pre * (t1 + t2 + rns * t3 + r0s * t4);
  const cd dh = pre * (t1 + t2 + rnh * t3 + r0h * t4);
  const R3 pp = -(1.0 / Norm(Cross(e, sin))) * Cross(e, sin);
  const R3 bp = Cross(sin, pp);
  const R3 p = Unit(Cross(e, sout));
  const R3 b = Cross(sout, p);
  const cd spread = std::sqrt(sp / (s * (s + sp))) * std::exp(-kJ * (k * s));
  return (-spread * ds * Dot(ei, bp)) * b + (-spread * dh * Dot(ei, pp)) * p;
}

// Mirror image of x in the plane through o with normal n.
inline R3 Mirror(R3 x, R3 o, R3 n) {
  n = Unit(n);
  return x - (2.0 * Dot(x - o, n)) * n;
}
// Where the segment a-b meets the plane through o with normal n.
inline R3 Meet(R3 a, R3 b, R3 o, R3 n) {
  const double t = Dot(o - a, n) / Dot(b - a, n);
  return a + t * (b - a);
}

}  // namespace fieldref

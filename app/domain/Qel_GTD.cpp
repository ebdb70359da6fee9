// Path coefficient by the uniform theory of diffraction.
//
// The dyadic maps the two field components of the first leg, along the
// basis vector and along (first direction) x basis, onto those of the last
// leg handled.  Each interaction first rotates it into the interaction's own
// frame (TransformTensor: the plane of incidence for a reflection, the
// edge-fixed frame for a diffraction), then scales its two columns by the
// coefficients of the two polarisations.
#include "app/domain/Qel_GTD.h"

#include <algorithm>
#include <cmath>

#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/physics.h"
#include "kernel/propagation/field/wdc.h"
#include "kernel/scene/antenna.h"
#include "kernel/scene/city.h"
#include "kernel/scene/loclist.h"
#include "kernel/scene/rpp.h"

namespace {
using complex = Qel_GTD::complex;
using Vector = Qel_GTD::Vector;

constexpr double kInvPi = 1.0 / kPi;
constexpr double kInv2Pi = 1.0 / (2.0 * kPi);

// Rounding can push the dot product of two unit vectors slightly past +-1; acos or sqrt(1 - c * c)
// would then give NaN.
double Clamp(double v) { return std::clamp(v, -1.0, 1.0); }

// a when b counts as not negative (b >= -0.001), else -a.
double Sign(double a, double b) { return b >= -0.001 ? a : -a; }

Vector V(const TDVector3& v) { return {v.x, v.y, v.z}; }

static_assert(kWdcTableSize == 8, "the class holds the kernel's table as it is");

std::array<complex, 8> Complexes(const TDComplex (&c)[kWdcTableSize]) {
  std::array<complex, 8> out;
  for (int i = 0; i < kWdcTableSize; ++i) out[size_t(i)] = complex(c[i].re, c[i].im);
  return out;
}
}  // namespace

const std::array<double, 8> Qel_GTD::xx = std::to_array(kWdcX);
const std::array<Qel_GTD::complex, 8> Qel_GTD::fx = Complexes(kWdcV);
const std::array<Qel_GTD::complex, 8> Qel_GTD::fxx = Complexes(kWdcS);

// conductivity * inveps_ later forms the loss part of the complex relative permittivity, so
// frequency must not be 0. last_ stays the zero vector until the first interaction.
Qel_GTD::Qel_GTD(double k, double wavelength, double frequency, const Vector& e)
    : k_(k),
      wavelength_(wavelength),
      frequency_(frequency),
      inveps_(1.0 / (frequency * kTwoPiEps0)),
      t_{{1.0, 0.0}, {0.0, 1.0}},
      basis_(e),
      last_(0.0, 0.0, 0.0) {}

// Works on |x| in three ranges: a small-argument series up to 0.3, the table up to 5.5, and beyond
// it an asymptotic series that tends to 1. A negative x gives the conjugate of the value at |x|.
Qel_GTD::complex Qel_GTD::Ftf(double x) const {
  const double X = std::fabs(x);
  complex f;
  if (X <= 0.3) {
    const double r = 1.253 * std::sqrt(X);
    f = complex(r - 0.6667 * X * X, r - 2.0 * X) * std::polar(1.0, X);
  } else if (X <= 5.5) {
    // the last segment also serves X = 5.5 itself
    int i = 1;
    while (i < 7 && !(X < xx[i])) ++i;
    // The slope belongs to the segment that ends at xx[i], so the line is followed backwards from
    // that end and X - xx[i] is normally negative.
    f = fx[i] + fxx[i] * (X - xx[i]);
  } else {
    const double X2 = X * X;
    f = complex(1.0 - 0.75 / X2 + 75.0 / (16.0 * X2 * X2), (0.5 - 15.0 / (8.0 * X2)) / X);
  }
  return x < 0.0 ? std::conj(f) : f;
}

// Logarithm of the roughness factor, which FRc passes to exp: h = 0 gives 0 and so a factor of
// exactly 1, while a larger h or c lowers the reflection.
double Qel_GTD::logRRc(double h, double c) const {
  const double g = 2.0 * k_ * h * c;
  return -0.5 * g * g;
}

void Qel_GTD::FRc(double a, double b, double h, const complex& eps, complex& r_perp,
                  complex& r_par) const {
  // The exact comparison works because Reflection and Diffraction hand the permittivity on
  // unchanged as the real part; -1 is a marker, not a computed value.
  if (eps.real() == -1.0) {
    r_perp = -1.0;
    r_par = 1.0;
    return;
  }
  // For eps = 4, a = 1, b = 0 and h = 0, s is 2, so r_perp = (1 - 2) / (1 + 2) = -1/3 and r_par =
  // (4 - 2) / (4 + 2) = 1/3.
  const complex s = std::sqrt(eps - b * b);
  const double rho = std::exp(logRRc(h, a));
  r_perp = rho * (a - s) / (a + s);
  r_par = rho * (eps * a - s) / (eps * a + s);
}

void Qel_GTD::Tc(double a, double b, double d, const complex& eps, complex& t_perp,
                 complex& t_par) const {
  const double e = eps.real();
  const double sint = a / std::sqrt(e);
  const double cost = std::sqrt(1.0 - sint * sint);
  const double q = std::sqrt(e - a * a);
  const double L = k_ * d / cost;
  const complex inner = std::polar(1.0, -L / std::sqrt(e));
  const complex E = inner * std::polar(1.0, L * (b * cost + a * sint));
  const complex Q = inner * inner * std::polar(1.0, 2.0 * L * a * sint);
  const double gperp = std::pow((b - q) / (b + q), 2);
  const double gpar = std::pow((e * b - q) / (e * b + q), 2);
  t_perp = E * (1.0 - gperp) / (1.0 - gperp * Q) * (e * a * a / (e - b * b));
  t_par = E * (1.0 - gpar) / (1.0 - gpar * Q);
}

void Qel_GTD::Wdc(double L, double phi, double phip, double n, double h, double cos0, double sin0,
                  double cosn, double sinn, double sin2beta0, const complex& eps, complex& d_soft,
                  complex& d_hard) const {
  // A ray along the edge has no diffraction cone: no diffracted field.
  if (!(sin2beta0 > 0.0)) {
    d_soft = d_hard = 0.0;
    return;
  }
  // -exp(-j pi/4) / (2 n sqrt(2 pi k) sin beta0)
  const complex P = complex(-0.05626977, 0.05626977) * (std::sqrt(wavelength_ / sin2beta0) / n);
  // D[0] and D[1] use the difference of the angles and belong to the incident field; D[2] and D[3]
  // use the sum and belong to the reflections from face n and face 0, which decides the Fresnel
  // factor each gets below.
  complex D[4];
  const double betas[4] = {phi - phip, phi - phip, phi + phip, phi + phip};
  const double signs[4] = {1.0, -1.0, 1.0, -1.0};
  for (int i = 0; i < 4; ++i) {
    const double beta = betas[i];
    const double sign = signs[i];
    const double w = (sign / 2.0 + beta * kInv2Pi) / n;
    // N is w rounded to the nearest integer, the choice that brings A closest to sign * pi. For n
    // = 1.5, beta = pi and sign = 1, w = 0.667, N = trunc(1.167) = 1 and A = 3 pi - pi = 2 pi.
    const double N = std::trunc(w + Sign(0.5, w));
    const double A = 2.0 * kPi * n * N - beta;
    const double ca = std::cos(A / 2.0);
    const double X = 4.0 * kPi * L * ca * ca;
    const double H = kPi + sign * beta;
    complex term;
    // On a boundary Ftf(X) and the tangent approach 0 together, so their quotient is unusable
    // there; the other branches avoid that division.
    if (std::fabs(X) >= 1e-10) {
      term = Ftf(X) / std::tan(H / (2.0 * n));
    } else if (std::fabs(std::cos(H / (2.0 * n))) < 0.001) {
      term = 0.0;
    } else {
      // on a shadow or reflection boundary
      const double r = Sign(1.0, H) * std::sqrt(2.0 * kPi * L) * n * 1.7725;
      term = complex(r, r - n * 2.0 * kPi * L * (kPi - sign * A));
    }
    D[i] = P * term;
  }
  // Same sums as the lossy case with reflection factors -1 (soft) and 1 (hard) written in, so FRc
  // need not be called.
  if (eps.real() == -1.0) {
    d_soft = D[0] + D[1] - D[2] - D[3];
    d_hard = D[0] + D[1] + D[2] + D[3];
    return;
  }
  complex r0perp, r0par, rnperp, rnpar;
  FRc(cos0, sin0, h, eps, r0perp, r0par);
  FRc(cosn, sinn, h, eps, rnperp, rnpar);
  d_soft = D[0] + D[1] + rnperp * D[2] + r0perp * D[3];
  d_hard = D[0] + D[1] + rnpar * D[2] + r0par * D[3];
}

void Qel_GTD::TransformTensor(const Vector& u, const Vector& w) {
  const double ca = Clamp(u.Dot(basis_));
  const double cb = Clamp(u.Dot(w));
  const double sb2 = 1.0 - cb * cb;
  const double c = ca / std::sqrt(sb2);
  double s = std::sqrt(std::max(0.0, 1.0 - ca * ca / sb2));
  if (!((basis_.x - w.x) * (u.y - w.y) - (u.x - w.x) * (basis_.y - w.y) >= 0.0)) s = -s;
  // Both rows are copied because the loop overwrites t_[0][j] before t_[1][j] is formed from the
  // old value.
  const complex r0[2] = {t_[0][0], t_[0][1]};
  const complex r1[2] = {t_[1][0], t_[1][1]};
  for (int j = 0; j < 2; ++j) {
    t_[0][j] = c * r0[j] - s * r1[j];
    t_[1][j] = s * r0[j] + c * r1[j];
  }
}

void Qel_GTD::Reflection(const Vector& di, const Vector& dout, const Vector& n,
                         double permittivity, double conductivity, double h) {
  const complex eps(permittivity, -conductivity * inveps_);
  // Only the absolute value of c reaches FRc, so the coefficients do not depend on which way n
  // points.
  const double c = Clamp(dout.Dot(n));
  // a is the cosine of the incidence angle from the normal, b its sine
  const double a = std::fabs(c);
  const double b = std::sqrt(1.0 - a * a);
  complex r_perp, r_par;
  FRc(a, b, h, eps, r_perp, r_par);
  TransformTensor(n, di);
  t_[0][0] *= r_perp;
  t_[1][0] *= r_perp;
  t_[0][1] *= r_par;
  t_[1][1] *= r_par;
  // At c = 1 the leaving leg runs along n and their cross product is zero, so the old basis is
  // reversed instead. Otherwise the new basis is the part of n normal to dout, scaled to unit
  // length.
  if (c == 1.0)
    basis_ = -basis_;
  else
    basis_ = dout.Cross(n).Cross(dout).Unit();
  last_ = dout;
}

void Qel_GTD::Diffraction(const Vector& di, const Vector& dout, const Vector& face0,
                          const Vector& facen, double permittivity, double conductivity, double h,
                          double s1, double s2) {
  const complex eps(permittivity, -conductivity * inveps_);
  // alpha is the angle inside the wedge, and ref is half the open angle outside it. For a
  // right-angled corner the normals' dot product is 0, so alpha = pi/2, n = 1.5 and ref = 3 pi/4.
  const double alpha = std::acos(Clamp(-face0.Dot(facen)));
  const double n = 2.0 - alpha * kInvPi;
  const double ref = kPi - alpha / 2.0;
  const Vector e = face0.Cross(facen).Unit();
  const Vector bis = (face0 + facen).Unit();
  const double cb = Clamp(e.Dot(di));
  const double sin2beta0 = 1.0 - cb * cb;
  // Zeros survive every later rotation and scaling, so the whole path ends with a zero dyadic.
  // Returning here also keeps TransformTensor from dividing by the same vanishing sine.
  if (!(sin2beta0 > 0.0)) {
    // along the edge: nothing is diffracted
    t_[0][0] = t_[0][1] = t_[1][0] = t_[1][1] = 0.0;
    const Vector nb = dout.Cross(e).Cross(dout).Unit();
    if (nb.Length() > 0.0) basis_ = nb;
    last_ = dout;
    return;
  }
  const Vector uin = (di - e * e.Dot(di)).Unit();
  const Vector uout = (dout - e * e.Dot(dout)).Unit();
  // Measured from the face on the source's side, so phip never exceeds ref. At a right-angled
  // corner, a ray arriving along the bisector gives 3 pi/4, and one grazing that face gives 0.
  const double phip = ref - std::acos(Clamp(-bis.Dot(uin)));
  auto side = [&](const Vector& u) {
    return (u.y - e.y) * (bis.x - e.x) - (u.x - e.x) * (bis.y - e.y);
  };
  const bool inside = side(uin) >= 0.0;
  const bool outside = side(uout) >= 0.0;
  // Differing flags mean the ray leaves on the side it came from, so its angle lies below ref;
  // equal flags mean it has passed the bisector and the angle is added.
  const double phi = inside != outside ? ref - std::acos(Clamp(bis.Dot(uout)))
                                       : ref + std::acos(Clamp(bis.Dot(uout)));
  const double L = s1 * s2 / (s1 + s2) * sin2beta0 / wavelength_;
  const Vector& fin = inside ? face0 : facen;
  const Vector& fout = inside ? facen : face0;
  const double cin = Clamp(-fin.Dot(di));
  const double cout = Clamp(fout.Dot(dout));
  complex d_soft, d_hard;
  Wdc(L, phi, phip, n, h, cin, std::sqrt(1.0 - cin * cin), cout, std::sqrt(1.0 - cout * cout),
      sin2beta0, eps, d_soft, d_hard);
  // Must come before basis_ is replaced below, since the rotation starts from the arriving leg's
  // basis.
  TransformTensor(e, di);
  t_[0][0] *= d_soft;
  t_[1][0] *= d_soft;
  t_[0][1] *= d_hard;
  t_[1][1] *= d_hard;
  basis_ = dout.Cross(e).Cross(dout).Unit();
  last_ = dout;
}

Qel_GTD Qel_GTDPath(const TDList* path, TDCity* city) {
  const TDItem* item = path->first;
  const auto* first = static_cast<const TDRayPathPoint*>(item->data);
  const TDAntenna* antenna = first->aposition->antenna;
  const double a = first->direction.x, b = first->direction.y, c = first->direction.z;
  // This vector is normal to the first leg: its dot product with (a, b, c) cancels to 0. A
  // horizontal leg (c = 0) gives a vertical basis.
  Qel_GTD gtd(antenna->wavenumber, antenna->wavelength, antenna->frequency,
              Vector(-a * c, -b * c, a * a + b * b));
  const TDRayPathPoint* prev = first;
  double length = first->seglength;
  for (item = item->succ; item; item = item->succ) {
    const auto* p = static_cast<const TDRayPathPoint*>(item->data);
    // The range tests here and below rely on the numeric order of the RPP_ constants. A point that
    // matches neither branch below leaves the dyadic alone and adds just its length.
    const TDMaterial* m = p->type >= RPP_VDIFFRACTION && p->type <= RPP_GROUND
                              ? MaterialGet(city, p->material)
                              : nullptr;
    if (p->type >= RPP_VDIFFRACTION && p->type <= RPP_ACROSSROOF) {
      gtd.Diffraction(V(prev->direction), V(p->direction), V(p->normal1), V(p->normal2),
                      m->epsilon, m->conductivity, m->rms, length, prev->seglength);
    } else if (p->type == RPP_REFLECTION || p->type == RPP_GROUND) {
      // a wall reflects about its own normal (horizontal, from its segment),
      // the ground about the vertical
      Vector n(0.0, 0.0, 1.0);
      if (p->type == RPP_REFLECTION) {
        Vector w(p->normal1.x, p->normal1.y, 0.0);
        if (!(w.Length() > 0.0)) {
          // no stored normal: the perpendicular of the wall's two ends
          w = Vector(p->nextpos.y - p->prevpos.y, p->prevpos.x - p->nextpos.x, 0.0);
        }
        n = w.Unit();
      }
      gtd.Reflection(V(prev->direction), V(p->direction), n, m->epsilon, m->conductivity, m->rms);
    }
    length += p->seglength;
    prev = p;
  }
  return gtd;
}

extern "C" void GTDCompute(TDList* path, TDCity* city) { (void)Qel_GTDPath(path, city); }

// Polarimetric coefficient of one ray path: a 2 x 2 complex dyadic that
// collects the Fresnel coefficients of the reflections (with a roughness
// factor) and the uniform wedge-diffraction coefficients of the edges, with
// the finite-conductivity face factors of lossy wedges.
#pragma once
#include <array>
#include <complex>

#include "app/domain/Qel_Vector3T.h"

struct TDList;
struct TDCity;

class Qel_GTD {
 public:
  using complex = std::complex<double>;
  using Vector = Qel_Vector3T<double, double>;

  // Transition-function table: abscissae, values there, and the slope of the
  // segment that ends at each abscissa; the kernel's wedge coefficient's
  // numbers (kWdcX, kWdcV, kWdcS), taken at program start.
  static const std::array<double, 8> xx;
  static const std::array<complex, 8> fx;
  static const std::array<complex, 8> fxx;

  // Lifecycle
  // k in rad/m, wavelength in m, frequency in Hz; e the unit vector of the
  // first field component, normal to the first leg.  The dyadic starts as
  // the identity.
  Qel_GTD(double k, double wavelength, double frequency, const Vector& e);
  ~Qel_GTD() {}

  // Queries
  complex Ftf(double x) const;
  // a the cosine, b the sine of the incidence angle from the surface
  // normal; h the rms roughness in m; eps the complex relative permittivity
  // (real part exactly -1: a perfect conductor).
  void FRc(double a, double b, double h, const complex& eps, complex& r_perp,
           complex& r_par) const;
  double logRRc(double h, double c) const;
  // Transmission through a slab of thickness d; a the sine, b the cosine of
  // the incidence angle.
  void Tc(double a, double b, double d, const complex& eps, complex& t_perp,
          complex& t_par) const;
  // Soft and hard wedge coefficients; L the distance parameter in
  // wavelengths, angles in radians from face 0, n the wedge index, the
  // (cos, sin) pairs of each face as FRc takes them.  A ray along the edge
  // (sin2beta0 not above 0) has no diffraction: both are 0.
  void Wdc(double L, double phi, double phip, double n, double h, double cos0, double sin0,
           double cosn, double sinn, double sin2beta0, const complex& eps, complex& d_soft,
           complex& d_hard) const;
  const complex (&Dyadic() const)[2][2] { return t_; }
  double Frequency() const { return frequency_; }
  const Vector& Basis() const { return basis_; }
  const Vector& LastDirection() const { return last_; }
  double InversePermittivityScale() const { return inveps_; }

  // Updates
  void TransformTensor(const Vector& u, const Vector& w);
  // di and dout unit directions of the arriving and leaving legs, n the
  // unit normal of the reflecting surface.
  void Reflection(const Vector& di, const Vector& dout, const Vector& n, double permittivity,
                  double conductivity, double h);
  // face0 and facen the outward normals of the wedge's two faces; s1 and s2
  // the distances that make the distance parameter.
  void Diffraction(const Vector& di, const Vector& dout, const Vector& face0, const Vector& facen,
                   double permittivity, double conductivity, double h, double s1, double s2);

 private:
  double k_;
  double wavelength_;
  double frequency_;
  double inveps_;
  complex t_[2][2];
  Vector basis_;
  Vector last_;
};

// The coefficient of a kernel ray path (a TDList of TDRayPathPoint from the
// transmitter) in the environment city: the object GTDCompute builds and
// then drops.  The path's first point must carry its transmit antenna.
Qel_GTD Qel_GTDPath(const TDList* path, TDCity* city);

extern "C" void GTDCompute(TDList* path, TDCity* city);

// Reflection and slab-transmission coefficients of a dielectric surface.
#pragma once
#include "kernel/base/c.h"

// Queries
// Fresnel coefficients of a rough dielectric half-space.  s and c are the
// sine and cosine of the grazing angle (ray to surface), h the rms roughness
// value (used without a wavelength: h = 0 means smooth), eps the complex
// relative permittivity epsr - j epsi.  Perfect conductors are not passed
// here: callers use -1 and +1 directly.  Where a coefficient is 0 / 0
// (eps 1 at grazing incidence) it is 0.
void ReflexCoef(double s, double c, double h, const TDComplex* eps, TDComplex* rperp,
                TDComplex* rpar);

// Transmission through a slab of thickness d between two half-spaces of
// air, all internal reflections summed, referred to the field that would
// arrive along the same straight line without the slab:
//   T = (1 - G^2) exp(-j (q - q0)) / (1 - G^2 exp(-2 j q)),
//   q = k d sqrt(eps - si^2), q0 = k d ci,
// with si, ci the sine and cosine of the incidence angle (from the normal)
// and G the single-interface coefficient of each polarisation, ReflexCoef
// at the grazing angle (s = ci, c = si) without roughness.
void TransCoef(double si, double ci, double d, const TDComplex* eps, double k, TDComplex* tperp,
               TDComplex* tpar);

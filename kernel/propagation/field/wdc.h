// Uniform wedge-diffraction coefficients (UTD) with the transition function
// and, for walls of finite conductivity, the face reflection factors.
#pragma once
#include "kernel/base/c.h"

// Queries
// Transition function F(x): small-argument form up to 0.3, a linear table
// up to 5.5, the large-argument form beyond; conjugated for x < 0.
void ftf(double x, TDComplex* out);
// a when b >= -0.001, else -a: a sign with a little slack below zero.
double ssign(double a, double b);
// Soft and hard diffraction coefficients of a wedge of index n (exterior
// angle / pi).  L is the distance parameter in wavelengths, phi and phip the
// diffracted and incident angles from face 0, sin2beta the squared sine of
// the angle between incident ray and edge, lambda the wavelength in m,
// (s0, c0) and (sn, cn) the grazing sine and cosine on face 0 and face n,
// epsr (-1: perfect conductor), epsi and h the wedge material.  A wedge of
// index 0.5, or a ray along the edge (sin2beta not above 0), gives zeros.
// No allocation: one call per diffraction point.
void wdc(double L, double phi, double phip, double sin2beta, double n, double lambda, double s0,
         double c0, double sn, double cn, double epsr, double epsi, double h, TDComplex* dsoft,
         TDComplex* dhard);

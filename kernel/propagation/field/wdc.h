// Uniform wedge-diffraction coefficients (UTD) with the transition function
// and, for walls of finite conductivity, the face reflection factors.
#pragma once
#include "kernel/base/c.h"

// The transition function's table between 0.3 and 5.5: abscissae, the
// values of F at them, and the slope of the segment that ends at each
// (the first entry has none).  Exported so that the application's
// diffraction coefficients interpolate the same numbers.
inline constexpr int kWdcTableSize = 8;
inline constexpr double kWdcX[kWdcTableSize] = {0.3, 0.5, 0.7, 1.0, 1.5, 2.3, 4.0, 5.5};
inline constexpr TDComplex kWdcV[kWdcTableSize] = {
    {0.5729, 0.2677}, {0.6768, 0.2682}, {0.7439, 0.2549}, {0.8095, 0.2322},
    {0.873, 0.1982},  {0.924, 0.1577},  {0.9658, 0.1073}, {0.9797, 0.0828}};
inline constexpr TDComplex kWdcS[kWdcTableSize] = {
    {0.0, 0.0},      {0.5195, 0.0025},  {0.3355, -0.0665}, {0.2187, -0.0757},
    {0.127, -0.068}, {0.0638, -0.0506}, {0.0246, -0.0296}, {0.0093, -0.0163}};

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

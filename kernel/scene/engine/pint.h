// Fresnel-clearance tests of the ray engine, one per object kind.
#pragma once
#include "kernel/scene/engine/int.h"

// n times the wavelength of the current Fresnel trace, and the smallest
// clearance rate found so far in it.
extern double gl_nlambda;
extern double gl_min_rate;

// Fresnel test by kind: 1 when the object lies within the span of the link
// (its rate lowered gl_min_rate where smaller), else 0.
extern const std::array<IntFunc, KIND_COUNT> PInterSect;

// Lifecycle
void PInitIntersect();
// Sets gl_nlambda and gl_min_rate at the start of a Fresnel trace.
void SetNLambda(double nlambda, double rate);

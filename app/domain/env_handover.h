// What the run commands ask of the environment aggregate beyond its own
// members: the receiver set-up into the kernel settings and the widest
// Fresnel zone a Fresnel-clearance run must search.
#pragma once

class Qel_Env;

// Hand-over
// The receiver set-up into `uidata` (its kind, points, trajectory, grid or
// region mask and the antenna block); nothing without a set-up.
void EnvRxSetUidata(const Qel_Env& env);

// Queries
// The largest first-Fresnel-zone radius at mid-path over all transmitters:
// sqrt(lambda * d / 4) with d the farthest sample from the transmitter and
// lambda its antenna's wavelength.  -DBL_MAX without a transmitter or a
// receiver set-up.
double EnvMaxFresnelRadius(const Qel_Env& env);

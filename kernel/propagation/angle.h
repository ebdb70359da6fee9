// Plan angles (radians, counter-clockwise from the x axis) compared around a
// direction: the small helpers that the ray-path search (reflection and
// shadow intervals at corners) and the field (diffraction angles at a
// vertical edge) share.  They depend on nothing else of the propagation
// layer, so the field code includes them without the sweep.
#pragma once

// Queries
// a - b brought once into (-pi, pi]: -pi itself becomes pi.
double AngleRotate(double a, double b);
// 1 when a lies strictly within w of c.
int AngleInInterval(double w, double c, double a);
// 1 when the span running counter-clockwise from a1 to a2 overlaps
// [c - w, c + w], bounds included; a span that wraps past the direction
// opposite c is handled.
int AngleIntervalInInterval(double w, double c, double a1, double a2);

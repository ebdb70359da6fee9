// Plan-angle helpers shared by the ray-path search and the field.
#include "kernel/propagation/angle.h"

#include <cmath>

#include "kernel/base/physics.h"

double AngleRotate(double a, double b) {
  double d = a - b;
  if (d <= -kPi)
    d += 2.0 * kPi;
  else if (d > kPi)
    d -= 2.0 * kPi;
  return d;
}

int AngleInInterval(double w, double c, double a) {
  double r = AngleRotate(a, c);
  return r > -w && r < w;
}

int AngleIntervalInInterval(double w, double c, double a1, double a2) {
  double r1 = AngleRotate(a1, c), r2 = AngleRotate(a2, c);
  // the span runs counter-clockwise from r1 to r2; when r2 < r1 it passes
  // the direction opposite c and covers [r1, pi] and (-pi, r2]
  if (r1 <= r2) return r1 <= w && r2 >= -w;
  return r1 <= w || r2 >= -w;
}

/*
 * Computes 2x2 algebra on flat arrays of four doubles, reading the inputs into locals before
 * writing wherever an early write could spoil a later read, so input and output may be the same.
 */
#include "kernel/base/m2.h"
#include <cmath>
#include "kernel/base/cprint.h"

void m2init2(double x, TDMatrix2 out) {
  out[0] = x;
  out[1] = 0.0;
  out[2] = 0.0;
  out[3] = x;
}

void m2init5(double p, double q, double r, double s, TDMatrix2 out) {
  out[0] = p;
  out[1] = q;
  out[2] = r;
  out[3] = s;
}

void m2cpy2(const TDMatrix2 m, TDMatrix2 out) {
  for (int i = 0; i < 4; ++i) out[i] = m[i];
}

double m2det1(const TDMatrix2 m) { return m[0] * m[3] - m[2] * m[1]; }

double m2trace1(const TDMatrix2 m) { return m[0] + m[3]; }

double m2inv2(const TDMatrix2 m, TDMatrix2 out) {
  double det = m2det1(m);
  if (fabs(det) < 1e-7) return 0.0;
  double a = m[3] / det, b = -m[1] / det, c = -m[2] / det, d = m[0] / det;
  out[0] = a;
  out[1] = b;
  out[2] = c;
  out[3] = d;
  return det;
}

void m2trans1(TDMatrix2 m) {
  double t = m[1];
  m[1] = m[2];
  m[2] = t;
}

void m2trans2(const TDMatrix2 m, TDMatrix2 out) {
  double b = m[1], c = m[2];
  out[0] = m[0];
  out[1] = c;
  out[2] = b;
  out[3] = m[3];
}

void m2smul2(double x, TDMatrix2 m) {
  for (int i = 0; i < 4; ++i) m[i] *= x;
}

void m2W_MV3(const TDMatrix2 m, const TDVector2* v, TDVector2* out) {
  // Both components are finished before the store, since m2W_MV2 passes one vector as input and
  // output.
  TDVector2 r = {m[0] * v->x + m[1] * v->y, m[2] * v->x + m[3] * v->y};
  *out = r;
}

void m2W_MV2(const TDMatrix2 m, TDVector2* v) { m2W_MV3(m, v, v); }

void m2print1(const TDMatrix2 m) {
  for (int i = 0; i < 2; ++i) ZuPrintC("%10.6f %10.6f\n", m[2 * i], m[2 * i + 1]);
}

// Space vectors and points of the kernel (positions, directions, normals,
// basis transforms into an object's frame, projections on coordinate
// planes).  Naming: prefix v3, operation, argument count, result last.
// Zero tests use 1e-7; axis is 0 (x), 1 (y) or 2 (z).
#pragma once
#include "kernel/base/v2.h"

struct TDVector3 {
  double x;
  double y;
  double z;
};

// Lengths and directions
// Returns the length and normalises v in place; a length of 1e-7 or less
// returns 0 and leaves v unchanged.
double v3l2norm1(TDVector3* v);
// The same without the zero test (the caller knows v is not short).
double v3l2norm1fast(TDVector3* v);
// Returns the length and writes v / length into out; a length of 1e-7 or
// less returns 0 and leaves out untouched.
double v3l2norm2(const TDVector3* v, TDVector3* out);
double v3l2norm2fast(const TDVector3* v, TDVector3* out);
// out = b - a, normalised when its length exceeds 1e-7.
void v3dir3(const TDVector3* a, const TDVector3* b, TDVector3* out);
// Unit vectors u, w with (n, u, w) a right-handed orthogonal system:
// u = (-n.y, n.x, 0) normalised, or when that is 1e-7 or shorter
// u = (n.z, 0, -n.x) normalised; w = n x u normalised.  Returns 1, or 0
// (u and w untouched) when n is too short for either u.
int v3vsys3(const TDVector3* n, TDVector3* u, TDVector3* w);

// Queries
int v3null1(const TDVector3* v);  // every component within 1e-7 of 0
// Axis of the component of largest magnitude; ties go to the later axis.
int v3domin1(const TDVector3* v);
// a . (b x c), its positive and negative products summed apart.
double v3det3robust(const TDVector3* a, const TDVector3* b, const TDVector3* c);
void v3sort1(TDVector3* v);  // ascending

// Projections on coordinate planes: the axis is dropped, 0 keeps (y, z),
// 1 keeps (x, z), 2 keeps (x, y); another axis leaves out untouched.
void v3pcpy3(int axis, const TDVector3* v, TDVector2* out);
void v3psmul4(int axis, double s, const TDVector3* v, TDVector2* out);       // of s v
void v3ptriad5(int axis, double s, const TDVector3* a, const TDVector3* b,  // of s a + b
               TDVector2* out);

// Basis transforms
// Solves p = x e1 + y e2 + z e3 by Cramer's rule and writes the NEGATED
// coordinates -(x, y, z): the ray engine's intersections rely on that sign.
// A singular basis is not tested and gives infinities.
void v3btrans5(const TDVector3* p, const TDVector3* e1, const TDVector3* e2,
               const TDVector3* e3, TDVector3* out);
// The same for p - o.
void v3btrans6(const TDVector3* o, const TDVector3* p, const TDVector3* e1,
               const TDVector3* e2, const TDVector3* e3, TDVector3* out);
// The first two values of v3btrans5 and v3btrans6.
void v3btrans2D5(const TDVector3* p, const TDVector3* e1, const TDVector3* e2,
                 const TDVector3* e3, TDVector2* out);
void v3btrans2D6(const TDVector3* o, const TDVector3* p, const TDVector3* e1,
                 const TDVector3* e2, const TDVector3* e3, TDVector2* out);

// Output
void v3print1(const TDVector3* v);  // "%10.6f %10.6f %10.6f\n", "C" locale

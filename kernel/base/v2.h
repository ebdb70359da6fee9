// Plane vectors and points of the kernel (corner bisectors, wall normals,
// plan directions and crossings).  Naming: prefix v2, operation, argument
// count, result last.  Zero tests use 1e-7 unless a function says exact.
#pragma once

struct TDVector2 {
  double x;
  double y;
};

// Lengths and directions
// Returns the length and normalises v in place; a length below 1e-7
// returns 0 and leaves v unchanged.
double v2l2norm1(TDVector2* v);
// The same without the zero test (the caller knows v is not short).
double v2l2norm1fast(TDVector2* v);
// Returns the length and writes v / length into out; a length below 1e-7
// returns 0 and leaves out untouched.
double v2l2norm2(const TDVector2* v, TDVector2* out);
double v2l2norm2fast(const TDVector2* v, TDVector2* out);
// out = b - a, normalised when its length is 1e-7 or more.
void v2dir3(const TDVector2* a, const TDVector2* b, TDVector2* out);

// Crossings (ends of segments count; parallel means |cross| <= 1e-7)
// The infinite line through p1, p2 with the segment q1-q2: 1 and the point, or 0.
int v2lineXseg5(const TDVector2* p1, const TDVector2* p2, const TDVector2* q1,
                const TDVector2* q2, TDVector2* out);
// The segments p1-p2 and q1-q2: 1 and the common point, or 0.
int v2segXseg5(const TDVector2* p1, const TDVector2* p2, const TDVector2* q1,
               const TDVector2* q2, TDVector2* out);
// The ray from the origin along d with the segment q1-q2: 1 and the point, or 0.
int v2zrayXseg4(const TDVector2* d, const TDVector2* q1, const TDVector2* q2, TDVector2* out);

// Queries
int v2null1(const TDVector2* v);  // both components exactly 0
void v2sort1(TDVector2* v);       // x <= y afterwards

// Output
void v2print1(const TDVector2* v);  // "%10.6f %10.6f\n", "C" locale

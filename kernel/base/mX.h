// Matrices of any size as row-major arrays of doubles, the dimensions passed
// to each function.  Work space comes from the block allocator and is given
// back before the function returns.  Results must not overlap the inputs.
#pragma once
#include <cstddef>

// Inverse
// out (n by n) = inverse of a (n by n) by Gauss-Jordan elimination with
// partial pivoting on a work array [a | I] of n rows of 2n doubles plus a
// row buffer.  k is the caller's row count of the work array; it must be n
// and the work array is always sized for n rows.  A singular a is not
// tested: a zero pivot leaves infinities or NaNs in out.
void mXinv2(size_t n, size_t k, const double* a, double* out);
// The elimination itself, shared with the fixed-size inverse so that both
// give identical results: `work` holds [a | I] (n rows of 2n doubles) and
// ends with the inverse in its right half; `row` is a buffer of 2n doubles.
void mXgaussjordan(size_t n, double* work, double* row);

// Products
// out (r by c, cleared first) = a (r by n) times b (n by c); b is first
// transposed into a work array of c rows (k, passed as n by callers, is
// ignored: the rows are always n long).
void mXrmul3(size_t n, size_t r, size_t c, size_t k, const double* a, const double* b, double* out);
// out (n by n, cleared first) = aT a for a of r rows and n columns.
void mXlTmul2(size_t n, size_t r, const double* a, double* out);
// out (n by r) = transpose of a (r by n).
void mXtrans2(size_t n, size_t r, const double* a, double* out);

// Queries
double mXtrace1(size_t n, size_t ignored, const double* a);  // trace of a (n by n)
// The sum of the first n diagonal elements of a matrix with rows of stride elements.
double mXtrace2(size_t stride, size_t ignored, size_t n, const double* a);

// Output
// Each of the r rows of n elements as " %8.5f" per element and a newline, "C" locale.
void mXprint1(size_t n, size_t r, const double* a);

// Number texts of the token writers; internal to the token library
// (token_value.cpp, its tests and its benchmark), no other module
// includes this.
#pragma once
#include <cstddef>

// Room for a real's text at the precision ceiling of TokenSetPrecision,
// "-d.<120 digits>e-308", with some to spare.
constexpr size_t TOKEN_REAL_CHARS = 160;

// Writes v as "%.*e" writes it under the "C" locale (the exact value
// correctly rounded, ties to even, a two-digit exponent at least, "inf",
// "-nan" and the like as they are) into out, which has room for
// precision + 8 characters ("-d.<digits>e-308"); 0 <= precision <= 120.
// Returns the characters written, no NUL.
size_t TokenFormatReal(char* out, double v, int precision);

// Writes value as "%d" into out, which holds 11 characters; returns the
// characters written.
size_t TokenFormatInt(char* out, int value);

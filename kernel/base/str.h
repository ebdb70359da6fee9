// Small text and memory helpers of the kernel.  Texts are NUL-terminated;
// the conversions never read past the terminator.
#pragma once
#include <cstddef>

// Queries
int StrLen(const char* text);
// 0 when equal; -2 when a is a proper beginning of b; 1 when b is a proper
// beginning of a; otherwise -1 or 1 as the first differing character of a
// (compared as signed char) is less or greater than that of b.  The keyword
// lookup treats 0 and -2 as a match, so abbreviations resolve with it.
int StrCmp(const char* a, const char* b);

// Copying (source first, destination second)
void StrCopy(const char* source, char* destination);
// Copies count bytes and puts a terminator after them.
void StrNCopy(int count, const char* source, char* destination);
void ClearMem(void* buffer, size_t count);
// Copies count 4-byte words.
void CopyMem(const void* source, void* destination, size_t words);

// Conversion
// An optional sign, then decimal digits only (leading zeros allowed).  On
// success stores the value and returns 1; an empty text, any other
// character or a value outside the signed 32-bit range returns 0 and stores
// 0.  A lone sign reads as 0 and returns 1.
int Str2Int(const char* text, int* value);
// As Str2Int with the accepted range [low, high] given by the caller (the
// unsigned 32-bit reader accepts -2^31 .. 2^32 - 1 with it).
int Str2IntRange(const char* text, long long low, long long high, long long* value);
// 0 for an empty text; otherwise stores the value of the longest leading
// part that reads as a number (0 when there is none) and returns 1.  The
// decimal mark is "." whatever the program's locale.
int Str2Double(const char* text, double* value);
// Letters A-Z to lower case (a-z to upper case), in place or into a copy
// with its terminator; other characters stay.
void ToLower1(char* text);
void ToUpper1(char* text);
void ToLower2(const char* source, char* destination);
void ToUpper2(const char* source, char* destination);

// Console printing of the numeric types: every number is written in the
// "C" locale, whatever locale the program runs under, so that printed
// values keep the decimal point the token files and the tests expect.
#pragma once

// Queries
// printf to standard output with the "C" locale in force for this call only;
// the calling thread's locale is restored afterwards.
void ZuPrintC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Run-time meter of the ray engine.
#pragma once

struct TDRunTime {
  double user, duser;  // user time and its increase since the last reading (s)
  double sys, dsys;    // system time and its increase
  double real, dreal;  // real time since InitTime and its increase
};

extern TDRunTime runtime;
extern double start_time;

// Lifecycle
// Reads the wall clock into start_time and clears the meter.
void InitTime();

// Queries
// Reads user, system and real time and stores each with its increase.
void UpdateTime();
// Updates, then prints: mode 1 the text and all six values, mode 2 the
// three increases and the text; other modes print nothing.
void PrintTime(int mode, const char* text);

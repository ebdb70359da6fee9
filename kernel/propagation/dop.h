// Dilution of precision (DOP) of the transmitters a receiver sees directly.
// A DOP run searches line-of-sight paths from the receivers; each accepted
// path adds the unit vector from the receiver to its transmitter, and at the
// end of the receiver the DOP is computed from the collected vectors,
// written as a DOP record and added to the run's statistics, which feed the
// transmitter optimiser's cost.
//
// "No DOP" is the largest double: a singular geometry, or any value that is
// not finite and positive.  -1 means too few transmitters for the method.
// Neither enters the statistics as a value: both count as no DOP.
#pragma once
#include "kernel/base/m3.h"
#include "kernel/base/m4.h"

struct TDList;

// Unit line-of-sight vector from a receiver to a transmitter.
struct TDDopvector {
  double x, y, z;
  int index;  // transmitter index
};

struct TDDop {
  double minimum;     // smallest valid DOP of the run (largest double when none)
  double maximum;     // largest valid DOP (0 when none)
  double sum;         // of the valid values
  double sumsquares;
  TDList* vectors;    // TDDopvector of the current receiver, owned; null between receivers
  long long nodop;    // receivers without a valid DOP
  long long computed; // receivers whose DOP was computed
  int rxindex;        // current receiver, -1 when none
};

extern TDDop dop;

// Lifecycle
TDDopvector* DopvectorCreate();
TDDopvector* DopvectorDestroy(TDDopvector* vector);  // returns null
// Resets the statistics and drops a vector list still held.  Called before
// each DOP run and each evaluation of the optimiser's cost.
void DopClear();
// Starts receiver rxindex with an empty vector list.
void DopBegin(int rxindex);
// Drops the vector list.
void DopEnd();

// Collecting
// Adds the unit vector from the path's first point to its last, which must
// be a transmitter (fatal otherwise); the path is not kept.
void DopAppend(TDList* path);

// Computing (settings from control: doptype, dopmethod, dopdelta, runflags)
// The DOP of receiver rxindex (which must be the one begun) by the method:
// 0 minimum over sets of four in 3-D, 1 all in 3-D, 2 minimum over sets of
// three in 2-D, 3 all in 2-D.  Writes it with run flag 0x80000, counts it
// with 0x40000, then ends the receiver.  Returns the value.
double DopCompute(int rxindex);
// DOP of a geometry matrix (product non-zero: m is G, and G^T G is used) or
// of G^T G itself; the largest double for a singular matrix or a value that
// is not finite and positive.
double DopCalculate3(int product, const TDMatrix3 m);
double DopCalculate4(int product, const TDMatrix4 m);
// The optimiser's cost from the statistics: w the weight of the extreme
// DOP (the maximum with usemaximum, else the minimum) against the mean, p
// the penalty, v the value standing in for receivers without DOP (0: left
// out of the mean, negative: the worst DOP of the run), a the area term;
// smooth gives ln(1 + cost).  No receiver with a DOP costs p times the
// receiver count.
double DopCostFunction(double w, double p, double v, double a, int usemaximum, int smooth);

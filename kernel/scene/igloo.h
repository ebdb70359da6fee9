// Sky dome of transmitter directions (elevations x azimuths).  Nothing in
// the system builds one, but the transmitter set counts, bounds and writes
// it.
#pragma once

struct TDList;
struct TDLarray;
struct TDEmitter;
struct TDVector3;

struct TDDirection {
  double direction[3];  // unit vector
  double elevation;     // rad
  double azimuth;       // rad
  double tanelevation;
};

struct TDIgloo {
  double radius;
  double elevmin, elevmax;        // rad, computed by EmitterIgloo
  double elevmindeg, elevmaxdeg;  // degrees
  TDList* directions;             // TDDirection, in build order
  TDLarray* indices;
  TDDirection* dirarray;          // ndirections records, list order
  int nazimuth;
  int nelevation;
  int ndirections;
};

// Lifecycle
TDIgloo* IglooCreate();
TDIgloo* IglooDestroy(TDIgloo* igloo);
// Copies the parameters; the target's directions are released, not copied.
void IglooCopy(const TDIgloo* source, TDIgloo* target);
// 1 when -90 < elevmindeg < elevmaxdeg < 90 and both counts are positive;
// otherwise a level-3 message and 0.
int IglooCheck(const TDIgloo* igloo);
// Kind 3 with this dome (now owned by the set); fills its directions.
void EmitterIgloo(TDEmitter* set, TDIgloo* igloo);

// Queries
// Unit vector (cos e cos a, cos e sin a, sin e).
void Angles2Direction3(double elevation, double azimuth, TDVector3* direction);
void Angles2Direction5(double elevation, double azimuth, double* x, double* y, double* z);

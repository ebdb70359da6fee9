// Receiver trajectory: a polyline sampled at a fixed spacing.
#pragma once

struct TDList;
struct TDItem;

struct TDTraPoint {
  double x, y, z;
  double distance;  // cumulative horizontal distance from the first point
  int nleg;         // samples on the leg that starts here; 1 for the last point
};

struct TDTrajectory {
  double speed;     // kept with the record, not used by the kernel
  double height;    // z of every point
  double spacing;   // distance between samples, m
  TDList* points;   // TDTraPoint; the list destroys them
  TDItem* node;     // iterator: current polyline point
  int sample;       // iterator: running sample index
  int leg;          // iterator: sample number within the current leg
  int nsamples;
};

// Lifecycle
TDTrajectory* TrajectoryCreate();
// Empties the point list and restores the defaults (speed 36, height 3,
// spacing 0).
void TrajectoryClear(TDTrajectory* traj);
TDTrajectory* TrajectoryDestroy(TDTrajectory* traj);
TDTraPoint* TraPointCreate();
void TraPointDestroy(TDTraPoint* point);
// Replaces the polyline by the x and y of each TDVector3 of the list (a
// polyline still present is reported at level 3 and dropped first).
void TrajectoryPolyline(TDTrajectory* traj, const TDList* vectors);
// Appends a copy of x, y and z.
void TrajectoryAppend(TDTrajectory* traj, const TDTraPoint* point);
// Not provided (no caller): fatal.
void TrajectoryCopy();
void TrajectoryCheck();

// Queries
// Distances, samples per leg and the sample count; every point's z becomes
// the trajectory height.  A spacing that is not positive, or a sample count
// beyond an int, is a fatal internal error (it would never end).
void TrajectorySample(TDTrajectory* traj);
// Position of sample k of the leg starting at point p (towards q); the last
// point of a polyline is passed with q null and gives itself.
void TrajectoryLegPosition(const TDTrajectory* traj, const TDTraPoint* p, const TDTraPoint* q,
                           int k, double* x, double* y);

// One leg of a polyline, shared with the application's routes so that both
// number the samples alike: the plane length from (x0, y0) to (x1, y1);
// the samples the leg carries at `spacing` from its start, floor(length /
// spacing) + 1, as a double (the caller checks that the total fits an int);
// and the position of its sample k (a leg of 1e-7 m or less keeps all its
// samples on its start).
double TrajectoryLegLength(double x0, double y0, double x1, double y1);
double TrajectoryLegSamples(double length, double spacing);
void TrajectoryLegPoint(double x0, double y0, double x1, double y1, double spacing, int k,
                        double* x, double* y);

// Iteration over the polyline points (not the samples).
TDTraPoint* TrajectoryFirst(TDTrajectory* traj);
TDTraPoint* TrajectoryNext(TDTrajectory* traj);

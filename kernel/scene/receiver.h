// Receiver set of a run (`receiver`): a location list, a sampled
// trajectory, a grid or a region (a grid with a mask).  All receivers share
// the set's receiving antenna.  Iterators hand out one position at a time
// with its sample index; result files store per-receiver values in that
// index order.
#pragma once
#include "kernel/scene/grid.h"
#include "kernel/scene/loclist.h"
#include "kernel/scene/trajec.h"

struct TDBarray;
struct TDCity;

enum ReceiverKind : int {
  RECEIVER_NONE = 0,
  RECEIVER_LOCLIST = 2,
  RECEIVER_TRAJECTORY = 3,
  RECEIVER_GRID = 4,
  RECEIVER_REGION = 5,
};

struct TDReceiver {
  int kind;                 // ReceiverKind
  int ninside;              // receivers marked by the inside test
  TDAntenna* antenna;       // shared by all receivers, owned by the set
  TDTrajectory* trajectory; // kind 3
  TDGrid* grid;             // kinds 4 and 5
  TDLoclist* loclist;       // kind 2
  TDBarray* insidebits;     // null until an inside test ran
  TDBarray* regionmask;     // kind 5: samples that belong to the region
};

extern TDReceiver* receiver;

// Lifecycle
// Kind 0 with a new receiving antenna.
TDReceiver* ReceiverCreate();
// Releases bits, mask, trajectory, grid and list; keeps the antenna.
void ReceiverClear(TDReceiver* set);
TDReceiver* ReceiverDestroy(TDReceiver* set);
void ReceiverDestroyAtExit();
// Builds (append 0: a new `receiver`, the caller destroyed the old one) or
// extends `receiver` from uidata.  Input that would divide by zero or never
// end (no input points, a grid with nx or ny below 2, a region without a
// mask for every sample) is a fatal internal error.
void ReceiverSet(int append);
void ReceiverLoclist(TDReceiver* set, TDLoclist* list);
// Fewer than two polyline points is fatal; samples the trajectory.
void ReceiverTrajectory(TDReceiver* set, TDTrajectory* traj);
void ReceiverGrid(TDReceiver* set, TDGrid* grid);

// Queries
int ReceiverNumber(const TDReceiver* set);
double ReceiverMaxHeight(const TDReceiver* set);
// Receiver i into the caller's record (a region sample outside the mask
// leaves it unchanged).  A list of one position answers it for every index.
void ReceiverIndex(TDReceiver* set, int index, TDAposition* pos);

// Iteration
// All receivers.  An iteration runs to its end (null) before the next one
// starts, or is bracketed by push and pop.
TDAposition* ReceiverFirst(TDReceiver* set, TDAposition* pos);
TDAposition* ReceiverNext(TDReceiver* set, TDAposition* pos);
// Only receivers that are not marked and, for regions, lie in the region.
TDAposition* ReceiverFirstIn(TDReceiver* set, TDAposition* pos);
TDAposition* ReceiverNextIn(TDReceiver* set, TDAposition* pos);
// Save the iteration state in one global slot and rewind; restore it.  One
// level only: a second push overwrites the first.  Popping a set whose
// state the slot does not hold (none pushed, another set's, or the set
// cleared since) is a fatal internal error.
void ReceiverPushIterator(TDReceiver* set);
void ReceiverPopIterator(TDReceiver* set);

// Inside tests (the answer is kept for the set's lifetime)
int ReceiverInsideIndoor(TDReceiver* set, const TDCity* city);
// Marked when the ray straight up is blocked and the hit distance exceeds
// the receiver's z.
int ReceiverInsideOutside(TDReceiver* set, const TDCity* city);

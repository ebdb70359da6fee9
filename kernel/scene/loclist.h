// Antenna positions and the location lists that hold them (transmitters,
// and receivers given as a list of points).
#pragma once
#include "kernel/scene/antenna.h"

struct TDList;
struct TDItem;
struct TDCity;

// One antenna position as the sets hand it out.
struct TDAposition {
  double x, y, z;     // m, z above the datum
  double distance;    // cumulative horizontal distance along its list
  int inside;         // 1 when marked by its set's inside test
  int index;          // position in its list, from 0
  int copy;           // 1: a copy that does not own the antenna
  TDAntenna* antenna; // owned unless copy is set
};

struct TDLoclist {
  double maxz;        // largest z, -1.0 when cleared
  TDList* list;       // TDAposition; the list destroys them
  TDItem* iter;       // iterator: current item
  int iterindex;      // iterator: index of the current item
  int nindex;         // entries of items
  TDItem** items;     // item of each index, built by LoclistSetDistances
};

// Lifecycle
// A position with no antenna and copy 0.
TDAposition* ApositionCreate();
// Destroys the antenna unless the record is a copy, then the record.
void ApositionDestroy(TDAposition* pos);
// Whole-record copy; the target becomes a copy that does not own the antenna.
void ApositionCopy(const TDAposition* source, TDAposition* target);
TDLoclist* LoclistCreate();
// Releases the index array and all positions; the record stays usable.
void LoclistClear(TDLoclist* list);
TDLoclist* LoclistDestroy(TDLoclist* list);
// Not provided (no caller): fatal.
void LoclistCopy();
void LoclistCheck();

// Queries
// Rebuilds the index array and numbers the positions: distance is the
// horizontal length along the list from the first, maxz the largest z.
// The list must hold at least one position.  Returns the index array.
TDItem** LoclistSetDistances(TDLoclist* list);
// Number of positions (0 for null).
int LoclistNumber(const TDLoclist* list);

// Inside tests shared by the transmitter and receiver sets
// Indoors: 1 when the position lies below the highest object and inside
// exactly one flattop (a room), else 0.
int ApositionIndoor(const TDAposition* pos, const TDCity* city);
// Outdoors: traces straight up (no length limit, ray number 1) through the
// city's scene; 1 when blocked.  The distance to the first object met (or
// the ray length) goes to *distance when it is not null.
int ApositionBlockedAbove(const TDAposition* pos, const TDCity* city, double* distance);

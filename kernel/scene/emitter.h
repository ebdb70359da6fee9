// Transmitter set of a run (`emitter`): built from the settings record one
// transmitter at a time, iterated by the search through copies, tested once
// per run for transmitters inside objects, destroyed at the end of the run.
#pragma once
#include "kernel/scene/loclist.h"

struct TDBarray;
struct TDCity;
struct TDIgloo;

enum EmitterKind : int {
  EMITTER_NONE = 0,
  EMITTER_LOCLIST = 1,
  EMITTER_SATELLITE = 2,
  EMITTER_IGLOO = 3,
};

struct TDEmitter {
  double theta;      // satellite elevation, degrees
  double phi;        // satellite azimuth, degrees
  double distance;   // satellite distance
  int kind;          // EmitterKind
  int ninside;       // transmitters marked by the inside test
  TDBarray* insidebits;  // null until an inside test ran
  TDLoclist* loclist;    // kind 1
  TDIgloo* igloo;        // kind 3
};

extern TDEmitter* emitter;

// Lifecycle
TDEmitter* EmitterCreate();
// Releases list, sky dome and inside bits and restores the defaults.
void EmitterClear(TDEmitter* set);
TDEmitter* EmitterDestroy(TDEmitter* set);
void EmitterDestroyAtExit();
// Kind 1 with this list (now owned by the set), iterator on its first item.
void EmitterLoclist(TDEmitter* set, TDLoclist* list);
// Adds the transmitter at the first input point of uidata, at txheight, with
// a new transmitting antenna from the settings block.  append 0 makes a new
// `emitter` (the caller destroyed the old one); 1 extends it.  No input
// point, or append without a set, is a fatal internal error.
void EmitterSet(int append);
// Satellite set (kind 2), angles clamped to 0..90 and 0..360.  Not used.
void EmitterSatellite(TDEmitter* set);

// Queries
int EmitterNumber(const TDEmitter* set);
double EmitterMaxHeight(const TDEmitter* set);
// Copies transmitter `index` into the caller's record (a copy: it does not
// own the antenna).  An index outside the list is a fatal internal error.
void EmitterIndex(TDEmitter* set, int index, TDAposition* pos);
// The stored position itself (owned by the set).
TDAposition* EmitterAposition(TDEmitter* set, int index);

// Iteration
// Hand out copies with `inside` from the inside bits.  EmitterNext returns
// null after the last transmitter and rewinds, so EmitterFirst starts anew.
TDAposition* EmitterFirst(TDEmitter* set, TDAposition* pos);
TDAposition* EmitterNext(TDEmitter* set, TDAposition* pos);

// Inside tests (the answer is kept for the set's lifetime)
// Indoors: a transmitter not inside exactly one flattop, or not below the
// highest object, is marked.  Returns the number marked.
int EmitterInsideIndoor(TDEmitter* set, const TDCity* city);
// Outdoors: a transmitter whose ray straight up is blocked is marked.
int EmitterInsideOutside(TDEmitter* set, const TDCity* city);

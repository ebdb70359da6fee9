/*
 * Keeps a run's transmitters in the global `emitter` and hands them to the search one at a time.
 * EmitterSet fills a position from uidata and appends it to the set's location list; EmitterFirst
 * and EmitterNext walk that list with an iterator stored in the list itself, so one walk can be
 * under way at a time. MarkInside notes its results in a bit array that the walk copies into each
 * record, so an inside test has to run before the walk that is to see its marks.
 */
#include "kernel/scene/emitter.h"

#include <cfloat>
#include <cstring>

#include "kernel/base/command.h"
#include "kernel/base/barray.h"
#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/igloo.h"
#include "kernel/scene/ui.h"

TDEmitter* emitter = nullptr;

namespace {
// EmitterClear keeps using the set after this, so each field is overwritten with its destroy
// call's result; MarkInside takes a non-null insidebits for a finished test.
void Release(TDEmitter* s) {
  s->loclist = LoclistDestroy(s->loclist);
  s->igloo = IglooDestroy(s->igloo);
  s->insidebits = BarrayDestroy(s->insidebits);
}

// Leaves the three pointers alone, so it has to follow a memset or Release.
void SetDefaults(TDEmitter* s) {
  s->theta = 90.0;
  s->phi = 30.0;
  s->distance = 50.0;
  s->kind = EMITTER_NONE;
  s->ninside = 0;
}

// Copy of the iterator's current position, marked from the inside bits.
TDAposition* HandOut(const TDEmitter* s, TDAposition* pos) {
  const TDLoclist* l = s->loclist;
  ApositionCopy(static_cast<const TDAposition*>(l->iter->data), pos);
  pos->inside = BarrayGet(s->insidebits, l->iterindex);
  return pos;
}
}  // namespace

TDEmitter* EmitterCreate() {
  TDEmitter* s = ZuNew<TDEmitter>();
  std::memset(s, 0, sizeof *s);
  SetDefaults(s);
  return s;
}

void EmitterClear(TDEmitter* s) {
  Release(s);
  SetDefaults(s);
}

TDEmitter* EmitterDestroy(TDEmitter* s) {
  if (!s) return nullptr;
  Release(s);
  ZuDelete(s);
  return nullptr;
}

void EmitterDestroyAtExit() { emitter = EmitterDestroy(emitter); }

void EmitterLoclist(TDEmitter* s, TDLoclist* l) {
  s->kind = EMITTER_LOCLIST;
  s->loclist = l;
  l->iter = l->list->first;
  l->iterindex = 0;
  LoclistSetDistances(l);
}

void EmitterSet(int append) {
  if (uidata.ninpoints < 1 || !uidata.inpoints)
    ZuErrorHandler(ERR_FATAL, "in EmitterSet(): no input point?");
  if (append && (!emitter || !emitter->loclist))
    ZuErrorHandler(ERR_FATAL, "in EmitterSet(): no set to extend?");
  // the set holds every record from its making on: a set that cannot be
  // made whole (the command failed, kernel/base/command.h) goes whole with
  // the global
  TDLoclist* l;
  if (!append) {
    emitter = EmitterCreate();
    l = emitter->loclist = LoclistCreate();
  } else {
    l = emitter->loclist;
  }
  TDAposition* p = ApositionCreate();
  {
    // Until the append below no list owns p, so a command that fails in this block has to free it
    // here. The block ends before the append, so p never has two owners.
    CommandRelease drop([p] { ApositionDestroy(p); });
    p->x = uidata.inpoints[0];
    p->y = uidata.inpoints[1];
    p->z = uidata.txheight;
    p->antenna = AntennaCreate(ANTENNA_TRANSMITTING);
    AntennaSet(p->antenna);
  }
  ListAppendData(l->list, p);
  if (!append)
    EmitterLoclist(emitter, l);
  else
    LoclistSetDistances(l);
}

void EmitterSatellite(TDEmitter* s) {
  s->kind = EMITTER_SATELLITE;
  // Angles are cut off, not wrapped: a phi of 370 becomes 360, not 10.
  if (s->theta < 0.0) s->theta = 0.0;
  if (s->theta > 90.0) s->theta = 90.0;
  if (s->phi < 0.0) s->phi = 0.0;
  if (s->phi > 360.0) s->phi = 360.0;
}

int EmitterNumber(const TDEmitter* s) {
  switch (s->kind) {
    case EMITTER_NONE: return 0;
    case EMITTER_LOCLIST: return LoclistNumber(s->loclist);
    case EMITTER_SATELLITE: return 1;
    case EMITTER_IGLOO: return s->igloo ? s->igloo->ndirections : 0;
    default: ZuErrorHandler(ERR_FATAL, "in EmitterNumber(): type?");
  }
  return 0;
}

// An empty list answers -DBL_MAX, so it never raises a maximum; satellite and igloo answer
// DBL_MAX, which no finite height exceeds. EMITTER_NONE is fatal here, though EmitterNumber
// answers 0 for it.
double EmitterMaxHeight(const TDEmitter* s) {
  switch (s->kind) {
    case EMITTER_LOCLIST:
      return LoclistNumber(s->loclist) > 0 ? s->loclist->maxz : -DBL_MAX;
    case EMITTER_SATELLITE:
    case EMITTER_IGLOO:
      return DBL_MAX;
    default: ZuErrorHandler(ERR_FATAL, "in EmitterMaxHeight(): type?");
  }
  return 0.0;
}

TDAposition* EmitterFirst(TDEmitter* s, TDAposition* pos) {
  if (s->kind == EMITTER_NONE) return nullptr;
  if (s->kind != EMITTER_LOCLIST) ZuErrorHandler(ERR_FATAL, "in EmitterFirst(): type?");
  TDLoclist* l = s->loclist;
  if (!l || !l->list->first) return nullptr;
  l->iter = l->list->first;
  l->iterindex = 0;
  return HandOut(s, pos);
}

TDAposition* EmitterNext(TDEmitter* s, TDAposition* pos) {
  if (s->kind != EMITTER_LOCLIST) ZuErrorHandler(ERR_FATAL, "in EmitterNext(): type?");
  TDLoclist* l = s->loclist;
  if (l->iter) l->iter = l->iter->succ;
  // With two transmitters the walk gives index 0, index 1, then null. iter stays null after that,
  // so further calls return null until EmitterFirst sets it again.
  if (!l->iter) {
    l->iterindex = 0;
    return nullptr;
  }
  ++l->iterindex;
  return HandOut(s, pos);
}

void EmitterIndex(TDEmitter* s, int index, TDAposition* pos) {
  ApositionCopy(EmitterAposition(s, index), pos);
  pos->inside = BarrayGet(s->insidebits, index);
}

TDAposition* EmitterAposition(TDEmitter* s, int index) {
  if (s->kind != EMITTER_LOCLIST) ZuErrorHandler(ERR_FATAL, "in EmitterIndex(): type?");
  const TDLoclist* l = s->loclist;
  if (!l || index < 0 || index >= l->nindex)
    ZuErrorHandler(ERR_FATAL, "in EmitterIndex(): index %d?", index);
  return static_cast<TDAposition*>(l->items[index]->data);
}

namespace {

// Marks, once per set, every position of a location list for which
// `inside` holds; later calls answer the cached count.
int MarkInside(TDEmitter* s, const TDCity* city, bool (*inside)(const TDAposition*, const TDCity*)) {
  // The array doubles as the done flag for both inside tests: whichever runs first fixes the marks
  // and the count, and the other then returns that count without testing.
  if (s->insidebits) return s->ninside;
  s->insidebits = BarrayCreate(EmitterNumber(s));
  s->ninside = 0;
  if (s->kind != EMITTER_LOCLIST || !s->loclist) return 0;
  for (TDItem* it = s->loclist->list->first; it; it = it->succ) {
    const TDAposition* p = static_cast<const TDAposition*>(it->data);
    if (inside(p, city)) {
      // Written by p->index but read by iterindex in HandOut, so index must equal the item's place
      // in the list.
      BarraySet(s->insidebits, p->index);
      ++s->ninside;
    }
  }
  return s->ninside;
}

}  // namespace

int EmitterInsideIndoor(TDEmitter* s, const TDCity* city) {
  return MarkInside(s, city, [](const TDAposition* p, const TDCity* c) { return !ApositionIndoor(p, c); });
}

int EmitterInsideOutside(TDEmitter* s, const TDCity* city) {
  return MarkInside(s, city, [](const TDAposition* p, const TDCity* c) {
    return ApositionBlockedAbove(p, c, nullptr) != 0;
  });
}

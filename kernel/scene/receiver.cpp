/*
 * Holds a set of receiver positions as a list, a trajectory, a full grid or a masked grid, and
 * hands them out one at a time in a position record supplied by the caller. ReceiverSet builds the
 * set from uidata, and ReceiverFirst and ReceiverNext walk it. The walk's state lives in the set
 * itself, so a nested loop over the same set has to be enclosed in push and pop. A marking pass
 * walks the whole set once and stores a bit per sample, which the skipping iterators then obey
 * until ReceiverClear drops the marks.
 */
#include "kernel/scene/receiver.h"

#include <climits>
#include <cstring>

#include "kernel/base/command.h"
#include "kernel/base/barray.h"
#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/v3.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/ui.h"

TDReceiver* receiver = nullptr;

namespace {
// The one saved iteration state (visibility-graph nesting needs one level).
struct TDReceiverIter {
  const TDReceiver* set;  // the set whose state is held; null when none
  TDItem* iter;
  int iterindex;
  TDItem* node;
  int sample;
  int leg;
  int col, row, gsample;
};
// There is a single slot, so a second push before the pop overwrites the first state.
TDReceiverIter r_hack;

// Region samples outside the mask count as flagged, like marked ones.
int Flagged(const TDReceiver* s, int i) {
  if (BarrayGet(s->insidebits, i)) return 1;
  return s->kind == RECEIVER_REGION && !BarrayGet(s->regionmask, i);
}

TDTraPoint* Point(const TDItem* it) { return static_cast<TDTraPoint*>(it->data); }

// List: whole copy of the current item, sharing the set's antenna.
TDAposition* FillList(const TDReceiver* s, TDAposition* pos) {
  const TDLoclist* l = s->loclist;
  ApositionCopy(static_cast<const TDAposition*>(l->iter->data), pos);
  // The flag is looked up by place in the list and replaces whatever the copied item carried.
  pos->inside = BarrayGet(s->insidebits, l->iterindex);
  return pos;
}

TDAposition* FillTrajectory(const TDReceiver* s, TDAposition* pos) {
  const TDTrajectory* t = s->trajectory;
  const TDTraPoint* p = Point(t->node);
  // The last point has no successor, so the leg computation receives null for its far end.
  const TDTraPoint* q = t->node->succ ? Point(t->node->succ) : nullptr;
  TrajectoryLegPosition(t, p, q, t->leg, &pos->x, &pos->y);
  // The height is that of the leg's starting point; it is not interpolated towards the next one.
  pos->z = p->z;
  // Iteration reports distance 0; ReceiverIndex is the call that works out the distance along the
  // line.
  pos->distance = 0.0;
  pos->index = t->sample;
  pos->inside = BarrayGet(s->insidebits, t->sample);
  return pos;
}

TDAposition* FillGrid(const TDReceiver* s, TDAposition* pos) {
  const TDGrid* g = s->grid;
  // With xmin 0 and dx 10, column 3 lies at x = 30. The sample number runs in step as row * nx +
  // col, which is also the index of the height and of the mark.
  pos->x = g->xmin + g->col * g->dx;
  pos->y = g->ymin + g->row * g->dy;
  pos->z = GridHeight(g, g->sample);
  pos->index = g->sample;
  pos->inside = Flagged(s, g->sample);
  return pos;
}

void Rewind(TDReceiver* s) {
  switch (s->kind) {
    case RECEIVER_LOCLIST:
      if (s->loclist) {
        s->loclist->iter = s->loclist->list->first;
        s->loclist->iterindex = 0;
      }
      break;
    case RECEIVER_TRAJECTORY:
      // Trajectory and grid are used without a null test, so their kinds may be set only once the
      // matching pointer is in place.
      s->trajectory->node = s->trajectory->points->first;
      s->trajectory->sample = 0;
      s->trajectory->leg = 0;
      break;
    case RECEIVER_GRID:
    case RECEIVER_REGION:
      s->grid->col = s->grid->row = s->grid->sample = 0;
      break;
    default:
      break;
  }
}

// Fatal unless the kind is one of the five; kind 0 yields no receiver.
bool Known(const TDReceiver* s, const char* fatal) {
  switch (s->kind) {
    case RECEIVER_NONE: return false;
    case RECEIVER_LOCLIST:
    case RECEIVER_TRAJECTORY:
    case RECEIVER_GRID:
    case RECEIVER_REGION: return true;
    default: ZuErrorHandler(ERR_FATAL, "%s", fatal);
  }
  return false;
}

void DestroyVector(void* v) { ZuDelete(static_cast<TDVector3*>(v)); }
}  // namespace

TDReceiver* ReceiverCreate() {
  TDReceiver* s = ZuNew<TDReceiver>();
  // Zeroing gives kind none and null pointers, so a set that was never filled can still be
  // iterated, which yields nothing, or destroyed.
  std::memset(s, 0, sizeof *s);
  try {
    s->antenna = AntennaCreate(ANTENNA_RECEIVING);
  } catch (...) {
    ZuDelete(s);  // the command failed (kernel/base/command.h)
    throw;
  }
  return s;
}

void ReceiverClear(TDReceiver* s) {
  // The saved state points into what is released here.
  if (r_hack.set == s) r_hack.set = nullptr;
  // All forms are released whatever the kind says, because appending another form can leave an
  // earlier one in the set. The antenna stays, so the set can be filled again.
  s->insidebits = BarrayDestroy(s->insidebits);
  s->regionmask = BarrayDestroy(s->regionmask);
  s->trajectory = TrajectoryDestroy(s->trajectory);
  s->grid = GridDestroy(s->grid);
  s->loclist = LoclistDestroy(s->loclist);
  s->kind = RECEIVER_NONE;
  s->ninside = 0;
}

TDReceiver* ReceiverDestroy(TDReceiver* s) {
  if (!s) return nullptr;
  ReceiverClear(s);
  // List items built by ReceiverSet point at this antenna, so it is released after them.
  AntennaDestroy(s->antenna);
  ZuDelete(s);
  // The null result is meant to be assigned back, as ReceiverDestroyAtExit does, which makes a
  // second call on the same pointer do nothing.
  return nullptr;
}

void ReceiverDestroyAtExit() { receiver = ReceiverDestroy(receiver); }

void ReceiverLoclist(TDReceiver* s, TDLoclist* l) {
  s->kind = RECEIVER_LOCLIST;
  // A list held before is not released here; ReceiverSet passes the set's own list, so nothing is
  // replaced there.
  s->loclist = l;
  l->iter = l->list->first;
  l->iterindex = 0;
  LoclistSetDistances(l);
}

void ReceiverTrajectory(TDReceiver* s, TDTrajectory* t) {
  // A line needs two points to have a leg. The test precedes the release below, so a bad
  // trajectory does not cost the set its old one.
  if (!t->points || t->points->count < 2)
    ZuErrorHandler(ERR_FATAL, "in ReceiverTrajectory(): no line?");
  // The set owns its trajectory from here on. The comparison lets the one already held be passed
  // in again without being freed first.
  if (s->trajectory != t) TrajectoryDestroy(s->trajectory);
  s->kind = RECEIVER_TRAJECTORY;
  s->trajectory = t;
  TrajectorySample(t);
  t->node = t->points->first;
  t->sample = 0;
  t->leg = 0;
}

void ReceiverGrid(TDReceiver* s, TDGrid* g) {
  if (s->grid != g) GridDestroy(s->grid);
  s->kind = RECEIVER_GRID;
  s->grid = g;
  g->col = g->row = g->sample = 0;
}

// With append 0 a new set becomes the global one; otherwise the existing set is extended.
// Appending adds points just to a list, while a new trajectory or grid takes the place of the one
// held.
void ReceiverSet(int append) {
  if (!append) {
    receiver = ReceiverCreate();
    AntennaSet(receiver->antenna);
  } else if (!receiver) {
    ZuErrorHandler(ERR_FATAL, "in ReceiverSet(): no set to extend?");
  }
  TDReceiver* s = receiver;
  switch (uidata.rxkind) {
    case RECEIVER_NONE:
      // A newly created set stays at kind none: the iterators return null for it and
      // ReceiverNumber gives 0.
      return;
    case RECEIVER_LOCLIST: {
      if (!s->loclist) s->loclist = LoclistCreate();
      TDLoclist* l = s->loclist;
      for (int i = 0; uidata.inpoints && i < uidata.ninpoints; ++i) {
        TDAposition* p = ApositionCreate();
        // The input is a flat array of x, y, z triples, so point 2 is read from elements 6, 7 and
        // 8.
        p->x = uidata.inpoints[3 * i];
        p->y = uidata.inpoints[3 * i + 1];
        p->z = uidata.inpoints[3 * i + 2];
        p->distance = 0.0;
        p->copy = 1;
        p->antenna = s->antenna;
        ListAppendData(l->list, p);
      }
      // An empty list has no first position to measure from.
      if (l->list->count < 1) ZuErrorHandler(ERR_FATAL, "in ReceiverSet(): no input points?");
      // A set that is already a list keeps its iterator and just has its distances brought up to
      // date; otherwise the kind is set and the walk starts at the first item.
      if (!append || s->kind != RECEIVER_LOCLIST)
        ReceiverLoclist(s, l);
      else
        LoclistSetDistances(l);
      return;
    }
    case RECEIVER_TRAJECTORY: {
      TDTrajectory* t = TrajectoryCreate();
      TDList* vectors = nullptr;
      {
        // what the trajectory holds goes with it when the command fails
        CommandRelease drop([&] {
          ListDestroy(vectors);
          // Once ReceiverTrajectory has stored t, the set owns it, and releasing it here as well
          // would free it twice.
          if (s->trajectory != t) TrajectoryDestroy(t);
        });
        t->height = uidata.rxheight;
        t->spacing = uidata.spacing;
        vectors = ListCreate1(DestroyVector);
        for (int i = 0; uidata.inpoints && i < uidata.ninpoints; ++i) {
          TDVector3* v = ZuNew<TDVector3>();
          *v = {uidata.inpoints[3 * i], uidata.inpoints[3 * i + 1], uidata.inpoints[3 * i + 2]};
          ListAppendData(vectors, v);
        }
        TrajectoryPolyline(t, vectors);
        ListDestroy(vectors);
        // Cleared so that the release handler does not destroy the list again if
        // ReceiverTrajectory fails.
        vectors = nullptr;
        ReceiverTrajectory(s, t);
      }
      return;
    }
    case RECEIVER_GRID:
    case RECEIVER_REGION: {
      // nx or ny of 1 would divide by zero in the spacing; the sample count
      // must fit the int indices.
      if (uidata.nx < 2 || uidata.ny < 2 || (long long)uidata.nx * uidata.ny > INT_MAX)
        ZuErrorHandler(ERR_FATAL, "in ReceiverSet(): grid of %d x %d samples?", uidata.nx,
                       uidata.ny);
      // The test above bounds the product by INT_MAX, so this int multiplication cannot overflow.
      const int n = uidata.nx * uidata.ny;
      if (uidata.rxkind == RECEIVER_REGION && BarraySize(uidata.regionmask) < n)
        ZuErrorHandler(ERR_FATAL, "in ReceiverSet(): region mask?");
      TDGrid* g = GridCreate();
      g->xmin = uidata.rxxmin;
      g->ymin = uidata.rxymin;
      g->xmax = uidata.rxxmax;
      g->ymax = uidata.rxymax;
      g->height = uidata.rxheight;
      // The heights are shared by pointer, whereas the region mask below is copied, so the array
      // has to stay valid for as long as the grid reads it.
      g->gridheights = uidata.gridheights;
      g->nx = uidata.nx;
      g->ny = uidata.ny;
      // Samples lie on both edges, hence the division by nx - 1: from 0 to 100 with nx 11 the step
      // is 10 and column 10 falls on 100.
      g->dx = (g->xmax - g->xmin) / (g->nx - 1);
      g->dy = (g->ymax - g->ymin) / (g->ny - 1);
      ReceiverGrid(s, g);
      if (uidata.rxkind == RECEIVER_REGION) {
        s->regionmask = BarrayDestroy(s->regionmask);
        s->regionmask = BarrayCopy(uidata.regionmask);
        // ReceiverGrid has just set the plain grid kind, so the region kind must be set after it,
        // and after the mask that Flagged reads for a region.
        s->kind = RECEIVER_REGION;
      }
      return;
    }
    default:
      ZuErrorHandler(ERR_FATAL, "in ReceiverSet(): type?");
  }
}

int ReceiverNumber(const TDReceiver* s) {
  switch (s->kind) {
    case RECEIVER_NONE: return 0;
    case RECEIVER_LOCLIST: return LoclistNumber(s->loclist);
    case RECEIVER_TRAJECTORY: return s->trajectory->nsamples;
    case RECEIVER_GRID:
    // A region counts its whole rectangle, masked-out samples included, so that sample numbers fit
    // the mask and the marks: 4 by 3 gives 12 however few samples lie in the region.
    case RECEIVER_REGION: return s->grid->nx * s->grid->ny;
    default: ZuErrorHandler(ERR_FATAL, "in ReceiverNumber(): type");
  }
  return 0;
}

double ReceiverMaxHeight(const TDReceiver* s) {
  switch (s->kind) {
    case RECEIVER_LOCLIST: return s->loclist ? s->loclist->maxz : -1.0;
    case RECEIVER_TRAJECTORY: return s->trajectory->height;
    case RECEIVER_GRID:
    case RECEIVER_REGION: {
      const TDGrid* g = s->grid;
      // With an array of heights the common height is ignored and the largest entry is sought. For
      // a region this includes samples outside the mask, so the result can exceed the height of
      // the receivers actually searched.
      if (!g->gridheights) return g->height;
      double m = g->gridheights[0];
      for (int i = 1; i < g->nx * g->ny; ++i)
        if (g->gridheights[i] > m) m = g->gridheights[i];
      return m;
    }
    default: ZuErrorHandler(ERR_FATAL, "in ReceiverMaxHeight(): type?");
  }
  return 0.0;
}

// The first call rewinds the set, so an iteration left unfinished does not
// shift the next one; nested iterations still need push and pop.
TDAposition* ReceiverFirst(TDReceiver* s, TDAposition* pos) {
  if (!Known(s, "in ReceiverFirst(): type?")) return nullptr;
  Rewind(s);
  switch (s->kind) {
    case RECEIVER_LOCLIST:
      if (!s->loclist || !s->loclist->iter) return nullptr;
      return FillList(s, pos);
    case RECEIVER_TRAJECTORY:
      return FillTrajectory(s, pos);
    default:
      // Samples outside a region's mask are returned too, with the inside flag set; a caller that
      // does not want them uses ReceiverFirstIn and ReceiverNextIn.
      return FillGrid(s, pos);
  }
}

// Callers must stop at the first null. A finished list keeps returning null, but a trajectory or
// grid has been rewound by then, so a further call would deliver sample 1.
TDAposition* ReceiverNext(TDReceiver* s, TDAposition* pos) {
  if (!Known(s, "in ReceiverNext(): type?")) return nullptr;
  switch (s->kind) {
    case RECEIVER_LOCLIST: {
      TDLoclist* l = s->loclist;
      if (!l || !l->iter) return nullptr;
      l->iter = l->iter->succ;
      if (!l->iter) {
        l->iterindex = 0;
        return nullptr;
      }
      ++l->iterindex;
      return FillList(s, pos);
    }
    case RECEIVER_TRAJECTORY: {
      TDTrajectory* t = s->trajectory;
      // The total is tested before the node moves, so the walk ends without stepping past the last
      // point.
      if (++t->sample >= t->nsamples) {
        Rewind(s);
        return nullptr;
      }
      // Each point owns nleg samples. With counts 3 and 2, samples 0 to 2 are legs 0 to 2 of the
      // first point, and sample 3 is leg 0 of the second.
      if (++t->leg >= Point(t->node)->nleg) {
        t->leg = 0;
        t->node = t->node->succ;
      }
      return FillTrajectory(s, pos);
    }
    default: {
      TDGrid* g = s->grid;
      ++g->sample;
      // Columns run fastest: with nx 4, sample 3 at column 3 of row 0 is followed by sample 4 at
      // column 0 of row 1. ReceiverIndex relies on the same order.
      if (++g->col >= g->nx) {
        g->col = 0;
        ++g->row;
      }
      if (g->row >= g->ny) {
        Rewind(s);
        return nullptr;
      }
      return FillGrid(s, pos);
    }
  }
}

// A marked receiver is passed over by both skipping iterators, the first
// one included: a receiver inside a building is never searched.
TDAposition* ReceiverFirstIn(TDReceiver* s, TDAposition* pos) {
  if (!Known(s, "in ReceiverFirstIn(): type?")) return nullptr;
  // FillGrid flags samples outside a region's mask, so this loop drops them as well. The result is
  // null when every sample is flagged.
  TDAposition* p = ReceiverFirst(s, pos);
  while (p && p->inside) p = ReceiverNext(s, pos);
  return p;
}

TDAposition* ReceiverNextIn(TDReceiver* s, TDAposition* pos) {
  if (!Known(s, "in ReceiverNextIn(): type?")) return nullptr;
  TDAposition* p = ReceiverNext(s, pos);
  while (p && p->inside) p = ReceiverNext(s, pos);
  return p;
}

void ReceiverPushIterator(TDReceiver* s) {
  if (!Known(s, "in ReceiverPushIterator(): type?")) return;
  r_hack.set = s;
  // Each form present is saved, not just the one the kind names, since a set can hold several
  // after appending.
  if (s->loclist) {
    r_hack.iter = s->loclist->iter;
    r_hack.iterindex = s->loclist->iterindex;
  }
  if (s->trajectory) {
    r_hack.node = s->trajectory->node;
    r_hack.sample = s->trajectory->sample;
    r_hack.leg = s->trajectory->leg;
  }
  if (s->grid) {
    r_hack.col = s->grid->col;
    r_hack.row = s->grid->row;
    r_hack.gsample = s->grid->sample;
  }
  Rewind(s);
}

void ReceiverPopIterator(TDReceiver* s) {
  if (!Known(s, "in ReceiverPopIterator(): type?")) return;
  // Restoring a state saved from another set, or from none, would leave
  // the iterators on foreign or released items.
  if (r_hack.set != s) ZuErrorHandler(ERR_FATAL, "in ReceiverPopIterator(): nothing pushed?");
  if (s->loclist) {
    // What comes back is a pointer to a list item, so the items must not be released between push
    // and pop.
    s->loclist->iter = r_hack.iter;
    s->loclist->iterindex = r_hack.iterindex;
  }
  if (s->trajectory) {
    s->trajectory->node = r_hack.node;
    s->trajectory->sample = r_hack.sample;
    s->trajectory->leg = r_hack.leg;
  }
  if (s->grid) {
    s->grid->col = r_hack.col;
    s->grid->row = r_hack.row;
    s->grid->sample = r_hack.gsample;
  }
}

// Fetches one sample by number without moving the set's iterator, so it can be called in the
// middle of a loop.
void ReceiverIndex(TDReceiver* s, int i, TDAposition* pos) {
  // Known returns false for kind none, which is therefore fatal here, while the iterators just
  // return null.
  if (!Known(s, "in ReceiverIndex(): type?")) ZuErrorHandler(ERR_FATAL, "in ReceiverIndex(): type?");
  if ((i < 0 || i >= ReceiverNumber(s)) &&
      !(s->kind == RECEIVER_LOCLIST && LoclistNumber(s->loclist) == 1))
    ZuErrorHandler(ERR_FATAL, "in ReceiverIndex(): index %d?", i);
  switch (s->kind) {
    case RECEIVER_LOCLIST: {
      const TDLoclist* l = s->loclist;
      // A list of one position answers for any index: i = 5 yields item 0, yet the index reported
      // below is 5.
      const TDItem* it = l->nindex == 1 ? l->items[0] : l->items[i];
      ApositionCopy(static_cast<const TDAposition*>(it->data), pos);
      break;
    }
    case RECEIVER_TRAJECTORY: {
      const TDTrajectory* t = s->trajectory;
      const TDItem* it = t->points->first;
      // The final sample is read from the end point itself, not computed from the spacing, so it
      // lies exactly on the end of the line.
      if (i == t->nsamples - 1) {
        const TDTraPoint* last = Point(t->points->last);
        pos->x = last->x;
        pos->y = last->y;
        pos->z = last->z;
        pos->distance = last->distance;
        break;
      }
      int first = 0;
      // Finds the point that owns sample i. With counts 3 and 4, i = 4 moves first to 3 and stops
      // at the second point, leg 1; if that point is at distance 25 and the spacing is 10, the
      // sample is at 35.
      while (i >= first + Point(it)->nleg) {
        first += Point(it)->nleg;
        it = it->succ;
      }
      const TDTraPoint* p = Point(it);
      const TDTraPoint* q = it->succ ? Point(it->succ) : nullptr;
      TrajectoryLegPosition(t, p, q, i - first, &pos->x, &pos->y);
      pos->z = p->z;
      pos->distance = p->distance + (i - first) * t->spacing;
      break;
    }
    case RECEIVER_GRID:
    case RECEIVER_REGION: {
      const TDGrid* g = s->grid;
      // Outside the mask pos is left wholly unchanged, index and flag included, so the caller must
      // not take its old contents for sample i.
      if (s->kind == RECEIVER_REGION && !BarrayGet(s->regionmask, i)) return;
      // With nx 4, sample 7 is column 3 of row 1.
      pos->x = g->xmin + (i % g->nx) * g->dx;
      pos->y = g->ymin + (i / g->nx) * g->dy;
      pos->z = GridHeight(g, i);
      break;
    }
    default:
      ZuErrorHandler(ERR_FATAL, "in ReceiverIndex(): type?");
  }
  // The plain mark is enough here, because a region sample outside the mask has already returned.
  pos->inside = BarrayGet(s->insidebits, i);
  pos->index = i;
}

namespace {

// Marks, once per set, every sample for which `inside` holds; later calls
// answer the cached count.  Samples marked already are passed over.
int MarkInside(TDReceiver* s, const TDCity* city, bool (*inside)(const TDAposition*, const TDCity*)) {
  // The cache does not record which test filled it: of the two public marking calls, the first one
  // made on a set decides the marks and the count until ReceiverClear. The pointer is tested, not
  // the count, so a result of 0 is kept as well.
  if (s->insidebits) return s->ninside;
  s->insidebits = BarrayCreate(ReceiverNumber(s));
  s->ninside = 0;
  TDAposition pos;
  // The fill functions for trajectories and grids set only some of the fields, so the rest must
  // start from a known value.
  std::memset(&pos, 0, sizeof pos);
  // This uses the set's own iterator and loses any walk in progress, so a first marking call
  // inside a loop over the same set needs push and pop.
  for (TDAposition* p = ReceiverFirst(s, &pos); p; p = ReceiverNext(s, &pos)) {
    // In a region this also passes over samples outside the mask, so they are not included in
    // ninside.
    if (p->inside) continue;
    if (inside(p, city)) {
      BarraySet(s->insidebits, p->index);
      ++s->ninside;
    }
  }
  return s->ninside;
}

}  // namespace

int ReceiverInsideIndoor(TDReceiver* s, const TDCity* city) {
  // The test is negated: for an indoor run the receivers to be skipped are those that are not
  // indoors.
  return MarkInside(s, city, [](const TDAposition* p, const TDCity* c) { return !ApositionIndoor(p, c); });
}

int ReceiverInsideOutside(TDReceiver* s, const TDCity* city) {
  return MarkInside(s, city, [](const TDAposition* p, const TDCity* c) {
    double hit = 0.0;
    // An obstacle counts only when it is higher than the receiver: a hit at 20 marks a receiver at
    // 1.5, but not one at 25.
    return ApositionBlockedAbove(p, c, &hit) && hit > p->z;
  });
}

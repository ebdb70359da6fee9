// Plane traversal over the sorted bounding planes of a universe.
//
// Design note: every object has two planes per axis; one byte per object
// holds, per axis, whether the ray position is outside the object's extent,
// so a plane crossing is one bit flip and an object is tested only when its
// byte turns 0 (the ray enters its box).  Boxes enclose their objects
// (widened by 1e-7), so an object is always tested before the ray can meet
// it.  Per ray the state at the origin costs a binary search per axis and
// a flip per entry of the smaller half; rays from one point (a transmitter,
// a hit point) reuse it through a small per-scene cache of start cells.
// Nothing is allocated per plane crossing; byte blocks of universes up to
// 32 objects and active-list nodes are recycled through free lists.
#include "kernel/scene/engine/plane.h"

#include <cmath>
#include <cstring>

#include "kernel/base/zumem.h"
#include "kernel/scene/engine/ctrl.h"
#include "kernel/scene/engine/int.h"
#include "kernel/scene/engine/pint.h"
#include "kernel/scene/engine/subdiv.h"

// Universes of up to kSmallBytes objects take their bytes from fixed
// blocks of that size; larger ones get arrays of their own.
constexpr int kSmallBytes = 32;
// A byte with every axis bit set: outside the object's extent on x, y and z.
constexpr unsigned char kOutsideAllAxes = 1 | 2 | 4;
// Universes with fewer objects find their start state by a linear scan,
// larger ones by a binary search per axis.
constexpr int kLinearScanBelow = 12;

static void* gbg_bits = nullptr;      // free small blocks, linked through the first word
static TDActive* gbg_active = nullptr;  // free active nodes, linked through prev

void InitPlaneTraversal() {
  gbg_bits = nullptr;
  gbg_active = nullptr;
}

void ReleasePlaneTraversal() {
  while (gbg_bits) {
    void* next = *static_cast<void**>(gbg_bits);
    ZuMemFree(gbg_bits, kSmallBytes);
    gbg_bits = next;
  }
  while (gbg_active) {
    TDActive* next = gbg_active->prev;
    ZuDelete(gbg_active);
    gbg_active = next;
  }
}

static int ByteCount(int n) { return (n + 3) & ~3; }

static unsigned char* TakeBits(int n, int* nbytes) {
  if (n <= kSmallBytes) {
    *nbytes = 0;
    void* b = gbg_bits;
    if (b) {
      gbg_bits = *static_cast<void**>(b);
      return static_cast<unsigned char*>(b);
    }
    return static_cast<unsigned char*>(ZuMemAlloc(kSmallBytes));
  }
  *nbytes = ByteCount(n);
  return static_cast<unsigned char*>(ZuMemAlloc(*nbytes));
}

static void GiveBits(unsigned char* b, int nbytes) {
  if (!b) return;
  if (nbytes == 0) {
    *reinterpret_cast<void**>(b) = gbg_bits;
    gbg_bits = b;
  } else {
    ZuMemFree(b, nbytes);
  }
}

static TDActive* TakeActive() {
  TDActive* a = gbg_active;
  if (a) gbg_active = a->prev;
  else a = ZuNew<TDActive>();
  return a;
}

static void GiveActive(TDActive* a) {
  a->prev = gbg_active;
  gbg_active = a;
}

void ToggleActiveZ(unsigned char* bits, TDStartState* st, TDPlaneEntry* e) {
  unsigned char b = bits[e->id] ^= 4;
  if (b == 0) {
    TDActive* a = TakeActive();
    a->obj = e->obj;
    a->next = nullptr;
    a->prev = st->last;
    if (st->last) st->last->next = a;
    else st->first = a;
    st->last = a;
  } else if (b == 4) {
    for (TDActive* a = st->first; a; a = a->next) {
      if (a->obj != e->obj) continue;
      if (a->prev) a->prev->next = a->next;
      else st->first = a->next;
      if (a->next) a->next->prev = a->prev;
      else st->last = a->prev;
      GiveActive(a);
      break;
    }
  }
}

static void StartBits(TDUnivers* u, TDStartState* st) {
  st->bits = TakeBits(u->n, &st->nbytes);
  memset(st->bits, kOutsideAllAxes, u->n > kSmallBytes ? st->nbytes : kSmallBytes);
  st->first = st->last = nullptr;
}

// An origin at or beyond the last entry of an axis passes both entries of
// every object: the flips cancel, so the scan is skipped.
static inline bool PastAll(const TDUnivers* u, const TDPlaneEntry* a, double c) {
  return u->planes > 0 && a[u->planes - 1].pos <= c;
}

void CalcListLin(TDUnivers* u, TDStartState* st, TDRNode* r) {
  StartBits(u, st);
  unsigned char* bits = st->bits;
  TDPlaneEntry* e = u->xplanes;
  if (PastAll(u, e, r->o.x)) e += u->planes;
  for (; e->obj && e->pos <= r->o.x; ++e) bits[e->id] ^= 1;
  st->cur[0] = e;
  e = u->yplanes;
  if (PastAll(u, e, r->o.y)) e += u->planes;
  for (; e->obj && e->pos <= r->o.y; ++e) bits[e->id] ^= 2;
  st->cur[1] = e;
  e = u->zplanes;
  if (PastAll(u, e, r->o.z)) e += u->planes;
  for (; e->obj && e->pos <= r->o.z; ++e) ToggleActiveZ(bits, st, e);
  st->cur[2] = e;
}

// Index of the first entry whose position exceeds c (0 to 2n).
static int FirstAbove(const TDPlaneEntry* a, int planes, double c) {
  int lo = 0, hi = planes + 1;
  while (hi - lo != 1) {
    int mid = (lo + hi) / 2;
    if (c < a[mid - 1].pos) hi = mid;
    else lo = mid;
  }
  return lo;
}

void CalcListBin(TDUnivers* u, TDStartState* st, TDRNode* r) {
  StartBits(u, st);
  unsigned char* bits = st->bits;
  const int n = u->n, planes = u->planes;
  TDPlaneEntry* arr[3] = {u->xplanes, u->yplanes, u->zplanes};
  const double c[3] = {r->o.x, r->o.y, r->o.z};
  for (int ax = 0; ax < 3; ++ax) {
    TDPlaneEntry* a = arr[ax];
    int lo = FirstAbove(a, planes, c[ax]);
    st->cur[ax] = a + lo;
    const unsigned char bit = static_cast<unsigned char>(1 << ax);
    if (lo > n) {
      for (int i = planes - 1; i >= lo; --i) {
        if (ax == 2) ToggleActiveZ(bits, st, a + i);
        else bits[a[i].id] ^= bit;
      }
    } else {
      for (int i = 0; i < lo; ++i) {
        if (ax == 2) ToggleActiveZ(bits, st, a + i);
        else bits[a[i].id] ^= bit;
      }
    }
  }
}

static int CacheSize() { return control_rayo ? control_rayo->cachesize : 2; }

static void DropSavedActive(TDStartCell* c) {
  for (TDActive* a = c->afirst; a;) {
    TDActive* nx = a->prev;
    GiveActive(a);
    a = nx;
  }
  c->afirst = c->alast = nullptr;
}

static void MoveToFront(TDMacro* m, TDStartCell* c) {
  if (m->first == c) return;
  // unlink
  if (c->prev) c->prev->next = c->next;
  if (c->next) c->next->prev = c->prev;
  else m->last = c->prev;
  // put in front
  c->prev = nullptr;
  c->next = m->first;
  if (m->first) m->first->prev = c;
  m->first = c;
  if (!m->last) m->last = c;
}

// The cache changes only when all a cell needs is at hand: a refusal
// (kernel/base/command.h) leaves every cell as it was.
unsigned char* CacheList(TDMacro* m, TDStartState* st) {
  TDUnivers* u = m->head;
  // the copy of the active list, first to last through prev
  TDActive* afirst = nullptr;
  TDActive* tail = nullptr;
  auto drop_copy = [&] {
    for (TDActive* a = afirst; a;) {
      TDActive* nx = a->prev;
      GiveActive(a);
      a = nx;
    }
  };
  TDStartCell* c;
  try {
    for (TDActive* a = st->first; a; a = a->next) {
      TDActive* s = TakeActive();
      s->obj = a->obj;
      s->prev = nullptr;
      s->next = nullptr;
      if (tail) tail->prev = s;
      else afirst = s;
      tail = s;
    }
    if (m->cells >= CacheSize() && m->last) {
      c = m->last;
      MoveToFront(m, c);
      DropSavedActive(c);
    } else {
      int nbytes = 0;
      unsigned char* bits = TakeBits(u->n, &nbytes);
      try {
        c = ZuNew<TDStartCell>();
      } catch (...) {
        GiveBits(bits, nbytes);
        throw;
      }
      *c = TDStartCell{};
      c->next = m->first;
      if (m->first) m->first->prev = c;
      m->first = c;
      if (!m->last) m->last = c;
      m->cells++;
      c->bits = bits;
      c->nbytes = nbytes;
    }
  } catch (...) {
    drop_copy();
    throw;
  }
  for (int ax = 0; ax < 3; ++ax) {
    c->cur[ax] = st->cur[ax];
    c->box[2 * ax] = st->cur[ax]->pos;
    c->box[2 * ax + 1] = st->cur[ax][-1].pos;
  }
  memcpy(c->bits, st->bits, ByteCount(u->n));
  c->afirst = afirst;
  c->alast = tail;
  return st->bits;
}

unsigned char* RestoreList(TDMacro* m, TDStartState* st, TDStartCell* c) {
  TDUnivers* u = m->head;
  st->bits = TakeBits(u->n, &st->nbytes);
  memcpy(st->bits, c->bits, ByteCount(u->n));
  st->first = st->last = nullptr;
  for (TDActive* s = c->afirst; s; s = s->prev) {
    TDActive* a = TakeActive();
    a->obj = s->obj;
    a->next = nullptr;
    a->prev = st->last;
    if (st->last) st->last->next = a;
    else st->first = a;
    st->last = a;
  }
  for (int ax = 0; ax < 3; ++ax) st->cur[ax] = c->cur[ax];
  MoveToFront(m, c);
  return st->bits;
}

void ReleaseCells(TDMacro* m) {
  for (TDStartCell* c = m->first; c;) {
    TDStartCell* nx = c->next;
    DropSavedActive(c);
    GiveBits(c->bits, c->nbytes);
    ZuDelete(c);
    c = nx;
  }
  m->first = m->last = nullptr;
  m->cells = 0;
}

// The start state of a ray in a scene, from the cache or computed; the
// scene's deferred planes are built first.
static void EndState(TDStartState* st);

// A state that cannot be made whole (the command failed,
// kernel/base/command.h) gives back what it took.
static void StartState(TDMacro* m, TDRNode* r, TDStartState* st) {
  st->bits = nullptr;
  st->nbytes = 0;
  st->first = st->last = nullptr;
  try {
    if (m->flags & MACRO_PLANES_DEFERRED) BuildDeferredPlanes(m);
    for (TDStartCell* c = m->first; c; c = c->next) {
      if (c->box[1] <= r->o.x && r->o.x <= c->box[0] && c->box[3] <= r->o.y && r->o.y <= c->box[2] &&
          c->box[5] <= r->o.z && r->o.z <= c->box[4]) {
        RestoreList(m, st, c);
        return;
      }
    }
    TDUnivers* u = m->head;
    if (u->n < kLinearScanBelow) CalcListLin(u, st, r);
    else CalcListBin(u, st, r);
    if (CacheSize() > 0) CacheList(m, st);
  } catch (...) {
    EndState(st);
    throw;
  }
}

static void EndState(TDStartState* st) {
  GiveBits(st->bits, st->nbytes);
  st->bits = nullptr;
  for (TDActive* a = st->first; a;) {
    TDActive* nx = a->next;
    GiveActive(a);
    a = nx;
  }
  st->first = st->last = nullptr;
}

static inline int AxisAfter(int crossed, const double* t) {
  const double tx = t[0], ty = t[1], tz = t[2];
  switch (crossed) {
    case 0:
      if (ty < tz) return ty <= tx ? 1 : 0;
      return tx <= tz ? 0 : 2;
    case 1:
      if (tx < tz) return tx <= ty ? 0 : 1;
      return tz < ty ? 2 : 1;
    default:
      if (tx < ty) return tx <= tz ? 0 : 2;
      return tz <= ty ? 2 : 1;
  }
}

// The walk shared by both traversals; Fresnel selects the tests, the first
// choice of axis and a fixed limit.
template <bool Fresnel>
static int Walk(TDMacro* m, TDHNode* h, TDRNode* r) {
  TDStartState st;
  StartState(m, r, &st);
  unsigned char* bits = st.bits;
  int result = 0;
  try {
    // test the active objects
    for (TDActive* a = st.first; a; a = a->next) {
      TDObject* o = a->obj;
      if (Fresnel) result |= PInterSect[o->kind](h, r, o);
      else InterSect[o->kind](h, r, o);
    }
    double limit = r->length;
    // candidates
    TDPlaneEntry* c[3];
    double t[3];
    for (int ax = 0; ax < 3; ++ax) {
      if (r->step[ax] == 0) {
        c[ax] = nullptr;
        t[ax] = HUGE_VAL;
        continue;
      }
      c[ax] = r->step[ax] > 0 ? st.cur[ax] : st.cur[ax] - 1;
      if (!c[ax]->obj) goto done;
      t[ax] = c[ax]->pos * r->inv[ax] - r->oinv[ax];
    }
    {
      int ax;
      if (Fresnel) {
        if (t[1] < t[2]) ax = t[1] <= t[0] ? 1 : 0;
        else ax = t[2] <= t[0] ? 2 : 0;
      } else {
        if (t[2] <= t[1]) ax = t[2] < t[0] ? 2 : 0;
        else ax = t[0] < t[1] ? 0 : 1;
      }
      for (;;) {
        // cross the next plane; an axis without candidate (zero direction
        // component) is chosen only when every axis lacks one, as for a zero
        // direction, and is never crossed even under a NaN limit
        if (!c[ax] || limit <= t[ax]) break;
        TDPlaneEntry* e = c[ax];
        if ((bits[e->id] ^= static_cast<unsigned char>(1 << ax)) == 0) {
          // entered a box
          TDObject* o = e->obj;
          if (Fresnel) {
            result |= PInterSect[o->kind](h, r, o);
          } else {
            int hit = InterSect[o->kind](h, r, o);
            if (hit && r->mode == RMODE_ANY) break;
            limit = r->length;
          }
        }
        // step on
        e += r->step[ax];
        if (!e->obj) break;
        c[ax] = e;
        t[ax] = e->pos * r->inv[ax] - r->oinv[ax];
        ax = AxisAfter(ax, t);
      }
    }
  done:;
  } catch (...) {
    EndState(&st);  // the command failed in a sub-scene: the start state goes back
    throw;
  }
  EndState(&st);
  return result;
}

static int CountInside(TDObject* o, TDRNode* r) {
  if (o->kind == KIND_MACRO) return o->raymark >= ray_number ? 0 : PlaneInsideCount(static_cast<TDMacro*>(o->record), r);
  if (o->kind == KIND_OBJLIST) {
    int n = 0;
    for (TDObjNode* e = static_cast<TDObjNode*>(o->record); e; e = e->next) n += CountInside(e->obj, r);
    return n;
  }
  return InsideVolume(o, r);
}

int PlaneInsideCount(TDMacro* m, TDRNode* r) {
  TDStartState st;
  StartState(m, r, &st);
  int n = 0;
  try {
    for (TDActive* a = st.first; a; a = a->next) n += CountInside(a->obj, r);
  } catch (...) {
    EndState(&st);
    throw;
  }
  EndState(&st);
  return n;
}

void PlaneTraversal(TDMacro* m, TDHNode* h, TDRNode* r) { Walk<false>(m, h, r); }

int PPlaneTraversal(TDMacro* m, TDHNode* h, TDRNode* r) { return Walk<true>(m, h, r); }

// Scenes, universes and their plane arrays.
#include "kernel/scene/engine/uni.h"

#include <cmath>
#include <initializer_list>

#include "kernel/base/command.h"
#include "kernel/base/err.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/engine/bv.h"
#include "kernel/scene/engine/bvh.h"
#include "kernel/scene/engine/plane.h"
#include "kernel/scene/engine/sort.h"

// Builds and releases scenes, each a chain of universes that own their objects and plane arrays.
// Objects are inserted first, each taking the running count as its id, since the plane arrays are
// sized from that count and hold copies of the boxes and ids. The arrays are taken together before
// a universe changes, then filled, sorted and closed with sentinels. On release the planes and
// objects go with their universe, while the scene record goes separately.
TDUnivers* last_uni = nullptr;
TDUnivers* plast_uni = nullptr;
static int univers_alive = 0;

int UniversAlive() { return univers_alive; }

TDMacro* CreateMacro() {
  TDMacro* m = ZuNew<TDMacro>();
  *m = TDMacro{};
  return m;
}

// Recurses through nested scenes and object lists, so a list holding two pass-through volumes and
// a solid counts 2; a macro without a record counts 0.
static int CountVolumesOf(const TDObject* o) {
  if (o->kind == KIND_MACRO) {
    const TDMacro* m = static_cast<const TDMacro*>(o->record);
    return m ? CountVolumes(m->head) : 0;
  }
  if (o->kind == KIND_OBJLIST) {
    int n = 0;
    for (const TDObjNode* e = static_cast<const TDObjNode*>(o->record); e; e = e->next) n += CountVolumesOf(e->obj);
    return n;
  }
  return o->type == RAYO_PASS && VolumeKind(o->kind);
}

int CountVolumes(const TDUnivers* u) {
  int n = 0;
  for (; u; u = u->next) {
    for (const TDObject* o = u->objects; o; o = o->next) n += CountVolumesOf(o);
    for (const TDObject* o = u->unbounded; o; o = o->next) n += CountVolumesOf(o);
  }
  return n;
}

TDUnivers* CreateUnivers() {
  TDUnivers* u = ZuNew<TDUnivers>();
  *u = TDUnivers{};
  ++univers_alive;
  return u;
}

int UniversInsert(TDUnivers* u, TDObject* obj) {
  obj->prev = nullptr;
  obj->next = u->objects;
  if (u->objects) u->objects->prev = obj;
  u->objects = obj;
  // Ids run from 0 in insertion order while the list runs the other way: after three insertions
  // the head has id 2.
  obj->id = u->n++;
  return obj->id;
}

// The whole array including both sentinels starts one entry before the
// first real one.
static TDPlaneEntry* AllocPlanes(int n) {
  return static_cast<TDPlaneEntry*>(ZuMemAllocArray(2 * n + 2, sizeof(TDPlaneEntry))) + 1;
}

// Undoes the one-entry shift of AllocPlanes, so n must be the count the array was taken with.
static void FreePlaneArray(TDPlaneEntry* a, int n) {
  if (a) ZuMemFreeArray(a - 1, 2 * n + 2, sizeof(TDPlaneEntry));
}

TDPlaneArrays TakePlaneArrays(int n) {
  // The pointers start null so that the catch block can drop the set when only some arrays were
  // taken.
  TDPlaneArrays a{nullptr, nullptr, nullptr, n};
  // all three or none: a refused one gives the others back
  try {
    a.x = AllocPlanes(n);
    a.y = AllocPlanes(n);
    a.z = AllocPlanes(n);
  } catch (...) {
    DropPlaneArrays(&a);
    throw;
  }
  return a;
}

void DropPlaneArrays(TDPlaneArrays* a) {
  FreePlaneArray(a->x, a->n);
  FreePlaneArray(a->y, a->n);
  FreePlaneArray(a->z, a->n);
  a->x = a->y = a->z = nullptr;
}

void FreePlanes(TDUnivers* u) {
  // The size comes from planes, not n, which an insertion may have raised since the arrays were
  // made: planes 6 gives 3 even when n is now 4.
  TDPlaneArrays a{u->xplanes, u->yplanes, u->zplanes, u->planes / 2};
  DropPlaneArrays(&a);
  u->xplanes = u->yplanes = u->zplanes = nullptr;
  u->xlast = u->ylast = u->zlast = nullptr;
  u->planes = 0;
  u->flags &= ~UNI_PLANES;
}

void MakePlanes(int mode, TDUnivers* u) {
  // copied sub-scenes first: a refusal there leaves this universe as it was
  if (mode == 1)
    for (TDObject* o = u->objects; o; o = o->next)
      if (o->kind == KIND_MACRO) {
        TDUnivers* s = static_cast<TDMacro*>(o->record)->head;
        if (!(s->flags & UNI_PLANES)) MakePlanes(1, s);
      }
  MakePlanesIn(mode, u, TakePlaneArrays(u->n));
}

void MakePlanesIn(int mode, TDUnivers* u, TDPlaneArrays arrays) {
  FreePlanes(u);
  int n = u->n;
  if (arrays.n != n) ZuErrorHandler(ERR_FATAL, "in MakePlanes(): array size?");
  u->planes = 2 * n;
  u->xplanes = arrays.x;
  u->yplanes = arrays.y;
  u->zplanes = arrays.z;
  int i = 0;
  for (TDObject* o = u->objects; o && i < n; o = o->next, ++i) {
    TDVector3 mn, mx;
    if (mode == 1 && o->kind == KIND_MACRO) {
      TDUnivers* s = static_cast<TDMacro*>(o->record)->head;
      if (!(s->flags & UNI_PLANES)) MakePlanes(1, s);
      // The sorted arrays give the nested scene's box at once: the first entry holds the smallest
      // lower bound, the last the greatest upper one.
      mn = {s->xplanes[0].pos, s->yplanes[0].pos, s->zplanes[0].pos};
      mx = {s->xlast->pos, s->ylast->pos, s->zlast->pos};
    } else if (mode == 1) {
      BoundingVolume(1, static_cast<TDObject*>(o->record), &mn, &mx);
    } else {
      BoundingVolume(0, o, &mn, &mx);
    }
    u->xplanes[2 * i] = {mn.x, o, o->id};
    u->xplanes[2 * i + 1] = {mx.x, o, o->id};
    u->yplanes[2 * i] = {mn.y, o, o->id};
    u->yplanes[2 * i + 1] = {mx.y, o, o->id};
    u->zplanes[2 * i] = {mn.z, o, o->id};
    u->zplanes[2 * i + 1] = {mx.z, o, o->id};
  }
  if (i != n) ZuErrorHandler(ERR_FATAL, "in MakePlanes(): object count?");
  SortPlanes(u->xplanes, 2 * n);
  SortPlanes(u->yplanes, 2 * n);
  SortPlanes(u->zplanes, 2 * n);
  u->flags |= UNI_PLANES;
  for (TDPlaneEntry* a : {u->xplanes, u->yplanes, u->zplanes}) {
    // With n = 3 the real entries are 0 to 5 and the sentinels sit at -1 and 6, outside the range
    // that was sorted.
    a[-1] = {-HUGE_VAL, nullptr, -1};
    a[2 * n] = {HUGE_VAL, nullptr, -1};
  }
  // In an empty universe these land on the lower sentinel at [-1].
  u->xlast = u->xplanes + 2 * n - 1;
  u->ylast = u->yplanes + 2 * n - 1;
  u->zlast = u->zplanes + 2 * n - 1;
}

void MakeFirstPlanes(int, TDUnivers* u) { MakePlanes(0, u); }

TDUnivers* DestroyUnivers(TDUnivers* u) {
  if (!u) return nullptr;
  FreePlanes(u);
  for (TDObject* list : {u->objects, u->unbounded}) {
    while (list) {
      TDObject* nx = list->next;
      DestroyObject(list);
      list = nx;
    }
  }
  ZuDelete(u);
  --univers_alive;
  return nullptr;
}

TDMacro* DestroyMacro(TDMacro* m) {
  if (!m) return nullptr;
  m->bvh = BvhDestroy(m->bvh);
  ReleaseCells(m);
  ZuDelete(m);
  return nullptr;
}

void ReleaseMacro(TDMacro* m) { ZuDelete(m); }

TDUnivers* ReleaseUnivers(TDUnivers* u, TDUnivers* end) {
  if (u->prev) u->prev->next = u->next;
  if (u->next) u->next->prev = u->prev;
  // Settled while u can still be read, before DestroyUnivers frees it.
  if (u == end) end = u->prev;
  DestroyUnivers(u);
  return end;
}

int FindMaxDepth(const TDMacro* m) {
  int d = 0;
  for (const TDUnivers* u = m ? m->head : nullptr; u; u = u->next)
    if (u->depth > d) d = u->depth;
  return d;
}

int FindMaxUni(const TDMacro* m) {
  int n = 0;
  for (const TDUnivers* u = m ? m->head : nullptr; u; u = u->next)
    if (u->n > n) n = u->n;
  return n;
}

void Univers2Univers(TDObject* list, TDMacro** out) {
  TDMacro* m = CreateMacro();
  // the copy goes whole when it cannot be made whole
  CommandRelease drop([&m] {
    // The wrappers leave through ReleaseObject first, so DestroyUnivers finds the list empty and
    // does not call DestroyObject on them. A head still null passes through both steps.
    for (TDUnivers* u = m->head; u; u = u->next)
      while (TDObject* o = u->objects) {
        u->objects = o->next;
        ReleaseObject(o);
      }
    DestroyUnivers(m->head);
    ReleaseMacro(m);
  });
  m->head = CreateUnivers();
  plast_uni = m->head;
  for (TDObject* o = list; o; o = o->next) {
    // Tested before the copy flag, so a macro is fatal even when it is not flagged.
    if (o->kind == KIND_MACRO) ZuErrorHandler(ERR_FATAL, "xxx");
    if (!(o->flags & OBJ_COPY)) continue;
    TDObject* w = CreateObject(nullptr);
    w->record = o;
    w->kind = o->kind;
    w->flags = o->flags;
    w->type = o->type;
    UniversInsert(m->head, w);
  }
  *out = m;
}

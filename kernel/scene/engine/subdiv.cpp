// Octant subdivision of universes.
//
// Design note: a universe of n >= 28 objects is split at the medians of its
// sorted planes (entry n of each axis); an object's class is the set of
// octants its box touches, and each class with two or more objects becomes
// a sub-scene of its own.  Objects straddling a median are not duplicated:
// they live in one group, whose box then spans both halves.  A cut that
// leaves more than 80% of the objects in one class gains nothing and is
// refused.  Groups appended to the chain are cut in turn, so the recursion
// runs as a walk along the chain.
//
// Deferred planes: with the hierarchy built, the plane walk answers only its
// fallbacks (bvh.h), which a search may never ask; the root's plane arrays
// and the subdivision (with their sorts, half of a Munich load) then wait
// for the first walk or inside count of the scene.  They are built then
// exactly as the preparation would have built them: objects are numbered at
// the preparation, on the uncut root, in both cases; the root's list is not
// touched in between (a changed scene is prepared again, trace.h); and the
// subdivision switch is the one the preparation saw.
#include "kernel/scene/engine/subdiv.h"

#include <cmath>

#include "kernel/base/err.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/engine/bvh.h"
#include "kernel/scene/engine/ctrl.h"
#include "kernel/scene/engine/plane.h"
#include "kernel/scene/engine/sort.h"

TDSubdiv subdiv = {28, 0.8};

static TDUnivers** subuni = nullptr;  // group universe per class
static int* subuni_obj_num = nullptr;  // objects per class

void InitSubdiv() {
  subdiv.threshold = 28;
  subdiv.fraction = 0.8;
}

enum : int { MARK_SHIFT = 8 };  // axis marks: bit 2a low half, 2a + 1 high half of axis a

// What a cut takes for one group of two objects or more: its universe,
// plane arrays, macro and the macro's object in the parent.
struct GroupRoom {
  TDUnivers* g;
  TDPlaneArrays planes;
  TDMacro* m;
  TDObject* mo;
};

// A cut changes nothing until it holds all it needs: a refusal on the way
// (kernel/base/command.h) gives back what it took and leaves the universe
// as it was, so that a later walk cuts the same way.  A universe is cut
// once (UNI_CUT), also when the walk over the chain is taken up again.
void CutUnivers(int mode, TDUnivers* u) {
  const int n = u->n;
  if (u->flags & UNI_CUT) return;
  if (n < subdiv.threshold) {
    u->flags |= UNI_CUT;
    return;
  }
  TDUnivers*& chain_end = mode == 1 ? plast_uni : last_uni;
  // octant classes
  TDPlaneEntry* arr[3] = {u->xplanes, u->yplanes, u->zplanes};
  for (TDObject* o = u->objects; o; o = o->next) o->cls = 0;
  for (int ax = 0; ax < 3; ++ax)
    for (int i = 0; i < 2 * n; ++i) arr[ax][i].obj->cls |= 1 << (MARK_SHIFT + 2 * ax + (i >= n));
  for (int k = 0; k < 256; ++k) subuni_obj_num[k] = 0, subuni[k] = nullptr;
  for (TDObject* o = u->objects; o; o = o->next) {
    int m = o->cls >> MARK_SHIFT, cls = 0;
    for (int i = 0; i < 8; ++i) {
      bool in = (m >> ((i & 1) ? 1 : 0) & 1) && (m >> ((i & 2) ? 3 : 2) & 1) && (m >> ((i & 4) ? 5 : 4) & 1);
      if (in) cls |= 1 << i;
    }
    if (cls < 1 || cls > 255) ZuErrorHandler(ERR_FATAL, "xxx");
    o->cls = cls;
    subuni_obj_num[cls]++;
  }
  for (int k = 1; k < 256; ++k) {
    if (subuni_obj_num[k] > subdiv.fraction * n) {
      for (TDObject* o = u->objects; o; o = o->next) o->cls = 0;
      u->flags |= UNI_CUT;
      return;
    }
  }
  // take: a universe per class (a single object's too, as the move below
  // wants one), the room of the groups of two or more, the parent's planes
  GroupRoom room[256] = {};
  int parent_n = 0;
  TDPlaneArrays parent{nullptr, nullptr, nullptr, 0};
  try {
    for (int k = 1; k < 256; ++k) {
      if (subuni_obj_num[k] == 0) continue;
      ++parent_n;
      GroupRoom& r = room[k];
      r.g = CreateUnivers();
      if (subuni_obj_num[k] < 2) continue;
      r.planes = TakePlaneArrays(subuni_obj_num[k]);
      r.m = CreateMacro();
      r.mo = CreateObject(nullptr);
    }
    parent = TakePlaneArrays(parent_n);
  } catch (...) {
    for (GroupRoom& r : room) {
      if (r.g) DestroyUnivers(r.g);
      DropPlaneArrays(&r.planes);
      if (r.m) ReleaseMacro(r.m);
      if (r.mo) ReleaseObject(r.mo);
    }
    for (TDObject* o = u->objects; o; o = o->next) o->cls = 0;
    throw;
  }
  // move every object into the group of its class
  for (TDObject* o = u->objects; o;) {
    TDObject* nx = o->next;
    int k = o->cls;
    TDUnivers* g = subuni[k];
    if (!g) {
      g = subuni[k] = room[k].g;
      g->depth = u->depth + 1;
      g->prev = chain_end;
      g->next = chain_end->next;
      if (chain_end->next) chain_end->next->prev = g;
      chain_end->next = g;
      chain_end = g;
    }
    UniversInsert(g, o);
    o->cls = 0;
    o = nx;
  }
  u->objects = nullptr;
  FreePlanes(u);
  u->n = 0;
  // groups become sub-scenes; a single object goes back to the parent
  for (int k = 0; k < 256; ++k) {
    TDUnivers* g = subuni[k];
    if (!g) continue;
    if (g->n > 1) {
      MakePlanesIn(mode, g, room[k].planes);
      TDMacro* m = room[k].m;
      m->head = g;
      TDObject* mo = room[k].mo;
      mo->record = m;
      mo->kind = KIND_MACRO;
      mo->type = RAYO_SOLID;
      UniversInsert(u, mo);
    } else {
      TDObject* o = g->objects;
      g->objects = nullptr;
      g->n = 0;
      UniversInsert(u, o);
      chain_end = ReleaseUnivers(g, chain_end);
    }
    subuni[k] = nullptr;
  }
  MakePlanesIn(mode, u, parent);
  u->flags |= UNI_CUT;
}

// SubDivide without the switch.
static void CutChain(int mode, TDMacro* scene) {
  struct Scratch {
    ~Scratch() {
      if (subuni) ZuMemFreeArray(subuni, 256, sizeof(TDUnivers*));
      if (subuni_obj_num) ZuMemFreeArray(subuni_obj_num, 256, sizeof(int));
      subuni = nullptr;
      subuni_obj_num = nullptr;
    }
  } scratch;
  subuni = static_cast<TDUnivers**>(ZuMemAllocArray(256, sizeof(TDUnivers*)));
  subuni_obj_num = static_cast<int*>(ZuMemAllocArray(256, sizeof(int)));
  for (TDUnivers* u = scene->head; u; u = u->next) CutUnivers(mode, u);
}

void SubDivide(int mode, TDMacro* scene) {
  if (control_rayo && !control_rayo->subdivision) return;
  CutChain(mode, scene);
}

// Numbers the objects of a universe in list order, sub-scenes and object
// lists depth first, from *next on.
static void NumberObjects(TDObject* list, int* next) {
  for (TDObject* o = list; o; o = o->next) {
    o->number = (*next)++;
    if (o->kind == KIND_MACRO) {
      const TDMacro* m = static_cast<const TDMacro*>(o->record);
      if (m && m->head) NumberObjects(m->head->objects, next);
    } else if (o->kind == KIND_OBJLIST) {
      for (TDObjNode* n = static_cast<TDObjNode*>(o->record); n; n = n->next) {
        TDObject* e = n->obj;
        TDObject* saved = e->next;
        e->next = nullptr;  // one member at a time
        NumberObjects(e, next);
        e->next = saved;
      }
    }
  }
}

// The root's plane arrays, the Fresnel cylinders' unit axes and the cuts
// (when `cut`), in the preparation's order.
static void BuildPlanes(TDMacro* scene, bool fresnel, bool cut) {
  last_uni = scene->head;
  while (last_uni->next) last_uni = last_uni->next;
  struct Sort {
    ~Sort() { FreeSort(); }
  } sort;
  AllocSort(FindMaxUni(scene));
  MakePlanes(0, scene->head);
  if (fresnel) {
    for (TDObject* o = scene->head->objects; o; o = o->next) {
      if (o->kind != KIND_ECYLINDER) continue;
      TDECylinder* c = static_cast<TDECylinder*>(o->record);
      double l = std::sqrt(RoDot(c->a, c->a));
      c->a = RoScale(1 / l, c->a);
      c->len = l;
    }
  }
  if (cut) CutChain(0, scene);
}

// Numbers the objects and counts the volumes; builds the hierarchy of an
// obstruction scene when the switch is on.  A scene the hierarchy takes,
// not prepared before, defers its planes; every other is prepared eagerly,
// the hierarchy built after the cuts.
static void Prepare(TDMacro* scene, bool fresnel) {
  if (!scene || !scene->head) ZuErrorHandler(ERR_FATAL, "in PrepPlaneTraversal(): no universe?");
  scene->flags &= static_cast<unsigned char>(~(MACRO_PLANES_DEFERRED | MACRO_CUT_DEFERRED));
  for (TDUnivers* u = scene->head; u; u = u->next) u->flags &= ~UNI_CUT;  // a preparation cuts afresh
  scene->volumes = CountVolumes(scene->head);
  int number = 0;
  NumberObjects(scene->head->objects, &number);
  NumberObjects(scene->head->unbounded, &number);
  scene->bvh = BvhDestroy(scene->bvh);
  scene->route = ROUTE_OFF;
  const bool cut = !control_rayo || control_rayo->subdivision;
  const bool hierarchy = !fresnel && (!control_rayo || control_rayo->bvh);
  const bool uncut = !(scene->head->flags & UNI_PLANES) && !scene->head->next;
  if (hierarchy && uncut) {
    scene->bvh = BvhBuild(scene, &scene->route);
    if (scene->bvh) {
      scene->flags |= MACRO_PLANES_DEFERRED | (cut ? MACRO_CUT_DEFERRED : 0);
      return;
    }
  }
  BuildPlanes(scene, fresnel, cut);
  if (hierarchy && !uncut) scene->bvh = BvhBuild(scene, &scene->route);
}

void PrepPlaneTraversal(TDMacro* scene) { Prepare(scene, false); }

void PrepPPlaneTraversal(TDMacro* scene) { Prepare(scene, true); }

// A build that is refused on the way stays deferred: the next walk builds
// again, and the cuts made already stay (each whole, see CutUnivers).
void BuildDeferredPlanes(TDMacro* scene) {
  if (!(scene->flags & MACRO_PLANES_DEFERRED)) return;
  const bool cut = scene->flags & MACRO_CUT_DEFERRED;
  BuildPlanes(scene, false, cut);
  scene->flags &= static_cast<unsigned char>(~(MACRO_PLANES_DEFERRED | MACRO_CUT_DEFERRED));
}

TDMacro* PostPlaneTraversal(TDMacro* scene) {
  if (!scene) return nullptr;
  for (TDUnivers* u = scene->head; u;) {
    TDUnivers* nx = u->next;
    DestroyUnivers(u);
    u = nx;
  }
  scene->head = nullptr;
  scene->bvh = BvhDestroy(scene->bvh);
  ReleaseCells(scene);
  ZuDelete(scene);
  return nullptr;
}

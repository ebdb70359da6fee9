// Helpers of the ray-engine tests: engine start-up and object builders.
#pragma once
#include <gtest/gtest.h>

#include <cfloat>

#include "kernel/base/err.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/engine/bv.h"
#include "kernel/scene/engine/ctrl.h"
#include "kernel/scene/engine/his.h"
#include "kernel/scene/engine/hit.h"
#include "kernel/scene/engine/int.h"
#include "kernel/scene/engine/pint.h"
#include "kernel/scene/engine/plane.h"
#include "kernel/scene/engine/robj.h"
#include "kernel/scene/engine/rtime.h"
#include "kernel/scene/engine/subdiv.h"
#include "kernel/scene/engine/trace.h"
#include "kernel/scene/engine/uni.h"

// The engine's start-up on the allocator and the error sinks, once per
// process; later calls switch standard error on again.
inline void EngineUp() {
  static bool up = false;
  if (!up) {
    up = true;
    ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
    ZuMemoryInit();
    EngineStart();
  }
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
}

// The engine started with the settings the tests assume: subdivided
// scenes, a two-entry start-cell cache, the hierarchy on.
inline void EngineUpWithDefaults() {
  EngineUp();
  control_rayo->subdivision = 1;
  control_rayo->cachesize = 2;
  control_rayo->bvh = 1;
}

inline TDObject* AddWall(TDUnivers* u, double x0, double y0, double x1, double y1, double z0, double h) {
  TDObject* o = CreateObject(nullptr);
  TDVector3 p0{x0, y0, z0}, e1{x1 - x0, y1 - y0, 0}, e2{0, 0, h};
  if (!RdParallelo(o, &p0, &e1, &e2)) {
    ReleaseObject(o);
    return nullptr;
  }
  o->type = RAYO_SOLID;
  UniversInsert(u, o);
  return o;
}

inline TDObject* AddPolygon(TDUnivers* u, int n, const double* xy, double z) {
  TDVector3* v = static_cast<TDVector3*>(ZuMemAllocArray(n, sizeof(TDVector3)));
  for (int i = 0; i < n; ++i) v[i] = {xy[2 * i], xy[2 * i + 1], z};
  TDObject* o = CreateObject(nullptr);
  if (!RdPolygon(o, n, v)) {
    ReleaseObject(o);
    return nullptr;
  }
  o->type = RAYO_SOLID;
  UniversInsert(u, o);
  return o;
}

inline TDObject* AddSphere(TDUnivers* u, TDVector3 c, double r, int type = RAYO_PASS) {
  TDObject* o = CreateObject(nullptr);
  if (!RdSphere(o, &c, r)) {
    ReleaseObject(o);
    return nullptr;
  }
  o->type = type;
  UniversInsert(u, o);
  return o;
}

// A new object of the given kind on `record`, inserted into u.
inline TDObject* AddRecordObject(TDUnivers* u, void* record, int kind, int flags, int type) {
  TDObject* o = CreateObject(nullptr);
  o->record = record;
  o->kind = static_cast<unsigned char>(kind);
  o->flags = flags;
  o->type = type;
  UniversInsert(u, o);
  return o;
}

// An ellipsoid (a crown the hierarchy refuses: its test depends on the
// order of testing) of centre c and half axes a, b, h; the record is the
// caller's to free before the universe releases the object.
inline TDObject* AddEllipsoid(TDUnivers* u, TDVector3 c, TDVector3 a, TDVector3 b, TDVector3 h) {
  TDESphere* e = ZuNew<TDESphere>();
  *e = TDESphere{c, a, b, h};
  return AddRecordObject(u, e, KIND_ESPHERE, OBJ_VOLUME, RAYO_PASS);
}

// Queues one segment of `ray` in the any-hit mode for Trace, hung on a
// root of its own (released with the tree by the next trace).
inline TDHNode* QueueAnyHitSegment(const TDRay& ray) {
  history = ReleaseHTree(history);
  history = GetHNode();
  TDHNode* h = GetHNode();
  h->start = h->hitobj = nullptr;
  h->ray->o = ray.o;
  h->ray->d = ray.d;
  h->ray->length = h->seglen = ray.length;
  h->ray->mode = RMODE_ANY;
  history->pass = h;
  h->parent = history;
  ray_number = ray.number;
  AppendHNode(h);
  return h;
}

inline TDObject* AddCylinder(TDUnivers* u, TDVector3 p0, TDVector3 p1, double r) {
  TDObject* o = CreateObject(nullptr);
  if (!RdCylinder(o, &p0, &p1, r)) {
    ReleaseObject(o);
    return nullptr;
  }
  o->type = RAYO_SOLID;
  UniversInsert(u, o);
  return o;
}

inline TDObject* AddTriangle(TDUnivers* u, TDVector3 p0, TDVector3 p1, TDVector3 p2) {
  TDTriangle* t = ZuNew<TDTriangle>();
  *t = TDTriangle{};
  t->p0 = p0;
  t->e1 = p1;
  t->e2 = p2;
  if (!SetupTriangle(t)) return nullptr;
  return AddRecordObject(u, t, KIND_TRIANGLE, OBJ_SURFACE, RAYO_SOLID);
}

inline TDMacro* NewScene() {
  TDMacro* m = CreateMacro();
  m->head = CreateUnivers();
  return m;
}

inline TDRay MakeRay(TDVector3 o, TDVector3 d, double len = DBL_MAX, uint64_t number = 1) {
  TDRay r;
  r.o = o;
  r.d = d;
  r.length = len;
  r.number = number;
  return r;
}

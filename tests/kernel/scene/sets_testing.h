// Helpers of the transmitter and receiver set tests: settings, a small
// city of rectangular flattops and a ray-engine scene of their roofs.
#pragma once
#include "scene_testing.h"
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/city.h"
#include "kernel/scene/engine/bv.h"
#include "kernel/scene/engine/ctrl.h"
#include "kernel/scene/engine/his.h"
#include "kernel/scene/engine/hit.h"
#include "kernel/scene/engine/int.h"
#include "kernel/scene/engine/plane.h"
#include "kernel/scene/engine/robj.h"
#include "kernel/scene/engine/rtime.h"
#include "kernel/scene/engine/subdiv.h"
#include "kernel/scene/engine/trace.h"
#include "kernel/scene/engine/uni.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/point.h"
#include "kernel/scene/ui.h"

// The kernel start-up, engine included, once per process.
inline void SetsEngineUp() { SceneKernelUp(); }

// Input points of uidata: n points of (x, y, z).
inline void SetInputPoints(std::initializer_list<double> xyz) {
  double* p = UiIPointsCreate(int(xyz.size() / 3));
  int i = 0;
  for (double v : xyz) p[i++] = v;
}

// A city of axis-aligned rectangular flattops (x0, y0, x1, y1, height),
// with a ray-engine scene holding their roofs when `scene` is set.
struct TestCity {
  TDCity city;
  TestCity(std::initializer_list<std::initializer_list<double>> boxes, bool scene) {
    SetsEngineUp();
    std::memset(&city, 0, sizeof city);
    city.maxheight = -DBL_MAX;
    city.entities = ListCreate1(EntityDestroyData);
    if (scene) {
      city.scene = CreateMacro();
      city.scene->head = CreateUnivers();
    }
    for (const auto& b : boxes) {
      const double* v = b.begin();
      const double x0 = v[0], y0 = v[1], x1 = v[2], y1 = v[3], h = v[4];
      TDFlattop* f = FlattopCreate();
      f->height = h;
      const double xy[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
      for (int k = 0; k < 4; ++k) {
        TDPoint* p = PointCreate();
        std::memset(p, 0, sizeof *p);
        p->x = xy[2 * k];
        p->y = xy[2 * k + 1];
        p->z = h;
        ListAppend(f->corners, ItemCreate(p));
      }
      TDEntity* e = EntityCreate(ENTITY_FLATTOP);
      e->object = f;
      ListAppend(city.entities, ItemCreate(e));
      if (h > city.maxheight) city.maxheight = h;
      if (scene) {
        TDVector3* r = static_cast<TDVector3*>(ZuMemAllocArray(4, sizeof(TDVector3)));
        for (int k = 0; k < 4; ++k) r[k] = {xy[2 * k], xy[2 * k + 1], h};
        TDObject* o = CreateObject(nullptr);
        EXPECT_TRUE(RdPolygon(o, 4, r));
        o->type = RAYO_SOLID;
        UniversInsert(city.scene->head, o);
      }
    }
    if (scene) PrepPlaneTraversal(city.scene);
  }
  ~TestCity() {
    ListDestroy(city.entities);
    if (city.scene) PostPlaneTraversal(city.scene);
  }
};

inline void SetsUp() {
  SetsEngineUp();
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  UiInit();
}

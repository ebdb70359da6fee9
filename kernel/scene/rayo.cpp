// Ray-engine scenes of the environment.
//
// Design note: the obstruction scene holds every wall, roof, crown and
// terrain facet of the city in one universe, which is cut into octant
// sub-scenes (a city of 2000 buildings gives some 3000 small universes) at
// the preparation, or with the hierarchy on when the plane walk first needs
// them (a search may never); the ground plane z = 0 stays in the unbounded
// list, where no traversal visits it.  Objects are numbered in insertion
// order: walls in segment order, then per entity its roof, crown or facets.
#include "kernel/scene/rayo.h"

#include <cstdio>
#include <initializer_list>

#include "kernel/base/command.h"
#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/city.h"
#include "kernel/scene/engine/obj.h"
#include "kernel/scene/engine/robj.h"
#include "kernel/scene/engine/subdiv.h"
#include "kernel/scene/engine/uni.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/ground.h"
#include "kernel/scene/point.h"
#include "kernel/scene/tree.h"

int ObjectInsert(TDUnivers* u, TDObject* obj) { return UniversInsert(u, obj); }

void SetRayNumberObject(TDObject* obj, uint64_t number) {
  if (obj) obj->raymark = number;
}

void SetRayNumberSegment(TDSegment* seg, uint64_t number) {
  if (seg) SetRayNumberObject(seg->object, number);
}

uint64_t RayNumberSegment(const TDSegment* seg) { return seg && seg->object ? seg->object->raymark : 0; }

void ResetRayNumber(TDMacro* scene) {
  for (TDUnivers* u = scene ? scene->head : nullptr; u; u = u->next) {
    for (TDObject* list : {u->objects, u->unbounded}) {
      for (TDObject* o = list; o; o = o->next) {
        o->raymark = 0;
        if (o->kind != KIND_OBJLIST) continue;
        for (TDObjNode* n = static_cast<TDObjNode*>(o->record); n; n = n->next) n->obj->raymark = 0;
      }
    }
  }
}

// Scene construction: every record made here belongs to the scene from
// the moment it is linked into a universe (which the scene's destruction
// releases); what a refused allocation (kernel/base/command.h) catches
// before that goes again at once.

// The plane z = 0 inside an object list of the universe's unbounded list.
static void GroundPlane(TDUnivers* u) {
  TDPlane* p = nullptr;
  TDObject* plane = nullptr;
  TDObjNode* node = nullptr;
  CommandRelease drop([&] {
    ZuDelete(p);
    ReleaseObject(plane);
    ZuDelete(node);
  });
  p = ZuNew<TDPlane>();
  p->p = {0, 0, 0};
  p->n = {0, 0, 1};
  p->d = 0;
  plane = CreateObject(nullptr);
  plane->record = p;
  plane->kind = KIND_PLANE;
  plane->flags = 5;
  plane->type = RAYO_GROUND;
  node = ZuNew<TDObjNode>();
  node->obj = plane;
  node->next = nullptr;
  TDObject* list = CreateObject(nullptr);
  list->record = node;
  list->kind = KIND_OBJLIST;
  list->flags = 5;
  list->type = RAYO_GROUND;
  list->next = u->unbounded;
  if (u->unbounded) u->unbounded->prev = list;
  u->unbounded = list;
}

static void Walls(TDCity* city, TDUnivers* u) {
  for (int k = 0; k < city->nsegments; ++k) {
    TDSegment* s = city->segments[k];
    s->object = nullptr;
    TDVector3 p0{s->start->x, s->start->y, 0};
    TDVector3 e1{s->end->x - s->start->x, s->end->y - s->start->y, 0};
    TDVector3 e2{0, 0, s->top};
    TDObject* o = CreateObject(s->entity);
    {
      CommandRelease drop([o] { ReleaseObject(o); });
      if (!RdParallelo(o, &p0, &e1, &e2)) {
        ReleaseObject(o);
        continue;
      }
    }
    o->type = RAYO_SOLID;
    ObjectInsert(u, o);
    s->object = o;
  }
}

void BuildFlattop(TDEntity* entity, TDUnivers* u) {
  TDFlattop* f = static_cast<TDFlattop*>(entity->object);
  f->roof = nullptr;
  int n = f->corners ? f->corners->count : 0;
  // the roof lies on the walls' tops: foot height plus height
  const double z = f->groundheight + f->height;
  TDVector3* v = static_cast<TDVector3*>(ZuMemAllocArray(n > 0 ? n : 1, sizeof(TDVector3)));
  TDObject* o = nullptr;
  {
    // RdPolygon takes the corners only with its record
    CommandRelease drop([&] {
      ZuMemFreeArray(v, n > 0 ? n : 1, sizeof(TDVector3));
      ReleaseObject(o);
    });
    int i = 0;
    for (TDItem* it = f->corners ? f->corners->first : nullptr; it; it = it->succ) {
      const TDPoint* p = static_cast<const TDPoint*>(it->data);
      v[i++] = {p->x, p->y, z};
    }
    o = CreateObject(entity);
    if (!RdPolygon(o, n, v)) {
      if (n < 3) ZuMemFreeArray(v, n > 0 ? n : 1, sizeof(TDVector3));
      ReleaseObject(o);
      return;
    }
  }
  o->type = RAYO_SOLID;
  ObjectInsert(u, o);
  f->roof = o;
}

static void Facet(TDEntity* entity, TDUnivers* u, const TDVector3& a, const TDVector3& b, const TDVector3& c) {
  TDTriangle* t = ZuNew<TDTriangle>();
  *t = TDTriangle{};
  t->p0 = a;
  t->e1 = b;
  t->e2 = c;
  if (!SetupTriangle(t)) return;  // degenerate: dropped (the record is released)
  TDObject* o;
  {
    CommandRelease drop([t] { ZuDelete(t); });
    o = CreateObject(entity);
  }
  o->record = t;
  o->kind = KIND_TRIANGLE;
  o->flags = OBJ_SURFACE;
  o->type = RAYO_SOLID;
  ObjectInsert(u, o);
}

void BuildTGround(TDEntity* entity, TDUnivers* u) {
  const TDTGround* g = static_cast<const TDTGround*>(entity->object);
  if (!g || !g->nodes) return;
  if (g->kind == TGROUND_GRID) {
    const int nc = g->ncols;
    for (int i = 0; i + 1 < g->nrows; ++i) {
      for (int j = 0; j + 1 < nc; ++j) {
        const TDVector3* N = g->nodes;
        Facet(entity, u, N[i * nc + j], N[i * nc + j + 1], N[(i + 1) * nc + j]);
        Facet(entity, u, N[(i + 1) * nc + j], N[(i + 1) * nc + j + 1], N[i * nc + j + 1]);
      }
    }
  } else if (g->kind == TGROUND_MESH) {
    for (int k = 0; k < g->ntriangles; ++k) {
      const int* t = g->triangles + 3 * k;
      if (t[0] < 0 || t[1] < 0 || t[2] < 0 || t[0] >= g->nnodes || t[1] >= g->nnodes || t[2] >= g->nnodes) continue;
      Facet(entity, u, g->nodes[t[0]], g->nodes[t[1]], g->nodes[t[2]]);
    }
  }
}

// A crown sphere for a tree or trunk tree, or null when refused.
static TDObject* Crown(TDEntity* e, TDUnivers* u) {
  TDVector3 c;
  double r;
  if (e->type == ENTITY_TREE) {
    const TDTree* t = static_cast<const TDTree*>(e->object);
    c = {t->x, t->y, t->height};
    r = t->radius;
  } else {
    const TDTrunkTree* t = static_cast<const TDTrunkTree*>(e->object);
    c = {t->x, t->y, t->height};
    r = t->radius;
  }
  TDObject* o = CreateObject(e);
  {
    CommandRelease drop([o] { ReleaseObject(o); });
    if (!RdSphere(o, &c, r)) {
      ReleaseObject(o);
      return nullptr;
    }
  }
  o->type = RAYO_PASS;
  ObjectInsert(u, o);
  return o;
}

void RayoSceneCreate(TDCity* city, int mode) {
  cityhooks.scenedestroy = RayoSceneDestroy;
  if (city->scene) RayoSceneDestroy(city);
  // the environment holds the scene from its first record on
  TDMacro* m = CreateMacro();
  city->scene = m;
  TDUnivers* u = CreateUnivers();
  m->head = u;
  if (mode != 1) {
    GroundPlane(u);
    Walls(city, u);
  }
  int s = 0;
  for (TDItem* it = city->entities ? city->entities->first : nullptr; it; it = it->succ) {
    TDEntity* e = static_cast<TDEntity*>(it->data);
    switch (e->type) {
      case ENTITY_FLATTOP:
        if (mode == 0) BuildFlattop(e, u);
        break;
      case ENTITY_TREE:
      case ENTITY_TRUNKTREE: {
        TDObject* o = mode == 0 ? Crown(e, u) : nullptr;
        if (city->scatterarray && s < city->nscatterers) city->scatterarray[s]->object = o;
        ++s;
        break;
      }
      case ENTITY_TRUNK:
        ++s;
        break;
      case ENTITY_GROUND: {
        // two facets per cell: the part of a scene that grows fastest with
        // the input (some 700 bytes a facet)
        const TDTGround* g = static_cast<const TDTGround*>(e->object);
        char what[64];
        snprintf(what, sizeof what, "a terrain of %d nodes", g ? g->nnodes : 0);
        CommandMemoryFor(what, [&] { BuildTGround(e, u); });
        break;
      }
      case ENTITY_INFO:
        break;
      default:
        ZuErrorHandler(ERR_FATAL, "in BuildRayoScene(): entity?");
    }
  }
  for (int k = 0; k < city->nsegments; ++k) {
    TDSegment* seg = city->segments[k];
    if (!seg->entity || seg->entity->type != ENTITY_FLATTOP)
      ZuErrorHandler(ERR_FATAL, "in BuildRayoScene(): entity for roof_obj?");
    seg->material = seg->entity->material;
    seg->roof = static_cast<TDFlattop*>(seg->entity->object)->roof;
  }
  PrepPlaneTraversal(m);
}

// Forgets the pointers the environment keeps into the obstruction scene.
static void ForgetObjects(TDCity* city) {
  for (int k = 0; k < city->nsegments; ++k) {
    if (!city->segments || !city->segments[k]) continue;
    city->segments[k]->object = nullptr;
    city->segments[k]->roof = nullptr;
  }
  for (int k = 0; k < city->nscatterers; ++k)
    if (city->scatterarray && city->scatterarray[k]) city->scatterarray[k]->object = nullptr;
  for (TDItem* it = city->entities ? city->entities->first : nullptr; it; it = it->succ) {
    TDEntity* e = static_cast<TDEntity*>(it->data);
    if (e->type == ENTITY_FLATTOP && e->object) static_cast<TDFlattop*>(e->object)->roof = nullptr;
  }
}

void RayoSceneDestroy(TDCity* city) {
  if (city->scene) {
    city->scene = PostPlaneTraversal(city->scene);
    ForgetObjects(city);
  }
  RayoFresnelDestroy(city);
}

void RayoFresnelCreate(TDCity* city, double radius) {
  cityhooks.scenedestroy = RayoSceneDestroy;
  RayoFresnelDestroy(city);
  // the environment holds the scene from its first record on
  TDMacro* m = CreateMacro();
  city->fresnelscene = m;
  TDUnivers* u = CreateUnivers();
  m->head = u;
  // a volume of the zone, inserted when it is one
  auto insert = [u](TDObject* o, bool made) {
    if (made) {
      o->type = RAYO_SOLID;
      ObjectInsert(u, o);
    } else {
      ReleaseObject(o);
    }
  };
  for (int k = 0; k < city->nsegments; ++k) {
    const TDSegment* s = city->segments[k];
    TDVector3 top0{s->start->x, s->start->y, s->top};
    TDVector3 top1{s->end->x, s->end->y, s->top};
    TDVector3 foot{s->start->x, s->start->y, 0};
    for (int part = 0; part < 3; ++part) {
      TDObject* o = CreateObject(nullptr);
      CommandRelease drop([o] { ReleaseObject(o); });
      insert(o, part == 0   ? RdSphere(o, &top0, radius)
                : part == 1 ? RdCylinder(o, &top0, &top1, radius)
                            : RdCylinder(o, &top0, &foot, radius));
    }
  }
  PrepPPlaneTraversal(m);
}

void RayoFresnelDestroy(TDCity* city) {
  if (city->fresnelscene) city->fresnelscene = PostPlaneTraversal(city->fresnelscene);
}

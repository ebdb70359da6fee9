/*
 * Creates and frees scene entities; the type given at creation later selects the destroy function
 * for the untyped object pointer, so the two must agree.
 */
#include "kernel/scene/entity.h"

#include "kernel/base/err.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/geoinfo.h"
#include "kernel/scene/ground.h"
#include "kernel/scene/tree.h"

TDEntity* EntityCreate(int type) {
  TDEntity* e = ZuNew<TDEntity>();
  *e = TDEntity{};
  // Follows the clearing assignment, which would reset it to 0, a type EntityDestroy treats as
  // fatal.
  e->type = type;
  return e;
}

TDEntity* EntityDestroy(TDEntity* e) {
  if (!e) return nullptr;
  // The object may still be null here: ReadTree, for one, can fail before storing it, and
  // ReadCityFile then destroys the entity.
  switch (e->type) {
    case ENTITY_FLATTOP: FlattopDestroy(static_cast<TDFlattop*>(e->object)); break;
    case ENTITY_TREE: TreeDestroy(static_cast<TDTree*>(e->object)); break;
    case ENTITY_TRUNKTREE: TrunkTreeDestroy(static_cast<TDTrunkTree*>(e->object)); break;
    case ENTITY_TRUNK: TrunkDestroy(static_cast<TDTrunk*>(e->object)); break;
    case ENTITY_GROUND: TGroundDestroy(static_cast<TDTGround*>(e->object)); break;
    case ENTITY_INFO: GeoinfoDestroy(static_cast<TDGeoinfo*>(e->object)); break;
    default: ZuErrorHandler(ERR_FATAL, "in CleanupCity(): entity type?");
  }
  // Comes last because the switch reads type and object from the entity.
  ZuDelete(e);
  return nullptr;
}

void EntityDestroyData(void* e) { EntityDestroy(static_cast<TDEntity*>(e)); }

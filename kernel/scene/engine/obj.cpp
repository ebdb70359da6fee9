// Creation and release of ray-engine objects.
#include "kernel/scene/engine/obj.h"

#include "kernel/base/err.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/engine/uni.h"

// Allocates blank objects and frees them at two depths: the object alone, or together with what
// its kind record owns. DestroyObject picks the record's type from the kind, so kind and record
// must agree by then.
TDObject* CreateObject(void* owner) {
  TDObject* o = ZuNew<TDObject>();
  *o = TDObject{};
  o->owner = owner;
  return o;
}

void ReleaseObject(TDObject* obj) { ZuDelete(obj); }

// Opaque record of a free-form surface.
struct TDFreeform {
  TDVector3 normal;
};

// Null is accepted, and the null result lets a caller clear its pointer in the same statement.
TDObject* DestroyObject(TDObject* obj) {
  if (!obj) return nullptr;
  switch (obj->kind) {
    case KIND_MACRO:
      DestroyMacro(static_cast<TDMacro*>(obj->record));
      break;
    case KIND_PLANE:
      ZuDelete(static_cast<TDPlane*>(obj->record));
      break;
    case KIND_SPHERE:
      ZuDelete(static_cast<TDSphere*>(obj->record));
      break;
    case KIND_TRIANGLE:
    case KIND_PARALLELO:
      ZuDelete(static_cast<TDTriangle*>(obj->record));
      break;
    case KIND_POLYGON: {
      TDPolygon* p = static_cast<TDPolygon*>(obj->record);
      // The vertex array is reached through the record, so it is freed first, and only if a record
      // exists.
      if (p) {
        ZuMemFreeArray(p->v, p->nv, sizeof(TDVector3));
        ZuDelete(p);
      }
      break;
    }
    case KIND_ECYLINDER:
      ZuDelete(static_cast<TDECylinder*>(obj->record));
      break;
    case KIND_FREEFORM:
      ZuDelete(static_cast<TDFreeform*>(obj->record));
      break;
    case KIND_OBJLIST:
      for (TDObjNode* n = static_cast<TDObjNode*>(obj->record); n;) {
        // The link is read before the node holding it is freed.
        TDObjNode* nx = n->next;
        // The list owns its members, nested lists included, so an object must not sit in two
        // lists.
        DestroyObject(n->obj);
        ZuDelete(n);
        n = nx;
      }
      break;
    default:
      ZuErrorHandler(ERR_FATAL, "in DestroyObject(): not implemented?");
      return nullptr;
  }
  ZuDelete(obj);
  return nullptr;
}

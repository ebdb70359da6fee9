// Environment check after loading: the footprints are swept along x, so
// that each is paired only with those whose x range reaches it, and each
// pair compares boxes before walls.  A city of N buildings spread over an
// area costs about N log N for the sort and a few pair tests per building.
#include "app/domain/Qel_Check.h"

#include <vector>

#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/scene/city.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/point.h"

int MakePolygonList(TDCity* city, leda::list<Qel_BoxedPolygon>& list) {
  std::vector<leda::point> corners;
  for (TDItem* it = city->entities->first; it; it = it->succ) {
    const auto* e = static_cast<const TDEntity*>(it->data);
    if (e->type != ENTITY_FLATTOP || !e->object) continue;
    const auto* f = static_cast<const TDFlattop*>(e->object);
    corners.clear();
    if (f->corners)
      for (TDItem* c = f->corners->first; c; c = c->succ) {
        const auto* p = static_cast<const TDPoint*>(c->data);
        corners.emplace_back(p->x, p->y);
      }
    leda::polygon polygon(corners);
    if (!polygon.is_simple()) {
      const double x = corners.empty() ? 0.0 : corners[0].xcoord();
      const double y = corners.empty() ? 0.0 : corners[0].ycoord();
      ZuErrorHandler(ERR_WARNING, "polygon not simple? corner at (%15g,%15g)", x, y);
      return 0;
    }
    Qel_BoxedPolygon b;
    b.height = f->height;
    b.polygon = polygon;
    b.BuildBox();
    list.append(b);
  }
  return 1;
}

int CheckCity(TDCity* city) {
  if (!city || !city->entities || city->entities->count == 0) return 1;
  leda::list<Qel_BoxedPolygon> list;
  if (!MakePolygonList(city, list)) return 0;
  list.sort();
  while (!list.empty()) {
    const Qel_BoxedPolygon a = list.pop();
    for (const Qel_BoxedPolygon& b : list) {
      if (a.xmax < b.xmin) break;
      if (a.cross(b)) {
        ZuErrorHandler(ERR_WARNING, "in CheckCity(): overlap found?");
        return 0;
      }
    }
  }
  return 1;
}

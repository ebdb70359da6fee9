#include "app/domain/Qel_Entities.h"

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

#include "app/domain/Qel_Material.h"
#include "app/domain/domain_window.h"
#include "app/framework/message.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/base/err.h"
#include "kernel/base/list.h"
#include "kernel/base/zumem.h"
#include "kernel/propagation/quadtree.h"
#include "kernel/scene/city.h"
#include "kernel/scene/engine/obj.h"
#include "kernel/scene/engine/trace.h"
#include "kernel/scene/entity.h"
#include "kernel/scene/flattop.h"
#include "kernel/scene/geoinfo.h"
#include "kernel/scene/ground.h"
#include "kernel/scene/point.h"
#include "kernel/scene/rayo.h"
#include "kernel/scene/tree.h"
#include "platform/leda/ps_file.h"

namespace {

int Colour(int role) { return int(uidata_cpp.colors[role]); }

void Corners(const TDList* list, std::vector<double>& xs, std::vector<double>& ys) {
  for (const TDItem* i = list ? list->first : nullptr; i; i = i->succ) {
    const TDPoint* p = static_cast<const TDPoint*>(i->data);
    xs.push_back(p->x);
    ys.push_back(p->y);
  }
}

// A vertical ray through (x, y) from height z in direction dz (+1 up, -1
// down): 1 when it meets nothing, else 0 and the hit.  The ray must pass no
// object: rather than clearing every object's exclusion mark first (a walk
// over the whole scene, some 97% of a query's time on a city of 2000
// buildings) it carries the largest ray number, which no mark reaches.
int Vertical(TDCity* city, double x, double y, double z, double dz, TDHit* hit) {
  TDRay ray;
  ray.o = {x, y, z};
  ray.d = {0.0, 0.0, dz};
  ray.length = DBL_MAX;
  ray.number = UINT64_MAX;
  *hit = {0.0, 0.0, nullptr};
  return TraceRay(city->scene, &ray, hit);
}

const TDEntity* Owner(const TDHit& hit) {
  return hit.object ? static_cast<const TDEntity*>(hit.object->owner) : nullptr;
}

}  // namespace

unsigned Qel_Entities::Crc() const { return city ? city->crc : 0; }

leda::point Qel_Entities::LowerLeft() const {
  return city ? leda::point(city->xmin, city->ymin) : leda::point(0, 0);
}

leda::point Qel_Entities::UpperRight() const {
  return city ? leda::point(city->xmax, city->ymax) : leda::point(100, 100);
}

// Every kind answers where the ray meets it: a crown's centre or a trunk's
// foot would put a receiver placed relative to the height inside the tree.
double Qel_Entities::Height(const leda::point& p) const {
  if (!city || !city->scene) return 0;
  const double top = 2 * city->maxheight;
  TDHit hit;
  if (Vertical(city, p.xcoord(), p.ycoord(), top, -1, &hit)) return 0;
  const TDEntity* e = Owner(hit);
  if (e && e->type == ENTITY_FLATTOP) return static_cast<const TDFlattop*>(e->object)->height;
  return top - hit.distance;
}

int Qel_Entities::MaterialAt(const leda::point& p, bool* ground) const {
  if (ground) *ground = city && city->scene && city->ground;
  if (!city || !city->scene || city->ground) return -1;
  TDHit hit;
  if (Vertical(city, p.xcoord(), p.ycoord(), 0.01, 1, &hit)) return 0;
  const TDEntity* e = Owner(hit);
  return e ? e->material : -1;
}

void Qel_Entities::MaterialMakeArray() const {
  if (!city) return;
  std::map<int, Qel_Material>& materials = Qel_Materials();
  if (materials.empty()) materials.emplace(0, Qel_Material(0));
  // the new array first: one that cannot be had leaves the old in place
  TDMaterial* made = static_cast<TDMaterial*>(ZuMemAllocArray(materials.size(), sizeof(TDMaterial)));
  if (city->nmaterials != 0 && city->materials)
    ZuMemFreeArray(city->materials, size_t(city->nmaterials), sizeof(TDMaterial));
  city->nmaterials = int(materials.size());
  city->materials = made;
  int slot = 0;
  for (const auto& [key, m] : materials) {
    // keys and indices coincide for materials read from a file; an index
    // beyond the array goes to the key's place
    const int at = m.index >= 0 && m.index < city->nmaterials ? m.index : slot;
    m.Get(&city->materials[at]);
    ++slot;
  }
  // an object naming a material the file lacks would quietly get the
  // first record
  std::set<int> missing;
  for (const TDItem* i = city->entities ? city->entities->first : nullptr; i; i = i->succ) {
    const TDEntity* e = static_cast<const TDEntity*>(i->data);
    if (e->type == ENTITY_INFO) continue;
    if (!materials.count(e->material) && missing.insert(e->material).second)
      ZuErrorHandler(ERR_WARNING, "Material %d is not in the material file; material 0 is used.",
                     e->material);
  }
}

// ---- drawing

void DrawPolygon(leda::drawable& d, const TDList* corners, int color) {
  std::vector<double> xs, ys;
  Corners(corners, xs, ys);
  d.draw_polygon(xs, ys, color);
}

void DrawFilledPolygon(leda::drawable& d, const TDList* corners, int color) {
  std::vector<double> xs, ys;
  Corners(corners, xs, ys);
  d.draw_filled_polygon(xs, ys, color);
}

void DrawPolyline(leda::drawable& d, const TDList* points, int color) {
  std::vector<double> xs, ys;
  Corners(points, xs, ys);
  for (size_t k = 1; k < xs.size(); ++k) d.draw_segment(xs[k - 1], ys[k - 1], xs[k], ys[k], color);
}

void DrawQuadTreeBox(leda::drawable& d, const TDQuadtree* q, int color) {
  d.draw_polygon({q->xmin, q->xmax, q->xmax, q->xmin}, {q->ymin, q->ymin, q->ymax, q->ymax}, color);
}

void DrawQuadTree(leda::drawable& d, const TDQuadtree* q, int color) {
  if (!q) return;
  d.set_mode(leda::src_mode);
  DrawQuadTreeBox(d, q, color);
  for (const TDQuadtree* c : q->child) DrawQuadTree(d, c, color);
}

void DrawTGround(leda::drawable& d, const TDTGround* g, int color) {
  if (!g) return;
  std::vector<double> xs, ys;
  for (const TDVector2& c : g->corner) {
    xs.push_back(c.x);
    ys.push_back(c.y);
  }
  d.draw_polygon(xs, ys, color);
  if (g->kind != TGROUND_MESH || !g->triangles) return;
  for (int t = 0; t < g->ntriangles; ++t) {
    const int* k = g->triangles + 3 * t;
    const TDVector3* n = g->nodes;
    d.draw_polygon({n[k[0]].x, n[k[1]].x, n[k[2]].x}, {n[k[0]].y, n[k[1]].y, n[k[2]].y}, color);
  }
}

void DrawCityBox(leda::drawable& d, const TDCity* c, int color) {
  if (c) d.draw_polygon({c->xmin, c->xmax, c->xmax, c->xmin}, {c->ymin, c->ymin, c->ymax, c->ymax}, color);
}

// One walk for both outputs.  Paper fills with colour 0 and decides each
// fill on the colour of the object's own outline; the window on the
// building colour alone.
void Qel_Entities::Draw(leda::drawable& d, bool paper, bool outline) const {
  if (!city) return;
  const int background = paper ? 0 : Colour(COL_BACKGROUND);
  const int building = Colour(COL_BUILDING), tree = Colour(COL_TREE), trunk = Colour(COL_TRUNK);
  const bool fill = !outline && building != leda::invisible;
  auto fills = [&](int own) { return paper ? !outline && own != leda::invisible : fill; };
  for (const TDItem* i = city->entities ? city->entities->first : nullptr; i; i = i->succ) {
    const TDEntity* e = static_cast<const TDEntity*>(i->data);
    if (!e->object) continue;
    switch (e->type) {
      case ENTITY_FLATTOP: {
        const TDFlattop* f = static_cast<const TDFlattop*>(e->object);
        if (!fill) {
          d.set_line_width(2);
        } else {
          d.set_line_width(1);
          if (!(f->flags & FLATTOP_EXTERIOR)) DrawFilledPolygon(d, f->corners, background);
        }
        DrawPolygon(d, f->corners, building);
        d.set_line_width(1);
        break;
      }
      case ENTITY_TREE: {
        const TDTree* t = static_cast<const TDTree*>(e->object);
        if (fills(tree)) d.draw_disc(t->x, t->y, t->radius, background);
        d.draw_circle(t->x, t->y, t->radius, tree);
        break;
      }
      case ENTITY_TRUNKTREE: {
        const TDTrunkTree* t = static_cast<const TDTrunkTree*>(e->object);
        if (fills(trunk)) {
          d.draw_disc(t->x, t->y, t->radius, background);
          d.draw_disc(t->x, t->y, t->radius2, background);
        }
        d.draw_circle(t->x, t->y, t->radius, tree);
        d.draw_circle(t->x, t->y, t->radius2, trunk);
        break;
      }
      case ENTITY_TRUNK: {
        const TDTrunk* t = static_cast<const TDTrunk*>(e->object);
        if (fills(trunk)) d.draw_disc(t->x, t->y, t->radius, background);
        d.draw_circle(t->x, t->y, t->radius, trunk);
        break;
      }
      case ENTITY_GROUND:
        DrawTGround(d, static_cast<const TDTGround*>(e->object), Colour(COL_GROUND));
        break;
      case ENTITY_INFO:
        d.set_line_width(1);
        DrawPolyline(d, static_cast<const TDGeoinfo*>(e->object)->points, Colour(COL_INFO));
        break;
      default: break;
    }
  }
}

void Qel_Entities::Draw(leda::ps_file* f, bool, unsigned, bool outline) const {
  if (f) Draw(*f, true, outline);
}

// The material panel itself is window code (Qel_Material_window.cpp).
void Qel_Entities::MaterialDialog(const leda::point& p) const {
  bool ground = false;
  const int index = MaterialAt(p, &ground);
  if (ground) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Sorry, for non-plane ground not implemented.");
    return;
  }
  if (index < 0) return;
  const auto& materials = Qel_Materials();
  const auto found = materials.find(index);
  if (found != materials.end())
    Qel_DomainWindowGet("Qel_Entities::MaterialDialog").material_dialog(found->second);
  else
    Qel_DomainWindowGet("Qel_Entities::MaterialDialog").material_dialog(Qel_Material(index));
}

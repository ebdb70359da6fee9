// The environment drawn in a window: buffered, and the quadtree boxes.
#include "app/domain/Qel_Entities.h"
#include "app/domain/gui/Qel_WindowBuffer.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/propagation/quadtree.h"
#include "kernel/scene/city.h"
#include "platform/leda/gui/window.h"

void Qel_Entities::Draw(leda::window* w, bool check, unsigned crc, bool outline) const {
  if (!w || !city || (check && crc != city->crc)) return;
  w->set_mode(leda::src_mode);
  // inside the aggregate's drawing the window already buffers
  Qel_WindowBuffer buffer(*w);
  Draw(*w, false, outline);
}

void Qel_Entities::DrawQuadTree(leda::window* w) const {
  if (w && city) ::DrawQuadTree(*w, city->quadtree, int(uidata_cpp.colors[COL_QUADTREE]));
}

/*
 * Creates, frees, bounds and hit-tests a corner polygon. The record owns its corner list, and the
 * list's callback frees each corner, so destroying the polygon releases both. Bound and inside
 * tests walk that list in order without changing it.
 */
#include "kernel/scene/flattop.h"

#include "kernel/base/list.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/point.h"

TDFlattop* FlattopCreate() {
  TDFlattop* f = ZuNew<TDFlattop>();
  *f = TDFlattop{};
  try {
    f->corners = ListCreate1(PointDestroyData);
  } catch (...) {
    ZuDelete(f);  // the command failed (kernel/base/command.h)
    throw;
  }
  f->flags = FLATTOP_CONVEX;
  return f;
}

TDFlattop* FlattopDestroy(TDFlattop* f) {
  if (!f) return nullptr;
  ListDestroy(f->corners);
  ZuDelete(f);
  return nullptr;
}

// Widens the box as passed in, so the caller must seed both ends; an empty list changes nothing.
void FlattopBound(const TDFlattop* f, TDVector2* min, TDVector2* max) {
  for (const TDItem* it = f->corners->first; it; it = it->succ) {
    const TDPoint* p = static_cast<const TDPoint*>(it->data);
    if (p->x < min->x) min->x = p->x;
    if (p->y < min->y) min->y = p->y;
    if (p->x > max->x) max->x = p->x;
    if (p->y > max->y) max->y = p->y;
  }
}

namespace {

int Quadrant(const TDPoint* v, const TDVector2* p) {
  if (v->x >= p->x) return v->y >= p->y ? 0 : 3;
  return v->y >= p->y ? 1 : 2;
}

}  // namespace

// Adds quarter turns around p, starting from the closing edge. For the square (0,0) (2,0) (2,2)
// (0,2) and p = (1,1) the quadrants run 1, 2, 3, 0, 1, giving 4; a clockwise square gives -4, also
// inside.
int FlattopInside(const TDFlattop* f, const TDVector2* p) {
  const TDItem* last = f->corners->last;
  if (!last) return 0;
  const TDPoint* prev = static_cast<const TDPoint*>(last->data);
  int q = Quadrant(prev, p);
  int winding = 0;
  for (const TDItem* it = f->corners->first; it; it = it->succ) {
    const TDPoint* cur = static_cast<const TDPoint*>(it->data);
    int r = Quadrant(cur, p);
    if (r == (q + 1) % 4) {
      winding += 1;
    } else if (q == (r + 1) % 4) {
      winding -= 1;
    } else if (r != q) {
      // diagonal step: which side of the edge the point lies on decides
      double side = (prev->x - cur->x) * (p->y - prev->y) - (prev->y - cur->y) * (p->x - prev->x);
      winding += side >= 0.0 ? -2 : 2;
    }
    prev = cur;
    q = r;
  }
  return winding != 0 ? 1 : 0;
}

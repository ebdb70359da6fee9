// Helpers of the ray-path reader and writer tests: location lists and a
// hand-built environment.
#pragma once
#include <cstring>
#include <initializer_list>

#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/scene/city.h"
#include "kernel/scene/loclist.h"
#include "kernel/scene/point.h"

// A location list of the given positions.
inline TDLoclist* Positions(std::initializer_list<TDVector3> xyz) {
  TDLoclist* l = LoclistCreate();
  for (const TDVector3& v : xyz) {
    TDAposition* p = ApositionCreate();
    p->x = v.x;
    p->y = v.y;
    p->z = v.z;
    ListAppend(l->list, ItemCreate(p));
  }
  return l;
}

// One square building (10,10)-(20,20), 15 m high, counter-clockwise:
// corner k at index k, wall k from corner k to corner k + 1.
struct SquareCity {
  TDCity city;
  TDPoint corner[4];
  TDSegment wall[4];
  TDPoint* points[4];
  TDSegment* segments[4];
  SquareCity() {
    std::memset(this, 0, sizeof *this);
    const double xy[4][2] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    const double normal[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int k = 0; k < 4; ++k) {
      corner[k].x = xy[k][0];
      corner[k].y = xy[k][1];
      corner[k].z = 15.0;
      corner[k].index = k;
      corner[k].prev = &corner[(k + 3) % 4];
      corner[k].next = &corner[(k + 1) % 4];
      corner[k].prevseg = &wall[(k + 3) % 4];
      corner[k].nextseg = &wall[k];
      wall[k].normal = {normal[k][0], normal[k][1]};
      wall[k].index = wall[k].position = k;
      wall[k].total = 4;
      wall[k].start = &corner[k];
      wall[k].end = &corner[(k + 1) % 4];
      points[k] = &corner[k];
      segments[k] = &wall[k];
    }
    city.npoints = city.nsegments = 4;
    city.points = points;
    city.segments = segments;
  }
};

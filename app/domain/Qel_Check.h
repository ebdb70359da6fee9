// The environment checker: building footprints that are not simple
// polygons, or that overlap one another, make an environment fail.
#pragma once
#include "app/domain/Qel_BoxedPolygon.h"
#include "platform/leda/list.h"

struct TDCity;

// Queries
// 1 when the environment passes (also without buildings), 0 when a
// footprint is not simple or two footprints overlap.  The findings go to
// the error log at level 3; the city is not changed.
int CheckCity(TDCity* city);
// Appends one footprint per building (flattop entity) in entity-list
// order; 0 at the first footprint that is not simple, else 1.
int MakePolygonList(TDCity* city, leda::list<Qel_BoxedPolygon>& list);

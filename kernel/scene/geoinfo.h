// Information polygons of the environment file: points only, no physics.
#pragma once

struct TDList;

struct TDGeoinfo {
  TDList* points;   // TDPoint (x, y only), at least two; owns them
};

// Lifecycle
TDGeoinfo* GeoinfoCreate();                 // an empty list that destroys its points
TDGeoinfo* GeoinfoDestroy(TDGeoinfo* g);    // null allowed; returns null

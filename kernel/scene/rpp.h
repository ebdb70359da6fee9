// Ray-path points: one record per point of a ray path.  A ray path is a
// TDList whose items point to these records, the antennas at its two ends
// and the interactions between them; it runs from the transmitter to the
// receiver, or from the receiver when the search starts at the receivers.
//
// The record lives in the scene layer because the result readers and
// writers of this layer handle ray paths too; the facets, graph nodes and
// edges it points to belong to the propagation engine and are only
// declared here.
#pragma once
#include "kernel/base/v3.h"

struct TDList;
struct TDFacet;
struct TDEdge;
struct TDNode;
struct TDPoint;
struct TDAposition;

// Point types (3 is not used).
enum RayPathPointType : int {
  RPP_RECEIVER = 1,
  RPP_TRANSMITTER = 2,
  RPP_VDIFFRACTION = 4,     // vertical building edge
  RPP_ADJVDIFFRACTION = 5,  // two neighbouring corners of one building
  RPP_ROOFEDGE = 6,         // diffraction at a roof edge
  RPP_ACROSSROOF = 7,       // two roof edges of one building
  RPP_REFLECTION = 8,       // wall
  RPP_GROUND = 9,
  RPP_CEILING = 10,
  RPP_SCATTERER = 11,
};

struct TDRayPathPoint {
  double x, y, z;        // reference position: antenna, corner at its top
                         // height, scatterer; for a reflection first the
                         // mirror image, then the reflection point
  TDVector3 pathpos;     // where the ray actually passes
  TDVector3 prevpos;     // previous corner, or first end of the reflecting facet
  TDVector3 nextpos;     // next corner, or second end of the facet
  TDVector3 image;       // reflection: mirror image of the previous point
  TDVector3 direction;   // unit vector to the next point's path position
  TDVector3 normal1;     // outward normal of the first face, z = 0
  TDVector3 normal2;     // second face; (0, 0, 1) for roof edges
  double distance;       // plan distance to the next point
  double cumdistance;    // plan distance from the first point of the path
  double seglength;      // 3-D distance to the next point
  double transdis;       // first point only: length run inside passed objects
  double inangle;        // plan angle of the arriving graph edge
  double outangle;       // plan angle of the leaving graph edge
  double reflangle1;     // reflection shadow boundaries of a corner
  double reflangle2;     // valid when twoboundaries is set
  TDList* facets;        // TDFacet visible from here; owned unless borrowed
  TDList* edges;         // TDEdge diffraction targets; owned
  TDList* workfacets;    // scratch of the angular sweep; null outside it
  TDNode* node;          // visibility-graph node, or null
  TDEdge* edge;          // graph edge that reached this corner, or null
  TDPoint* corner;       // diffraction corner (types 4, 5)
  TDFacet* facet;        // reflecting facet (type 8)
  TDAposition* aposition;  // antenna of types 1 and 2; not owned
  int type;              // RayPathPointType
  int index;             // receiver, transmitter, corner, wall or scatterer index
  int material;
  int borrowed;          // 1: facets belong to another point
  int twoboundaries;     // 1: both faces of the corner are lit
  int clear;             // 1: the segment to the next point needs no test
};

// Lifecycle
// A new point with every field zero: no lists, node or edge, flags 0.
TDRayPathPoint* RayPathPointCreate();
// Frees the target-edge list if there is one, the visible-facet list if
// there is one and it is not borrowed, then the point; returns null.  The
// lists release their items' data through their own destroy callbacks,
// which the propagation engine installs on the lists it fills (the facets
// and edges are its records); lists without a callback do not own their
// data.  Null is allowed.
TDRayPathPoint* RayPathPointDestroy(TDRayPathPoint* point);
// List-callback form of RayPathPointDestroy, for lists that own their points.
void RayPathPointDestroyData(void* point);
// Destroys every point of a ray path and then the list; its own destroy
// callback is not called (the points are gone by then).  Null is allowed;
// returns null.
TDList* RayPathListDestroy(TDList* list);

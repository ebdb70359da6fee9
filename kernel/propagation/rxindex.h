// Receivers of a search indexed in plan.  A search checks every candidate
// path against every free receiver; a path whose last interaction is a
// reflection can only reach receivers in front of its facet, inside the
// wedge from its image through the facet.  The index keeps the free
// receivers in iteration order (their positions copied once per search)
// and a uniform grid of cells over their bounding box, so that such a path
// visits only the receivers the wedge may hold.  A path whose last point is
// a diffracting corner under a shadow-boundary width reaches only receivers
// in the two narrow sectors around the corner's boundaries.  From a
// transmitter above a wall's top or a corner's top, the ray stays below
// that top only up to some plan distance (the caller's reach): the wedge
// is cut to a disk around the image, a corner's receivers to a disk
// around it.
#pragma once
#include <cstdint>

struct TDAposition;
struct TDFacet;
struct TDRayPathPoint;
struct TDReceiver;
struct TDVector2;

// Lifecycle
// Indexes the receivers of `set` that the skipping iterator hands out
// (ReceiverFirstIn), in that order; replaces an index built before.  A set
// with a position that is not finite is not indexed (not ready).  The set
// must not change (positions, inside marks) while the index is used.
void RxIndexBuild(TDReceiver* set);
void RxIndexDestroy();

// Queries
// 1 when the index was built for `set` and its receiver count and inside
// marks still match.
int RxIndexReady(const TDReceiver* set);
// Free receivers indexed.
int RxIndexCount();
// Makes `point` the receiver point of the k-th in iteration order, as
// RayPathPointSetAntenna does with the k-th position of the iterator (the
// index owns a copy of each), from a compact copy of what it reads.
void RxIndexPoint(int k, TDRayPathPoint* point);
// The iteration positions, ascending, of the receivers that may pass the
// reflection-point test of a facet seen from `image` (the receiver must
// lie strictly in front of the facet and the line from the image to it
// must cross the facet): every receiver that can pass is among them (the
// region is widened by a margin far above the test's tolerance and
// rounding).  Returns the number written to *out (valid until the next
// call), or -1 when the geometry is too close to degenerate for a safe
// answer (image less than 0.1 m behind the facet's line or in front of
// it, a facet shorter than 1e-6 m, coordinates beyond the range the margin
// covers); then the caller checks every receiver.
// With a `reach` from 0 to the covered span, only the receivers of the
// wedge within that plan distance of the image (widened as above); any
// other reach leaves the wedge whole.
int RxIndexWedge(const TDVector2* image, const TDFacet* facet, const int** out, double reach = -1.0);
// The iteration positions, ascending, of the receivers whose plan
// direction from `apex` lies within w of one of the `centres` (angles), as
// the shadow-boundary test of a diffracting corner asks, and of every
// receiver within 1 m of the apex; widened as above.  -1 for a half-width
// w outside (0, 1.5] rad, a centre that is not finite or coordinates beyond
// the covered range.
int RxIndexSectors(const TDVector2* apex, const double* centres, int ncentres, double w, const int** out);
// The iteration positions, ascending, of the receivers within `radius`
// (plan distance) of `centre`, widened as above: every receiver the exact
// distance test would accept.  -1 for a radius that is negative, not
// finite or beyond the covered span, or coordinates beyond the covered
// range.
int RxIndexDisk(const TDVector2* centre, double radius, const int** out);
// The lowest and highest height of the indexed receivers (0 and 0 for none).
void RxIndexHeights(double* lo, double* hi);

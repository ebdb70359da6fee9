// Receivers of a search indexed in plan.  A search checks every candidate
// path against every free receiver; a path whose last interaction is a
// reflection can only reach receivers in front of its facet, inside the
// wedge from its image through the facet.  The index keeps the free
// receivers in iteration order (their positions copied once per search)
// and a uniform grid of cells over their bounding box, so that such a path
// visits only the receivers the wedge may hold.
#pragma once
#include <cstdint>

struct TDAposition;
struct TDFacet;
struct TDReceiver;
struct TDVector2;

// Lifecycle
// Indexes the receivers of `set` that the skipping iterator hands out
// (ReceiverFirstIn), in that order; replaces an index built before.  The
// set must not change (positions, inside marks) while the index is used.
void RxIndexBuild(TDReceiver* set);
void RxIndexDestroy();

// Queries
// 1 when the index was built for `set` and its receiver count and inside
// marks still match.
int RxIndexReady(const TDReceiver* set);
// Free receivers indexed, and the position of the k-th in iteration order
// (a copy owned by the index, as the iterator fills it).
int RxIndexCount();
TDAposition* RxIndexPosition(int k);
// The iteration positions, ascending, of the receivers that may pass the
// reflection-point test of a facet seen from `image` (the receiver must
// lie strictly in front of the facet and the line from the image to it
// must cross the facet): every receiver that can pass is among them (the
// region is widened by a margin far above the test's tolerance and
// rounding).  Returns the number written to *out (valid until the next
// call), or -1 when the geometry is too close to degenerate for a safe
// answer (image near the facet's line or in front of it, a facet shorter
// than the margin, coordinates beyond the range the margin covers); then
// the caller checks every receiver.
int RxIndexWedge(const TDVector2* image, const TDFacet* facet, const int** out);

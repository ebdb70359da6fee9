// What the 2-D and the 3-D angular sweep share: the per-query state, the
// sweep elements and their distance list, the insertion of cell sides and
// wall pieces as sweep walls, the event loop and the breadth-first walk
// over cones through cell sides.  The two sweeps differ only in what
// happens at a wall's start, at its end and at a crossing of two walls'
// top lines (TDSweepOps).
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "kernel/propagation/sweep.h"

struct TDCity;
struct TDCone;
struct TDItem;
struct TDList;
struct TDQuadtree;
struct TDRayPathPoint;
struct TDSortSeq;

// State of one query; each sweep module keeps one.
struct TDSweepState {
  TDCity* city;
  TDRayPathPoint* point;
  TDCone* cone;
  TDSortSeq* sweep_points;    // events, ordered by SweepPointPointerCompare
  TDList* sweep_walls;        // owns the walls of the cell sweep
  int wall_cnt;
  TDSweepElement* sweep_g_list;  // distance list, near to far
  TDSweepElement* sweep_h_list;  // height list, low to high (3-D)
  TDSweepElement* sweep_v_list;  // visibility chain (3-D)
  TDSweepElement* released;      // ended elements, freed with the cell sweep
  TDItem* current;            // the event being handled
  int three_d;                // elevation tests, back faces, height lists
  int include_backfaces;
  std::unordered_set<uint64_t> pairs;  // wall pairs tested for a crossing (3-D)
  long cones;                 // cones swept by the last query
  std::vector<TDSweepElement*> elements;  // every element of the cell sweep, for its release
  std::vector<int> leaftypes;  // sweep type of each wall of the leaf swept, 0 left out
  int broken;                 // a list walk overran: the query is abandoned
};

struct TDSweepOps {
  void (*insert)(TDSweepState* st, TDSweepPoint* event);  // a wall starts
  void (*remove)(TDSweepState* st, TDSweepPoint* event);  // a wall ends
  void (*update)(TDSweepState* st, TDSweepPoint* event);  // crossing (3-D), or null
};

// Lifecycle
// Runs a whole visibility query from `point` (FindVisibleWalls): fresh facet
// lists on the point, the first cone, every cell sweep, the cones through
// open cell sides breadth first.  Builds the environment's quadtree when
// it has none.  The point owns its visible facets afterwards; its work
// list is released.  Returns 1, or 0 for an abandoned query (see
// SweepWalkStep), whose point is left without facets.
int SweepQuery(TDSweepState* st, TDCity* city, TDRayPathPoint* point, const TDSweepOps* ops);
// Open cell sides farther than `reach` (plan distance) from the apex of the
// queries that follow are not swept through: their caller needs no wall
// beyond it (walls of the cells swept are reported whole, in their order).
// HUGE_VAL, the default, sweeps every cell the cones reach.
void SweepSetReach(double reach);

// Elements
// The lists of active elements are chains without cycles, so a walk along
// one meets at most as many elements as the cell sweep has made.  Every
// walk counts its steps here: past that number the list has closed on
// itself, and this answers 0, reports the apex (once) and marks the query
// abandoned (st->broken); the walk must stop.  Last line of defence: no
// known input gets here.
int SweepWalkStep(TDSweepState* st, long* steps);
TDSweepElement* SweepElementCreate(TDSweepState* st, TDSweepWall* wall);
// Links the element into the distance list before the first farther one.
void InsertInGroundList(TDSweepState* st, TDSweepElement* e);
// Unlinks the element from the distance and height lists and keeps it
// until the cell sweep ends (crossing events may still name it).
void DeleteSweepElement(TDSweepState* st, TDSweepElement* e);

// Moving an element's ends (relative to the apex) to the direction of the
// event point P: where the line through the apex and P meets the wall (at
// an end too), else the wall's end (right) or start (left).
void UpdateSweepElementRight2(const TDSweepPoint* P, TDSweepElement* e);
void UpdateSweepElementLeft2(const TDSweepPoint* P, TDSweepElement* e);
void UpdateSweepElementRight1(TDSweepElement* e);
void UpdateSweepElementLeft1(TDSweepElement* e);

// Adds an event to the sequence: appended before the sort, inserted at its
// place (walking on from the current event) once the sweep runs.
void SweepPointInsert(TDSweepState* st, TDSweepPoint* point, TDSweepWall* wall, int type);

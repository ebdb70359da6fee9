// Path checking and per-path processing.  The search proposes candidate
// ray paths whose interaction points are known only in plan; the checks
// decide, receiver by receiver, whether a candidate is a real ray path:
// plan distances and plan tests first, then the heights of the interaction
// points on the unfolded ray, then the obstruction test through the ray
// engine.  An accepted path goes to the run's consumers (DOP collection,
// drawing, path list, field, power).
//
// The outdoor and the indoor search share these functions; the indoor
// differences (no roof edges, stored directions, the ceiling variant) are
// selected by the PathMode argument of the shared forms.
#pragma once
#include <cstdint>

struct TDList;
struct TDItem;
struct TDPoint;
struct TDRayPathPoint;
struct TDVector2;

// Bits of the result of a check; 0 means the path passed.
enum PathCheckStatus : int {
  PATH_INTO_BUILDING = 0x1,     // from a corner the ray to the antenna runs into its building
  PATH_BEHIND_FACET = 0x2,      // after a reflection the antenna lies behind the facet
  PATH_BLOCKED = 0x4,           // direct variant obstructed
  PATH_GROUND_BLOCKED = 0x8,    // ground-reflected variant obstructed
  PATH_OFF_FACET = 0x10,        // a reflection point falls outside its facet
  PATH_BAD_TYPE = 0x20,
  PATH_HEIGHT = 0x40,           // an interaction height outside its valid range
  PATH_SHADOW = 0x100,          // diffracted ray outside the shadow-boundary width
  PATH_TOO_LONG = 0x200,        // longer than the limit at an interaction point
  PATH_TOO_LONG_ANTENNA = 0x400,  // the same, reached at an antenna
  PATH_GROUND_CLOSE = 0x800,    // ground point too close to another point
  PATH_GROUND_ADJACENT = 0x1000,  // ground point between the corners of an adjacent pair
  PATH_CEILING = 0x2000,        // ceiling variant failed (indoor)
  PATH_DEGENERATE = 0x4000,     // a leg shorter than 1e-7 or a value that is not finite
};

// Which search a check serves.
enum PathMode : int { PATH_OUTDOOR = 0, PATH_INDOOR = 1 };

// Counters of the search since start-up (diagnostics, benchmarks, tests).
struct TDSearchCounts {
  uint64_t candidates;   // CheckRayPath calls
  uint64_t traces;       // rays traced by TracePath
  uint64_t paths;        // paths handed to ComputePath that passed its filter
  uint64_t sweeps;       // visibility sweeps made by the search
  uint64_t groundskips;  // corner-to-receiver legs a ground-level test let pass untraced
};
extern TDSearchCounts searchcounts;

// How the search does its work; either form of each switch gives the same
// records.
struct TDSearchOptions {
  // 1 (the default): the search does only the work its results need: the
  // ground-level test from a corner to a receiver is made per pair when a
  // path first needs it (not for every receiver of the corner), lines
  // between corners are ground-tested once when first used, and a
  // diffraction target is swept only for what its own continuation uses.
  // 0: every corner tests every receiver, corner lines are always traced
  // and targets are swept as the budget of the point before asks.
  int lean;
  // 1 (the default): a candidate whose last interaction is a reflection is
  // checked only against the receivers that the wedge from its image
  // through its facet may hold (the receiver index of the search,
  // rxindex), one whose last interaction is a corner under a
  // shadow-boundary width only against those in the sectors around its
  // boundaries, in the same order; the others would fail its plan tests.
  // From a first point above the walls' tops (or the corner's top) only
  // receivers within the plan distance that keeps the ray below them (and
  // within the path-length limit) are checked; the others would fail the
  // height tests.
  // 0: every receiver through the set's iterator.
  int prefilter;
};
extern TDSearchOptions searchoptions;

// Which variant over the ground a check adds to the direct one.
enum GroundKind : int {
  GROUND_NONE = 0,          // no ground-reflected variant
  GROUND_BEFORE_EDGE = 1,   // the ground point before the roof-edge point
  GROUND_AFTER_EDGE = 2,    // the ground point after it
  GROUND_ANY = 3,           // a path without roof-edge points: wherever the unfolded ray meets the ground
};

// Lifecycle
// The checks of one search (SearchBegin and SearchEnd call these): which
// search they serve and, for an indoor search, the ceiling height and
// whether a clear direct ray stands for the floor and ceiling variants
// (`reuseclear`, see CheckRayPathIndoor).  Outside a search the checks
// serve the outdoor search.
void PathCheckBegin(PathMode mode, double ceiling, int reuseclear);
void PathCheckEnd();

// Checks
// The candidate `path` (first point to receiver or transmitter) for its
// direct variant (`direct` non-zero) and its ground-reflected variant
// (`groundkind` other than GROUND_NONE); every variant that passes goes to
// ComputePath.  The path is left as it came.  The indoor search's checks
// go to CheckRayPathIndoor.
int CheckRayPath(TDList* path, int direct, GroundKind groundkind);
// The indoor form of CheckRayPath: the direct variant, the floor variant
// and the ceiling variant; the floor and ceiling variants take over the
// direct variant's clear obstruction test only where every object reaches
// the ceiling (PathCheckBegin).
int CheckRayPathIndoor(TDList* path, int direct, GroundKind ground);
// CheckRayPath once per free receiver appended to the path, in iteration
// order; with searchoptions.prefilter on and the receivers indexed for the search
// (SearchBegin), only the receivers that can pass the plan tests after a
// last reflection or a last corner under a shadow-boundary width and the
// height tests of an outdoor path from above the tops.
int CheckRayPathAll(TDList* path, int direct, GroundKind groundkind);
// With the prefilter on and the receivers indexed, the plan distance from
// the image of the last point of `path`, a reflection after reflections
// alone, beyond which no later point of any continuation of the path (a
// reflection or a corner, then a receiver) can pass the height and length
// tests of its outdoor check; -1 when there is no such bound.
double SearchReach(const TDList* path);
// Plan distances, cumulative distances, reflection points and the plan
// tests of the path.
int CalculateDistances(TDList* path, PathMode mode = PATH_OUTDOOR);
// Heights of the interaction points on the unfolded direct ray, path
// positions and segment lengths (and directions indoors).
int CalculatePath(TDList* path, PathMode mode = PATH_OUTDOOR);
// The ground-reflected variant: the ground point is inserted into the path
// and its item returned through *item (null on failure, when nothing stays
// inserted).
int CalculatePathGrd(TDList* path, GroundKind groundkind, TDItem** item, PathMode mode = PATH_OUTDOOR);
// The ceiling-reflected variant of an indoor path under the ceiling at
// `ceiling`: a new list owning its points, or null when the ceiling point
// does not lie inside the path (end points at or above the ceiling, a
// vertical path).
TDList* CalculatePathCeil(const TDList* path, double ceiling);
// 1 when every segment not known clear passes the ray engine, 0 at the
// first obstructed one.  Sets every point's direction.
int TracePath(TDList* path, PathMode mode = PATH_OUTDOOR);
// Hands an accepted path to the run's consumers.
void ComputePath(int ground, TDList* path, PathMode mode = PATH_OUTDOOR);
// 0 when the plan direction v from the corner point c runs into the
// building between its neighbours p and n, else 1.
int RayGoesNotInside(const TDPoint* p, const TDRayPathPoint* c, const TDPoint* n, const TDVector2* v);

// The Fresnel start rate of a link whose ends are at the heights z1 and z2
// and `length` apart (3-D), for s = zone times wavelength: the rate at the
// lower end, 0 when that end is at or below the ground, always finite and
// at most 1.
double FresnelStartRate(double z1, double z2, double length, double s);

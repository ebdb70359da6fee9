// The environment file reader: fills pcity from the current token input.
#pragma once

struct TDCity;
struct TDEntity;
struct TDList;
struct TDTGround;

// Largest node count of a terrain grid or mesh, and triangle count of a
// mesh, that a file may ask for.  Every triangle becomes a ray-engine
// object of about 700 bytes: a 512 x 512 grid builds its scene in about 4 s
// into about 360 MB (rayengine_bench, BM_TerrainBuild); four times that
// is more than a run should ask of the machine.
constexpr int TGROUND_MAX_NODES = 1 << 18;
constexpr int TGROUND_MAX_TRIANGLES = 2 * TGROUND_MAX_NODES;

// Largest magnitude of a coordinate, height or foot height (and of a
// diffraction height and a terrain roughness) that a file may give, in m.
// It admits projected map coordinates (a UTM northing is below 1e7, a
// web-mercator coordinate below 2.1e7) and keeps a double's spacing there
// (1.5e-8 m) a seventh of the 1e-7 m to which the geometry compares
// points; products of up to four coordinate differences (at most 4e32)
// stay far from overflow, where 1e154 squared and squared again does not.
constexpr double ENV_COORDINATE_MAX = 1e8;
// Largest crown or trunk radius, in m.  The squared radius (at most 1e8
// m^2) then has a spacing below the 1e-7 with which the ray engine
// recognises a point on a crown's surface, so a segment that starts on the
// surface is not taken for one that meets it again; at a radius of 2e10 the
// spacing is 65536 m^2 and a single ray builds tens of thousands of
// segments.  No vegetation comes near 10 km.
constexpr double ENV_RADIUS_MAX = 1e4;

// Whether a coordinate just read from the current input lies within
// ENV_COORDINATE_MAX in magnitude; otherwise false after the input error
// "Line %d: Number beyond +-1e8 m found." (level 3).  The readers of other
// files that hold scene coordinates (a receiver region's corners) take the
// same bound.
bool CoordinateInRange(double v);

// Reading
// Body reader of an environment file (kind "scene"), called by the token
// library's file reader: clears pcity, restarts the shared random sequence
// (the terrain fill draws from it), checks the header, reads every
// object into pcity's entity list and sets the counters, the box and
// uidata.envbox.  Returns 1, or 0 after the first error (reported at level
// 3 with the line; the entities read before it stay in pcity).  Leaves the
// closing "end" to the token library.
int ReadCityFile();

// The object readers take a new entity, make their object and store it in
// the entity (which owns it from then on, also on failure).  They return 0
// at their first error.
// A flattop, interior or exterior wall; returns its corner count.  Its
// name, if any, enters the symbol table when ReadCityFile accepts it.
int ReadFlattop(TDEntity* entity, int indoor, int exterior);
// An information polygon; one with fewer than two points is reported and
// left without object (result 1: the file goes on).
int ReadGeoinfo(TDEntity* entity);
int ReadTree(TDEntity* entity);
int ReadTrunkTree(TDEntity* entity);
int ReadTrunk(TDEntity* entity);
// The terrain: a height grid, or "mesh" and a triangle mesh.
int ReadTGround(TDEntity* entity);
int ReadHeight(TDTGround* ground);
int ReadMesh(TDTGround* ground);

// Largest number of interaction points that a ray-path record may announce
// (a search never comes near it; a larger count is a damaged file).
constexpr int RAYPATH_MAX_POINTS = 1024;

// One ray-path record, as the path-list writer wrote it, from the current
// token input; binary (non-zero) must match the input's form, else fatal.
// Appends the points to the end of `list` transmitter first: the
// transmitter, the interaction points in record order, the receiver.  The
// antenna positions come from the current sets `emitter` and `receiver`
// (a transmitter set other than a location list is fatal); corners and
// walls from the arrays of `city` by the record's indices.  A record of
// size 0 whose closing number is 0 (a pair without a path) appends nothing.
// The points are the caller's (RayPathListDestroy releases list and
// points).  Returns 1, or 0 after the first error, reported at level 3 with
// the line (the token library reports its own and leaves its number); the
// list is then as it was.  A token error pending from before the call makes
// it fail at once.
int ReadPath(TDList* list, TDCity* city, int binary);

// Conversions between degrees of latitude/longitude and metres.
double LatLong2Meter(double x);
double Meter2LatLong(double x);

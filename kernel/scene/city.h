// The loaded environment (`pcity`): the entities in file order, the
// structures derived from them for the search, the material table and the
// terrain.
#pragma once

#include <cstdint>

struct TDList;
struct TDMacro;
struct TDVGraph;
struct TDQuadtree;
struct TDPoint;
struct TDSegment;
struct TDObject;
struct TDEntity;
struct TDTGround;
struct TDVector2;

// One vegetation object as the search sees it, in entity order.
struct TDScatterer {
  double x, y, z;          // z: the height (half the height for a trunk)
  double groundheight;
  TDObject* object;        // crown sphere of the ray-engine scene, null for trunks
  TDEntity* entity;
  int kind;                // entity type 2, 4 or 5
};

// One entry of the material array (48 bytes).
struct TDMaterial {
  double epsilon;          // relative permittivity; -1 a perfect conductor
  double conductivity;
  double third;            // 1.0 in the records the kernel makes
  double rms;              // rms roughness
  double rcs;              // radar cross-section of a scatterer
  int kind;                // 0 dielectric, 1 conductor, 2 scatterer
  int index;
};
static_assert(sizeof(TDMaterial) == 48, "material records are 48 bytes");

struct TDCity {
  double maxheight, minheight;
  double xmin, xmax, ymin, ymax;
  int nsegments;
  int npoints;
  int nscatterers;
  int nmaterials;
  int updated;             // 1 once CityUpdate has run
  int indoor;
  uint32_t crc;            // token CRC of the environment file (set by the application)
  TDMacro* scene;          // ray-engine scene for obstruction and height queries
  TDMacro* fresnelscene;   // scene of a Fresnel-clearance run
  TDList* entities;        // TDEntity in file order; destroys them
  TDVGraph* vgraph;
  TDQuadtree* quadtree;
  TDPoint** points;        // npoints corners, flattop by flattop (owned by their flattops)
  TDSegment** segments;    // nsegments walls, segment k starts at corner k
  TDScatterer** scatterarray;
  TDMaterial* materials;
  TDTGround* ground;       // terrain of the ground entity (owned by that entity)
};

// Operations of the structures that other modules build on the city: the
// ray-engine scenes, the visibility graph and the wall quadtree.  CityClear
// calls each release that is registered and forgets the pointer either way;
// CityUpdate builds the quadtree through `quadtreemake` (the propagation
// engine registers both quadtree operations; without them the environment
// has no quadtree).
struct TDCityHooks {
  void (*scenedestroy)(TDCity* city);   // releases scene and fresnelscene
  void (*vgraphdestroy)(TDVGraph* graph);
  void (*quadtreedestroy)(TDQuadtree* tree);
  void (*quadtreemake)(TDCity* city);   // builds city->quadtree, releasing one held before
};

extern TDCity* pcity;
extern TDCityHooks cityhooks;

// Lifecycle
TDCity* CityCreate();         // allocates pcity and initialises it; returns it
void CityInit();              // the initial values on pcity: empty, box 0..1 x 0..1
// Releases everything pcity holds (scenes, entities and their objects,
// derived arrays, materials), forgets the terrain, then CityInit.
void CityClear();
TDCity* CityDestroy();        // CityClear, releases pcity; returns null
void CityDestroyAtExit();     // CityDestroy when pcity is set
// Derives, once per loaded environment (`updated`), what the search needs:
// the corner and segment arrays with closed rings, corner orientation and
// wedge data, segment normals and lengths, the scatterer records, the
// ray-engine scene (built in `mode`, 0 in this system), the lowered
// diffraction heights on terrain and the wall quadtree.  The counts of the
// entities must match npoints, nsegments and nscatterers (checked before
// anything is written; a mismatch is fatal).  An environment without
// corners or walls is reported at level 3 and updated all the same.
void CityUpdate(int mode);

// Queries and updates
// Raises maxheight / lowers minheight to the height where it lies beyond.
void CityAdjustHeight(TDCity* city, double height);
// Every entity's box and the environment box (widened by about 1 %); an
// environment with nothing that has an extent gets 0..100 x 0..100.
void CitySetBox(TDCity* city);
// The material of that index; the first record for an index out of range;
// a perfect-conductor record when the city has no material array.
TDMaterial* MaterialGet(TDCity* city, int index);
// Replaces the material array by one perfect-conductor record.
void MaterialOnlyConductor(TDCity* city);

// Height queries (they trace through city->scene; none without a scene)
// Corners of kind 2 or 5 with a negative diffraction value get z minus the
// height found straight below them (TGroundPoint), or z without one.
void CityLowerDiffHeights(TDCity* city);
// The foot height of every flattop (at its centre) and the ground height of
// every tree, trunk tree and trunk, from TGroundLevel where it answers.
void CityElevateGround(TDCity* city);
// The height of whatever lies straight below the corner, its own two walls
// passed (their ray-number marks are restored afterwards); 1 and *height
// when something was hit, else 0.  The terrain argument is not used.
int TGroundPoint(const TDTGround* terrain, const TDCity* city, const TDPoint* corner, double* height);
// The ground height at a plan point: for a grid the mean of the four nodes
// of the cell holding the point (the last cell for a point on the far
// edges), 0 outside the grid; for a mesh the height hit straight below
// (0 when nothing is hit).  0 without a terrain or for another kind.
int TGroundLevel(const TDTGround* terrain, const TDCity* city, const TDVector2* point, double* height);

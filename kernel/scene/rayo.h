// Ray-engine scenes of the environment: the obstruction scene of the
// loaded city and the Fresnel scene of a clearance run, and the ray-number
// marks by which a ray passes chosen objects.
#pragma once
#include <cstdint>

struct TDCity;
struct TDEntity;
struct TDMacro;
struct TDObject;
struct TDSegment;
struct TDUnivers;

// Lifecycle
// Builds and prepares city->scene: mode 0 ground plane, walls, roofs,
// crowns and terrain facets; mode 1 terrain facets only; any other mode
// leaves out roofs and crowns.  Fills each segment's object, roof and
// material and each scatterer's crown.
void RayoSceneCreate(TDCity* city, int mode);
// Releases city->scene, then the Fresnel scene; clears the object
// pointers the environment keeps into them.
void RayoSceneDestroy(TDCity* city);
// Builds and prepares city->fresnelscene (a previous one is released):
// per wall a sphere around the top of its start corner, a cylinder along
// its top edge and one down its start corner, each of the given radius.
void RayoFresnelCreate(TDCity* city, double radius);
void RayoFresnelDestroy(TDCity* city);

// Building
// The roof polygon of a flattop at its foot height plus height, inserted
// and stored in the flattop (null when the engine refuses it).
void BuildFlattop(TDEntity* entity, TDUnivers* u);
// The terrain facets of a ground entity; degenerate triangles are dropped.
void BuildTGround(TDEntity* entity, TDUnivers* u);
// Inserts at the front of the universe's list and numbers the object;
// returns its number.
int ObjectInsert(TDUnivers* u, TDObject* obj);

// Ray numbers
void SetRayNumberObject(TDObject* obj, uint64_t number);
void SetRayNumberSegment(TDSegment* seg, uint64_t number);
// The mark of the segment's wall object; 0 without one.
uint64_t RayNumberSegment(const TDSegment* seg);
// Clears the mark of every object in both lists of every universe.
void ResetRayNumber(TDMacro* scene);

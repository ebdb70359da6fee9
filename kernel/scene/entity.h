// One object of the environment: its box, its object record by type and
// its material index.
#pragma once

enum EntityType {
  ENTITY_FLATTOP = 1,
  ENTITY_TREE = 2,
  ENTITY_TRUNKTREE = 4,
  ENTITY_TRUNK = 5,
  ENTITY_GROUND = 6,
  ENTITY_INFO = 7,
};

struct TDEntity {
  double xmin, ymin, xmax, ymax;   // set by CitySetBox
  void* object;                    // TDFlattop, TDTree, TDTrunkTree, TDTrunk, TDTGround or TDGeoinfo
  int material;
  int type;                        // EntityType
  int mark;                        // cleared when the entity is read
};

// Lifecycle
TDEntity* EntityCreate(int type);     // no object, material 0, box cleared
// Destroys the object by type (an unknown type is fatal), then the entity.
TDEntity* EntityDestroy(TDEntity* e);
void EntityDestroyData(void* e);      // list callback form of EntityDestroy

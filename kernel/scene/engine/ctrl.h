// Control record of the ray engine with its defaults.
#pragma once

struct TDControlRayo {
  int subdivision;  // scenes are subdivided during preparation while non-zero
  int cachesize;    // start cells kept per scene
  int patchnormals; // 0 linear, non-zero spherical interpolation of patch normals
  int bvh;          // obstruction scenes get a bounding-volume hierarchy while
                    // non-zero; 0 at preparation or trace time: the plane walk answers
  char* name;       // released with the record
};

extern TDControlRayo* control_rayo;

// Lifecycle
// Creates control_rayo with its defaults; a second creation is fatal.
void ControlRayoCreate();
// Releases the name and the record; nothing happens when there is none.
void ControlRayoDestroy();

// Starts the engine's modules in their fixed order (meter, bounding
// volumes, history, traversal, control record, intersection and hit
// tables, subdivision).  Call again only after EngineStop.
void EngineStart();
// Releases what EngineStart set up and the engine's pools: the last trace's
// history, the history and ray node pools, the traversal's free lists and
// the control record.  Does nothing the second time.
void EngineStop();

// Preparation, subdivision and release of ray-engine scenes.
#pragma once
#include "kernel/scene/engine/uni.h"

// Subdivision settings: universes with fewer objects than the threshold are
// never cut; a cut is refused when one octant class would hold more than
// the fraction of the objects.
struct TDSubdiv {
  int threshold;
  double fraction;
};
extern TDSubdiv subdiv;

// Bits of TDMacro::flags: the root's plane arrays wait for their first
// reader (BuildDeferredPlanes), and the cuts with them.
enum : unsigned char { MACRO_PLANES_DEFERRED = 2, MACRO_CUT_DEFERRED = 4 };

// Lifecycle
void InitSubdiv();
// Prepares an obstruction scene: numbers its objects, then planes of the
// root, subdivision and the hierarchy (when the switch is on).  A scene the
// hierarchy takes, prepared for the first time, defers the planes and the
// subdivision to BuildDeferredPlanes.  A scene without a root is fatal.
void PrepPlaneTraversal(TDMacro* scene);
// Prepares a Fresnel scene: as above, with the cylinder axes made unit
// vectors (their lengths stored) between the two steps.
void PrepPPlaneTraversal(TDMacro* scene);
// Releases every universe of the chain with its planes and objects, the
// start-cell cache and the scene record.  Returns null.
TDMacro* PostPlaneTraversal(TDMacro* scene);
// Builds the deferred plane arrays and subdivision of a scene, as the
// preparation would have built them (subdivided when the switch was on at
// the preparation); nothing when none are deferred.  Whatever reads a
// scene's plane arrays or sub-scenes calls it first (the plane walk does).
void BuildDeferredPlanes(TDMacro* scene);

// Subdivision
// Cuts every universe of the chain from the root, also those it appends.
void SubDivide(int mode, TDMacro* scene);
// Cuts one universe into octant groups (sub-scenes) when it has enough
// objects and no class holds too many of them.
void CutUnivers(int mode, TDUnivers* u);

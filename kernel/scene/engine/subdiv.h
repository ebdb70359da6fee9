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

// Lifecycle
void InitSubdiv();
// Prepares an obstruction scene: planes of the root, then subdivision.
// A scene without a root is fatal.
void PrepPlaneTraversal(TDMacro* scene);
// Prepares a Fresnel scene: as above, with the cylinder axes made unit
// vectors (their lengths stored) between the two steps.
void PrepPPlaneTraversal(TDMacro* scene);
// Releases every universe of the chain with its planes and objects, the
// start-cell cache and the scene record.  Returns null.
TDMacro* PostPlaneTraversal(TDMacro* scene);

// Subdivision
// Cuts every universe of the chain from the root, also those it appends.
void SubDivide(int mode, TDMacro* scene);
// Cuts one universe into octant groups (sub-scenes) when it has enough
// objects and no class holds too many of them.
void CutUnivers(int mode, TDUnivers* u);

// The propagation engine's share of the kernel start-up: what the scene
// layer asks of this layer without calling it.
#pragma once

// Lifecycle
// Registers with the environment the quadtree build and release and the
// visibility graph's release (cityhooks), and the visibility query of the
// graph.  Called once after the kernel start-up; repeating it does no harm.
void PropagationInit();

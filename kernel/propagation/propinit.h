// The propagation engine's share of the kernel start-up: what the scene
// layer asks of this layer without calling it.
#pragma once

// Lifecycle
// Registers with the environment the quadtree build and release and the
// visibility graph's release (cityhooks), and the result writers' antenna
// and field-record lookups (filewritehooks).  Called after the kernel
// start-up and again by every run; repeating it does no harm.
void PropagationInit();

// Kernel start-up and shut-down.
#pragma once

// Lifecycle
// Starts the kernel: the error sinks `sinks` (none when 0), the allocator,
// the ray engine with the symbol pool, the token library with `streams`
// input and output slots and the keyword table, the control and
// trace-control defaults and an empty environment.  The first call also
// registers exit handlers that release all of it, so a fatal exit leaves
// nothing held.  Call again only after QZFinish.
void QZInit(unsigned sinks, int streams);
// Stops the kernel, releasing everything QZInit started; every release
// tolerates running again from the exit handlers.
void QZFinish();

// Starts the ray engine's modules in their fixed order, then the symbol pool.
void RayoInit();
// Releases the engine control record and the symbol pool.
void RayoFinish();

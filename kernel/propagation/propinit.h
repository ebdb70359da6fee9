// The kernel start-up, and the propagation engine's share of it: what the
// scene layer asks of this layer without calling it.
#pragma once

// Lifecycle
// Starts the whole kernel: QZInit(sinks, streams), then PropagationInit.
// The one start-up of the program, the batch driver, the tests and the
// benchmarks; nothing in a run repairs a start-up that skipped it.  Stop
// with QZFinish.
void KernelInit(unsigned sinks, int streams);
// Registers with the environment the quadtree build and release and the
// visibility graph's release (cityhooks), and the result writers' antenna
// and field-record lookups (filewritehooks).  Part of KernelInit;
// repeating it does no harm.
void PropagationInit();

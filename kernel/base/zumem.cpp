// Temporary system-allocator pass-through; replaced by the full module.
#include "kernel/base/zumem.h"
#include <cstdlib>

static int mem_init = 0;
void ZuMemoryInit() { mem_init = 1; }
void ZuMemoryDestroy() { mem_init = 0; }
int ZuHaveMemory() { return mem_init; }
void* ZuMemAlloc(size_t n) { return malloc(n ? n : 1); }
void* ZuMemAllocArray(size_t c, size_t s) { return ZuMemAlloc(c * s); }
void* ZuMemAllocSlot(size_t, int cls) { return malloc(ZuMemClassBytes(cls)); }
void ZuMemFree(void* p, size_t) { free(p); }
void ZuMemFreeArray(void* p, size_t, size_t) { free(p); }
void ZuMemFreeSlot(void* p, size_t, int) { free(p); }

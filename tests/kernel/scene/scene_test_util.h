// Helpers of the scene tests: the parts of the kernel start-up that the
// environment model and its reader need.
#pragma once
#include "kernel/base/err.h"
#include "kernel/base/sym.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/city.h"

// Error messages to standard error, the allocator, the symbol pool and an
// environment record, each once.
inline void SceneKernelUp() {
  ErrorInit(1, ERR_SINK_STDERR, -1, nullptr);
  if (!ZuHaveMemory()) ZuMemoryInit();
  if (!SymbolPoolExists()) SymbolPoolCreate();
  if (!pcity) CityCreate();
}

// Feeds arbitrary bytes to the environment file reader as an environment
// file; every input must end in a result, never a crash, a hang, a leak or
// undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/environment_input.h"
#include "kernel/base/sym.h"
#include "kernel/base/token.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/city.h"
#include "kernel/scene/file_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    // No error sink: input messages are dropped, fatal errors still end
    // the process (and so show up as crashes).
    ZuMemoryInit();
    SymbolPoolCreate();
    TokenCreate(2, 4, 0, token_str, token_number);
    CityCreate();
    ready = true;
  }
  ReadEnvironmentBytes(data, size);
  CityClear();  // the building names go with the environment
  return 0;
}

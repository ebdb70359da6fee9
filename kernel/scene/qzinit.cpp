// Kernel start-up and shut-down.
//
// The exit handlers are registered once, on the first start-up, in the
// reverse of the order in which they must run; every release tests its own
// state, so QZFinish followed by the handlers releases nothing twice.
#include "kernel/scene/qzinit.h"

#include <cstdlib>

#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/sym.h"
#include "kernel/base/token.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/engine/ctrl.h"
#include "kernel/scene/file_write.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"

namespace {
bool handlers_registered = false;
}  // namespace

void RayoInit() {
  EngineStart();
  SymbolPoolCreate();
}

void RayoFinish() {
  EngineStop();
  SymbolPoolDestroy();
}

void QZInit(unsigned sinks, int streams) {
  if (sinks) ErrorInit(1, sinks, -1, nullptr);
  ZuMemoryInit();
  RayoInit();
  TokenCreate(2, streams, 0, token_str, token_number);
  ControlInit();
  TracecontrolInit(&tracecontrol);
  CityCreate();
  emitter = nullptr;
  receiver = nullptr;
  FileWriteInit();
  if (!handlers_registered) {
    handlers_registered = true;
    std::atexit(ErrorFinish);
    std::atexit(ZuMemoryDestroy);
    std::atexit(RayoFinish);
    std::atexit(TokenDestroy);
    std::atexit(UiIPointsDestroy);
    std::atexit(UiOPointsDestroy);
    std::atexit(CityDestroyAtExit);
    std::atexit(EmitterDestroyAtExit);
    std::atexit(ReceiverDestroyAtExit);
    std::atexit(ResultFileDiscardAll);
    // Registered last so that it runs first: a fatal error raised by any
    // release above then ends the process without a second exit.
    ErrorExitGuard();
  }
}

void QZFinish() {
  ResultFileDiscardAll();
  ReceiverDestroyAtExit();
  EmitterDestroyAtExit();
  CityDestroyAtExit();
  RayoFinish();
  UiIPointsDestroy();
  UiOPointsDestroy();
  TokenDestroy();
  ErrorFinish();
  ItemGarbageDestroy();
  ZuMemoryDestroy();
}

// Kernel start-up and shut-down.
//
// One list says what is released and in which order; the explicit
// shut-down and the exit handler (registered once, on the first start-up)
// both walk it.  Every release tests its own state, so QZFinish followed
// by the exit handler releases nothing twice.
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

// What the kernel holds, in the order it is released.  QZFinish walks this
// list, and so does the one exit handler, which finds released what
// QZFinish released already (every release tests its own state).  Result
// files still being written are discarded first (never left half-written
// under their names); the error sinks close last, so that a release still
// reports to them.
constexpr void (*const kShutDown[])() = {
    ResultFileDiscardAll, ReceiverDestroyAtExit, EmitterDestroyAtExit, CityDestroyAtExit,
    RayoFinish,           UiIPointsDestroy,      UiOPointsDestroy,     TokenDestroy,
    ItemGarbageDestroy,   ZuMemoryDestroy,       ErrorFinish,
};

void ShutDown() {
  for (void (*release)() : kShutDown) release();
}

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
    std::atexit(ShutDown);
    // Registered last so that it runs first: a fatal error raised by any
    // release then ends the process without a second exit.
    ErrorExitGuard();
  }
}

void QZFinish() { ShutDown(); }

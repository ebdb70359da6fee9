/*
 * Holds the program's single record of window operations and stops a caller that asks for it
 * before installation.
 */
#include "app/framework/framework_window.h"

#include "kernel/base/err.h"

namespace {

// Initialised at compile time, so no start-up code can run before it.
constinit Qel_FrameworkWindow record;

}  // namespace

Qel_FrameworkWindow Qel_FrameworkWindowSet(const Qel_FrameworkWindow& r) {
  const Qel_FrameworkWindow old = record;
  record = r;
  return old;
}

bool Qel_FrameworkWindowInstalled() { return record != Qel_FrameworkWindow{}; }

const Qel_FrameworkWindow& Qel_FrameworkWindowGet(const char* caller) {
  if (!Qel_FrameworkWindowInstalled())
    ZuErrorHandler(ERR_FATAL, "in %s(): window operations not installed?", caller);
  return record;
}

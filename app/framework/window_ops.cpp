/*
 * Keeps one program-wide copy each of the window operations and of the hooks. The two differ when
 * unset: operations are checked on every fetch, while hooks may be null and are handed out
 * unchecked.
 */
#include "app/framework/window_ops.h"

#include "app/framework/window_hooks.h"
#include "kernel/base/err.h"

namespace {

Qel_WindowOps ops;
Qel_WindowHooks hooks;

}  // namespace

void Qel_WindowOpsInstall(const Qel_WindowOps& o) { ops = o; }

const Qel_WindowOps& Qel_WindowOpsGet(const char* caller) {
  // One missing operation is enough for the error, so a partly filled record counts as not
  // installed.
  if (!ops.area_apply || !ops.visible_area || !ops.file_name_get || !ops.main_draw ||
      !ops.set_cursor)
    ZuErrorHandler(ERR_FATAL, "in %s(): window operations not installed?", caller);
  return ops;
}

Qel_WindowHooks Qel_WindowHooksInstall(const Qel_WindowHooks& h) {
  Qel_WindowHooks old = hooks;
  hooks = h;
  return old;
}

const Qel_WindowHooks& Qel_WindowHooksGet() { return hooks; }

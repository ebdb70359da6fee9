/*
 * Holds one shared table of window callbacks, replaced as a whole and fetched through a
 * completeness check.
 */
#include "app/domain/env_window_ops.h"

#include "kernel/base/err.h"

namespace {

Qel_EnvWindowOps ops;

}  // namespace

void Qel_EnvWindowOpsInstall(const Qel_EnvWindowOps& o) { ops = o; }

bool Qel_EnvWindowOpsInstalled() {
  // A single null entry makes the whole table count as not installed, and the getter then raises
  // its fatal error.
  return ops.entities_draw && ops.entities_draw_quadtree && ops.receiver_draw &&
         ops.transmitter_draw && ops.material_dialog && ops.calculate_power && ops.env_draw;
}

const Qel_EnvWindowOps& Qel_EnvWindowOpsGet(const char* caller) {
  if (!Qel_EnvWindowOpsInstalled())
    ZuErrorHandler(ERR_FATAL, "in %s(): window operations not installed?", caller);
  return ops;
}

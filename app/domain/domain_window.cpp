/*
 * Keeps one shared record of window callbacks. Setting it returns the previous record, so a caller
 * can restore that later; one non-null entry is enough to count as installed.
 */
#include "app/domain/domain_window.h"

#include "kernel/base/err.h"

namespace {

constinit Qel_DomainWindow record;

}  // namespace

Qel_DomainWindow Qel_DomainWindowSet(const Qel_DomainWindow& r) {
  const Qel_DomainWindow old = record;
  record = r;
  return old;
}

bool Qel_DomainWindowInstalled() { return record != Qel_DomainWindow{}; }

const Qel_DomainWindow& Qel_DomainWindowGet(const char* caller) {
  if (!Qel_DomainWindowInstalled())
    ZuErrorHandler(ERR_FATAL, "in %s(): window operations not installed?", caller);
  return record;
}

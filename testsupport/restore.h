// Guards that give kernel globals back to tests: whatever a test changes
// in the kernel's settings records or switches, the next test starts from
// what this one found.  kernel/STATE.md lists the globals and the guard
// each takes.
#pragma once

#include "kernel/scene/control.h"

// Gives a global back the value it had when the guard was made, however
// the scope is left (a failed ASSERT included).
template <class T>
class Restore {
 public:
  explicit Restore(T& global) : global_(global), saved_(global) {}
  ~Restore() { global_ = saved_; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& global_;
  T saved_;
};

// The run records a test may change: control, tracecontrol, tolerance and
// the writers' hooks.
struct RunRecordsGuard {
  Restore<TDControl> control_{control};
  Restore<TDTracecontrol> trace_{tracecontrol};
  Restore<TDTolerance> tolerance_{tolerance};
  Restore<TDControlHooks> hooks_{controlhooks};
};

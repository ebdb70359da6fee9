// Compiled into every program that links the domain's window half (an
// interface source of that library): installs the domain's window
// operations before main, so that a program with windows draws the
// aggregate and opens the domain's panels without a start-up call of its
// own, and a program without the window half never references them.
#include "app/domain/Qel_Env.h"

namespace {

[[maybe_unused]] const bool installed = (Qel_EnvWindowInstall(), true);

}  // namespace

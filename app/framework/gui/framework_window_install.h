// The framework window half's install call.
#pragma once

#include "app/framework/framework_window.h"

// Installs the framework's window record (framework_window.h): the
// framework window half's operations, with the fields of the window halves
// above it taken from `above` (the domain's and the shell's install calls
// pass theirs; a program whose topmost window half is the framework's
// passes none).  A program makes it once, as it starts, before any window
// opens; a second installation is the fatal internal error
// "in Qel_FrameworkWindowInstall(): window operations installed twice?",
// since it would drop what the first one installed above it.
void Qel_FrameworkWindowInstall(Qel_FrameworkWindow above = {});

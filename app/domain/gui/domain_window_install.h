// The domain window half's install call.
#pragma once

#include "app/framework/framework_window.h"

// Installs the domain's window record (domain_window.h) and, through the
// framework's install call, the framework's window record with the
// aggregate's drawing of the main window (env_draw) and the fields of the
// window halves above the domain taken from `above` (the shell's install
// call passes its own; a program whose topmost window half is the domain's
// or the results' passes none).  A program makes it once, as it starts; a
// second installation is the framework's fatal internal error.
void Qel_DomainWindowInstall(Qel_FrameworkWindow above = {});

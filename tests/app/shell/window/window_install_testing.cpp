// The shell's window test programs make the program's install call once,
// before their first test, as tavro does when it starts.
#include "app/shell/window/main_window.h"

namespace {

[[maybe_unused]] const bool installed = (ShellInstall(), true);

}  // namespace

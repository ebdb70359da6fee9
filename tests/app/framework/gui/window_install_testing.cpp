// The framework's window test programs make the framework window half's
// install call once, before their first test, as a program with windows
// makes its install call when it starts.
#include "app/framework/gui/framework_window_install.h"

namespace {

[[maybe_unused]] const bool installed = (Qel_FrameworkWindowInstall(), true);

}  // namespace

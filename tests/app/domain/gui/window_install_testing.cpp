// The domain's window test programs make the domain window half's install
// call once, before their first test, as a program with windows makes its
// install call when it starts.
#include "app/domain/gui/domain_window_install.h"

namespace {

[[maybe_unused]] const bool installed = (Qel_DomainWindowInstall(), true);

}  // namespace

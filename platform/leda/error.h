// Misuse of the container layer (an index outside an array, a pop from an
// empty stack) is a program error: it is reported on standard error and
// ends the process with status 255, as the kernel's fatal errors do.
#pragma once

namespace leda {

[[noreturn]] void fatal_error(const char* where, const char* what);

}  // namespace leda

// The boundary of one command: where a failure that ends a command
// (kernel/base/command.h) stops.  The script's lines, the run commands, the
// menus' loads and the `-c` files run their work through it, so that a
// command that cannot get its memory or cannot write its result is a failed
// command with one message, whether it came from a script or a menu, and
// the next command runs as after any failed one.
#pragma once
#include <functional>

#include "app/framework/message.h"

// Runs `body` inside a command scope and answers true when it ran to its
// end.  A failure that ends the command ends here instead and answers
// false after its one message through `say` (ErrorMessage, or the headless
// handler for a script's run): a CommandFailure's own text, or, for a
// refused allocation of either allocator (std::bad_alloc), `memory_text()`
// ("Not enough memory for ...").  What the command held is given back on
// the way out by its owners; `body` puts back what it changed itself
// (catch, release, throw on).  Other exceptions pass.
bool CommandRun(ErrorMessageHandler say, const std::function<leda::string()>& memory_text,
                const std::function<void()>& body);

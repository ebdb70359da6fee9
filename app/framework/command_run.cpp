#include "app/framework/command_run.h"

#include <new>

#include "kernel/base/command.h"
#include "kernel/base/err.h"

namespace {

// The message even when no string can be made for it any more: then the
// error log gets the plain text.
void Report(ErrorMessageHandler say, const char* text) {
  try {
    say(MESSAGE_ACKNOWLEDGE, leda::string(text));
  } catch (const std::bad_alloc&) {
    ZuErrorHandler(ERR_WARNING, "%s", text);
  }
}

}  // namespace

bool CommandRun(ErrorMessageHandler say, const std::function<leda::string()>& memory_text,
                const std::function<void()>& body) {
  try {
    CommandScope scope;
    body();
    return true;
  } catch (const CommandFailure& failure) {
    Report(say, failure.what());
  } catch (const std::bad_alloc&) {
    try {
      say(MESSAGE_ACKNOWLEDGE, memory_text());
    } catch (const std::bad_alloc&) {
      ZuErrorHandler(ERR_WARNING, "Not enough memory.");
    }
  }
  return false;
}

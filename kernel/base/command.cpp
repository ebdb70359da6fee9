// Command scopes and the failures that end a command (see command.h).
#include "kernel/base/command.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "kernel/base/err.h"

namespace {

int command_depth = 0;  // open command scopes

}  // namespace

CommandScope::CommandScope() { ++command_depth; }
CommandScope::~CommandScope() { --command_depth; }

bool CommandActive() { return command_depth > 0; }

CommandFailure::CommandFailure(CommandFailureKind kind, const char* format, ...) : kind_(kind) {
  va_list ap;
  va_start(ap, format);
  if (vsnprintf(text_, sizeof text_, format, ap) < 0) text_[0] = '\0';
  va_end(ap);
}

void CommandMemoryExhausted() {
  if (CommandActive()) throw std::bad_alloc();
  ZuErrorHandler(ERR_FATAL, "memory exhausted");
  abort();  // not reached: level 4 always ends the process
}

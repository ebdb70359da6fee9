// Kernel error handler and log: every kernel message goes through
// ZuErrorHandler with a level; the fatal levels end the process (status 255).
#pragma once
#include <cstdio>

// Sinks that ErrorInit switches, as bits.
enum ErrorSink : unsigned {
  ERR_SINK_STDERR = 1,
  ERR_SINK_SYSLOG = 2,
  ERR_SINK_SOCKET = 4,
  ERR_SINK_FILE = 8,
};

// Levels of ZuErrorHandler.
enum ErrorLevel : int {
  ERR_SYSTEM = 1,        // system-call error, system error text appended, go on
  ERR_SYSTEM_FATAL = 2,  // the same, then fatal exit
  ERR_WARNING = 3,       // warning, progress or input message, go on
  ERR_FATAL = 4,         // fatal internal or input error naming the function
};

// Lifecycle
// mode 1 switches the sinks in `sinks` on, mode 2 off; `socket` counts only
// for ERR_SINK_SOCKET, `file` (opened for appending by the caller, owned here
// afterwards) only for ERR_SINK_FILE.  A null `file` switches no log file on.
// A log file held before is closed (with its closing line) when a different
// one replaces it.
void ErrorInit(int mode, unsigned sinks, int socket, FILE* file);
// Closes the log file (with its closing line) and the system log, switches
// every sink off.  Safe to call any number of times.
void ErrorFinish();
// Writes the closing line to the log file and closes it; sink bits stay.
void ErrorCloseFile();
// Registers the exit mark with the process exit handlers.  The system runs
// handlers in reverse order of registration, so call it after registering
// the others: a fatal error raised by any of them then ends the process at
// once (_exit) instead of calling exit a second time.  ErrorInit registers
// it once on its own as well; a fatal error raised while a fatal exit is
// already running is always caught.
void ErrorExitGuard();

// Observing
// A function that also receives the text of every level-3 message, as the
// sinks get it (formatted, escaped, cut to 79 characters), whether a sink
// is on or not; for instance to show the reason of a failed read in the
// message that follows it.  Null for none; returns the one set before.
using ErrorObserver = void (*)(const char* text);
ErrorObserver ErrorSetObserver(ErrorObserver observer);

// Reporting
// Formats the message (its control characters shown as "\ooo", octal, so
// that quoted input cannot drive a terminal; cut to 79 characters) and
// hands it to every sink that is on.  Returns only for the levels 1 and 3.
int ZuErrorHandler(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

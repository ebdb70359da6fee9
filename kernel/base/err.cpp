// Kernel error handler and log.
//
// One message is formatted once into an 80-byte buffer on the stack and
// handed to the sinks in a fixed order: log file, system log, error socket,
// standard error.  Nothing here allocates, because the allocator reports its
// own failure through this module.  Sinks write the formatted text as data,
// never as a format, since messages carry file names that may hold '%'.
//
// Messages quote their input (tokens, file names, commands), and input may
// hold any byte: a control character reaching a terminal could clear it,
// retitle it or worse.  Every control character of a message is therefore
// shown as a backslash and three octal digits ("\033" for ESC, "\007" for
// BEL), in every sink alike.
#include "kernel/base/err.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr size_t kMessageBytes = 80;  // 79 characters and the terminator

unsigned err_how_to = 0;   // ErrorSink bits that are on
int err_sock = -1;         // error socket, -1 when none
FILE* err_file = nullptr;  // log file, owned while held
ErrorObserver err_observer = nullptr;

// Set once the process runs its exit handlers (or a fatal exit is under
// way); a fatal error then must not call exit again.
volatile int err_exiting = 0;
int err_guard_registered = 0;

void ErrorExitMark() { err_exiting = 1; }

const char* FatalText(int reason) {
  switch (reason) {
    case 2: return "internal error, unexpected errno?";
    case 3: return "internal error, write fail on file?";
    case 4: return "internal error, close fail on file?";
    case 5: return "internal error, select fail on socket?";
    case 6: return "program to exit with system failure.";
    case 7: return "program to exit with user failure.";
    default: return "internal error, reason unknown?";
  }
}

// Ends the process with status 255.  The first fatal exit runs the exit
// handlers; one raised from inside an exit handler ends at once, because a
// second call of exit is undefined.
[[noreturn]] void ErrorFatal(int reason) {
  fprintf(stderr, "ZU FATAL reason: %s\n", FatalText(reason));
  fflush(stderr);
  if (err_exiting) {
    fflush(stdout);
    _exit(255);
  }
  err_exiting = 1;
  exit(-1);
}

// Writes `len` bytes to the log file and flushes; stdio reports a failed
// write only at the flush, so both count.  A file that fails is dropped
// first, so that the exit handlers do not trip over it again.
void FileWrite(FILE* file, const char* text, size_t len) {
  if (fwrite(text, 1, len, file) == len && fflush(file) == 0) return;
  if (file == err_file) {
    err_file = nullptr;
    err_how_to &= ~unsigned(ERR_SINK_FILE);
  }
  fclose(file);
  ErrorFatal(3);
}

// Writes the opening or closing line: an empty line, the label with the
// local time as ctime gives it (its own newline included), an empty line.
void FileFrame(FILE* file, const char* label) {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  time_t now = tv.tv_sec;
  const char* when = ctime(&now);
  char line[96];
  int len = snprintf(line, sizeof line, "\n%s zu logging: %s\n", label, when ? when : "?\n");
  if (len < 0) len = 0;
  if (size_t(len) >= sizeof line) len = sizeof line - 1;
  FileWrite(file, line, size_t(len));
}

// Closing line, close, forget.
void FileClose() {
  if (!err_file) return;
  FILE* file = err_file;
  FileFrame(file, "finishing");
  err_file = nullptr;
  if (fclose(file) != 0) ErrorFatal(4);
}

void SocketDrop() {
  err_sock = -1;
  err_how_to &= ~unsigned(ERR_SINK_SOCKET);
}

// A failed wait (caller 1) or write (caller 0) on the error socket: a peer
// that went away drops the socket, anything else is fatal.
void SocketFailure(int caller) {
  int e = errno;
  if (e == EPIPE || e == ECONNRESET) {
    fputs("ZU WARNING: broken pipe on error socket, resetting ...\n", stderr);
    errno = 0;
    SocketDrop();
    return;
  }
  if (e == EBADF) {
    fputs("ZU WARNING: removed file descriptor on error socket, resetting ...\n", stderr);
    SocketDrop();
    return;
  }
  fprintf(stderr, "caller %d, errno %d\n", caller, e);
  perror("Error");
  ErrorFatal(2);
}

// Writes all `len` bytes, or fails.  send keeps a vanished peer from
// raising SIGPIPE; a descriptor that is no socket gets a plain write.
bool SocketWrite(const char* data, size_t len) {
  errno = 0;
  ssize_t n = send(err_sock, data, len, MSG_NOSIGNAL);
  if (n < 0 && errno == ENOTSOCK) {
    errno = 0;
    n = write(err_sock, data, len);
  }
  return n >= 0 && size_t(n) == len;
}

void SocketOutput(const char* text) {
  // poll rather than select: select cannot take a descriptor at or above
  // FD_SETSIZE without writing past its set.
  struct pollfd pfd;
  pfd.fd = err_sock;
  pfd.events = POLLOUT;
  pfd.revents = 0;
  errno = 0;
  int ready = poll(&pfd, 1, 2000);
  if (ready > 0 && (pfd.revents & POLLNVAL)) {
    errno = EBADF;
    ready = -1;
  }
  if (ready <= 0) {
    SocketFailure(1);
    return;
  }
  if (pfd.revents == 0) {
    perror("in ErrorOutput()");
    ErrorFatal(5);
  }
  static const char head[] = "{D,S,00,00,";
  if (!SocketWrite(head, sizeof head - 1) || !SocketWrite(text, strlen(text)) ||
      !SocketWrite("}", 1))
    SocketFailure(0);
}

// Whether the byte at `p` starts a control character: C0 and DEL, or a
// C1 control (U+0080 to U+009F) in UTF-8, which terminals also obey.
// Other bytes above 127 stay, so that UTF-8 text reads as it is.
size_t ControlBytes(const unsigned char* p) {
  if (*p < 0x20 || *p == 0x7f) return 1;
  if (*p == 0xc2 && p[1] >= 0x80 && p[1] <= 0x9f) return 2;
  return 0;
}

// Formats the message into `text` (kMessageBytes) with its control
// characters escaped; cut to 79 characters, never inside an escape.
void Compose(char* text, const char* format, va_list ap) {
  char raw[kMessageBytes];
  if (vsnprintf(raw, sizeof raw, format, ap) < 0) raw[0] = '\0';
  size_t out = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(raw); *p;) {
    const size_t control = ControlBytes(p);
    const size_t len = control ? 4 * control : 1;
    if (out + len >= kMessageBytes) break;
    if (!control) {
      text[out++] = char(*p++);
      continue;
    }
    for (size_t k = 0; k < control; ++k, ++p) {
      text[out++] = '\\';
      text[out++] = char('0' + (*p >> 6));
      text[out++] = char('0' + ((*p >> 3) & 7));
      text[out++] = char('0' + (*p & 7));
    }
  }
  text[out] = '\0';
}

// One message to every sink that is on.
void ErrorOutput(bool with_errno, int priority, const char* format, va_list ap) {
  int saved = errno;
  char text[kMessageBytes];
  Compose(text, format, ap);
  if (with_errno) {
    size_t len = strlen(text);
    if (len + 1 < sizeof text) snprintf(text + len, sizeof text - len, ": %s", strerror(saved));
  }
  if ((err_how_to & ERR_SINK_FILE) && err_file) {
    char line[kMessageBytes + 1];
    size_t len = strlen(text);
    memcpy(line, text, len);
    line[len] = '\n';
    FileWrite(err_file, line, len + 1);
  }
  if (err_how_to & ERR_SINK_SYSLOG) syslog(priority, "%s", text);
  if ((err_how_to & ERR_SINK_SOCKET) && err_sock >= 0) SocketOutput(text);
  if (err_how_to & ERR_SINK_STDERR) {
    fflush(stdout);
    fputs(text, stderr);
    fputc('\n', stderr);
    fflush(stderr);
  }
}

}  // namespace

void ErrorExitGuard() { atexit(ErrorExitMark); }

void ErrorInit(int mode, unsigned sinks, int socket, FILE* file) {
  if (mode != 1 && mode != 2) return;
  bool on = mode == 1;
  if (on && !err_guard_registered) {
    err_guard_registered = 1;
    ErrorExitGuard();
  }
  if (sinks & ERR_SINK_STDERR) {
    if (on) err_how_to |= ERR_SINK_STDERR;
    else err_how_to &= ~unsigned(ERR_SINK_STDERR);
  }
  if (sinks & ERR_SINK_SYSLOG) {
    if (on) {
      if (!(err_how_to & ERR_SINK_SYSLOG)) openlog("zu_err", LOG_PID | LOG_CONS | LOG_NDELAY, LOG_LOCAL5);
      err_how_to |= ERR_SINK_SYSLOG;
    } else {
      closelog();
      err_how_to &= ~unsigned(ERR_SINK_SYSLOG);
    }
  }
  bool opened = false;
  if (sinks & ERR_SINK_FILE) {
    if (on) {
      if (file) {
        if (err_file != file) FileClose();
        err_how_to |= ERR_SINK_FILE;
        err_file = file;
        opened = true;
      }
    } else {
      err_how_to &= ~unsigned(ERR_SINK_FILE);
      FileClose();
    }
  }
  if (sinks & ERR_SINK_SOCKET) {
    if (on) {
      err_how_to |= ERR_SINK_SOCKET;
      err_sock = socket;
    } else {
      err_how_to &= ~unsigned(ERR_SINK_SOCKET);
      err_sock = -1;
    }
  }
  if (opened) FileFrame(file, "starting");
}

void ErrorFinish() {
  FileClose();
  if (err_how_to & ERR_SINK_SYSLOG) closelog();
  err_how_to = 0;
  err_sock = -1;
}

void ErrorCloseFile() { FileClose(); }

ErrorObserver ErrorSetObserver(ErrorObserver observer) {
  const ErrorObserver old = err_observer;
  err_observer = observer;
  return old;
}

int ZuErrorHandler(int level, const char* format, ...) {
  if (level == ERR_WARNING && err_observer) {
    char text[kMessageBytes];
    va_list ap;
    va_start(ap, format);
    Compose(text, format, ap);
    va_end(ap);
    err_observer(text);
  }
  if (err_how_to == 0) {
    if (level == ERR_SYSTEM_FATAL) ErrorFatal(6);
    if (level == ERR_FATAL) ErrorFatal(7);
    return 0;
  }
  va_list ap;
  va_start(ap, format);
  switch (level) {
    case ERR_SYSTEM:
      ErrorOutput(true, LOG_INFO, format, ap);
      va_end(ap);
      return 0;
    case ERR_SYSTEM_FATAL:
      ErrorOutput(true, LOG_ERR, format, ap);
      va_end(ap);
      ErrorFatal(6);
    case ERR_WARNING:
      ErrorOutput(false, LOG_INFO, format, ap);
      va_end(ap);
      return 0;
    default:
      ErrorOutput(false, LOG_ERR, format, ap);
      va_end(ap);
      ErrorFatal(7);
  }
}

// Output files: how a name is written depends on what it names (the
// table in outfile.h).  A file that can be replaced is written beside its
// name and renamed over it only after a clean close and sync, so that an
// early end (a fatal error, a full disk, a signal) never leaves a
// truncated file under the name.  A device or a FIFO cannot be replaced
// without breaking what it is, so it is written in place; every other kind
// of name is refused before anything is created.
//
// A name is judged by what it reaches, not by the text of its links: the
// links of /dev/stdout and /proc/self/fd/N read "pipe:[N]" for a pipe.
//
// Pending temporary files are few (one per open output: the token library
// has four output slots, a screenshot or a page adds one), so their names
// sit in a small fixed table that the signal handler walks without locks:
// the table changes only while the stop signals are blocked.
#include "kernel/base/outfile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/base/err.h"

namespace {

// ---- pending temporary files

constexpr int kPendingMax = 16;
char* pending[kPendingMax];

// ---- termination signals
//
// A run stopped by a signal removes its temporary files and then dies of
// the signal as it would have (the shell sees 128 + signal).  The handler
// may only make async-signal-safe calls: it unlinks the names and
// re-raises; closing the streams is left to the process's end.  A signal
// that the process ignores (a run started with nohup) stays ignored, and a
// handler of the program's own (or of a sanitizer) stays in place.
//
// The stop signals are those whose default action ends the process and
// that come from outside it: a user (Ctrl-C, Ctrl-\, kill), a timer, a CPU
// limit, the session.  The faults (SEGV, BUS, ILL, FPE, TRAP, SYS) are left
// out: they say that the process's own memory cannot be trusted, the
// pending table included, and debuggers and sanitizers take them.

// The stop signals, `count` of them, and their set: the mask the handler
// runs under and the signals blocked while the pending table changes.
// Built once, before the first output opens.
struct StopSignalList {
  int signal[64];
  int count = 0;
  sigset_t set;
  StopSignalList() {
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGABRT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                    SIGPROF, SIGXCPU})
      Add(sig);
#ifdef SIGPOLL
    Add(SIGPOLL);
#endif
#ifdef SIGPWR
    Add(SIGPWR);
#endif
#ifdef SIGSTKFLT
    Add(SIGSTKFLT);
#endif
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Add(sig);
  }
  void Add(int sig) {
    if (count == int(sizeof signal / sizeof signal[0]) || sigismember(&set, sig) == 1) return;
    signal[count++] = sig;
    sigaddset(&set, sig);
  }
};

const StopSignalList& StopSignals() {
  static const StopSignalList list;
  return list;
}

void StopSignal(int sig) {
  OutFileUnlinkPending();
  signal(sig, SIG_DFL);
  raise(sig);  // delivered once the handler returns: the signal is blocked in it
}

// A write to a FIFO whose reader has gone fails with EPIPE instead of
// ending the process, and a write beyond the file-size limit (`ulimit -f`)
// fails with EFBIG: both are failed writes, reported as such.  A handler,
// not SIG_IGN: commands the program starts get the default back at their
// exec.
void LetBe(int) {}

// Installs `handler` for `sig` when the process leaves `sig` at its
// default.
void Catch(int sig, void (*handler)(int), const sigset_t& mask) {
  struct sigaction old;
  if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO)) return;
  struct sigaction act{};
  act.sa_handler = handler;
  act.sa_mask = mask;
  act.sa_flags = SA_RESTART;
  sigaction(sig, &act, nullptr);
}

void InstallSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  const StopSignalList& stop = StopSignals();
  for (int i = 0; i < stop.count; ++i) Catch(stop.signal[i], StopSignal, stop.set);
  sigset_t none;
  sigemptyset(&none);
  Catch(SIGPIPE, LetBe, none);
  Catch(SIGXFSZ, LetBe, none);
}

// Blocks the stop signals for its lifetime.
class StopSignalsBlocked {
 public:
  StopSignalsBlocked() { sigprocmask(SIG_BLOCK, &StopSignals().set, &saved_); }
  ~StopSignalsBlocked() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  StopSignalsBlocked(const StopSignalsBlocked&) = delete;
  StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

 private:
  sigset_t saved_;
};

void Forget(TDOutFile* out) {
  StopSignalsBlocked blocked;
  for (char*& p : pending)
    if (out->temp && p == out->temp) p = nullptr;
  free(out->path);
  free(out->temp);
  free(out->buffer);
  *out = TDOutFile{};
}

// ---- names

// The directory part of a path ("." for a bare name, "/" for the root).
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Follows `path` through its symbolic links to a name that is none (it may
// be missing).  A relative link is taken from the link's own directory.
// False with errno ELOOP when the chain is longer than the system's own
// limit, or with readlink's errno.
bool ResolveLinks(std::string& path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char buf[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    if (n < 0) return false;
    if (size_t(n) >= sizeof buf) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string link(buf, size_t(n));
    const size_t slash = path.rfind('/');
    path = link[0] == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
  }
  errno = ELOOP;
  return false;
}

// Whether the effective user may `how` (W_OK, X_OK) the name; errno says
// why not.
bool Allowed(const std::string& path, int how) {
  return faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) == 0;
}

// Whether `path`'s folder takes a new file (the temporary).
bool FolderTakesFile(const std::string& path) { return Allowed(DirectoryOf(path), W_OK | X_OK); }

// Whether the existing regular file `path` (of status `st`) can be
// replaced: the user may write it, its folder takes the temporary, and a
// sticky folder lets the rename take the name (only the file's or the
// folder's owner, or the superuser, may).  errno says why not.
bool Replaceable(const std::string& path, const struct stat& st) {
  if (!Allowed(path, W_OK) || !FolderTakesFile(path)) return false;
  struct stat folder;
  if (stat(DirectoryOf(path).c_str(), &folder) != 0) return false;
  const uid_t me = geteuid();
  if ((folder.st_mode & S_ISVTX) && me != 0 && st.st_uid != me && folder.st_uid != me) {
    errno = EPERM;
    return false;
  }
  return true;
}

// The rule of outfile.h: whether and how `name` is written.  `path`
// becomes what is opened: the name itself for a file written in place,
// the final target of its links for one that is replaced.  False with
// errno when the name is refused.
bool Decide(const char* name, std::string& path, bool& in_place) {
  path = name;
  in_place = false;
  struct stat st;
  if (stat(name, &st) != 0) {
    if (errno != ENOENT) return false;
    // missing, or a link to nothing: the target is created
    return ResolveLinks(path) && FolderTakesFile(path);
  }
  if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
    in_place = true;
    return Allowed(path, W_OK);
  }
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  if (!ResolveLinks(path)) return false;
  // The link's text must lead to the file the name reaches: a descriptor's
  // link to a file that was removed reads "<name> (deleted)", which names
  // no file (or another one).
  struct stat target;
  if (stat(path.c_str(), &target) != 0 || target.st_dev != st.st_dev || target.st_ino != st.st_ino) {
    errno = ENOENT;
    return false;
  }
  return Replaceable(path, target);
}

// Makes the directory entries of `file`'s directory durable; file systems
// that cannot sync a directory are let be.
void SyncDirectory(const char* file) {
  const int fd = open(DirectoryOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Creates an empty temporary file beside `target` that can take its place:
// the mode (and, where allowed, the owner) of an existing target, else the
// mode a new file would get.  Returns the descriptor (-1 on failure) and
// the temporary's path in `tmp`; the caller has the stop signals blocked
// and enters the name into the pending table.
int CreateBeside(const std::string& target, std::string& tmp) {
  std::string dir = DirectoryOf(target);
  size_t slash = target.rfind('/');
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  int fd = -1;
  for (const std::string& pattern : {dir + "/." + base + ".XXXXXX", dir + "/.kolv.XXXXXX"}) {
    if (pattern.size() >= PATH_MAX) continue;
    char buf[PATH_MAX];
    snprintf(buf, sizeof buf, "%s", pattern.c_str());
    fd = mkostemp(buf, O_CLOEXEC);
    if (fd >= 0) {
      tmp = buf;
      break;
    }
    if (errno != ENAMETOOLONG) return -1;
  }
  if (fd < 0) return -1;
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    if (fchown(fd, st.st_uid, st.st_gid) != 0) {
      // Not the owner's to give: the new file stays ours.
    }
    fchmod(fd, st.st_mode & 07777);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  return fd;
}

// A result file runs to tens of megabytes, written a few bytes at a
// time; the C library's own buffer (a block of the file system, 4 KiB)
// makes that one system call per 4 KiB, which in a 13 m Munich path run
// cost some 30 ms of system time.  64 KiB saved that; larger buffers
// measured no faster.
constexpr size_t kBufferBytes = size_t(64) << 10;

// Gives the new stream of a file that is replaced its buffer (a device or
// a FIFO keeps the library's choice, which may be line buffering);
// without the memory for it the stream keeps the library's own.
void Buffer(TDOutFile* out) {
  out->buffer = static_cast<char*>(malloc(kBufferBytes));
  if (out->buffer && setvbuf(out->file, out->buffer, _IOFBF, kBufferBytes) != 0) {
    free(out->buffer);
    out->buffer = nullptr;
  }
}

// A temporary file beside `path`, entered into the pending table from its
// creation on.
FILE* OpenReplacing(TDOutFile* out, const std::string& path) {
  StopSignalsBlocked blocked;
  int slot = 0;
  while (slot < kPendingMax && pending[slot]) ++slot;
  if (slot == kPendingMax) ZuErrorHandler(ERR_FATAL, "in OutFileOpen(): too many open files?");
  std::string tmp;
  const int fd = CreateBeside(path, tmp);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "w");
  char* temp = f ? strdup(tmp.c_str()) : nullptr;
  char* copy = f ? strdup(path.c_str()) : nullptr;
  if (!temp || !copy) {
    const int e = f ? ENOMEM : errno;
    if (f)
      fclose(f);
    else
      close(fd);
    unlink(tmp.c_str());
    free(temp);
    free(copy);
    errno = e;
    return nullptr;
  }
  pending[slot] = temp;
  *out = TDOutFile{f, copy, temp, nullptr};
  Buffer(out);
  return f;
}

// The device or FIFO itself, opened by its name (a descriptor name opens
// the pipe or device it stands for); a FIFO's open waits for its reader.
FILE* OpenInPlace(TDOutFile* out, const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "w");
  char* copy = f ? strdup(path.c_str()) : nullptr;
  if (!copy) {
    const int e = f ? ENOMEM : errno;
    if (f)
      fclose(f);
    else
      close(fd);
    errno = e;
    return nullptr;
  }
  *out = TDOutFile{f, copy, nullptr, nullptr};
  return f;
}

}  // namespace

FILE* OutFileOpen(TDOutFile* out, const char* name) {
  if (out->file) ZuErrorHandler(ERR_FATAL, "in OutFileOpen(): file open?");
  *out = TDOutFile{};
  if (!name || !*name) {
    errno = ENOENT;
    return nullptr;
  }
  InstallSignals();
  std::string path;
  bool in_place;
  if (!Decide(name, path, in_place)) return nullptr;
  return in_place ? OpenInPlace(out, path) : OpenReplacing(out, path);
}

int OutFileCanOpen(const char* name) {
  if (!name || !*name) {
    errno = ENOENT;
    return 0;
  }
  std::string path;
  bool in_place;
  return Decide(name, path, in_place) ? 1 : 0;
}

int OutFileClose(TDOutFile* out) {
  if (!out->file) return 0;
  FILE* f = out->file;
  // the data reach the disk before the name does, so that a crash after
  // the rename cannot leave an empty or partial file under the name; a
  // device or a FIFO cannot be synced (EINVAL) and needs not be
  bool ok = fflush(f) == 0 && !ferror(f);
  int reason = ok ? 0 : (errno ? errno : EIO);
  if (ok && fsync(fileno(f)) != 0 && errno != EINVAL) {
    ok = false;
    reason = errno;
  }
  if (fclose(f) != 0 && ok) {
    ok = false;
    reason = errno;
  }
  out->file = nullptr;
  if (out->temp) {
    if (ok && rename(out->temp, out->path) == 0) {
      SyncDirectory(out->path);
    } else {
      if (ok) reason = errno;
      ok = false;
      unlink(out->temp);
    }
  }
  Forget(out);
  if (!ok) errno = reason;
  return ok ? 1 : 0;
}

void OutFileDiscard(TDOutFile* out) {
  if (!out->file) return;
  fclose(out->file);
  out->file = nullptr;
  if (out->temp) unlink(out->temp);
  Forget(out);
}

void OutFileUnlinkPending() {
  for (const char* p : pending)
    if (p) unlink(p);
}

// Makes one step of the program's detach fail, for the window tests of its
// messages: preloaded into tavro (LD_PRELOAD), with KOLV_DETACH_FAULT
// naming the step.  "stdout" and "stderr": the null device cannot be
// placed on that stream (dup2 onto it fails); "fork": fork fails.  Every
// other call goes to the C library.
#include <dlfcn.h>
#include <errno.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

bool Fault(const char* step) {
  const char* f = std::getenv("KOLV_DETACH_FAULT");
  return f != nullptr && std::strcmp(f, step) == 0;
}

}  // namespace

extern "C" int dup2(int from, int to) noexcept {
  if ((to == STDOUT_FILENO && Fault("stdout")) || (to == STDERR_FILENO && Fault("stderr"))) {
    errno = EBADF;
    return -1;
  }
  static auto next = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "dup2"));
  return next(from, to);
}

extern "C" pid_t fork() noexcept {
  if (Fault("fork")) {
    errno = EAGAIN;
    return -1;
  }
  static auto next = reinterpret_cast<pid_t (*)()>(dlsym(RTLD_NEXT, "fork"));
  return next();
}

// Runs the program tavro as a process for the shell's tests: in a given
// working folder, with exactly the given environment (ASan's options
// added), standard output and standard error caught.  And tavro started
// as from a shell for the window tests (Started), which follows the
// process that an interactive start detaches.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tavrotest {

struct Outcome {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The program command[0] with the rest of `command` as its arguments in
// `dir` (through execve: no variable but `env`).
inline Outcome RunCommand(const std::filesystem::path& dir, const std::vector<std::string>& command,
                          std::vector<std::string> env = {}) {
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const std::filesystem::path out = dir / ".stdout", err = dir / ".stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    dup2(e, 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  Outcome r;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  r.out = Slurp(out);
  r.err = Slurp(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return r;
}

// tavro with `args` in `dir` (through execve: no variable but `env`).
inline Outcome Run(const std::filesystem::path& dir, const std::vector<std::string>& args,
                   std::vector<std::string> env = {}) {
  std::vector<std::string> command{KOLV_TAVRO_PROGRAM};
  command.insert(command.end(), args.begin(), args.end());
  return RunCommand(dir, command, std::move(env));
}

// The processes whose parent is the test process, zombies included.
inline std::vector<pid_t> Children() {
  std::vector<pid_t> found;
  std::error_code ec;
  for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    // "pid (command) state ppid ...": the command may hold blanks and ')'
    const std::string stat = Slurp(e.path() / "stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && ppid == getpid())
      found.push_back(pid_t(std::stol(name)));
  }
  return found;
}

// tavro with `args` in `dir`, started as a shell starts it: its standard
// output and standard error are pipes that the test reads, its environment
// the test's own with `env` ("NAME=value") put over it.  The test process
// is the subreaper of everything it starts meanwhile, so that the process
// an interactive start detaches becomes its child: it is found, waited for
// and ended by its pid, and nothing is left behind when the object goes.
class Started {
 public:
  Started(const std::filesystem::path& dir, const std::vector<std::string>& args,
          const std::vector<std::string>& env = {}) {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::vector<std::string> command{KOLV_TAVRO_PROGRAM};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
      const std::string var = *e;
      bool replaced = false;
      for (const std::string& x : env)
        replaced = replaced || var.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
      if (!replaced) vars.push_back(var);
    }
    vars.insert(vars.end(), env.begin(), env.end());
    std::vector<char*> argv, envp;
    for (std::string& a : command) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    int to_out[2], to_err[2];
    if (pipe2(to_out, O_CLOEXEC) != 0) return;
    if (pipe2(to_err, O_CLOEXEC) != 0) {
      close(to_out[0]);
      close(to_out[1]);
      return;
    }
    launcher_ = fork();
    if (launcher_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      dup2(to_out[1], STDOUT_FILENO);
      dup2(to_err[1], STDERR_FILENO);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    close(to_out[1]);
    close(to_err[1]);
    fd_[0] = to_out[0];
    fd_[1] = to_err[0];
  }
  ~Started() {
    End();
    for (int& fd : fd_)
      if (fd >= 0) close(fd);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  // Reads both pipes until every process holding them has closed them,
  // then waits for the started process to end (`limit` seconds in all).
  // True when it ended: `status`, `out` and `err` are then complete, and
  // Detached() names the process it left running, if any.
  bool Returned(double limit) {
    const auto until = Deadline(limit);
    for (;;) {
      pollfd p[2];
      int n = 0;
      for (int fd : fd_)
        if (fd >= 0) p[n++] = {fd, POLLIN, 0};
      if (n == 0) break;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      if (poll(p, nfds_t(n), int(left.count())) < 0 && errno != EINTR) return false;
      for (int i = 0; i < n; ++i) {
        if (p[i].revents == 0) continue;
        char buf[4096];
        const ssize_t got = read(p[i].fd, buf, sizeof buf);
        int& fd = p[i].fd == fd_[0] ? fd_[0] : fd_[1];
        std::string& text = &fd == &fd_[0] ? out : err;
        if (got > 0) {
          text.append(buf, size_t(got));
        } else if (got == 0 || errno != EINTR) {
          close(fd);
          fd = -1;
        }
      }
    }
    status = Reap(launcher_, until);
    if (status < 0) return false;
    // The process it forked is the test's child once it has ended.
    const std::vector<pid_t> left = Children();
    if (!left.empty()) detached_ = left.front();
    return true;
  }
  // The process that the started one left running, until it has been
  // waited for (-1 when none).
  pid_t Detached() const { return detached_; }
  // Waits up to `limit` seconds for the detached process to end; its exit
  // status (128 + signal when a signal ended it), or -1 while it runs.
  int WaitDetached(double limit) { return Reap(detached_, Deadline(limit)); }
  // Ends by its pid every process still running from this start, the
  // started one, the one it detached and any they left behind.
  void End() {
    for (pid_t* pid : {&launcher_, &detached_})
      if (*pid > 0) {
        kill(*pid, SIGKILL);
        waitpid(*pid, nullptr, 0);
        *pid = -1;
      }
    for (std::vector<pid_t> left = Children(); !left.empty(); left = Children())
      for (pid_t pid : left) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
  }

  int status = -1;  // of the started process: exit status, or 128 + signal
  std::string out, err;

 private:
  static std::chrono::steady_clock::time_point Deadline(double seconds) {
    return std::chrono::steady_clock::now() +
           std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  }
  // Waits for `pid` to end until `until`; its status, or -1 while it runs
  // (and for no process).  An ended process's pid becomes -1.
  static int Reap(pid_t& pid, std::chrono::steady_clock::time_point until) {
    while (pid > 0) {
      int st = 0;
      const pid_t r = waitpid(pid, &st, WNOHANG);
      if (r == pid) {
        pid = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      }
      if (r < 0 && errno != EINTR) {
        pid = -1;  // not a child (any more): never signalled by its number
        return -1;
      }
      if (std::chrono::steady_clock::now() >= until) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  pid_t launcher_ = -1, detached_ = -1;
  int fd_[2] = {-1, -1};
};

}  // namespace tavrotest

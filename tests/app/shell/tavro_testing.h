// Runs the program tavro as a process for the shell's tests: in a given
// working folder, with exactly the given environment (ASan's options
// added), standard output and standard error caught.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

}  // namespace tavrotest

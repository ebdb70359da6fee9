#include "app/shell/runs/Qel_Script.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/shell/optimize/dop_opt.h"
#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/command_run.h"
#include "app/framework/message.h"
#include "app/results/timeseries_read.h"
#include "app/shell/runs/file_load.h"
#include "app/shell/runs/run_commands.h"
#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/scene/city.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/file_write.h"
#include "kernel/scene/qz_token.h"

int Qel_Script::level = 0;
int Qel_Script::failed_runs = 0;

namespace {

// The script being read, for the argument-less reader callback.
Qel_Script* rp = nullptr;

// A run's result does not stop the script; a run that wrote nothing counts.
bool Counted(int written) {
  if (!written) ++Qel_Script::failed_runs;
  return true;
}

// An aggregate without an environment that keeps the receiver set-up and
// the transmitters of `old` (when there is one).
Qel_Env* WithoutEnvironment(const Qel_Env* old) {
  Qel_Env* env = new Qel_Env(nullptr);
  if (!old) return env;
  if (old->HaveRx()) env->RxSet(old->RxClone());
  for (const Qel_Transmitter* t : old->Transmitters()) env->TxAdd(t->Clone());
  return env;
}

// The script's `load environment`: the file into the kernel's environment
// record and a new aggregate on it.  A file that cannot be read (or fails
// the check when the store asks for it) leaves the kernel environment
// empty, and so the aggregate loses its environment too: the runs after it
// are refused instead of computing an empty town.  True when loaded.
bool LoadEnvironment(const leda::string& name) {
  uidata_cpp.SetFileName(uidata_cpp.scene_file, name);
  EnvLoadResult result;
  try {
    result = LoadEnvironmentFile(name, uidata_cpp.check_env);
  } catch (...) {
    // the kernel environment is empty, as after a failed read
    uidata_cpp.AdoptEnv(WithoutEnvironment(Qel_EnvOf(uidata_cpp)));
    uidata_cpp.SetWindowCoordinates();
    throw;
  }
  const bool passed = result == ENV_LOADED;
  if (passed) {
    uidata_cpp.AdoptEnv(new Qel_Env(pcity));
  } else {
    if (result == ENV_READ_FAILED)
      ErrorMessage(MESSAGE_ACKNOWLEDGE, "Error while reading environment file.");
    uidata_cpp.AdoptEnv(WithoutEnvironment(Qel_EnvOf(uidata_cpp)));
  }
  uidata_cpp.SetWindowCoordinates();
  uidata_cpp.Draw(uidata_cpp.main_window);
  return passed;
}

// Runs `command` through "/bin/sh -c" as the C library's system() does,
// but tells a shell that could not be started (no process, no shell: false
// with errno) from a command that answered 127, which system() cannot.
// While the command runs the program ignores SIGINT and SIGQUIT and holds
// SIGCHLD back; the shell starts with them as the program had them (a
// caught one at its default) and with the program's signal mask.  A
// SIGCHLD that the program ignores would let the system reap the shell
// unseen, so it is at its default while the command runs.
bool ShellCommand(const char* command, int* status) {
  struct sigaction ignore{}, interrupt, quit, child;
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &interrupt);
  sigaction(SIGQUIT, &ignore, &quit);
  sigaction(SIGCHLD, nullptr, &child);
  const bool child_ignored = child.sa_handler == SIG_IGN || (child.sa_flags & SA_NOCLDWAIT);
  if (child_ignored) {
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGCHLD, &fallback, nullptr);
  }
  sigset_t chld, mask;
  sigemptyset(&chld);
  sigaddset(&chld, SIGCHLD);
  sigprocmask(SIG_BLOCK, &chld, &mask);

  sigset_t defaults;
  sigemptyset(&defaults);
  if (interrupt.sa_handler != SIG_IGN) sigaddset(&defaults, SIGINT);
  if (quit.sa_handler != SIG_IGN) sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_t attr;
  int err = posix_spawnattr_init(&attr);
  if (err == 0) {
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &mask);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char sh[] = "sh", dash_c[] = "-c";
    char* const argv[] = {sh, dash_c, const_cast<char*>(command), nullptr};
    pid_t pid = 0;
    err = posix_spawn(&pid, "/bin/sh", nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    // the one child of the program: the wait ends only with it
    while (err == 0 && waitpid(pid, status, 0) < 0)
      if (errno != EINTR) ZuErrorHandler(ERR_SYSTEM_FATAL, "in RunSystem(): waitpid");
  }

  sigaction(SIGINT, &interrupt, nullptr);
  sigaction(SIGQUIT, &quit, nullptr);
  if (child_ignored) sigaction(SIGCHLD, &child, nullptr);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  errno = err;
  return err == 0;
}

// The script's `run system`: the text goes to the shell as it stands
// (scripts are trusted).  A shell that cannot be started, a command that
// exits with a status other than 0 or one that dies of a signal says so
// with its text and counts as a failed run; the script goes on.  While the
// command runs the program ignores SIGINT and SIGQUIT, so a Ctrl-C or a
// quit from the terminal reaches only the command: a command that died of
// one of them ends the program as the signal would have (no temporary file
// left, the caller sees the signal), instead of running the rest of the
// script.  No core is dumped for a quit that was meant for the command,
// and a signal that the program itself ignores (a run started in the
// background) stops nothing.
void RunSystem(const leda::string& command) {
  struct sigaction interrupt, quit;
  sigaction(SIGINT, nullptr, &interrupt);
  sigaction(SIGQUIT, nullptr, &quit);
  int status = 0;
  // the status first: a long command is cut at the end of the log line
  if (!ShellCommand(command.cstring(), &status)) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Command not started: " + command);
  } else if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == 0) return;
    ErrorMessage(MESSAGE_ACKNOWLEDGE,
                 leda::string("Command failed with status %d: ", WEXITSTATUS(status)) + command);
  } else if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    ErrorMessage(MESSAGE_ACKNOWLEDGE,
                 leda::string("Command ended by signal %d: ", sig) + command);
    const struct sigaction& own = sig == SIGINT ? interrupt : quit;
    if ((sig == SIGINT || sig == SIGQUIT) && own.sa_handler != SIG_IGN) {
      ResultFileDiscardAll();
      if (sig == SIGQUIT) {
        const struct rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
      }
      std::fflush(nullptr);
      std::signal(sig, SIG_DFL);
      std::raise(sig);
    }
  }
  ++Qel_Script::failed_runs;
}

// What a script command that cannot get its memory could not do.  The
// runs say it themselves (WithinRun), with their receivers.
leda::string MemoryText(const Qel_Script_item& item) {
  const leda::string& arg = item.argument;
  switch (item.code) {
    case SCRIPT_LOAD_ENVIRONMENT: return "Not enough memory to load environment file <" + arg + ">.";
    case SCRIPT_LOAD_CONFIGURATION: return "Not enough memory to load configuration file <" + arg + ">.";
    case SCRIPT_LOAD_MATERIAL: return "Not enough memory to load material file <" + arg + ">.";
    case SCRIPT_RUN_SCRIPT: return "Not enough memory to run script file <" + arg + ">.";
    case SCRIPT_RUN_SYSTEM: return "Not enough memory to run command <" + arg + ">.";
    case SCRIPT_STORE_TIMESERIES: return "Not enough memory to store the time series in <" + arg + ">.";
    default: return leda::string("Not enough memory for the script command.");
  }
}

}  // namespace

int Qel_Script_Read() { return rp ? rp->Read() : 0; }

Qel_Script::Qel_Script(const leda::string& file)
    : Qel_File(file, KIND_SCRIPT, Qel_Script_Read, nullptr) {
  ++level;
}

Qel_Script::~Qel_Script() {
  --level;
  items.clear();
}

bool Qel_Script::Execute() {
  // the pointer goes also when the read cannot get its memory
  struct Reading {
    explicit Reading(Qel_Script* s) { rp = s; }
    ~Reading() { rp = nullptr; }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
  };
  int ok;
  {
    Reading reading(this);
    ok = OpenAndRead();
  }
  if (!ok) return false;
  return Run() != 0;
}

// The whole command is read before it is stored: a quoted argument that is
// missing, or anything but a known command (the end of the file too), is a
// format error at the line where the reader stands.
int Qel_Script::Read() {
  items.clear();
  bool ok = ReadHeader(KIND_SCRIPT) == HEADER_ASCII;
  while (ok) {
    int word = NextToken();
    if (word == TOKEN_END) {
      PopToken();
      return 1;
    }
    int code = 0;
    bool quoted = false;
    int second = (word == TK_LOAD || word == TK_RUN || word == TK_STORE) ? NextToken() : 0;
    if (word == TK_LOAD) {
      if (second == TK_ENVIRONMENT) code = SCRIPT_LOAD_ENVIRONMENT;
      else if (second == TK_CONFIGURATION) code = SCRIPT_LOAD_CONFIGURATION;
      else if (second == TK_MATERIAL) code = SCRIPT_LOAD_MATERIAL;
      quoted = true;
    } else if (word == TK_RUN) {
      switch (second) {
        case TK_PATH: code = SCRIPT_RUN_PATH; break;
        case TK_FIELD: code = SCRIPT_RUN_FIELD; break;
        case TK_FRESNEL: code = SCRIPT_RUN_FRESNEL; break;
        case TK_POWER: code = SCRIPT_RUN_POWER; break;
        case TK_MCV: code = SCRIPT_RUN_MCV; break;
        case TK_DOP:
          if (NextToken() == TK_OPTIMIZE) {
            code = SCRIPT_RUN_DOP_OPTIMIZE;
          } else {
            PopToken();  // it starts the next command
            code = SCRIPT_RUN_DOP;
          }
          break;
        case TK_SCRIPT: code = SCRIPT_RUN_SCRIPT; quoted = true; break;
        case TK_SYSTEM: code = SCRIPT_RUN_SYSTEM; quoted = true; break;
        default: break;
      }
    } else if (word == TK_STORE && second == TK_TIMESERIES) {
      code = SCRIPT_STORE_TIMESERIES;
      quoted = true;
    }
    leda::string argument;
    if (code != 0 && quoted) {
      if (NextToken() == TOKEN_USR)
        argument = leda::string(ZuGetToken());
      else
        code = 0;
    }
    if (code == 0) break;
    items.append(Qel_Script_item(code, argument));
  }
  // The name and the line go in as arguments, never as part of a format.
  ErrorMessage(MESSAGE_ACKNOWLEDGE, "Script file <" + name.Name() +
                                        leda::string("> has not the appropriate format, line %d.",
                                                     GetLinenum()));
  return 0;
}

int Qel_Script::Run() {
  for (const Qel_Script_item& item : items)
    if (!RunItem(item)) return 0;
  return 1;
}

// Every line is one command: a line that cannot get its memory, or cannot
// write its result, fails with its one message, counts as a failed
// command, and the script goes on.
bool Qel_Script::RunItem(const Qel_Script_item& item) {
  bool goes_on = true;
  if (CommandRun(ErrorMessage, [&item] { return MemoryText(item); },
                 [&] { goes_on = RunCommand(item); }))
    return goes_on;
  ++failed_runs;
  return true;
}

bool Qel_Script::RunCommand(const Qel_Script_item& item) {
  const leda::string& arg = item.argument;
  switch (item.code) {
    case SCRIPT_LOAD_ENVIRONMENT:
      if (!LoadEnvironment(arg)) ++failed_runs;
      return true;
    case SCRIPT_LOAD_CONFIGURATION: {
      // A file that was not read is not remembered as the configuration's
      // name (unless the file itself named another before it failed).
      const Qel_Filename before = uidata_cpp.config_file;
      uidata_cpp.SetFileName(uidata_cpp.config_file, arg);
      const leda::string named = uidata_cpp.config_file.Name();
      if (uidata_cpp.Read(arg)) {
        uidata_cpp.Draw(uidata_cpp.main_window);
        return true;
      }
      if (uidata_cpp.config_file.Name() == named) uidata_cpp.config_file = before;
      ErrorMessage(MESSAGE_ACKNOWLEDGE,
                   "Could not read configuration file <" + arg +
                       "> successfully; however, some settings might have changed.");
      return false;
    }
    case SCRIPT_LOAD_MATERIAL: {
      uidata_cpp.SetFileName(uidata_cpp.material_file, arg);
      if (LoadMaterialFile(arg)) return true;
      ++failed_runs;
      return ErrorMessage(MESSAGE_QUESTION, "Could not read material file <" + arg +
                                                ">. Should I use default values?") != 0;
    }
    case SCRIPT_RUN_PATH: return Counted(GenerateRayPaths(RUN_SCRIPT));
    case SCRIPT_RUN_FIELD: return Counted(GenerateField(RUN_SCRIPT));
    case SCRIPT_RUN_FRESNEL: return Counted(GenerateFresnelClearance(RUN_SCRIPT));
    case SCRIPT_RUN_POWER: return Counted(GeneratePower(RUN_SCRIPT));
    case SCRIPT_RUN_MCV: return Counted(GenerateMcv(RUN_SCRIPT));
    case SCRIPT_RUN_DOP: return Counted(GenerateDop(RUN_SCRIPT));
    case SCRIPT_RUN_DOP_OPTIMIZE:
      return Counted(WithinRun(RUN_SCRIPT, [] { return GenerateDopOpt(RUN_SCRIPT, nullptr, nullptr); }));
    case SCRIPT_RUN_SCRIPT: {
      if (level > MAX_LEVEL) {
        ErrorMessage(MESSAGE_ACKNOWLEDGE,
                     leda::string("Script nesting exceeds maximum of %d.", MAX_LEVEL));
        return false;
      }
      Qel_Script nested(arg);
      if (nested.Execute()) return true;
      ErrorMessage(MESSAGE_ACKNOWLEDGE,
                   leda::string("An error occurred while executing the script at level %d.", level));
      return false;
    }
    case SCRIPT_RUN_SYSTEM:
      RunSystem(arg);
      return true;
    case SCRIPT_STORE_TIMESERIES:
      // the current power file for the selected transmitter; the export
      // shows its own failures and refuses the power file as its output
      return Counted(
          Qel_StoreTimeseries(uidata_cpp.voltage_file.Name(), uidata_cpp.tx_selected, arg));
    default:
      // the reader gives no other code
      ZuErrorHandler(ERR_FATAL, "in Qel_Script::RunItem(): which?");
      return false;
  }
}

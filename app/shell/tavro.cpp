// tavro: the program's entry.  Prints the banner, starts the kernel and
// the kernel settings, scans the environment variables, reads the start-up
// configuration and processes the options, which may read configuration
// files and run a start-up script.
//
// A run with `-r` anywhere on the line is a batch run: it never detaches,
// its messages go to the terminal (standard error, or the log file once a
// configuration switches logging on), and its status is 0 only when every
// `-c` file was read, the start-up script ran to its end and every command
// of it wrote its result; a `-c` file that cannot be read ends it before
// the script.
// An interactive start checks its options and the display before anything
// else, so that a bad option or a missing display reach the terminal; it
// then detaches (see Detach) and runs everything else in the background,
// its messages reaching only the log file once a configuration switches
// logging on.  A build without the window layer (KOLV_GUI off) refuses an
// interactive start there, after the options.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "app/shell/runs/Qel_Script.h"
#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Filename.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/command_run.h"
#include "app/framework/version.h"
#include "kernel/base/err.h"
#include "kernel/propagation/propinit.h"
#include "kernel/scene/qzinit.h"
#include "kernel/scene/ui.h"
#if KOLV_TAVRO_WINDOWS
#include "app/shell/window/main_window.h"
#include "platform/leda/gui/window.h"
#endif

namespace {

// The start-up record of the environment scan (read by nothing after it).
struct Environment {
  char editor[64];
  char viewer[64];
};
Environment environment;

constexpr const char* kPrefix = "KOLVARINTHE_";
constexpr size_t kPrefixLength = 12;
constexpr size_t kValueMax = 64;

// False once the start-up script failed; main's status in a batch run.
bool script_ok = true;

void Version() {
  std::printf("    %s\n", kQelVersionLine);
  std::printf("    radio-wave propagation by ray tracing\n");
}

[[noreturn]] void Usage() {
  std::printf("  USAGE:    tavro [OPTIONS]\n\n");
  std::printf("  OPTIONS:  -c <file>       configuration file\n");
  std::printf("            -h              this message\n");
  std::printf("            -r              run non-interactively\n");
  std::printf("            -s              script to run\n");
  std::fflush(stdout);
  std::exit(1);
}

[[noreturn]] void NoValidOption() {
  ZuErrorHandler(ERR_WARNING, "not a valid option or file name, exiting...");
  Usage();
}

void InitEnvironment() {
  std::snprintf(environment.editor, sizeof environment.editor, "%s", "xterm -e vi");
  std::snprintf(environment.viewer, sizeof environment.viewer, "%s", "vrweb");
}

// The text behind the prefix, or null for an entry without it.
const char* IsKolvarintheVariable(const char* entry) {
  return std::strncmp(entry, kPrefix, kPrefixLength) == 0 ? entry + kPrefixLength : nullptr;
}

// The value behind "word=", or null; a value of 64 characters or more is
// refused with a warning.
const char* IsVariable(const char* text, const char* word) {
  size_t n = std::strlen(word);
  if (std::strncmp(text, word, n) != 0 || text[n] != '=') return nullptr;
  const char* value = text + n + 1;
  if (std::strlen(value) >= kValueMax) {
    ZuErrorHandler(ERR_WARNING, "Warning: environment variable too long!");
    return nullptr;
  }
  return value;
}

void ProcessEnvironment(char** envp) {
  InitEnvironment();
  for (char** e = envp; e && *e && **e; ++e) {
    const char* text = IsKolvarintheVariable(*e);
    if (!text) continue;
    if (const char* value = IsVariable(text, "EDITOR")) {
      std::snprintf(environment.editor, sizeof environment.editor, "%s", value);
      continue;
    }
    ZuErrorHandler(ERR_WARNING, "Info: environment variable <%s> found", text);
  }
}

// The option letter of an argument, or 0 when it is no valid option.
char OptionLetter(const char* arg) {
  if (arg[0] != '-' || arg[1] < 'a' || arg[1] > 'z') return 0;
  return arg[1];
}

// True when `-r` is on the line (anywhere, but not as the value of `-c`
// or `-s`).  With `refuse`, a line that the options would refuse ends the
// program here, before anything started (usage, status 1).
bool CheckCommandLine(int argc, char** argv, bool refuse) {
  bool batch = false;
  for (int i = 1; i < argc; ++i) {
    switch (OptionLetter(argv[i])) {
      case 'c':
      case 's':
        if (++i >= argc && refuse) NoValidOption();
        break;
      case 'r': batch = true; break;
      case 'h':
        if (refuse) Usage();
        break;
      default:
        if (refuse) NoValidOption();
    }
  }
  return batch;
}

void RunStartupScript(const char* value) {
  bool interactive = uidata_cpp.interactive;
  uidata.drawpaths = 0;
  uidata_cpp.interactive = false;
  Qel_Filename file(value);
  if (!file.IsValid()) {
    ZuErrorHandler(ERR_WARNING, "Script file name is not valid.");
    script_ok = false;
  } else {
    uidata_cpp.script_file = file;
    Qel_Script script(file.Name());
    if (!script.Execute()) {
      ZuErrorHandler(ERR_WARNING, "Error while executing startup script.");
      script_ok = false;
    }
  }
  uidata_cpp.interactive = interactive;
}

// A configuration file of the command line, as one command: true when it
// was read whole; one that cannot get its memory says so and fails like a
// failed read.
bool ReadConfiguration(const char* name) {
  bool read = false;
  return CommandRun(
             ErrorMessage,
             [name] { return "Not enough memory to load configuration file <" + leda::string(name) + ">."; },
             [&] { read = uidata_cpp.Read(name); }) &&
         read;
}

// The options left to right.  A batch run whose `-c` file cannot be read
// stops here (false in `config_ok`): its script would run on settings
// nobody asked for.  An interactive start goes on to its window after the
// message.
bool ProcessCommandLine(int argc, char** argv, bool batch, bool& config_ok) {
  for (int i = 1; i < argc; ++i) {
    switch (OptionLetter(argv[i])) {
      case 'c':
        if (i + 1 >= argc) NoValidOption();
        if (!ReadConfiguration(argv[++i]) && batch) {
          config_ok = false;
          return false;
        }
        break;
      case 'h': Usage();
      case 'r': uidata_cpp.interactive = false; break;
      case 's':
        if (i + 1 >= argc) NoValidOption();
        RunStartupScript(argv[++i]);
        break;
      default: NoValidOption();
    }
  }
  return uidata_cpp.interactive;
}

// A start-up failure before the kernel: its message on `fd`, status 1.
[[noreturn]] void Fatal(int fd, const char* message) {
  dprintf(fd, "%s", message);
  std::exit(1);
}

// Puts the null device (appending) on `fd`; false when it cannot be
// opened or placed.  A failure leaves `fd` as it was.
bool ToNullDevice(int fd) {
  const int null = open("/dev/null", O_WRONLY | O_APPEND | O_CLOEXEC);
  if (null < 0) return false;
  const bool ok = null == fd || dup2(null, fd) == fd;
  if (null != fd) close(null);
  return ok;
}

// Leaves the shell that started the program.  Expects the banner flushed
// and no X connection open, so that the child owns the only one it opens.
// Standard output and standard error are put on the null device, then the
// process forks: the parent ends at once with status 0 (no exit handlers,
// nothing flushed) and the shell has its prompt back; the child returns as
// the leader of a process group of its own.  A failed redirection or fork
// ends the process with status 1 and its message on the terminal; the
// fork's message goes through a copy of standard error kept for it, which
// neither process holds after the fork, so the caller's terminal or pipe is
// free once the parent has ended.
void Detach() {
  std::fflush(stdout);
  std::fflush(stderr);
  if (!ToNullDevice(STDOUT_FILENO))
    Fatal(STDERR_FILENO, "Fatal error, cannot redirect standard output.\n");
  const int terminal = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (!ToNullDevice(STDERR_FILENO))
    Fatal(STDERR_FILENO, "Fatal error, cannot redirect standard error.\n");
  const pid_t pid = fork();
  if (pid < 0)
    Fatal(terminal >= 0 ? terminal : STDERR_FILENO, "Fatal error, cannot fork process.\n");
  if (pid > 0) _exit(0);
  if (terminal >= 0) close(terminal);
  setpgid(0, 0);
}

bool FileExists(const char* name) {
  struct stat st;
  return stat(name, &st) == 0;
}

}  // namespace

int main(int argc, char** argv, char** envp) {
  Version();
  std::fflush(stdout);
  // Until the kernel starts, option messages go to standard error.
  ErrorInit(1, ERR_SINK_STDERR, 0, nullptr);
  // A batch run takes its options left to right as they come; an
  // interactive start refuses a bad line before anything else.
  const bool batch = CheckCommandLine(argc, argv, false);
  if (!batch) {
    CheckCommandLine(argc, argv, true);
#if KOLV_TAVRO_WINDOWS
    std::string why;
    if (!leda::display_available(&why)) {
      std::fprintf(stderr, "No display: %s; use -r for a run without windows.\n", why.c_str());
      return 1;
    }
    // display_available closed its test connection: the child opens its own
#else
    // a build without the window layer runs batch scripts only
    std::fprintf(stderr, "This build of tavro has no windows: run it with -r.\n");
    return 1;
#endif
  }
  ErrorFinish();
  if (!batch) Detach();

  KernelInit(ERR_SINK_STDERR, 4);
  UiInit();
  Qel_EnvAttach(uidata_cpp);
#if KOLV_TAVRO_WINDOWS
  ShellInstall();  // the window halves' records, once, before any window
#endif
  ProcessEnvironment(envp);
  // A missing start-up configuration leaves the built-in defaults, and
  // says nothing.
  if (FileExists("qz_startup.cnf")) ReadConfiguration("qz_startup.cnf");
  int status = 0;
  bool config_ok = true;
#if KOLV_TAVRO_WINDOWS
  if (ProcessCommandLine(argc, argv, batch, config_ok))
    MainDialog();  // an interactive run ends normally with Exit
  else
    status = config_ok && script_ok && Qel_Script::failed_runs == 0 ? 0 : 1;
#else
  // every run of this build has -r on its line
  ProcessCommandLine(argc, argv, batch, config_ok);
  status = config_ok && script_ok && Qel_Script::failed_runs == 0 ? 0 : 1;
#endif
  UiDestroyAtExit();
  QZFinish();
  return status;
}

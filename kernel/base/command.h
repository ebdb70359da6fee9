// Commands: the unit of work that may fail without ending the program.
//
// A command is one thing the user asked for: a line of a script, a run or a
// load from a menu, a `-c` file.  Its boundary opens a CommandScope.  While
// a scope is open, a failure deep in the kernel that dooms only the command
// leaves by an exception to that boundary instead of ending the process:
//
//   memory   the kernel's allocator refused a block: std::bad_alloc, as
//            operator new throws it, so one catch takes both allocators
//   write    a result file cannot take its bytes (a full disk, /dev/full,
//            a FIFO whose reader left): a CommandFailure of kind
//            COMMAND_WRITE that carries "cannot write NAME: REASON"
//
// Outside every scope the same failures end the process as they always
// did (level 4 "memory exhausted", level 2 "cannot write NAME", status
// 255): nothing above could take them.
//
// The kernel is plain structures and functions; what it holds while the
// exception passes is given back by the owner that made it (a guard object
// or a catch that releases and throws on), so that after the boundary the
// kernel's sets, search state and settings are as after any failed command
// of that kind, and the next command starts clean.
#pragma once
#include <exception>
#include <new>
#include <utility>

enum CommandFailureKind : int {
  COMMAND_MEMORY = 1,  // memory that grows with the input could not be had
  COMMAND_WRITE = 2,   // a result file could not be written
};

// Lifecycle
// Opens a command scope for the life of the object; scopes nest (a script
// line that runs a script).
class CommandScope {
 public:
  CommandScope();
  ~CommandScope();
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;
};

// Queries
// True while a command scope is open.
bool CommandActive();

// A failure that ends the current command, with the one message the user
// gets (a whole sentence, or the kernel's "cannot write NAME: REASON").
// Carries its text in place: it is thrown when memory is short.
class CommandFailure : public std::exception {
 public:
  CommandFailure(CommandFailureKind kind, const char* format, ...) __attribute__((format(printf, 3, 4)));
  CommandFailureKind Kind() const { return kind_; }
  const char* what() const noexcept override { return text_; }

 private:
  CommandFailureKind kind_;
  char text_[160];
};

// Reporting
// The kernel allocator's refusal: std::bad_alloc inside a command, else
// the fatal "memory exhausted" (status 255).
[[noreturn]] void CommandMemoryExhausted();

// Runs `f` so that a refused allocation inside it (std::bad_alloc) ends
// the command as a memory CommandFailure naming `what` ("Not enough memory
// for " + what + "."); for the allocations whose size the input sets and
// that know what they are for (a receiver grid's heights, a terrain).
template <class F>
auto CommandMemoryFor(const char* what, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    throw CommandFailure(COMMAND_MEMORY, "Not enough memory for %s.", what);
  }
}

// Gives back what a function holds but has not yet handed to an owner when
// an exception leaves the scope (the command failed): `release` runs then,
// and only then; a scope left normally keeps its own way of handing over.
//   TDRayPathPoint* p = RayPathPointCreate();
//   CommandRelease drop([&] { RayPathPointDestroy(p); });
template <class F>
class CommandRelease {
 public:
  explicit CommandRelease(F release) : release_(std::move(release)), unwinding_(std::uncaught_exceptions()) {}
  ~CommandRelease() {
    if (std::uncaught_exceptions() > unwinding_) release_();
  }
  CommandRelease(const CommandRelease&) = delete;
  CommandRelease& operator=(const CommandRelease&) = delete;

 private:
  F release_;
  int unwinding_;
};

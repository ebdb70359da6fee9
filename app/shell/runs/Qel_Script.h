// Batch scripts: a token file of kind script listing load, run and store
// commands, executed in file order with the functions the menus use.  The
// whole file is parsed before the first command runs, so a format error
// anywhere runs nothing of it.  Run commands from a script use run mode 2
// (no message boxes of their own).  A script may run another script, up to
// eleven active at once.
#pragma once
#include "app/framework/Qel_File.h"
#include "platform/leda/list.h"
#include "platform/leda/string.h"

// One parsed command: its code (the table below) and its argument (empty
// for commands without one).
class Qel_Script_item {
 public:
  Qel_Script_item() = default;
  Qel_Script_item(int c, const leda::string& a) : code(c), argument(a) {}
  virtual ~Qel_Script_item() = default;

  int code = 0;
  leda::string argument;
};

// Command codes.
enum ScriptCode : int {
  SCRIPT_LOAD_ENVIRONMENT = 1,
  SCRIPT_LOAD_CONFIGURATION = 2,
  SCRIPT_LOAD_MATERIAL = 3,
  SCRIPT_RUN_PATH = 4,
  SCRIPT_RUN_FIELD = 5,
  SCRIPT_RUN_FRESNEL = 6,
  SCRIPT_RUN_POWER = 7,
  SCRIPT_RUN_MCV = 8,
  SCRIPT_RUN_DOP = 9,
  SCRIPT_RUN_DOP_OPTIMIZE = 10,
  SCRIPT_RUN_SCRIPT = 11,
  SCRIPT_RUN_SYSTEM = 12,
  SCRIPT_STORE_TIMESERIES = 13,
};

class Qel_Script : private Qel_File {
 public:
  // Most scripts active at once is MAX_LEVEL + 1: a `run script` is refused
  // in a script that runs above this level.
  static constexpr int MAX_LEVEL = 10;

  // Lifecycle
  // A script on the file `name` (raises `level`); nothing is read yet.
  explicit Qel_Script(const leda::string& name);
  ~Qel_Script() override;  // lowers `level`
  Qel_Script(const Qel_Script&) = delete;
  Qel_Script& operator=(const Qel_Script&) = delete;

  // Reads the whole file and, when that succeeded, runs it; false when the
  // file could not be read or a command stopped the script.
  bool Execute();
  // The body reader: parses the open file into the item list.  1, or 0
  // after the format message naming the file and the input line.
  int Read();
  // Executes the items in order: 1 when all ran, 0 when one stopped it.
  int Run();

  // Queries
  const leda::list<Qel_Script_item>& Items() const { return items; }
  leda::string FileName() const { return name.Name(); }

  // The nesting depth: the number of scripts alive.
  static int level;
  // Run and load commands that did not write their result (refused, failed
  // or not available), and system commands that failed, counted over the
  // program's life: a batch run succeeds only while it stays 0.
  static int failed_runs;

 private:
  // Runs one item as one command (app/framework/command_run.h); false
  // stops the script.  A command that fails for lack of memory or a failed
  // write says so, counts in failed_runs and lets the script go on.
  bool RunItem(const Qel_Script_item& item);
  // The item's command itself.
  bool RunCommand(const Qel_Script_item& item);

  leda::list<Qel_Script_item> items;
};

// The reader callback of every script's file handle.
int Qel_Script_Read();

// The Run menu's script command (the argument is the menu value, unused):
// the file panel "Script" on the store's script file name, then that
// script at the next nesting level; a script that fails is named in a
// message.  The panel is locked while it runs; a cancelled panel runs
// nothing.  The run commands of the script run in mode 2.
void DiagScript(int);

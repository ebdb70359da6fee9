// Reading the environment and the material file, for the File menu and
// the scripts alike.
#pragma once

#include <string>

#include "platform/leda/string.h"

// What reading an environment file into the kernel's record gave.
enum EnvLoadResult : int {
  ENV_LOADED = 0,
  ENV_READ_FAILED = 1,   // the file could not be opened or read
  ENV_CHECK_FAILED = 2,  // read, but the checker refused it
};
// Reads the named environment file into the kernel's record `pcity` through
// a file handle of kind scene; with `check`, runs the environment checker
// on it.  Loaded: the record carries the file's token CRC as its stamp and
// its derived structures are built.  A failed read or check leaves the
// record empty (CityClear).  The settings store and its aggregate are not
// touched: the File menu and the script's `load environment` differ in
// what they do with them afterwards.
EnvLoadResult LoadEnvironmentFile(const leda::string& name, bool check);
// The File menu's form: reads the named environment file into a record of
// its own, which replaces the kernel's record `pcity` (destroyed then) only
// when the file was read, and with `check` checked, whole; it then carries
// the file's token CRC and its derived structures are built.  A failure
// leaves `pcity`, its structures, its building names and the environment
// box as they were, and destroys the new record; `reason` is the last
// input message the kernel reported while reading ("Line 10: Unexpected
// token <point> in file town.dat."), empty when it reported none.  The
// settings store is not touched.
EnvLoadResult LoadEnvironmentAside(const leda::string& name, bool check, std::string& reason);
// Reads the named material file; true when it was read whole (the reader
// installs a file's materials only then, so a failed read keeps the
// materials read before).  Shows nothing: the File menu and the script's
// `load material` say different things.
bool LoadMaterialFile(const leda::string& name);

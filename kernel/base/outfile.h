// Output files: the one place that decides how a file of the program is
// written, whatever its name names.
//
//   missing, or a regular file   a new temporary file beside it, synced and
//                                renamed over the name on a clean close; an
//                                existing file's mode (and, where allowed,
//                                owner) carries over, a new one gets
//                                0666 & ~umask, as a plain fopen would give
//   symbolic link                resolved to its final target, which is then
//                                written by these rules (the link stays a
//                                link; a link to nothing creates the target)
//   character device, FIFO       written in place, no temporary file; a
//                                failed write or close is reported
//   anything else                refused (a directory, a block device, a
//                                socket): nothing is opened or created
//
// A temporary file is known from its creation to its rename: SIGTERM,
// SIGINT, SIGHUP and SIGABRT (where the process leaves them at their
// default) remove every pending one before the process dies of the signal.
#pragma once
#include <cstdio>

struct TDOutFile {
  FILE* file;  // open stream, null when none
  char* path;  // what is written: the name or a link's final target (malloc'd)
  char* temp;  // the temporary file, null for a file written in place (malloc'd)
  char* buffer;  // the stream's buffer, freed after it is closed (malloc'd)
};

// Lifecycle
// Opens `name` for writing by the rules above into `out` (which must hold
// no open file).  Returns the stream, or null with errno set and nothing
// created on disk (EISDIR for a directory, EINVAL for another kind that
// is refused, ELOOP for a link chain that does not end).
FILE* OutFileOpen(TDOutFile* out, const char* name);
// Ends the file: flush, sync, close and, for a temporary file, the rename
// over its path and a sync of the directory.  1 when all of it succeeded;
// 0 otherwise, with the temporary removed and an old file of the name left
// as it was.  `out` holds no file afterwards.
int OutFileClose(TDOutFile* out);
// Abandons the file: closes it and removes the temporary (a file written in
// place keeps what reached it).  Nothing for a closed `out`.
void OutFileDiscard(TDOutFile* out);
// The name of every temporary file that is pending now is unlinked; for
// the exit handlers and the signal handler (async-signal-safe).
void OutFileUnlinkPending();
